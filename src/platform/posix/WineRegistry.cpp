#include "platform/posix/WineRegistry.h"

#include <optional>

#include "platform/Backends.h"
#include "platform/Text.h"
#include "platform/posix/CaseFold.h"
#include "platform/posix/RegularFile.h"
#include "platform/posix/WinePaths.h"

namespace corvanta::platform::posix {
namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

// One character of plain (unescaped) text: a UTF-8 sequence, or a lone byte read as Latin-1.
char32_t PlainChar(std::string_view s, std::size_t& i) {
  const Utf8Step step = DecodeUtf8(s, i);
  const char32_t cp = step.Valid ? step.CodePoint : static_cast<unsigned char>(s[i]);
  i += step.Length;
  return cp;
}

struct Escaped {
  std::u16string Text;
  std::size_t Consumed = 0;  // up to and including the closing character
};

// Reads escaped text up to `endChar`. Escapes: \a \b \e \f \n \r \t \v, \x with up to four hex
// digits of a UTF-16 code unit, \ with up to three octal digits, and \ before any other
// character for that character (\\ \" \[ \]). Nothing when the closing character is missing.
std::optional<Escaped> ParseEscaped(std::string_view s, char endChar) {
  Escaped out;
  std::size_t i = 0;
  while (i < s.size() && s[i] != endChar) {
    if (s[i] != '\\') {
      AppendUtf16(out.Text, PlainChar(s, i));
      continue;
    }
    ++i;
    if (i == s.size()) return std::nullopt;
    const char c = s[i++];
    switch (c) {
      case 'a':
        out.Text += u'\a';
        break;
      case 'b':
        out.Text += u'\b';
        break;
      case 'e':
        out.Text += u'\x1b';
        break;
      case 'f':
        out.Text += u'\f';
        break;
      case 'n':
        out.Text += u'\n';
        break;
      case 'r':
        out.Text += u'\r';
        break;
      case 't':
        out.Text += u'\t';
        break;
      case 'v':
        out.Text += u'\v';
        break;
      case 'x': {
        char16_t unit = 0;
        int digits = 0;
        while (digits < 4 && i < s.size() && HexDigitValue(s[i]) >= 0) {
          unit = static_cast<char16_t>(unit * 16 + HexDigitValue(s[i++]));
          ++digits;
        }
        out.Text += digits == 0 ? u'x' : unit;
        break;
      }
      default:
        if (c >= '0' && c <= '7') {
          char16_t unit = static_cast<char16_t>(c - '0');
          for (int k = 0; k < 2 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++k) {
            unit = static_cast<char16_t>(unit * 8 + (s[i++] - '0'));
          }
          out.Text += unit;
        } else {
          --i;
          AppendUtf16(out.Text, PlainChar(s, i));
        }
    }
  }
  if (i == s.size()) return std::nullopt;
  out.Consumed = i + 1;
  return out;
}

std::vector<std::uint8_t> Utf16Bytes(const std::u16string& text, bool terminated) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * (text.size() + 1));
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Up to `maxDigits` hex digits, at least one; advances `s`.
std::optional<std::uint32_t> HexNumber(std::string_view& s, std::size_t maxDigits) {
  std::uint32_t value = 0;
  std::size_t digits = 0;
  while (!s.empty() && HexDigitValue(s.front()) >= 0) {
    if (++digits > maxDigits) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(HexDigitValue(s.front()));
    s.remove_prefix(1);
  }
  if (digits == 0) return std::nullopt;
  return value;
}

class LineReader {
 public:
  explicit LineReader(std::string_view text) : Text_(text) {}
  bool Next(std::string_view& line) {
    if (Pos_ >= Text_.size()) return false;
    std::size_t end = Text_.find('\n', Pos_);
    if (end == std::string_view::npos) end = Text_.size();
    line = Text_.substr(Pos_, end - Pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Pos_ = end + 1;
    return true;
  }

 private:
  std::string_view Text_;
  std::size_t Pos_ = 0;
};

// A comma-separated byte list that goes on over lines ending in a backslash.
std::optional<std::vector<std::uint8_t>> ParseByteList(std::string_view rest, LineReader& lines) {
  std::vector<std::uint8_t> bytes;
  for (;;) {
    rest = TrimLeft(rest);
    while (!rest.empty() && HexDigitValue(rest.front()) >= 0) {
      const auto byte = HexNumber(rest, 2);
      if (!byte) return std::nullopt;
      bytes.push_back(static_cast<std::uint8_t>(*byte));
      rest = TrimLeft(rest);
      if (!rest.empty() && rest.front() == ',') rest = TrimLeft(rest.substr(1));
    }
    if (rest.empty()) return bytes;
    if (rest.front() != '\\' || !TrimLeft(rest.substr(1)).empty()) return std::nullopt;
    if (!lines.Next(rest)) return std::nullopt;  // the file ends inside the list
  }
}

struct TypeTag {
  std::string_view Tag;
  std::uint32_t Type;
  bool Text;
};

constexpr TypeTag kTags[] = {
    {"\"", kRegSz, true},
    {"str:\"", kRegSz, true},
    {"str(2):\"", kRegExpandSz, true},
    {"str(7):\"", kRegMultiSz, true},
    {"hex:", kRegBinary, false},
    {"dword:", kRegDword, false},
};

// The data behind "name"= or @=; nothing when it is malformed.
std::optional<WineRegistryValue> ParseData(std::string_view data, LineReader& lines) {
  WineRegistryValue value;
  for (const auto& tag : kTags) {
    if (!data.starts_with(tag.Tag)) continue;
    data.remove_prefix(tag.Tag.size());
    value.Type = tag.Type;
    if (tag.Text) {
      const auto text = ParseEscaped(data, '"');
      if (!text) return std::nullopt;
      value.Data = Utf16Bytes(text->Text, true);
      return value;
    }
    if (tag.Type == kRegDword) {
      const auto number = HexNumber(data, 8);
      if (!number || !TrimLeft(data).empty()) return std::nullopt;
      for (int k = 0; k < 4; ++k)
        value.Data.push_back(static_cast<std::uint8_t>(*number >> (8 * k)));
      return value;
    }
    auto bytes = ParseByteList(data, lines);
    if (!bytes) return std::nullopt;
    value.Data = std::move(*bytes);
    return value;
  }
  if (data.starts_with("hex(")) {  // hex(N): any type as a byte list, N in hex
    data.remove_prefix(4);
    const auto type = HexNumber(data, 8);
    if (!type || !data.starts_with("):")) return std::nullopt;
    auto bytes = ParseByteList(data.substr(2), lines);
    if (!bytes) return std::nullopt;
    value.Type = *type;
    value.Data = std::move(*bytes);
    return value;
  }
  return std::nullopt;
}

std::string FoldedName(const std::u16string& name) {
  return FoldCase(Utf16ToUtf8(name));
}

const WineRegistryValues kNoValues;

class WineKey final : public IRegistryKey {
 public:
  explicit WineKey(const WineRegistryValues& values) : Values_(values) {}

  QueryStatus Query(const std::string& name, std::size_t capacity, RegData& out) override {
    const auto it = Values_.find(FoldCase(name));
    if (it == Values_.end()) return QueryStatus::NotFound;
    const WineRegistryValue& value = it->second;
    const bool text = IsTextType(value.Type);
    const std::size_t length = text ? value.Data.size() / 2 : value.Data.size();
    if (length > capacity) return QueryStatus::MoreData;
    out = RegData{};
    out.StoredType = value.Type;
    out.Length = length;
    if (text) {
      for (std::size_t k = 0; k < length; ++k) {
        out.Text += static_cast<char16_t>(value.Data[2 * k] | (value.Data[2 * k + 1] << 8));
      }
    } else {
      out.Bytes = value.Data;
    }
    return QueryStatus::Ok;
  }

 private:
  const WineRegistryValues& Values_;
};

}  // namespace

const WineRegistryValues* WineRegistryFile::Find(const std::string& foldedPath) const {
  if (const auto it = Keys.find(foldedPath); it != Keys.end()) return &it->second;
  if (foldedPath.empty()) return nullptr;
  // A parent is a key of its own, as in the registry: the keys below it sort right behind it.
  const std::string below = foldedPath + '\\';
  const auto next = Keys.lower_bound(below);
  return next != Keys.end() && next->first.starts_with(below) ? &kNoValues : nullptr;
}

WineRegistryFile ParseWineRegistry(std::string_view text) {
  WineRegistryFile file;
  LineReader lines(text);
  std::string_view line;
  if (!lines.Next(line) || line != kHeader) return file;
  file.Keys[""];

  WineRegistryValues* key = nullptr;
  bool seenKey = false;
  while (lines.Next(line)) {
    line = TrimLeft(line);
    if (line.empty()) continue;
    switch (line.front()) {
      case '[': {
        seenKey = true;
        const auto name = ParseEscaped(line.substr(1), ']');
        key = name ? &file.Keys[FoldedName(name->Text)] : nullptr;
        break;
      }
      case '@':
      case '"': {
        if (key == nullptr) break;
        std::string name;
        std::string_view rest;
        if (line.front() == '@') {
          rest = line.substr(1);
        } else {
          const auto escaped = ParseEscaped(line.substr(1), '"');
          if (!escaped) break;
          name = FoldedName(escaped->Text);
          rest = line.substr(1 + escaped->Consumed);
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=') break;
        auto value = ParseData(TrimLeft(rest.substr(1)), lines);
        if (value) {
          (*key)[name] = std::move(*value);
        } else {
          key->erase(name);  // a later bad line replaces an earlier good one, as in Wine
        }
        break;
      }
      case '#':
        // Options of a key (#time=, #class=, #link) change nothing that is read here.
        if (!seenKey && line.starts_with("#arch=")) {
          const std::string_view arch = line.substr(6);
          if (arch == "win64") {
            file.Win64 = true;
          } else if (arch != "win32") {
            return file;  // Wine stops loading a file of unknown architecture
          }
        }
        break;
      default:  // comments (;) and unrecognised lines
        break;
    }
  }
  return file;
}

WineRegistry::WineRegistry(WineRegistryFile machine, WineRegistryFile user)
    : Machine_(std::move(machine)), User_(std::move(user)) {}

std::unique_ptr<WineRegistry> WineRegistry::FromPrefix(const std::string& prefix) {
  const auto hive = [&](const char* name) {
    return ParseWineRegistry(
        ReadRegularFile(prefix + "/" + name, kMaxRegistryFileBytes).value_or(std::string()));
  };
  return std::make_unique<WineRegistry>(hive("system.reg"), hive("user.reg"));
}

std::unique_ptr<IRegistryKey> WineRegistry::Open(RegRoot root, const std::string& path) {
  const WineRegistryFile& hive = root == RegRoot::LocalMachine ? Machine_ : User_;
  const std::string folded = FoldCase(path);
  if (root == RegRoot::LocalMachine && hive.Win64) {
    constexpr std::string_view kSoftware = "software\\";
    constexpr std::string_view kWow = "wow6432node";
    const std::string_view below = std::string_view(folded).substr(
        folded.starts_with(kSoftware) ? kSoftware.size() : folded.size());
    if (!below.empty() &&
        !(below.starts_with(kWow) && (below.size() == kWow.size() || below[kWow.size()] == '\\'))) {
      if (const auto* values =
              hive.Find(std::string(kSoftware) + std::string(kWow) + "\\" + std::string(below))) {
        return std::make_unique<WineKey>(*values);
      }
    }
  }
  const auto* values = hive.Find(folded);
  if (values == nullptr) return nullptr;
  return std::make_unique<WineKey>(*values);
}

}  // namespace corvanta::platform::posix

namespace corvanta::platform {

std::unique_ptr<IRegistry> NativeRegistry() {
  return posix::WineRegistry::FromPrefix(posix::WinePrefix());
}

}  // namespace corvanta::platform
