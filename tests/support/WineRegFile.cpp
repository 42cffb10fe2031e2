#include "support/WineRegFile.h"

#include <cstdio>

#include "platform/Text.h"

namespace corvanta::test {
namespace {

constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegMultiSz = 7;

// A byte list's line is wrapped once it passes this many characters.
constexpr std::size_t kLineWidth = 76;

bool IsAsciiHexDigit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// UTF-16 text as Wine writes it between quotes or brackets: `special` and the backslash behind
// a backslash, control characters as C or octal escapes, anything beyond ASCII as \x and its
// code unit (four digits where a hex digit follows, which would otherwise be read with it).
std::string Escaped(std::u16string_view units, std::string_view special) {
  static constexpr char kEscapes[] = ".......abtnvfr.............e....";
  std::string out;
  char buffer[16];
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    const bool more = i + 1 < units.size();
    if (c > 127) {
      const bool hexFollows = more && units[i + 1] < 128 && IsAsciiHexDigit(units[i + 1]);
      std::snprintf(buffer, sizeof buffer, hexFollows ? "\\x%04x" : "\\x%x", unsigned{c});
      out += buffer;
    } else if (c < 32) {
      if (kEscapes[c] != '.') {
        out += '\\';
        out += kEscapes[c];
      } else {
        const bool octalFollows = more && units[i + 1] >= '0' && units[i + 1] <= '7';
        std::snprintf(buffer, sizeof buffer, octalFollows ? "\\%03o" : "\\%o", unsigned{c});
        out += buffer;
      }
    } else {
      if (c == '\\' || special.find(static_cast<char>(c)) != std::string_view::npos) out += '\\';
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

WineRegFile::WineRegFile(Hive hive, bool win64, std::int64_t time) : Time_(time) {
  Text_ = "WINE REGISTRY Version 2\n;; All keys relative to ";
  Text_ +=
      hive == Hive::Machine ? "REGISTRY\\\\Machine" : "REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000";
  Text_ += win64 ? "\n\n#arch=win64\n" : "\n\n#arch=win32\n";
}

WineRegFile& WineRegFile::Key(std::string_view path) {
  Text_ += "\n[";
  Text_ += Escaped(platform::Utf8ToUtf16(path), "[]");
  Text_ += "] ";
  Text_ += std::to_string(Time_);
  Text_ += '\n';
  // The same moment as a FILETIME: 100 ns steps since 1601.
  const auto ticks = (static_cast<unsigned long long>(Time_) + 11644473600ull) * 10000000ull;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "#time=%llx\n", ticks);
  Text_ += buffer;
  return *this;
}

std::size_t WineRegFile::Name(std::string_view name) {
  const std::size_t before = Text_.size();
  if (name.empty()) {
    Text_ += '@';
  } else {
    Text_ += '"';
    Text_ += Escaped(platform::Utf8ToUtf16(name), "\"");
    Text_ += '"';
  }
  Text_ += '=';
  return Text_.size() - before;
}

void WineRegFile::TextOfType(std::string_view name, std::uint32_t type, std::u16string units) {
  Name(name);
  if (type != kRegSz) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "str(%x):", unsigned{type});
    Text_ += buffer;
  }
  Text_ += '"';
  Text_ += Escaped(units, "\"");
  Text_ += "\"\n";
}

WineRegFile& WineRegFile::Text(std::string_view name, std::string_view text) {
  TextOfType(name, kRegSz, platform::Utf8ToUtf16(text));
  return *this;
}

WineRegFile& WineRegFile::ExpandableText(std::string_view name, std::string_view text) {
  TextOfType(name, kRegExpandSz, platform::Utf8ToUtf16(text));
  return *this;
}

WineRegFile& WineRegFile::TextList(std::string_view name, const std::vector<std::string>& texts) {
  std::u16string units;
  for (const std::string& text : texts) units += platform::Utf8ToUtf16(text) + u'\0';
  // The NUL that ends the list is the value's terminator, which Wine does not write.
  TextOfType(name, kRegMultiSz, units);
  return *this;
}

WineRegFile& WineRegFile::Dword(std::string_view name, std::uint32_t number) {
  Name(name);
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "dword:%08x\n", unsigned{number});
  Text_ += buffer;
  return *this;
}

WineRegFile& WineRegFile::Bytes(std::string_view name, std::span<const std::uint8_t> bytes,
                                std::uint32_t type) {
  std::size_t count = Name(name);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, type == kRegBinary ? "hex:" : "hex(%x):", unsigned{type});
  Text_ += buffer;
  count += std::string_view(buffer).size();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", unsigned{bytes[i]});
    Text_ += buffer;
    count += 2;
    if (i + 1 == bytes.size()) break;
    Text_ += ',';
    if (++count > kLineWidth) {
      Text_ += "\\\n  ";
      count = 2;
    }
  }
  Text_ += '\n';
  return *this;
}

}  // namespace corvanta::test
