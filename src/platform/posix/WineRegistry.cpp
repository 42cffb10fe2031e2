#include "platform/posix/WineRegistry.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>

#include "platform/Text.h"
#include "platform/posix/CaseFold.h"
#include "platform/posix/RegularFile.h"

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

// Blanks that may stand before a key's bracket on its line.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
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

  // Moves on over the sections of keys that `passesOver` (given the text behind a key line's
  // "[", which may run on past its line) leaves out, without reading their lines: to the next
  // key line that is to be read, or to the end. Stops short (false) where the line before a key
  // line ends in a backslash: a byte list there could go on into the key line, and only reading
  // line by line tells whether it does; the lines from where it stopped are then to be read.
  template <typename PassesOver>
  bool SkipKeys(const PassesOver& passesOver) {
    for (std::size_t from = Pos_;;) {
      std::size_t open = 0;
      const std::size_t next = NextKeyLine(from, open);
      if (next == std::string_view::npos) {
        Pos_ = Text_.size();
        return true;
      }
      std::size_t end = next - 1;  // the previous line's "\n"
      while (end > 0 && IsBlank(Text_[end - 1])) --end;
      if (end > 0 && Text_[end - 1] == '\\') return false;
      Pos_ = next;
      if (!passesOver(Text_.substr(open + 1))) return true;
      from = open + 1;
    }
  }

 private:
  // Where the next key line at or after `from` starts, found with a memory search for its
  // bracket (at `open`); npos when there is none. `from` is at the start of a line or just
  // behind a bracket.
  std::size_t NextKeyLine(std::size_t from, std::size_t& open) const {
    while (from < Text_.size()) {
      const void* bracket = std::memchr(Text_.data() + from, '[', Text_.size() - from);
      if (bracket == nullptr) break;
      open = static_cast<std::size_t>(static_cast<const char*>(bracket) - Text_.data());
      std::size_t start = open;
      while (start > from && IsBlank(Text_[start - 1])) --start;
      if (start == 0 || Text_[start - 1] == '\n') return start;
      from = open + 1;  // a bracket inside a line
    }
    return std::string_view::npos;
  }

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

// Where a 32-bit program's HKLM key at a folded path lies in a win64 file: below
// Software\Wow6432Node for a key below Software that is not there already; none for others.
std::optional<std::string> Wow64View(const std::string& folded) {
  constexpr std::string_view kSoftware = "software\\";
  constexpr std::string_view kWow = "wow6432node";
  if (!folded.starts_with(kSoftware)) return std::nullopt;
  const std::string_view below = std::string_view(folded).substr(kSoftware.size());
  if (below.empty() ||
      (below.starts_with(kWow) && (below.size() == kWow.size() || below[kWow.size()] == '\\'))) {
    return std::nullopt;
  }
  return std::string(kSoftware) + std::string(kWow) + "\\" + std::string(below);
}

}  // namespace

const WineRegistryValues* WineRegistryFile::Find(const std::string& foldedPath) const {
  if (const auto it = Keys.find(foldedPath); it != Keys.end()) return &it->second;
  if (foldedPath.empty()) return nullptr;
  // A parent is a key of its own, as in the registry: the keys below it sort right behind it.
  const std::string below = foldedPath + '\\';
  const auto next = Keys.lower_bound(below);
  return next != Keys.end() && next->first.starts_with(below) ? &kNoValues : nullptr;
}

namespace {

// Eight bytes with their ASCII capitals made small; the first byte in the lowest bits.
std::uint64_t LowerAscii8(std::uint64_t bytes) {
  static_assert(std::endian::native == std::endian::little);
  constexpr std::uint64_t kEach = 0x0101010101010101;
  const std::uint64_t low = bytes & (0x7f * kEach);
  // The top bit of each byte of these sums says whether it is at least "A", above "Z": the
  // sums stay below 0x100, so no byte carries into the next.
  const std::uint64_t fromA = low + (0x80 - 'A') * kEach;
  const std::uint64_t beyondZ = low + (0x80 - 'Z' - 1) * kEach;
  const std::uint64_t capitals = fromA & ~beyondZ & ~bytes & (0x80 * kEach);
  return bytes | (capitals >> 2);
}

// The top bit of each of eight bytes that is a backslash; no other bit.
std::uint64_t Backslashes8(std::uint64_t bytes) {
  constexpr std::uint64_t kEach = 0x0101010101010101;
  const std::uint64_t zeroWhereBackslash = bytes ^ ('\\' * kEach);
  // Adding 0x7f to the low seven bits sets the top bit of every byte but a zero one.
  const std::uint64_t low = zeroWhereBackslash & (0x7f * kEach);
  return ~((low + 0x7f * kEach) | zeroWhereBackslash) & (0x80 * kEach);
}

// How a key path written in a registry file (the line behind its "[") stands to a wanted key,
// told from the bytes where that is certain.
enum class Relation { None, Same, Below, Unsure };

// `written` is the wanted path, folded, as Wine writes it: the parts as they are, a doubled
// backslash between them. Only a backslash can make the written bytes differ from that form and
// still name the same key (an escape); where one decides, the answer is Unsure. Other bytes are
// compared without regard to ASCII case, which is all the folding such a path needs: no
// other character folds to an ASCII one.
Relation Relate(std::string_view line, std::string_view written) {
  std::size_t i = 0;
  // Eight bytes at a time: most key lines part from a wanted path within its first sixteen.
  for (; i + 8 <= written.size() && i + 8 <= line.size(); i += 8) {
    std::uint64_t bytes = 0;
    std::uint64_t wanted = 0;
    std::memcpy(&bytes, line.data() + i, 8);
    std::memcpy(&wanted, written.data() + i, 8);
    if (const std::uint64_t differ = LowerAscii8(bytes) ^ wanted; differ != 0) {
      i += static_cast<std::size_t>(std::countr_zero(differ)) / 8;
      break;
    }
  }
  for (; i < written.size(); ++i) {
    if (i == line.size()) return Relation::None;  // no closing bracket: no key at all
    const char c = line[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == written[i]) continue;
    if (c == '\\' || written[i] == '\\') return Relation::Unsure;
    return Relation::None;
  }
  if (i == line.size()) return Relation::None;
  if (line[i] == ']') return Relation::Same;
  if (line[i] != '\\') return Relation::None;  // a longer name
  return i + 1 < line.size() && line[i + 1] == '\\' ? Relation::Below : Relation::Unsure;
}

// Whether Wine writes the folded path exactly so between a key's brackets: printable ASCII
// without the brackets, which it escapes; a backslash is doubled.
std::optional<std::string> WrittenForm(const std::string& folded) {
  std::string written;
  for (const char c : folded) {
    if (c < ' ' || c > '~' || c == '[' || c == ']') return std::nullopt;
    written += c;
    if (c == '\\') written += c;
  }
  return written;
}

// The keys a parse keeps, and which of them the file has named so far.
class KeyFilter {
 public:
  explicit KeyFilter(const std::vector<WantedKey>& keys) {
    for (const WantedKey& key : keys) {
      Wanted wanted;
      wanted.Folded = FoldCase(key.Path);
      if (!key.Values.empty()) {
        wanted.Values.emplace();
        for (const std::string& value : key.Values) wanted.Values->push_back(FoldCase(value));
      }
      wanted.Written = WrittenForm(wanted.Folded);
      Head head;
      if (wanted.Written) {
        head.Written = true;
        const std::size_t length = std::min(wanted.Written->size(), sizeof head.Bytes);
        std::memcpy(head.Bytes, wanted.Written->data(), length);
        std::memset(reinterpret_cast<char*>(head.Mask), 0xff, length);
        for (int half = 0; half < 2; ++half) {
          head.Backslashes[half] = Backslashes8(head.Bytes[half]) & head.Mask[half];
        }
      }
      Wanted_.push_back(std::move(wanted));
      Heads_.push_back(head);
    }
    // A key asked for twice keeps what either asks for.
    for (Wanted& wanted : Wanted_) {
      for (const Wanted& other : Wanted_) {
        if (&other == &wanted || other.Folded != wanted.Folded || !wanted.Values) continue;
        if (!other.Values) {
          wanted.Values.reset();
          break;
        }
        wanted.Values->insert(wanted.Values->end(), other.Values->begin(), other.Values->end());
      }
    }
  }

  // Whether the value of a folded name is kept in the key that Select last filled.
  bool KeepsValue(const std::string& folded) const {
    return Selected_ == nullptr || !Selected_->Values ||
           std::find(Selected_->Values->begin(), Selected_->Values->end(), folded) !=
               Selected_->Values->end();
  }

  // Whether nothing is wanted of the key whose line's text behind the "[" begins `rest`, which
  // may run on past the line: it is certainly none of the wanted keys, nor names one as a
  // parent that is not named yet. False where only reading its line in full tells.
  bool PassesOver(std::string_view rest) const {
    // The line's first sixteen bytes, small, against each wanted path's at once: nearly every
    // line parts from all of them there, at a byte that is no backslash on either side, which
    // settles it as Relate would.
    std::uint64_t head[2] = {0, 0};
    if (rest.size() >= sizeof head) std::memcpy(head, rest.data(), sizeof head);
    const std::uint64_t bytes[2] = {LowerAscii8(head[0]), LowerAscii8(head[1])};
    const std::uint64_t backslashes[2] = {Backslashes8(head[0]), Backslashes8(head[1])};
    for (std::size_t i = 0; i < Heads_.size(); ++i) {
      const Head& wanted = Heads_[i];
      if (rest.size() >= sizeof head && wanted.Written) {
        const std::uint64_t first = (bytes[0] ^ wanted.Bytes[0]) & wanted.Mask[0];
        const std::uint64_t second = (bytes[1] ^ wanted.Bytes[1]) & wanted.Mask[1];
        const int half = first != 0 ? 0 : 1;
        const std::uint64_t differ = first != 0 ? first : second;
        // The bits of the first byte that differs: a multiple of its lowest bit.
        const std::uint64_t at = (differ & (~differ + 1)) * 0xff;
        if (differ != 0 && ((backslashes[half] | wanted.Backslashes[half]) & at) == 0) continue;
      }
      if (!Wanted_[i].Written) return false;
      const Relation relation = Relate(rest, *Wanted_[i].Written);
      if (relation != Relation::None && !(relation == Relation::Below && Wanted_[i].Named)) {
        return false;
      }
    }
    return true;
  }

  // The values to fill for the key line whose text behind the "[" is `line`: a wanted key's
  // own, else null. Each wanted key that the line names as a parent is put in `file` as a key,
  // so that it opens as it would after reading every key.
  WineRegistryValues* Select(std::string_view line, WineRegistryFile& file) {
    Relations_.clear();
    for (const Wanted& wanted : Wanted_) {
      const Relation relation = wanted.Written ? Relate(line, *wanted.Written) : Relation::Unsure;
      if (relation == Relation::Unsure) return SelectByName(line, file);
      Relations_.push_back(relation);
    }
    WineRegistryValues* kept = nullptr;
    Selected_ = nullptr;
    for (std::size_t i = 0; i < Wanted_.size(); ++i) {
      Wanted& wanted = Wanted_[i];
      if (Relations_[i] == Relation::Same) {
        kept = &file.Keys[wanted.Folded];
        Selected_ = &wanted;
        wanted.Named = true;
      } else if (Relations_[i] == Relation::Below && !wanted.Named &&
                 ParseEscaped(line, ']')) {  // a key line without its bracket names nothing
        file.Keys[wanted.Folded];
        wanted.Named = true;
      }
    }
    return kept;
  }

 private:
  struct Wanted {
    std::string Folded;
    std::optional<std::string> Written;  // none: the line's name must be read to compare
    std::optional<std::vector<std::string>> Values;  // folded; none: every value
    bool Named = false;                              // the file names it, as a key or as a parent
  };

  // The first sixteen bytes of a wanted path's Written form, which of them it has, and which
  // are backslashes; none for a path without one, which no line passes over.
  struct Head {
    std::uint64_t Bytes[2] = {0, 0};
    std::uint64_t Mask[2] = {0, 0};
    std::uint64_t Backslashes[2] = {0, 0};  // as Backslashes8 gives them
    bool Written = false;
  };

  // The same by the name read in full, escapes and all.
  WineRegistryValues* SelectByName(std::string_view line, WineRegistryFile& file) {
    const auto name = ParseEscaped(line, ']');
    if (!name) return nullptr;
    const std::string folded = FoldedName(name->Text);
    WineRegistryValues* kept = nullptr;
    Selected_ = nullptr;
    for (Wanted& wanted : Wanted_) {
      if (folded == wanted.Folded) {
        kept = &file.Keys[wanted.Folded];
        Selected_ = &wanted;
      } else if (folded.size() > wanted.Folded.size() && folded.starts_with(wanted.Folded) &&
                 folded[wanted.Folded.size()] == '\\') {
        file.Keys[wanted.Folded];
      } else {
        continue;
      }
      wanted.Named = true;
    }
    return kept;
  }

  std::vector<Wanted> Wanted_;
  std::vector<Head> Heads_;           // one per wanted key, kept apart for a quick pass
  std::vector<Relation> Relations_;   // of the line at hand, one per wanted key
  const Wanted* Selected_ = nullptr;  // whose values the key being filled keeps
};

WineRegistryFile Parse(std::string_view text, KeyFilter* filter) {
  WineRegistryFile file;
  LineReader lines(text);
  std::string_view line;
  if (!lines.Next(line) || line != kHeader) return file;
  file.Keys[""];

  WineRegistryValues* key = nullptr;
  WineRegistryValues passedOver;  // the values of a key the filter leaves out, when read
  bool seenKey = false;
  while (lines.Next(line)) {
    line = TrimLeft(line);
    if (line.empty()) continue;
    switch (line.front()) {
      case '[': {
        seenKey = true;
        if (filter == nullptr) {
          const auto name = ParseEscaped(line.substr(1), ']');
          key = name ? &file.Keys[FoldedName(name->Text)] : nullptr;
          break;
        }
        key = filter->Select(line.substr(1), file);
        if (key == nullptr &&
            !lines.SkipKeys([filter](std::string_view rest) { return filter->PassesOver(rest); })) {
          // Its lines are read after all, for where its values end; the values go nowhere.
          passedOver.clear();
          key = ParseEscaped(line.substr(1), ']') ? &passedOver : nullptr;
        }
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
        // A value not asked for is read all the same: only its data tells where it ends.
        auto value = ParseData(TrimLeft(rest.substr(1)), lines);
        if (filter != nullptr && !filter->KeepsValue(name)) break;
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

}  // namespace

WineRegistryFile ParseWineRegistry(std::string_view text) {
  return Parse(text, nullptr);
}

WineRegistryFile ParseWineRegistry(std::string_view text, const std::vector<WantedKey>& keys) {
  KeyFilter filter(keys);
  return Parse(text, &filter);
}

WineRegistryFile ReadWineHive(const std::string& file, const std::vector<WantedKey>* keys,
                              std::string& buffer) {
  if (!ReadRegularFile(file, kMaxRegistryFileBytes, buffer)) buffer.clear();
  return keys != nullptr ? ParseWineRegistry(buffer, *keys) : ParseWineRegistry(buffer);
}

WineRegistry::WineRegistry(WineRegistryFile machine, WineRegistryFile user)
    : Machine_(std::move(machine)), User_(std::move(user)) {}

std::vector<WantedKey> WineRegistry::KeysOpened(RegRoot root, const std::string& path,
                                                const std::vector<std::string>& values) {
  std::string folded = FoldCase(path);
  std::vector<WantedKey> keys;
  if (root == RegRoot::LocalMachine) {
    if (auto view = Wow64View(folded)) keys.push_back({std::move(*view), values});
  }
  keys.push_back({std::move(folded), values});
  return keys;
}

std::unique_ptr<IRegistryKey> WineRegistry::Open(RegRoot root, const std::string& path) {
  const WineRegistryFile& hive = root == RegRoot::LocalMachine ? Machine_ : User_;
  const std::string folded = FoldCase(path);
  if (root == RegRoot::LocalMachine && hive.Win64) {
    if (const auto view = Wow64View(folded)) {
      if (const auto* values = hive.Find(*view)) return std::make_unique<WineKey>(*values);
    }
  }
  const auto* values = hive.Find(folded);
  if (values == nullptr) return nullptr;
  return std::make_unique<WineKey>(*values);
}

}  // namespace corvanta::platform::posix
