#include "journal/Journal.h"

#include <string_view>
#include <utility>

#include "i18n/Tr.h"

namespace corvanta::journal {
namespace {

// The one reason of the platform's own that the player reads beside a refused save; the
// platform layer knows no catalogue, so it is looked up here.
constexpr const char* kJournalInUse = i18n::Noop("The journal is in use by another program");
static_assert(std::string_view(kJournalInUse) == platform::kJournalInUse);

}  // namespace

platform::JournalPlace ProgramPlace(const std::string& dataFolder) {
  platform::JournalPlace place;
  place.Folder = dataFolder;
  place.Name = "journal.txt";
  place.OlderName = "journal.old.txt";
  return place;
}

JournalIndex JournalIndex::FromText(const platform::JournalText& text) {
  JournalIndex index;
  index.AddText(text.Older);
  index.AddText(text.Current);
  return index;
}

void JournalIndex::AddText(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      ++Skipped_;
      return;
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // An editor may have ended the lines the Windows way; no field holds a raw CR.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ParsedLine parsed = ParseEntry(line);
    if (parsed.Kind == LineKind::Entry) {
      Add(std::move(parsed.Value));
    } else if (parsed.Kind != LineKind::Blank) {
      ++Skipped_;
    }
  }
}

// The span points into the stored vector: an Add for the same savegame may reallocate it and
// Reload replaces the whole index, so don't hold it across either.
std::span<const Entry> JournalIndex::EntriesOf(const SaveGameId& saveGame) const {
  const auto found = BySaveGame_.find(saveGame);
  if (found == BySaveGame_.end()) return {};
  return found->second;
}

void JournalIndex::Add(Entry entry) {
  // The key is copied out of the entry before push_back moves the entry away.
  BySaveGame_[entry.SaveGame].push_back(std::move(entry));
}

Journal::Journal(platform::IJournalFile& file, std::string winePrefix, WallClock now)
    : File_(file), WinePrefix_(std::move(winePrefix)), Now_(std::move(now)) {
  // "/home/ann/.wine/" and "/home/ann/.wine" are one prefix, whichever way a run was given it.
  while (WinePrefix_.size() > 1 && WinePrefix_.back() == '/') WinePrefix_.pop_back();
  if (!Now_) Now_ = [] { return std::chrono::system_clock::now(); };
}

const JournalIndex& Journal::Index() {
  if (!Read_) Reload();
  return Index_;
}

void Journal::Reload() {
  Index_ = JournalIndex::FromText(File_.Read());
  Read_ = true;
}

bool Journal::Note(Entry entry, std::string& error) {
  entry.When = std::chrono::floor<std::chrono::seconds>(Now_());
  if (!File_.Append(FormatEntry(entry), error)) {
    if (error == kJournalInUse) error = i18n::Tr(kJournalInUse);
    return false;
  }
  if (Read_) Index_.Add(std::move(entry));
  return true;
}

}  // namespace corvanta::journal
