// A Wine prefix's registry file (system.reg, user.reg) in the text form Wine saves it, for the
// tests, the benchmarks and the demo game alike. Texts are escaped as Wine escapes them, byte
// lists are wrapped as Wine wraps them, and every key carries Wine's time stamp lines. Needs
// no test framework.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::test {

class WineRegFile {
 public:
  enum class Hive { Machine, User };  // system.reg, user.reg

  // The file's header: the hive it holds, and "#arch=win64" (a 64-bit prefix) or "win32". Each
  // key is stamped with `time`, seconds since 1970.
  explicit WineRegFile(Hive hive, bool win64 = true, std::int64_t time = 1700000000);

  // Begins a key: its path below the hive, "\" between the parts.
  WineRegFile& Key(std::string_view path);

  // Values of the key begun last; the name "" is the key's default value. Texts are UTF-8 and
  // may hold NULs; the terminating NUL is added.
  WineRegFile& Text(std::string_view name, std::string_view text);            // REG_SZ
  WineRegFile& ExpandableText(std::string_view name, std::string_view text);  // REG_EXPAND_SZ
  WineRegFile& TextList(std::string_view name, const std::vector<std::string>& texts);  // MULTI
  WineRegFile& Dword(std::string_view name, std::uint32_t number);
  // Any type as a byte list: "hex:" for REG_BINARY (3), "hex(N):" for the others.
  WineRegFile& Bytes(std::string_view name, std::span<const std::uint8_t> bytes,
                     std::uint32_t type = 3);

  // The text so far.
  const std::string& Contents() const { return Text_; }

 private:
  // Writes `"name"=` or `@=`; how many characters that took.
  std::size_t Name(std::string_view name);
  void TextOfType(std::string_view name, std::uint32_t type, std::u16string units);

  std::string Text_;
  std::int64_t Time_;
};

}  // namespace corvanta::test
