#include "savegame/LimitsRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

#include "savegame/GameName.h"

namespace corvanta::savegame {
namespace {

std::int16_t ReadInt16Le(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const auto low = static_cast<std::uint16_t>(bytes[offset]);
  const auto high = static_cast<std::uint16_t>(bytes[offset + 1]);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

void WriteInt16Le(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// The file opened and mapped whole, with the record located in it.
struct LoadedRecord {
  std::unique_ptr<platform::IFile> File;
  bool Opened = false;
  std::optional<std::uint64_t> Offset;  // set only when all 14 bytes lie inside the file
  LimitsRecord Record;
};

LoadedRecord LoadAndLocate(platform::IFileSystem& fs, const std::string& path,
                           platform::OpenMode mode, const OnLoaded& onLoaded) {
  LoadedRecord loaded;
  std::string error;
  loaded.File = fs.Open(path, mode, error);
  if (loaded.File == nullptr) return loaded;
  std::span<const std::uint8_t> bytes;
  if (!loaded.File->Map(bytes)) {
    // A file that cannot be loaded is as good as one that cannot be opened.
    loaded.File->Close();
    loaded.File.reset();
    return loaded;
  }
  loaded.Opened = true;
  if (onLoaded) onLoaded();
  const std::optional<std::size_t> offset = FindLimitsRecord(bytes);
  if (!offset || *offset > bytes.size() || bytes.size() - *offset < kRecordSize) return loaded;
  loaded.Record = LimitsRecord::FromBytes(bytes.subspan(*offset).first<kRecordSize>());
  loaded.Offset = *offset;
  return loaded;
}

// Stage one of TextToLimit for the decimal form; `text` has no blanks left. Returns the value
// as a double, or nothing when the number is too large to be represented at all.
std::optional<double> ReadDecimal(std::string_view text) {
  std::size_t at = 0;
  const auto isDigit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };

  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  std::string integerDigits;
  while (isDigit(at)) integerDigits += text[at++];
  std::string fractionDigits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (isDigit(at)) fractionDigits += text[at++];
  }
  if (integerDigits.empty() && fractionDigits.empty()) return 0.0;

  // The exponent counts only when digits follow its letter and optional sign.
  long long exponent = 0;
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    std::size_t e = at + 1;
    bool expNegative = false;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) {
      expNegative = text[e] == '-';
      ++e;
    }
    if (isDigit(e)) {
      while (isDigit(e)) {
        // Saturate: anything this far out is over- or underflow either way.
        exponent = std::min<long long>(exponent * 10 + (text[e] - '0'), 1'000'000);
        ++e;
      }
      if (expNegative) exponent = -exponent;
    }
  }

  // Decimal magnitude of the first significant digit decides over- against underflow.
  const std::string digits = integerDigits + fractionDigits;
  const std::size_t firstSignificant = digits.find_first_not_of('0');
  if (firstSignificant == std::string::npos) return 0.0;
  const long long magnitude = static_cast<long long>(integerDigits.size()) -
                              static_cast<long long>(firstSignificant) + exponent;
  if (magnitude > 400) return std::nullopt;
  if (magnitude < -400) return 0.0;

  // Digits, point, digits, exponent: a form from_chars reads the same in every locale.
  std::string clean = integerDigits.empty() ? "0" : integerDigits;
  if (!fractionDigits.empty()) clean += "." + fractionDigits;
  if (exponent != 0) clean += "e" + std::to_string(exponent);
  double value = 0.0;
  const auto result = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return std::nullopt;
    value = 0.0;
  } else if (result.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

// Stage one for "&H" and "&O": the digits that follow, reinterpreted as signed 16 or 32 bits.
LimitNumber ReadRadix(std::string_view digits, unsigned radix) {
  std::uint64_t value = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      break;
    }
    if (digit >= radix) break;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFull) return {true, 0};
  }
  if (value <= 0xFFFF) {
    return {false, static_cast<std::int16_t>(static_cast<std::uint16_t>(value))};
  }
  return {false, static_cast<std::int32_t>(static_cast<std::uint32_t>(value))};
}

}  // namespace

LimitsRecord LimitsRecord::FromBytes(std::span<const std::uint8_t, kRecordSize> bytes) {
  LimitsRecord record;
  std::copy_n(bytes.begin() + kPrefixOffset, kPrefixSize, record.Prefix.begin());
  record.Ships = ReadInt16Le(bytes, kShipsOffset);
  record.Soldiers = ReadInt16Le(bytes, kSoldiersOffset);
  return record;
}

std::array<std::uint8_t, kRecordSize> LimitsRecord::ToBytes() const {
  std::array<std::uint8_t, kRecordSize> bytes{};
  std::copy(Prefix.begin(), Prefix.end(), bytes.begin() + kPrefixOffset);
  WriteInt16Le(bytes, kShipsOffset, Ships);
  WriteInt16Le(bytes, kSoldiersOffset, Soldiers);
  return bytes;
}

std::size_t LimitsSearchStart(std::span<const std::uint8_t> bytes) {
  const std::span<const std::uint8_t> window = bytes.first(std::min(bytes.size(), kHeaderSize));
  const auto tag =
      std::search(window.begin(), window.end(), kAliasTag.begin(), kAliasTag.end(),
                  [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
  if (tag == window.end()) return 0;
  const std::size_t nameStart =
      static_cast<std::size_t>(tag - window.begin()) + kAliasTag.size() + kAliasSkip;
  if (nameStart >= window.size()) return 0;
  const auto nul = std::find(window.begin() + static_cast<std::ptrdiff_t>(nameStart), window.end(),
                             std::uint8_t{0});
  if (nul == window.end()) return 0;
  return static_cast<std::size_t>(nul - window.begin()) + 1;
}

std::optional<std::size_t> FindLimitsRecord(std::span<const std::uint8_t> bytes) {
  std::size_t at = LimitsSearchStart(bytes);
  // memchr for the first letter keeps the scan of a large savegame near memory speed.
  while (at + kLimitsTag.size() <= bytes.size()) {
    const void* hit = std::memchr(bytes.data() + at, kLimitsTag[0], bytes.size() - at);
    if (hit == nullptr) return std::nullopt;
    at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
    if (at + kLimitsTag.size() > bytes.size()) return std::nullopt;
    if (std::memcmp(bytes.data() + at, kLimitsTag.data(), kLimitsTag.size()) == 0) {
      return at + kLimitsTag.size();
    }
    ++at;
  }
  return std::nullopt;
}

ReadResult ReadLimits(platform::IFileSystem& fs, const std::string& path,
                      const OnLoaded& onLoaded) {
  LoadedRecord loaded = LoadAndLocate(fs, path, platform::OpenMode::Read, onLoaded);
  ReadResult result;
  if (!loaded.Opened) {
    result.Outcome = ReadOutcome::OpenFailed;
    return result;
  }
  // Nothing was written, so a failing close changes nothing for the reader.
  loaded.File->Close();
  if (!loaded.Offset) {
    result.Outcome = ReadOutcome::NoRecord;
    return result;
  }
  result.Outcome = ReadOutcome::Found;
  result.Record = loaded.Record;
  result.Offset = *loaded.Offset;
  return result;
}

SaveResult SaveLimits(platform::IFileSystem& fs, const std::string& path, std::int32_t ships,
                      std::int32_t soldiers, const OnLoaded& onLoaded) {
  SaveResult result;
  if (!IsValidLimit(ships) || !IsValidLimit(soldiers)) {
    // Outside 0..1000 a value may not even fit the 16 bits of its field: write nothing.
    result.Outcome = SaveOutcome::WriteFailed;
    return result;
  }
  LoadedRecord loaded = LoadAndLocate(fs, path, platform::OpenMode::ReadWrite, onLoaded);
  if (!loaded.Opened) {
    result.Outcome = SaveOutcome::OpenFailed;
    return result;
  }
  if (!loaded.Offset) {
    loaded.File->Close();
    result.Outcome = SaveOutcome::NoRecord;
    return result;
  }
  if (ships == loaded.Record.Ships && soldiers == loaded.Record.Soldiers) {
    loaded.File->Close();
    result.Outcome = SaveOutcome::Unchanged;
    result.Record = loaded.Record;
    return result;
  }
  LimitsRecord changed = loaded.Record;
  changed.Ships = static_cast<std::int16_t>(ships);
  changed.Soldiers = static_cast<std::int16_t>(soldiers);
  const std::array<std::uint8_t, kRecordSize> bytes = changed.ToBytes();
  // The mapping may show the new bytes once they are written; it is not read again.
  const bool written = loaded.File->WriteAt(*loaded.Offset, bytes);
  const bool flushed = written && loaded.File->Flush();
  const bool closed = loaded.File->Close();
  result.Outcome = written && flushed && closed ? SaveOutcome::Written : SaveOutcome::WriteFailed;
  result.Record = changed;
  return result;
}

LimitNumber TextToLimit(std::string_view text) {
  std::string compact;
  compact.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') compact += c;
  }
  if (compact.size() >= 2 && compact[0] == '&') {
    const std::string_view digits = std::string_view(compact).substr(2);
    if (compact[1] == 'H' || compact[1] == 'h') return ReadRadix(digits, 16);
    if (compact[1] == 'O' || compact[1] == 'o') return ReadRadix(digits, 8);
  }

  const std::optional<double> real = ReadDecimal(compact);
  // Beyond 2^53 a double holds whole numbers only, and all of them lie outside 32 bits.
  if (!real || !(std::fabs(*real) < 9007199254740992.0)) return {true, 0};
  const double floor = std::floor(*real);
  const double fraction = *real - floor;  // exact for these magnitudes
  double rounded = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return {true, 0};
  return {false, static_cast<std::int32_t>(rounded)};
}

bool IsValidLimit(std::int32_t n) {
  return n >= LimitsMin && n <= LimitsMax;
}

bool IsValidLimit(const LimitNumber& n) {
  return !n.OutOfRange && IsValidLimit(n.Value);
}

}  // namespace corvanta::savegame
