// Read-only access to a Windows registry: the real one, a Wine prefix's registry files, or
// an in-memory one for tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvanta::platform {

enum class RegRoot { LocalMachine, CurrentUser };

inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// Text types are measured in characters (UTF-16 code units), all others in bytes, so a
// buffer limit means the same whichever character width a backend uses.
constexpr bool IsTextType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

enum class QueryStatus { Ok, NotFound, MoreData, Failed };

struct RegData {
  std::uint32_t StoredType = kRegNone;
  // Characters for text types, bytes otherwise: exactly what the store holds, a stored
  // terminating NUL included.
  std::size_t Length = 0;
  std::u16string Text;               // text types: the Length characters
  std::vector<std::uint8_t> Bytes;   // other types: the Length bytes
};

class IRegistryKey {
 public:
  virtual ~IRegistryKey() = default;
  // Reads a value ("" is the key's default value). Data longer than `capacity` units
  // (characters for text, bytes otherwise) gives MoreData and no data.
  virtual QueryStatus Query(const std::string& name, std::size_t capacity, RegData& out) = 0;
};

class IRegistry {
 public:
  virtual ~IRegistry() = default;
  // Opens root\path (backslash-separated, case-insensitive) for reading; null when it is
  // missing or cannot be opened. Closing is the key object's destruction.
  virtual std::unique_ptr<IRegistryKey> Open(RegRoot root, const std::string& path) = 0;
};

}  // namespace corvanta::platform
