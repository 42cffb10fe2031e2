#include "journal/Entry.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/Text.h"

namespace corvanta::journal {
namespace {

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr std::size_t kFieldCount = 12;

void AppendHexByte(std::string& out, std::uint8_t byte, const char* digits) {
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

void AppendEscaped(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    const platform::Utf8Step step = platform::DecodeUtf8(text, at);
    if (byte < 0x20 || byte == 0x7F || byte == '%' || !step.Valid) {
      out += '%';
      AppendHexByte(out, byte, "0123456789ABCDEF");
      ++at;
      continue;
    }
    out.append(text.substr(at, step.Length));
    at += step.Length;
  }
}

bool Unescape(std::string_view field, std::string& out) {
  out.clear();
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] != '%') {
      out += field[at];
      continue;
    }
    if (field.size() - at < 3) return false;
    const int high = platform::HexDigitValue(field[at + 1]);
    const int low = platform::HexDigitValue(field[at + 2]);
    if (high < 0 || low < 0) return false;
    out += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return true;
}

void AppendNumber(std::string& out, std::uint64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Digits only, the whole field, and no leading zero but for 0 itself.
template <typename Number>
bool ParseNumber(std::string_view field, Number& value) {
  if (field.empty() || (field.size() > 1 && field[0] == '0')) return false;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
  return result.ec == std::errc() && result.ptr == field.data() + field.size();
}

// A field of exactly `width` digits; the width is part of the format.
bool ParseFixed(std::string_view field, int& value) {
  value = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return !field.empty();
}

void AppendPadded(std::string& out, int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, value);
  out += text;
}

void AppendRecord(std::string& out, const RecordBytes& bytes) {
  for (const std::uint8_t byte : bytes) AppendHexByte(out, byte, kHexDigits);
}

bool IsLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool ParseRecord(std::string_view field, RecordBytes& bytes) {
  if (field.size() != bytes.size() * 2) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char high = field[2 * i];
    const char low = field[2 * i + 1];
    if (!IsLowerHex(high) || !IsLowerHex(low)) return false;
    bytes[i] = static_cast<std::uint8_t>(platform::HexDigitValue(high) * 16 +
                                         platform::HexDigitValue(low));
  }
  return true;
}

void AppendWhen(std::string& out, std::chrono::sys_seconds when) {
  const auto day = std::chrono::floor<std::chrono::days>(when);
  const std::chrono::year_month_day date{day};
  const std::chrono::hh_mm_ss time{when - day};
  AppendPadded(out, static_cast<int>(date.year()), 4);
  out += '-';
  AppendPadded(out, static_cast<int>(static_cast<unsigned>(date.month())), 2);
  out += '-';
  AppendPadded(out, static_cast<int>(static_cast<unsigned>(date.day())), 2);
  out += 'T';
  AppendPadded(out, static_cast<int>(time.hours().count()), 2);
  out += ':';
  AppendPadded(out, static_cast<int>(time.minutes().count()), 2);
  out += ':';
  AppendPadded(out, static_cast<int>(time.seconds().count()), 2);
  out += 'Z';
}

struct Civil {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

// "YYYY-MM-DD?hh:mm:ss" with `separator` between date and time; a valid date and time of day.
bool ParseCivil(std::string_view text, char separator, Civil& civil) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != separator ||
      text[13] != ':' || text[16] != ':') {
    return false;
  }
  if (!ParseFixed(text.substr(0, 4), civil.Year) || !ParseFixed(text.substr(5, 2), civil.Month) ||
      !ParseFixed(text.substr(8, 2), civil.Day) || !ParseFixed(text.substr(11, 2), civil.Hour) ||
      !ParseFixed(text.substr(14, 2), civil.Minute) ||
      !ParseFixed(text.substr(17, 2), civil.Second)) {
    return false;
  }
  const std::chrono::year_month_day date{std::chrono::year(civil.Year),
                                         std::chrono::month(static_cast<unsigned>(civil.Month)),
                                         std::chrono::day(static_cast<unsigned>(civil.Day))};
  return date.ok() && civil.Hour < 24 && civil.Minute < 60 && civil.Second < 60;
}

bool ParseWhen(std::string_view field, std::chrono::sys_seconds& when) {
  Civil civil;
  if (field.size() != 20 || field.back() != 'Z' || !ParseCivil(field.substr(0, 19), 'T', civil)) {
    return false;
  }
  const std::chrono::sys_days day{std::chrono::year_month_day{
      std::chrono::year(civil.Year), std::chrono::month(static_cast<unsigned>(civil.Month)),
      std::chrono::day(static_cast<unsigned>(civil.Day))}};
  when = day + std::chrono::hours(civil.Hour) + std::chrono::minutes(civil.Minute) +
         std::chrono::seconds(civil.Second);
  return true;
}

bool Representable(const platform::LocalDateTime& t) {
  const std::chrono::year_month_day date{std::chrono::year(t.Year),
                                         std::chrono::month(static_cast<unsigned>(t.Month)),
                                         std::chrono::day(static_cast<unsigned>(t.Day))};
  return t.Year >= 0 && t.Year <= 9999 && t.Month >= 1 && t.Day >= 1 && date.ok() && t.Hour >= 0 &&
         t.Hour < 24 && t.Minute >= 0 && t.Minute < 60 && t.Second >= 0 && t.Second < 60;
}

// A date the file system gives beyond what the field holds (Windows knows years up to 30827)
// is written as unknown rather than as a line no reader would take.
void AppendModified(std::string& out, const std::optional<platform::LocalDateTime>& modified) {
  if (!modified || !Representable(*modified)) {
    out += '-';
    return;
  }
  AppendPadded(out, modified->Year, 4);
  out += '-';
  AppendPadded(out, modified->Month, 2);
  out += '-';
  AppendPadded(out, modified->Day, 2);
  out += ' ';
  AppendPadded(out, modified->Hour, 2);
  out += ':';
  AppendPadded(out, modified->Minute, 2);
  out += ':';
  AppendPadded(out, modified->Second, 2);
}

bool ParseModified(std::string_view field, std::optional<platform::LocalDateTime>& modified) {
  if (field == "-") {
    modified.reset();
    return true;
  }
  Civil civil;
  if (!ParseCivil(field, ' ', civil)) return false;
  modified = platform::LocalDateTime{civil.Year, civil.Month,  civil.Day,
                                     civil.Hour, civil.Minute, civil.Second};
  return true;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  fields.reserve(kFieldCount);
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc = kCrcTable[(crc ^ static_cast<std::uint8_t>(c)) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

std::string FormatEntry(const Entry& entry) {
  std::string line;
  line.reserve(160 + entry.SaveGame.WinePrefix.size() + entry.SaveGame.Path.size());
  line += kMagic;
  line += '\t';
  line += kVersion;
  line += '\t';
  line += entry.What == Action::Save ? "save" : "restore";
  line += '\t';
  AppendWhen(line, entry.When);
  line += '\t';
  AppendEscaped(line, entry.SaveGame.WinePrefix);
  line += '\t';
  AppendEscaped(line, entry.SaveGame.Path);
  line += '\t';
  AppendNumber(line, entry.FileSize);
  line += '\t';
  AppendModified(line, entry.Modified);
  line += '\t';
  AppendNumber(line, entry.Offset);
  line += '\t';
  AppendRecord(line, entry.Before);
  line += '\t';
  AppendRecord(line, entry.After);
  const std::uint32_t crc = Crc32(line);
  line += '\t';
  for (int shift = 28; shift >= 0; shift -= 4) line += kHexDigits[(crc >> shift) & 0x0F];
  return line;
}

ParsedLine ParseEntry(std::string_view line) {
  ParsedLine parsed;
  if (line.empty()) {
    parsed.Kind = LineKind::Blank;
    return parsed;
  }
  const std::vector<std::string_view> fields = SplitFields(line);
  if (fields[0] != kMagic) {
    parsed.Kind = LineKind::Foreign;
    return parsed;
  }
  if (fields.size() > 1 && fields[1] != kVersion) {
    parsed.Kind = LineKind::UnknownVersion;
    return parsed;
  }
  parsed.Kind = LineKind::Damaged;
  if (fields.size() != kFieldCount) return parsed;
  const std::string_view crcText = fields.back();
  std::uint32_t crc = 0;
  if (crcText.size() != 8) return parsed;
  for (const char c : crcText) {
    if (!IsLowerHex(c)) return parsed;
    crc = crc << 4 | static_cast<std::uint32_t>(platform::HexDigitValue(c));
  }
  if (Crc32(line.substr(0, line.size() - crcText.size() - 1)) != crc) return parsed;

  Entry& entry = parsed.Value;
  if (fields[2] == "save") {
    entry.What = Action::Save;
  } else if (fields[2] == "restore") {
    entry.What = Action::Restore;
  } else {
    return parsed;
  }
  if (!ParseWhen(fields[3], entry.When) || !Unescape(fields[4], entry.SaveGame.WinePrefix) ||
      !Unescape(fields[5], entry.SaveGame.Path) || !ParseNumber(fields[6], entry.FileSize) ||
      !ParseModified(fields[7], entry.Modified) || !ParseNumber(fields[8], entry.Offset) ||
      !ParseRecord(fields[9], entry.Before) || !ParseRecord(fields[10], entry.After)) {
    return parsed;
  }
  parsed.Kind = LineKind::Entry;
  return parsed;
}

}  // namespace corvanta::journal
