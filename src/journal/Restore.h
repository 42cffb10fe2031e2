// Whether a savegame's limits can be put back to what they were before Corvanta, and which
// bytes that takes.
//
// A savegame's entries form chains: each write found the bytes the one before it left. The
// bytes to restore are the ones the oldest write of the chain that ends at the newest entry
// found. Where anything else wrote the record between two entries — the game, saving — the
// chain ends there: Corvanta never restores past a save of the game, since that would undo the
// player's newer game. An entry whose write never reached the file (the savegame refused the
// write after the entry was in) is passed over, but only where the file's size and date show
// that nothing has written to it since the entry was made: bytes equal to what the entry found
// are otherwise just as well a save of the game.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "journal/Entry.h"
#include "savegame/LimitsRecord.h"

namespace corvanta::journal {

enum class RestoreVerdict {
  Offered,
  NeverChanged,      // the journal holds no write to this savegame
  NoRecord,          // no limits record can be read from the savegame now
  GameSavedSince,    // its record holds what no entry left there
  NothingToRestore,  // its record already holds the bytes from before Corvanta
};

// What the savegame holds now: its record, its length and its date.
struct FileRecord {
  std::uint64_t Offset = 0;
  RecordBytes Bytes{};
  std::uint64_t FileSize = 0;
  std::optional<platform::LocalDateTime> Modified;  // none when it could not be had
};

struct RestorePlan {
  RestoreVerdict Verdict = RestoreVerdict::NeverChanged;
  std::uint64_t Offset = 0;       // with Offered: where to write
  RecordBytes Bytes{};            // with Offered: what to write
  savegame::LimitsRecord Limits;  // with Offered: Bytes as a record, for the limits to show
};

// `entries` are one savegame's, oldest first; `now` is its record as read now, none when it
// has none or cannot be read.
RestorePlan PlanRestore(std::span<const Entry> entries, const std::optional<FileRecord>& now);

// Why a restore is not offered, to show beside the disabled command ("the game has saved this
// savegame since"), in English: Tr() gives it in the player's language; empty for Offered.
std::string_view RestoreReason(RestoreVerdict verdict);

}  // namespace corvanta::journal
