// One entry of the undo journal: the 14 bytes of a savegame's limits record as a write found
// them and as it left them. Each entry is one line of text:
//
//   corvanta-journal TAB 1 TAB action TAB when TAB prefix TAB path TAB size TAB modified TAB
//   offset TAB before TAB after TAB crc
//
// - action: "save" or "restore"; when: UTC, "2026-03-04T10:11:12Z";
// - prefix: the Wine prefix the path was seen through (empty on Windows); path: the savegame's
//   path as the program builds it (a Windows path). Both escaped: "%", the control bytes, DEL
//   and every byte that does not begin well-formed UTF-8 become "%HH", so that no path can
//   split the line or its fields, and the line stays valid UTF-8;
// - size: the savegame's length in bytes; modified: its local modification time,
//   "2026-03-04 10:11:02", or "-" when it could not be had; offset: the record's, in bytes;
// - before, after: the record's 14 bytes as 28 lowercase hexadecimal digits;
// - crc: CRC-32 (IEEE) of every byte before its own tab, as 8 lowercase hexadecimal digits, so
//   that a line damaged anywhere is told apart from a good one.
#pragma once

#include <array>
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "savegame/LimitsRecord.h"

namespace corvanta::journal {

inline constexpr std::string_view kMagic = "corvanta-journal";
inline constexpr std::string_view kVersion = "1";

using RecordBytes = std::array<std::uint8_t, savegame::kRecordSize>;

enum class Action { Save, Restore };

// A savegame as the journal knows it: the same path through another prefix is another file.
struct SaveGameId {
  std::string WinePrefix;  // empty on Windows
  std::string Path;
  friend auto operator<=>(const SaveGameId&, const SaveGameId&) = default;
};

struct Entry {
  Action What = Action::Save;
  std::chrono::sys_seconds When{};
  SaveGameId SaveGame;
  std::uint64_t FileSize = 0;
  std::optional<platform::LocalDateTime> Modified;
  std::uint64_t Offset = 0;
  RecordBytes Before{};
  RecordBytes After{};
  friend bool operator==(const Entry&, const Entry&) = default;
};

// The entry as its line, without the line break.
std::string FormatEntry(const Entry& entry);

enum class LineKind {
  Entry,           // a good entry
  Blank,           // an empty line
  Foreign,         // not a line of this journal
  UnknownVersion,  // a journal line of a version this program does not read
  Damaged,         // a journal line whose checksum or fields are wrong
};

struct ParsedLine {
  LineKind Kind = LineKind::Foreign;
  Entry Value;  // with Entry
};

// Reads one line (without its line break).
ParsedLine ParseEntry(std::string_view line);

// CRC-32 as zlib computes it.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace corvanta::journal
