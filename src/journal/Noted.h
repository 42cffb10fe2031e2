// Save and Restore with the journal: the one way the window and the command line write a
// savegame. Each write is noted in the journal, flushed, before the savegame is touched; a
// write that cannot be noted is not made.
#pragma once

#include <cstdint>
#include <string>

#include "journal/Journal.h"
#include "journal/Restore.h"
#include "platform/FileSystem.h"
#include "savegame/LimitsStream.h"

namespace corvanta::journal {

// SaveLimits with the entry noted first. Refused, with the journal's reason in Error, when the
// entry could not be written; Unchanged writes neither the savegame nor an entry.
savegame::SaveResult SaveNoted(Journal& journal, platform::IFileSystem& fs, const std::string& path,
                               std::int32_t ships, std::int32_t soldiers,
                               const savegame::ReadOptions& options = {});

// Whether the savegame's limits can be restored now, and to what: the menu's question. Reads
// the savegame only when the journal holds entries for it.
RestorePlan OfferRestore(Journal& journal, platform::IFileSystem& fs, const std::string& path,
                         const savegame::ReadOptions& options = {});

struct RestoreResult {
  // Decided on what the file held when it was opened for the write. With Offered, Save tells
  // how the write went; with any other verdict nothing was written (Save: Unchanged).
  RestorePlan Plan;
  savegame::SaveResult Save;
};

// Writes back the bytes the savegame held before Corvanta, through the same write path as a
// save (noted first, flushed, those 14 bytes only), when PlanRestore offers it on what the file
// holds at that moment. The journal is read once per Journal, so restoring many savegames
// reads it once.
RestoreResult RestoreNoted(Journal& journal, platform::IFileSystem& fs, const std::string& path,
                           const savegame::ReadOptions& options = {});

}  // namespace corvanta::journal
