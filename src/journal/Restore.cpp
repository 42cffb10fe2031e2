#include "journal/Restore.h"

#include "i18n/Tr.h"

namespace corvanta::journal {
namespace {

RestorePlan Verdict(RestoreVerdict verdict) {
  RestorePlan plan;
  plan.Verdict = verdict;
  return plan;
}

}  // namespace

RestorePlan PlanRestore(std::span<const Entry> entries, const std::optional<FileRecord>& now) {
  if (entries.empty()) return Verdict(RestoreVerdict::NeverChanged);
  if (!now) return Verdict(RestoreVerdict::NoRecord);
  // Walks from the newest entry back, carrying what the file held after each write: first what
  // it holds now, then what each entry found.
  RecordBytes bytes = now->Bytes;
  std::uint64_t size = now->FileSize;
  std::optional<platform::LocalDateTime> modified = now->Modified;
  for (std::size_t i = entries.size(); i-- > 0;) {
    const Entry& entry = entries[i];
    const bool written = entry.Offset == now->Offset && entry.After == bytes;
    const bool untouched = entry.Offset == now->Offset && entry.Before == bytes &&
                           entry.FileSize == size && entry.Modified && modified &&
                           *entry.Modified == *modified;
    if (!written && !untouched) {
      // Something else wrote the record after this entry.
      if (i + 1 == entries.size()) return Verdict(RestoreVerdict::GameSavedSince);
      break;
    }
    bytes = entry.Before;
    size = entry.FileSize;
    modified = entry.Modified;
  }
  if (bytes == now->Bytes) return Verdict(RestoreVerdict::NothingToRestore);
  RestorePlan plan;
  plan.Verdict = RestoreVerdict::Offered;
  plan.Offset = now->Offset;
  plan.Bytes = bytes;
  plan.Limits = savegame::LimitsRecord::FromBytes(plan.Bytes);
  return plan;
}

std::string_view RestoreReason(RestoreVerdict verdict) {
  switch (verdict) {
    case RestoreVerdict::Offered:
      return {};
    case RestoreVerdict::NeverChanged:
      return i18n::Noop("Corvanta has not changed this savegame");
    case RestoreVerdict::NoRecord:
      return i18n::Noop("no limits record can be read from the savegame");
    case RestoreVerdict::GameSavedSince:
      return i18n::Noop("the game has saved this savegame since");
    case RestoreVerdict::NothingToRestore:
      return i18n::Noop("the savegame already holds the limits from before Corvanta");
  }
  return {};
}

}  // namespace corvanta::journal
