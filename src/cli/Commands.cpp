/*
 * Carries out a parsed command: finds the game, picks the profiles and savegames meant, reads or
 * writes their limits one after the other and reports the result as text or JSON. RunCommand
 * answers help, version and parse errors itself and sends the rest to RunList or RunWrites, which
 * both choose profiles through SelectProfiles. Results go to Out, errors and progress to Err, so
 * redirected output stays free of them. Selection is finished before the first write, so a name
 * that fits nothing leaves the savegames unchanged. Interruption is asked about between two
 * savegames, and what was done by then is still reported.
 */
#include "cli/Commands.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "BuildSettings.h"
#include "discovery/SaveGameList.h"
#include "discovery/Scan.h"
#include "discovery/modBasis.h"
#include "i18n/Tr.h"
#include "journal/Noted.h"
#include "platform/Text.h"
#include "savegame/TextToLimit.h"
#include "savegame/modCorvanta.h"
#include "setup/GameFolders.h"

namespace corvanta::cli {
namespace {

using nlohmann::json;
using platform::Readable;

// The game as a command finds it: where its savegames are, its profiles and whose they are.
struct Game {
  std::string Root;                   // the savegame root, as the window takes it
  std::vector<std::string> Profiles;  // folder names, in listing order
  // A row of Profiles; where it is empty, no profile is marked and SelectProfiles falls back to
  // the first.
  std::optional<std::size_t> Current;
};

// One savegame a command works on.
struct Target {
  std::string Profile;  // folder name; empty for a savegame given by its path
  std::string Name;     // its display name, or the path it was given by
  std::string File;
  // What reads and writes open, and what SelectSaveGames compares to drop duplicates.
  std::string Path;
};

// What a command did with one savegame. Status is the word JSON gives; Failed counts it
// against exit code 0.
struct Outcome {
  // Refers to a string literal, so it can be kept as a key in RunWrites' counts after the Outcome
  // is gone.
  std::string_view Status;
  bool Failed = false;
  // Limits before and after; left empty where they are not known, and then missing from the
  // output.
  std::optional<savegame::LimitsRecord> Before = std::nullopt;
  std::optional<savegame::LimitsRecord> After = std::nullopt;
  std::string Reason = {};
};

// The status words of the human output, by the status JSON gives.
const std::map<std::string_view, const char*>& StatusWords() {
  // The table is built once, but the language can differ later, so it holds the untranslated words
  // and StatusWord translates at each use.
  static const std::map<std::string_view, const char*> words = {
      {"changed", i18n::Noop("changed")},
      {"would-change", i18n::Noop("would change")},
      {"unchanged", i18n::Noop("unchanged")},
      {"restored", i18n::Noop("restored")},
      {"would-restore", i18n::Noop("would restore")},
      {"not-restorable", i18n::Noop("not restorable")},
      {"no-record", i18n::Noop("no limits record")},
      {"unreadable", i18n::Noop("cannot be read")},
      {"unwritable", i18n::Noop("cannot be written")},
  };
  return words;
}

std::string StatusWord(std::string_view status) {
  const auto it = StatusWords().find(status);
  return std::string(it == StatusWords().end() ? status : i18n::Tr(it->second));
}

std::string DateText(const platform::LocalDateTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.Year, time.Month, time.Day,
                time.Hour, time.Minute, time.Second);
  return text;
}

// A name set apart from the text around it, as the window's messages do.
std::string Quoted(const std::string& name) {
  return "»" + name + "«";
}

// Leaves bytes above 127 alone, so UTF-8 sequences stay whole and the program's locale plays no
// part.
char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows' names compare without regard to letter case; the ASCII letters are what players type.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// A limit as typed on the command line: a whole number, then the window's own check. The
// window's fields take digits only; a text without one must not count as 0 here either.
std::optional<std::int32_t> LimitArgument(const std::string& text) {
  // One leading sign is skipped: "+5" starts at 1. For "--5" the first other character is at 2, so
  // the start stays 0 and the sign fails the digit test. A lone "+" fails the same way.
  std::size_t digits = text.find_first_not_of("+-") == 1 ? 1 : 0;
  if (digits >= text.size()) return std::nullopt;
  for (std::size_t i = digits; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  // The text now is digits with at most one sign; whether the number is in range is IsValidLimit's
  // decision, so "-5" gets this far.
  const savegame::LimitNumber number = savegame::TextToLimit(text);
  if (!savegame::IsValidLimit(number)) return std::nullopt;
  return number.Value;
}

// Code points, which is what a terminal gives a column for the names players use.
std::size_t Width(std::string_view text) {
  std::size_t width = 0;
  // Skips UTF-8 continuation bytes, which have the top bits 10: "ö" is the two bytes C3 B6 and
  // counts once.
  for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

std::string Padded(std::string text, std::size_t width, bool right = false) {
  const std::size_t have = Width(text);
  // Too long a text is returned whole rather than cut. Otherwise "42" at width 5 gets three
  // blanks, in front when right is set.
  if (have >= width) return text;
  const std::string fill(width - have, ' ');
  return right ? fill + text : text + fill;
}

// How far long work is, on a terminal's stderr only, redrawn at most every tenth of a second.
class ProgressLine {
 public:
  ProgressLine(const CommandServices& services, std::size_t total)
      : Err_(services.Err), On_(services.Progress), Now_(services.Now), Total_(total) {
    if (!Now_) Now_ = [] { return std::chrono::steady_clock::now(); };
    // Counting from the start means that work shorter than one interval shows no line at all.
    if (On_) Last_ = Now_();
  }
  // Leaving the scope wipes the line, so RunList and RunWrites can print right after their loops.
  ~ProgressLine() { Clear(); }

  void Show(std::size_t done) {
    if (!On_) return;
    const auto now = Now_();
    if (now - Last_ < savegame::kProgressInterval) return;
    Last_ = now;
    const std::string text =
        i18n::TrFormat("%1$s of %2$s savegames...", {std::to_string(done), std::to_string(Total_)});
    // The carriage return writes over the previous text. No remainder shows, because done only
    // grows and the text does not get shorter.
    Err_ << '\r' << text << std::flush;
    Shown_ = Width(text);
  }
  // Takes the line away before anything else is written to the terminal.
  void Clear() {
    if (Shown_ == 0) return;
    Err_ << '\r' << std::string(Shown_, ' ') << '\r' << std::flush;
    Shown_ = 0;
  }

 private:
  std::ostream& Err_;
  bool On_;
  savegame::Clock Now_;
  std::size_t Total_;
  std::chrono::steady_clock::time_point Last_{};
  // Columns of the line now on the terminal, 0 for none.
  std::size_t Shown_ = 0;
};

bool Interrupted(const CommandServices& services) {
  // Without a callback the command counts as not interrupted.
  return services.Interrupted && services.Interrupted();
}

void ReportError(const CommandServices& services, std::string_view message) {
  services.Err << "corvanta: " << message << '\n';
}

int UsageError(const CommandServices& services, std::string_view message) {
  ReportError(services, message);
  services.Err << i18n::Tr("Try corvanta --help.") << '\n';
  return kUsage;
}

std::optional<Game> FindGame(const CommandServices& services) {
  const setup::ReportError report = [&services](const std::string& message) {
    ReportError(services, message);
  };
  const setup::GameFolders folders =
      setup::FindGameFolders(services.Registry, services.Settings, services.Environment, report);
  if (folders.From == setup::FolderSource::Missing) {
    ReportError(services, i18n::Tr("ANNO 1503 was not found: neither the game's registry "
                                   "entries nor Corvanta's settings name its folder."));
    services.Err << (services.PrefixOption
                         ? i18n::Tr("Give the Wine prefix that holds the game with --prefix DIR, "
                                    "or start Corvanta once without a command and pick the "
                                    "game's folder.")
                         : i18n::Tr("Start Corvanta once without a command and pick the game's "
                                    "folder."))
                 << '\n';
    return std::nullopt;
  }
  Game game;
  game.Root = folders.GAMESPath;
  game.Profiles = discovery::ScanProfiles(services.Files, game.Root);
  game.Current = discovery::CurrentProfile(
      game.Profiles, setup::ReadGameText(services.Registry, platform::RegRoot::CurrentUser,
                                         setup::kPlayerValue, report));
  return game;
}

// The profiles a command works on: --all, --profile NAME, else the one the window opens on.
// Empty with `error` set when NAME names none, or more than one.
std::vector<std::size_t> SelectProfiles(const Game& game, const CommandLine& command,
                                        std::string& error) {
  std::vector<std::size_t> rows;
  if (command.All) {
    for (std::size_t i = 0; i < game.Profiles.size(); ++i) rows.push_back(i);
    return rows;
  }
  if (!command.Profile) {
    // No profiles at all is not an error: the selection is empty and list prints "(none)". Without
    // a current player the first profile is taken.
    if (!game.Profiles.empty()) rows.push_back(game.Current.value_or(0));
    return rows;
  }
  const std::string& name = *command.Profile;
  // The folder name itself first, then what is shown of it, then as Windows compares names.
  for (const auto same :
       {+[](const std::string&folder, const std::string&typed) { return folder == typed; },
        +[](const std::string&folder, const std::string&typed) {
          return Readable(folder) == typed;
        },
        +[](const std::string&folder, const std::string&typed) {
          return SameIgnoringCase(Readable(folder), typed);
        }}) {
    for (std::size_t i = 0; i < game.Profiles.size(); ++i) {
      // rows is empty at the start of each pass, since a pass with a match returns. With the
      // folders "Max" and "MAX", typing "Max" fits one in the first pass, while "max" fits both in
      // the last and is refused.
      if (same(game.Profiles[i], name)) rows.push_back(i);
    }
    if (rows.size() == 1) return rows;
    // Guessing between several could write to the wrong player's savegames, so the candidates are
    // named instead.
    if (rows.size() > 1) {
      error = i18n::TrFormat("The profile name %s fits more than one profile:", {Quoted(name)});
      for (const std::size_t row : rows) error += "\n  " + Readable(game.Profiles[row]);
      return {};
    }
  }
  error = i18n::TrFormat("There is no profile %s.", {Quoted(name)});
  if (!game.Profiles.empty()) error += std::string(" ") + std::string(i18n::Tr("The profiles:"));
  for (const std::string& profile : game.Profiles) error += "\n  " + Readable(profile);
  return {};
}

// A profile's savegames in the window's order.
struct ProfileListing {
  // Held by pointer, so that moving a listing leaves the rows where they are, and spans and row
  // pointers into them stay valid.
  std::unique_ptr<savegame::modCorvanta> Module = std::make_unique<savegame::modCorvanta>();
  discovery::ListedLimits Limits;  // with WithLimits: what the listing's reads told, by row
  // Only the first SaveGameCount entries of the table are savegames. The span is good as long as
  // Module lives.
  std::span<const savegame::SaveGameRow> Rows() const {
    return {Module->SaveGameTable.data(), static_cast<std::size_t>(Module->SaveGameCount)};
  }
};

ProfileListing ListProfile(const CommandServices& services, const Game& game,
                           const std::string& profile, bool withLimits = false) {
  ProfileListing listing;
  const std::string folder = discovery::ProfileFolder(game.Root, profile);
  // Rows goes by this count. Without withLimits the Limits stay empty and must not be indexed by
  // row.
  listing.Module->SaveGameCount =
      withLimits ? discovery::ListSaveGamesWithLimits(services.Files, folder,
                                                      listing.Module->SaveGameTable, listing.Limits)
                 : discovery::ListSaveGames(services.Files, folder, listing.Module->SaveGameTable);
  return listing;
}

Target TargetOf(const Game& game, const std::string& profile, const savegame::SaveGameRow& row) {
  return {profile, row.GameName, row.FileName,
          discovery::SaveGamePath(game.Root, profile, row.FileName)};
}

json LimitsJson(const savegame::LimitsRecord& record) {
  return {{"ships", record.Ships}, {"soldiers", record.Soldiers}};
}

// ---- list ----

struct ListedSaveGame {
  // Points into the table held by the Listing of the same ListedProfile.
  const savegame::SaveGameRow* Row;
  std::string Path;
  savegame::ReadOutcome Limits;
  savegame::LimitsRecord Record;
};

struct ListedProfile {
  // Row in Game::Profiles, not in the list of selected profiles.
  std::size_t Index;
  ProfileListing Listing;
  std::vector<ListedSaveGame> SaveGames;
};

std::string_view LimitsStatus(savegame::ReadOutcome outcome) {
  switch (outcome) {
    case savegame::ReadOutcome::Found:
      return "found";
    case savegame::ReadOutcome::NoRecord:
      return "no-record";
    default:
      return "unreadable";
  }
}

void PrintListJson(const CommandServices& services, const Game& game,
                   const std::vector<ListedProfile>& listed, bool interrupted) {
  json profiles = json::array();
  // All profiles are named, but only the selected ones get a "savegames" key, so an empty array
  // means a selected profile without savegames or one an interruption kept from being read.
  for (std::size_t i = 0; i < game.Profiles.size(); ++i) {
    // An empty Current equals no index, so then no profile is marked current.
    json profile = {{"name", Readable(game.Profiles[i])}, {"current", game.Current == i}};
    for (const ListedProfile& shown : listed) {
      if (shown.Index != i) continue;
      json savegames = json::array();
      for (const ListedSaveGame& savegame : shown.SaveGames) {
        json entry = {{"name", savegame.Row->GameName},  {"file", Readable(savegame.Row->FileName)},
                      {"path", Readable(savegame.Path)}, {"date", DateText(savegame.Row->FileDate)},
                      {"size_kb", savegame.Row->SizeKb}, {"limits", LimitsStatus(savegame.Limits)}};
        // The numbers are left out rather than given as 0, which is a valid limit.
        if (savegame.Limits == savegame::ReadOutcome::Found) {
          entry["ships"] = savegame.Record.Ships;
          entry["soldiers"] = savegame.Record.Soldiers;
        }
        savegames.push_back(std::move(entry));
      }
      profile["savegames"] = std::move(savegames);
    }
    profiles.push_back(std::move(profile));
  }
  const json document = {{"savegame_folder", Readable(game.Root)},
                         {"profiles", std::move(profiles)},
                         {"interrupted", interrupted}};
  // Names may hold bytes that are not UTF-8; the replace handler puts a substitute character
  // there, where the default would throw and lose the document.
  services.Out << document.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
}

void PrintListColumns(const CommandServices& services, const Game& game,
                      const std::vector<ListedProfile>& listed) {
  std::ostream& out = services.Out;
  out << i18n::TrFormat("Savegames in %s", {Readable(game.Root)}) << "\n\n"
      << i18n::Tr("Profiles (* the current player):") << '\n';
  for (std::size_t i = 0; i < game.Profiles.size(); ++i) {
    out << (game.Current == i ? "* " : "  ") << Readable(game.Profiles[i]) << '\n';
  }
  if (game.Profiles.empty()) out << "  " << i18n::Tr("(none)") << '\n';

  for (const ListedProfile& profile : listed) {
    out << '\n'
        << i18n::TrFormat(
               "Profile %1$s: %2$s savegames",
               {Readable(game.Profiles[profile.Index]), std::to_string(profile.SaveGames.size())})
        << '\n';
    if (profile.SaveGames.empty()) continue;
    // The last column, without a heading, says why a savegame shows no limits.
    constexpr std::size_t kColumns = 7;
    std::vector<std::array<std::string, kColumns>> rows;
    rows.push_back({std::string(i18n::Tr("Name")), std::string(i18n::Tr("File")),
                    std::string(i18n::Tr("Date")), std::string(i18n::Tr("Size")),
                    std::string(i18n::Tr("Ships")), std::string(i18n::Tr("Soldiers")), ""});
    for (const ListedSaveGame& savegame : profile.SaveGames) {
      // Four of the seven cells are given; the others start as empty strings and are filled below
      // as far as they apply.
      std::array<std::string, kColumns> row = {
          savegame.Row->GameName, Readable(savegame.Row->FileName),
          DateText(savegame.Row->FileDate), std::to_string(savegame.Row->SizeKb) + " Kb"};
      if (savegame.Limits == savegame::ReadOutcome::Found) {
        row[4] = std::to_string(savegame.Record.Ships);
        row[5] = std::to_string(savegame.Record.Soldiers);
      } else {
        row[6] = StatusWord(LimitsStatus(savegame.Limits));
      }
      rows.push_back(std::move(row));
    }
    std::array<std::size_t, kColumns> widths{};
    for (const auto& row : rows) {
      for (std::size_t c = 0; c < kColumns; ++c) widths[c] = std::max(widths[c], Width(row[c]));
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // Put together whole, so the blanks that pad empty cells at the end can be cut off before it
      // is printed.
      std::string line;
      for (std::size_t c = 0; c < kColumns; ++c) {
        // Size and limits to the right, under their headings.
        const bool right = r > 0 && c >= 3 && c <= 5;
        line += Padded(rows[r][c], widths[c], right);
        if (c + 1 < kColumns) line += "  ";
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out << line << '\n';
    }
  }
}

int RunList(const CommandLine& command, CommandServices& services, const Game& game) {
  std::string error;
  const std::vector<std::size_t> selected = SelectProfiles(game, command, error);
  if (!error.empty()) return UsageError(services, error);

  std::vector<ListedProfile> listed;
  std::size_t total = 0;
  for (const std::size_t index : selected) {
    // Lists the selected profiles before the reading loop, so the total is known for the progress
    // text, and listed no longer grows when row pointers are taken.
    listed.push_back({index, ListProfile(services, game, game.Profiles[index], true), {}});
    total += listed.back().Listing.Rows().size();
  }
  bool interrupted = false;
  std::size_t done = 0;
  {
    ProgressLine progress(services, total);
    for (ListedProfile& profile : listed) {
      const auto rows = profile.Listing.Rows();
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const savegame::SaveGameRow& row = rows[i];
        // Leaves the savegames read so far in the profile; the outer loop is left by its own test
        // below.
        if (Interrupted(services)) {
          interrupted = true;
          break;
        }
        progress.Show(done);
        const std::string path =
            discovery::SaveGamePath(game.Root, game.Profiles[profile.Index], row.FileName);
        // The listing read most savegames far enough; the others are read to their record.
        const auto& listed = profile.Listing.Limits[i];
        // Limits runs parallel to the rows; an empty entry means the listing did not get to the
        // record, and the file is read now.
        const savegame::ReadResult read =
            listed ? *listed : savegame::ReadLimits(services.Files, path);
        profile.SaveGames.push_back({&row, path, read.Outcome, read.Record});
        ++done;
      }
      if (interrupted) break;
    }
  }
  if (command.Json) {
    PrintListJson(services, game, listed, interrupted);
  } else {
    PrintListColumns(services, game, listed);
  }
  if (interrupted) {
    // Comes after the output, so the savegames read before the interruption are still shown, and
    // the exit code tells that the list is incomplete.
    ReportError(services, i18n::TrFormat("Stopped by Ctrl+C after %1$s of %2$s savegames.",
                                         {std::to_string(done), std::to_string(total)}));
    return kSomeFailed;
  }
  return kAllDone;
}

// ---- set and restore ----

// The savegames a command names, all of them found before any is written. Empty with `error`
// set when a name fits none or more than one.
std::vector<Target> SelectSaveGames(const CommandServices& services, const Game& game,
                                    const CommandLine& command, std::string& error) {
  std::vector<Target> targets;
  // Runs even when only paths are given, so a wrong --profile is reported in that case too.
  const std::vector<std::size_t> profiles = SelectProfiles(game, command, error);
  if (!error.empty()) return {};
  // No names given: the whole selection is taken, in profile order and then in listing order.
  if (command.SaveGames.empty()) {
    for (const std::size_t index : profiles) {
      const ProfileListing listing = ListProfile(services, game, game.Profiles[index]);
      for (const savegame::SaveGameRow& row : listing.Rows()) {
        targets.push_back(TargetOf(game, game.Profiles[index], row));
      }
    }
    return targets;
  }
  // The parser refuses --all together with savegames, so at most one profile is selected here.
  const std::string profile = profiles.empty() ? std::string() : game.Profiles[profiles.front()];
  ProfileListing listing;
  if (!profiles.empty()) listing = ListProfile(services, game, profile);
  for (const std::string& name : command.SaveGames) {
    // Either separator marks a path, so "Save1" is looked up in the profile and "./Save1" is taken
    // from the current folder.
    if (name.find_first_of("\\/") != std::string::npos) {
      // A path is taken as the file it names, wherever that lies.
      const std::string path = std::filesystem::absolute(std::filesystem::path(name)).string();
      // The empty profile tells OutcomeLine and OutcomeJson to show the file name in place of a
      // display name.
      targets.push_back({{}, name, discovery::FileNameOnly(path), path});
      continue;
    }
    // Display name, file name, then file name regardless of case: each looser comparison is tried
    // only when the one before found nothing.
    std::vector<const savegame::SaveGameRow*> fits;
    for (const auto& row : listing.Rows()) {
      if (row.GameName == name) fits.push_back(&row);
    }
    if (fits.empty()) {
      for (const auto& row : listing.Rows()) {
        if (row.FileName == name) fits.push_back(&row);
      }
    }
    if (fits.empty()) {
      for (const auto& row : listing.Rows()) {
        if (SameIgnoringCase(row.FileName, name)) fits.push_back(&row);
      }
    }
    // One name that fits nothing or several savegames throws the whole selection away, including
    // those found before it, so RunWrites stops before it writes.
    if (fits.size() != 1) {
      if (fits.empty()) {
        error = i18n::TrFormat("The profile %1$s holds no savegame %2$s.",
                               {Readable(profile), Quoted(name)});
      } else {
        error = i18n::TrFormat(
            "The name %s fits more than one savegame; give the file name instead:", {Quoted(name)});
        for (const auto* row : fits) {
          error += "\n  " + row->GameName + "  (" + Readable(row->FileName) + ")";
        }
      }
      return {};
    }
    targets.push_back(TargetOf(game, profile, *fits.front()));
  }
  // A savegame named twice is written once.
  std::vector<Target> unique;
  for (Target& target : targets) {
    bool seen = false;
    // Paths are compared, so a display name and a file name for one savegame count as the same;
    // the first mention keeps its place.
    for (const Target& before : unique) seen = seen || before.Path == target.Path;
    if (!seen) unique.push_back(std::move(target));
  }
  return unique;
}

// Why a savegame that could not be opened for the write failed: whether it can be read at all.
Outcome OpenFailure(const CommandServices& services, const Target& target,
                    const std::string& writeError) {
  // Opens the file for reading just to find the cause: if that works, writing was the problem and
  // the write's own error is given; otherwise the read error is.
  std::string error;
  if (services.Files.Open(target.Path, platform::OpenMode::Read, error)) {
    return {.Status = "unwritable", .Failed = true, .Reason = writeError};
  }
  return {.Status = "unreadable", .Failed = true, .Reason = error};
}

// The outcomes of the one write path shared by set and restore.
std::optional<Outcome> WriteFailure(const CommandServices& services, const Target& target,
                                    const savegame::SaveResult& save) {
  // An empty result means no failure, which leaves the caller to tell written from unchanged.
  switch (save.Outcome) {
    case savegame::SaveOutcome::OpenFailed:
      return OpenFailure(services, target, save.Error);
    case savegame::SaveOutcome::NoRecord:
      return Outcome{.Status = "no-record", .Failed = true};
    case savegame::SaveOutcome::WriteFailed:
      return Outcome{.Status = "unwritable", .Failed = true, .Reason = save.Error};
    // The savegame itself is not at fault here, so the reason names the journal.
    case savegame::SaveOutcome::Refused:
      return Outcome{
          .Status = "unwritable",
          .Failed = true,
          .Reason = i18n::TrFormat("the journal could not note the write: %s", {save.Error})};
    case savegame::SaveOutcome::InvalidValue:
    case savegame::SaveOutcome::Cancelled:
      return Outcome{.Status = "unwritable", .Failed = true};
    default:
      return std::nullopt;
  }
}

Outcome ReadFailure(const CommandServices& services, const Target& target,
                    savegame::ReadOutcome outcome) {
  if (outcome == savegame::ReadOutcome::NoRecord) return {.Status = "no-record", .Failed = true};
  return OpenFailure(services, target, {});
}

Outcome SetOne(CommandServices& services, const Target& target, std::int32_t ships,
               std::int32_t soldiers, bool dryRun) {
  if (dryRun) {
    const savegame::ReadResult read = savegame::ReadLimits(services.Files, target.Path);
    if (read.Outcome != savegame::ReadOutcome::Found) {
      return ReadFailure(services, target, read.Outcome);
    }
    // Starts from the whole record read, so that the comparison differs only by the two limits set
    // here.
    savegame::LimitsRecord after = read.Record;
    // The narrowing loses nothing, because LimitArgument let only valid limits through.
    after.Ships = static_cast<std::int16_t>(ships);
    after.Soldiers = static_cast<std::int16_t>(soldiers);
    return {.Status = after == read.Record ? "unchanged" : "would-change",
            .Before = read.Record,
            .After = after};
  }
  const savegame::SaveResult save =
      journal::SaveNoted(services.Journal, services.Files, target.Path, ships, soldiers);
  if (auto failure = WriteFailure(services, target, save)) {
    failure->Before = std::nullopt;
    return *failure;
  }
  // Failures are gone by now, so what was not written held the limits already.
  return {.Status = save.Outcome == savegame::SaveOutcome::Written ? "changed" : "unchanged",
          .Before = save.Before,
          .After = save.Record};
}

// A dry run asks only for the plan, while a real run gets plan and save result together. A failed
// or finished write is answered first; the verdict explains the rest.
Outcome RestoreOne(CommandServices& services, const Target& target, bool dryRun) {
  journal::RestorePlan plan;
  savegame::SaveResult save;
  if (dryRun) {
    plan = journal::OfferRestore(services.Journal, services.Files, target.Path);
  } else {
    const journal::RestoreResult restore =
        journal::RestoreNoted(services.Journal, services.Files, target.Path);
    plan = restore.Plan;
    save = restore.Save;
    // NoRecord is let through because WriteFailure gives no reason for it, while the switch on the
    // verdict can add one.
    if (auto failure = WriteFailure(services, target, save);
        failure && save.Outcome != savegame::SaveOutcome::NoRecord) {
      return *failure;
    }
    if (save.Outcome == savegame::SaveOutcome::Written) {
      return {.Status = "restored", .Before = save.Before, .After = save.Record};
    }
  }
  const std::string reason(i18n::Tr(journal::RestoreReason(plan.Verdict)));
  switch (plan.Verdict) {
    case journal::RestoreVerdict::Offered: {
      // Only a dry run gets here with an offer: the write itself was reported above.
      const savegame::ReadResult read = savegame::ReadLimits(services.Files, target.Path);
      // Before is added only if the read succeeds, so the output shows a change or else just the
      // limits that would be written.
      Outcome outcome{.Status = "would-restore", .After = plan.Limits};
      if (read.Outcome == savegame::ReadOutcome::Found) outcome.Before = read.Record;
      return outcome;
    }
    case journal::RestoreVerdict::NoRecord: {
      // Read again to tell a savegame without limits from one that cannot be opened; the verdict's
      // reason fills in only if the read gives none.
      const savegame::ReadResult read = savegame::ReadLimits(services.Files, target.Path);
      Outcome outcome = ReadFailure(services, target, read.Outcome);
      if (outcome.Reason.empty()) outcome.Reason = reason;
      return outcome;
    }
    case journal::RestoreVerdict::GameSavedSince:
      return {.Status = "not-restorable", .Failed = true, .Reason = reason};
    default:
      // Not a failure, so a run with only such savegames ends with exit code 0.
      return {.Status = "unchanged", .Reason = reason};
  }
}

std::string Limits(const savegame::LimitsRecord& record) {
  return i18n::TrFormat("ships %1$s, soldiers %2$s",
                        {std::to_string(record.Ships), std::to_string(record.Soldiers)});
}

std::string OutcomeLine(const Target& target, const Outcome& outcome) {
  const std::string where =
      target.Profile.empty() ? target.Path : Readable(target.Profile + "\\" + target.File);
  std::string line = StatusWord(outcome.Status) + ": »" +
                     (target.Profile.empty() ? Readable(target.File) : target.Name) + "« (" +
                     Readable(where) + ")";
  // Both numbers are shown once either differs: 10 and 200 becoming 50 and 200 gives "ships 10 →
  // 50, soldiers 200 → 200". Equal records fall to the next branch and are shown once.
  if (outcome.Before && outcome.After && !(*outcome.Before == *outcome.After)) {
    const auto change = [](std::int16_t before, std::int16_t after) {
      return std::to_string(before) + " → " + std::to_string(after);
    };
    line += ", " + i18n::TrFormat("ships %1$s, soldiers %2$s",
                                  {change(outcome.Before->Ships, outcome.After->Ships),
                                   change(outcome.Before->Soldiers, outcome.After->Soldiers)});
  } else if (outcome.After) {
    line += ", " + Limits(*outcome.After);
  }
  if (!outcome.Reason.empty()) line += ": " + outcome.Reason;
  return line;
}

json OutcomeJson(const Target& target, const Outcome& outcome) {
  json entry = {{"profile", Readable(target.Profile)},
                {"name", target.Profile.empty() ? Readable(target.File) : target.Name},
                {"file", Readable(target.File)},
                {"path", Readable(target.Path)},
                {"status", outcome.Status},
                {"failed", outcome.Failed}};
  // Unknown limits and an empty reason are left out, so a reader must test for the keys.
  if (outcome.Before) entry["before"] = LimitsJson(*outcome.Before);
  if (outcome.After) entry["after"] = LimitsJson(*outcome.After);
  if (!outcome.Reason.empty()) entry["reason"] = outcome.Reason;
  return entry;
}

int RunWrites(const CommandLine& command, CommandServices& services, const Game& game) {
  const bool set = command.Kind == CommandKind::Set;
  std::int32_t ships = 0;
  std::int32_t soldiers = 0;
  if (set) {
    // Checked before anything is read, in the order the window checks its fields.
    const auto shipsValue = LimitArgument(command.Ships);
    if (!shipsValue) return UsageError(services, i18n::Tr(savegame::kInvalidShips));
    const auto soldiersValue = LimitArgument(command.Soldiers);
    if (!soldiersValue) return UsageError(services, i18n::Tr(savegame::kInvalidSoldiers));
    ships = *shipsValue;
    soldiers = *soldiersValue;
  }
  std::string error;
  const std::vector<Target> targets = SelectSaveGames(services, game, command, error);
  if (!error.empty()) return UsageError(services, error);

  json results = json::array();
  // A sorted map, so the summary follows the alphabet of the status words, not the order in which
  // they came up.
  std::map<std::string_view, std::size_t> counts;
  std::size_t done = 0;
  bool failed = false;
  bool interrupted = false;
  {
    ProgressLine progress(services, targets.size());
    for (const Target& target : targets) {
      // Asked before each savegame and not during one, so a savegame that was begun is also
      // finished.
      if (Interrupted(services)) {
        interrupted = true;
        break;
      }
      progress.Show(done);
      const Outcome outcome = set ? SetOne(services, target, ships, soldiers, command.DryRun)
                                  : RestoreOne(services, target, command.DryRun);
      // Counts failed savegames too; what is left over is reported as not reached.
      ++done;
      ++counts[outcome.Status];
      // A failure is remembered but does not stop the loop.
      failed = failed || outcome.Failed;
      if (command.Json) {
        // JSON has to be one document, so the entries are gathered and printed at the end, while
        // text lines appear as the work goes on.
        results.push_back(OutcomeJson(target, outcome));
      } else {
        // Out and Err may share one terminal, where the result line would otherwise run into the
        // progress text.
        progress.Clear();
        services.Out << OutcomeLine(target, outcome) << '\n' << std::flush;
      }
    }
  }
  if (command.Json) {
    json summary = json::object();
    for (const auto& [status, count] : counts) summary[std::string(status)] = count;
    // With 10 targets and a stop after 4, "not_reached" is 6; without an interruption it is 0.
    json document = {{"command", set ? "set" : "restore"}, {"dry_run", command.DryRun},
                     {"savegames", std::move(results)},    {"summary", std::move(summary)},
                     {"interrupted", interrupted},         {"not_reached", targets.size() - done}};
    if (set) {
      document["ships"] = ships;
      document["soldiers"] = soldiers;
    }
    services.Out << document.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
  } else if (targets.empty()) {
    services.Out << i18n::Tr("No savegames.") << '\n';
  } else {
    std::string summary;
    for (const auto& [status, count] : counts) {
      summary += (summary.empty() ? "" : ", ") + std::to_string(count) + " " + StatusWord(status);
    }
    services.Out << summary << '\n';
  }
  if (interrupted) {
    ReportError(services,
                i18n::TrFormat("Stopped by Ctrl+C after %1$s of %2$s savegames; the others were "
                               "not touched.",
                               {std::to_string(done), std::to_string(targets.size())}));
  }
  return failed || interrupted ? kSomeFailed : kAllDone;
}

}  // namespace

int RunCommand(const CommandLine& command, CommandServices& services) {
  // Declared outside the test so that the language lasts until the function returns, beyond the
  // if.
  std::optional<i18n::ScopedLanguage> language;
  if (command.Language) language.emplace(*command.Language);
  // Comes before the switch, since a line with an error may still hold a command.
  if (!command.Error.empty()) return UsageError(services, command.Error);
  switch (command.Kind) {
    case CommandKind::Help:
      services.Out << HelpText(services.PrefixOption) << services.HelpTail;
      return kAllDone;
    case CommandKind::Version:
      services.Out << "Corvanta " << kVersion << '\n';
      return kAllDone;
    case CommandKind::None:
      return UsageError(services, i18n::Tr("no command given"));
    default:
      break;
  }
  const std::optional<Game> game = FindGame(services);
  if (!game) return kNoGame;
  // Only List, Set and Restore are left here, and RunWrites tells the last two apart by Kind.
  return command.Kind == CommandKind::List ? RunList(command, services, *game)
                                           : RunWrites(command, services, *game);
}

}  // namespace corvanta::cli
