// The waits a player notices, each measured beside the least the machine must do for the same
// result, in the same run: reading the limits of a large savegame, scanning a full profile,
// and saving. Prints the ratios against their targets at the end.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BenchData.h"
#include "PrefixHome.h"
#include "Report.h"
#include "cli/Commands.h"
#include "discovery/Scan.h"
#include "discovery/modBasis.h"
#include "journal/Noted.h"
#include "platform/FileSystem.h"
#include "platform/JournalFile.h"
#include "savegame/LimitsRecord.h"
#include "savegame/LimitsStream.h"
#include "savegame/modCorvanta.h"
#include "support/FaultyFileSystem.h"
#include "support/MemoryJournal.h"
#include "support/MemoryServices.h"
#include "support/MemoryWindow.h"
#include "window/frmCorvanta.h"
#include "wineprefix/GameInPrefix.h"
#include "wineprefix/GameRegistry.h"

// Most benchmarks repeat one operation and compare its result with a known answer, so a quick
// failure is reported as an error and not as a good time. main fills the global file sets first,
// because the library hands a benchmark nothing but its State, then measures peak memory in child
// processes of this same program, and only then runs the registered benchmarks. RatioReporter
// collects seconds per iteration under names such as BM_ReadLimits/0. PrintRatios and
// PrintHeavyRatios look those names up as plain strings, so a renamed benchmark is no longer found
// there. The save benchmarks all work on one target file.
extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace sg = corvanta::savegame;
using corvanta::bench::BenchData;
using corvanta::window::ControlId;

// The floors derive their overlap from this length: the last five bytes of a chunk may be the
// start of a split tag, while six could already be a whole one.
constexpr std::string_view kTag = "LIMITS";
// The size of one read in the floors. A buffer that also carries an overlap needs at least
// kTag.size() - 1 bytes more than this.
constexpr std::size_t kChunk = 1u << 20;
// ScanFloor counts a savegame only when a read delivers all of these bytes, so a shorter file
// makes its benchmark fail.
constexpr std::size_t kHeaderBytes = 1024;

// Filled by main before the benchmarks run; they only read it. The BigSave and BigSaveNative
// entries are indexed by the benchmark argument, 0 or 1.
BenchData gData;
// What every prefix search here looks for, as the program asks it.
const corvanta::wineprefix::GameKey kGame{corvanta::window::kGameKey, "GAMEPATH"};

// --- Reading the limits of a 64 MiB savegame --------------------------------------------------

// ReadLimits of `path`, which must find the record at `recordAt`; the bytes it had to read.
void ReadLimitsOf(benchmark::State& state, const std::string& path, std::uint64_t recordAt,
                  std::uint64_t bytes) {
  auto& files = corvanta::platform::NativeFileSystem();
  for (auto _ : state) {
    const sg::ReadResult result = sg::ReadLimits(files, path);
    // Found alone would not do: comparing the offset as well catches a read that stopped at some
    // other place in the file.
    if (result.Outcome != sg::ReadOutcome::Found || result.Offset != recordAt) {
      state.SkipWithError("ReadLimits did not find the record where it lies");
      // SkipWithError only marks the run as failed. A range-based loop over the state goes on by
      // itself, so each such call inside a loop is followed by a break.
      break;
    }
    // Keeps the compiler from dropping work whose result nothing else uses.
    benchmark::DoNotOptimize(result);
  }
  // Used for the printed throughput only; the ratios are made from times and do not depend on it.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The argument of the 64 MiB benchmarks is the CacheState of the file they read.
void BM_ReadLimits(benchmark::State& state) {
  // The offset ReadLimits reports lies just behind the tag, so the expected value is the tag's own
  // position plus six. The floors compare with the tag's position itself.
  ReadLimitsOf(state, gData.BigSave[state.range(0)], corvanta::bench::kBigTagAt + kTag.size(),
               corvanta::bench::kBigSize);
}

// A record in the first MiB, of a 1 MiB savegame (argument 0) and of a 64 MiB one (1): the
// read stops there, so both cost the same.
void BM_ReadLimitsEarly(benchmark::State& state) {
  // One chunk is given as the bytes read for both file sizes, since the read is expected to end
  // inside the first MiB. The size of the file must not enter the throughput here.
  ReadLimitsOf(state, state.range(0) == 0 ? gData.EarlySmall : gData.EarlyBig,
               corvanta::bench::kEarlyTagAt + kTag.size(), kChunk);
}

// Offset of the first tag, reading the file once through one reused buffer. The last five bytes
// of each chunk are kept in front of the next, so a tag split between two reads is found.
std::optional<std::uint64_t> FloorSearch(const char* path, std::vector<char>& buffer) {
  // The buffer must hold kChunk + kTag.size() - 1 bytes, because each read asks for a full chunk
  // behind up to five kept bytes. A file that cannot be opened gives no offset, which the caller's
  // comparison then rejects.
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  constexpr std::size_t kKeep = kTag.size() - 1;
  std::optional<std::uint64_t> found;
  // Starts at 0 and grows by the bytes dropped from the front. After a first full read of
  // 1,048,576 bytes five are kept, so base becomes 1,048,571 and the next read lands at buffer[5],
  // which is file offset 1,048,576.
  std::uint64_t base = 0;  // file offset of buffer[0]
  std::size_t kept = 0;
  for (;;) {
    // Reads behind the kept bytes. With "LIM" ending one chunk and "ITS" opening the next, the two
    // halves lie side by side in the buffer and memmem sees the whole tag.
    const ssize_t n = read(fd, buffer.data() + kept, kChunk);
    // Zero is the end of the file and a negative value an error; both end the loop.
    if (n <= 0) break;
    const std::size_t have = kept + static_cast<std::size_t>(n);
    // Only the first hit is recorded, but the loop still reads on to the end of the file. The
    // floor therefore always costs a full pass, wherever the tag lies.
    if (!found) {
      if (const void* hit = memmem(buffer.data(), have, kTag.data(), kTag.size())) {
        // The hit's place in the buffer plus the file offset of buffer[0]. A hit at buffer[2] with
        // base 1,048,571 lies at file offset 1,048,573.
        found = base + static_cast<std::uint64_t>(static_cast<const char*>(hit) - buffer.data());
      }
    }
    // A short read may leave fewer than five bytes in all; then everything is kept, and base does
    // not move.
    const std::size_t keep = std::min(kKeep, have);
    // memmove and not memcpy, since source and destination overlap when less than twice the kept
    // length is in the buffer. The move must come after the search, as it overwrites the front of
    // the chunk.
    std::memmove(buffer.data(), buffer.data() + have - keep, keep);
    base += have - keep;
    kept = keep;
  }
  close(fd);
  return found;
}

// The floor of a record in the first MiB: one open, one 1 MiB read searched, one close, of the
// same two files as BM_ReadLimitsEarly. The page cache itself may serve the first MiB of the
// big file more slowly; this shows how much.
void BM_FirstChunkFloor(benchmark::State& state) {
  // No room for an overlap is needed, because only one read is made and the tag is expected to lie
  // whole within it.
  std::vector<char> buffer(kChunk);
  const fs::path root = gData.BigSaveNative[0].parent_path();
  const std::string path =
      (root / (state.range(0) == 0 ? "early-small.sav" : "early-big.sav")).string();
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open is carried on as -1, so the open, read and search failures all end in the one
    // comparison below.
    const ssize_t n = fd < 0 ? -1 : read(fd, buffer.data(), kChunk);
    if (fd >= 0) close(fd);
    const void* hit =
        n <= 0 ? nullptr
               : memmem(buffer.data(), static_cast<std::size_t>(n), kTag.data(), kTag.size());
    // Comparing pointers checks presence and position at once: a null hit from a failed read or a
    // missing tag differs from the expected address too.
    if (hit != buffer.data() + corvanta::bench::kEarlyTagAt) {
      state.SkipWithError("the floor did not find the tag where it lies");
      break;
    }
    benchmark::DoNotOptimize(hit);
  }
}

// Runs FloorSearch over the same 64 MiB file and argument that BM_ReadLimits uses, so the two
// times can be divided by each other. The buffer is allocated once outside the loop and its cost
// is not timed.
void BM_ReadFloor(benchmark::State& state) {
  std::vector<char> buffer(kChunk + kTag.size());
  const std::string path = gData.BigSaveNative[state.range(0)].string();
  for (auto _ : state) {
    const auto at = FloorSearch(path.c_str(), buffer);
    // An empty optional compares unequal to a number, so a file that could not be opened fails
    // here just like a tag at the wrong place.
    if (at != corvanta::bench::kBigTagAt) {
      state.SkipWithError("the floor did not find the tag where it lies");
      break;
    }
    benchmark::DoNotOptimize(at);
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * corvanta::bench::kBigSize));
}

// Reading alone, through the same buffer and without any search: what the search costs on top
// shows beside it.
void BM_ReadAlone(benchmark::State& state) {
  // Allocated before the loop, so that an iteration pays for the open, the reads and the close but
  // not for the buffer.
  std::vector<char> buffer(kChunk);
  const std::string path = gData.BigSaveNative[state.range(0)].string();
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::uint64_t total = 0;
    // The test of fd comes before the read, so a failed open gives a total of 0 and is reported by
    // the size check. Adding up what each read returns also copes with reads shorter than a chunk.
    for (ssize_t n; fd >= 0 && (n = read(fd, buffer.data(), kChunk)) > 0;) total += n;
    if (fd >= 0) close(fd);
    if (total != corvanta::bench::kBigSize) {
      state.SkipWithError("the file was not read whole");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * corvanta::bench::kBigSize));
}

// grep -c -F LIMITS <file>, output discarded; its exit status (0: found).
int RunGrep(const std::string& path) {
  // The file actions send the child's standard output to /dev/null, so the count grep prints does
  // not land in the benchmark table.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // argv takes pointers to writable characters, so the arguments are held as strings of their own.
  // They must stay alive until the spawn call returns.
  std::string args[] = {"grep", "-c", "-F", std::string(kTag), path};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(),
                  args[3].data(), args[4].data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp looks grep up in PATH and returns an error number directly instead of setting
  // errno. Any value but 0 means there is no child to wait for.
  const int spawned = posix_spawnp(&pid, "grep", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit status and gives -1. grep itself ends with 1 when
  // nothing matches, so the caller can treat everything but 0 as a failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each iteration starts a new grep process and waits for it, so the time holds the process start
// as well as the search. That is what ReadLimits is compared with in the table.
void BM_Grep(benchmark::State& state) {
  const std::string path = gData.BigSaveNative[state.range(0)].string();
  for (auto _ : state) {
    if (RunGrep(path) != 0) {
      state.SkipWithError("grep did not find the tag");
      break;
    }
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * corvanta::bench::kBigSize));
}

// --- Scanning a profile of 1025 savegames ---------------------------------------------------

// What the window's scan does after the files are read: sort by name, fill the list, select
// the first item.
void SortAndFill(sg::SaveGameTableType& table, std::int16_t count,
                 corvanta::test::MemoryWindow& view) {
  // The bounds are inclusive: 1025 rows sort from 0 to 1024. With no rows the upper bound is -1,
  // an empty range.
  corvanta::discovery::QuickSort(table, 0, static_cast<std::int16_t>(count - 1),
                                 sg::Column::GameName);
  // The names are copied after the sort, so the list shows the rows in table order and item 0 is
  // the first name.
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) {
    names.push_back(table[static_cast<std::size_t>(row)].GameName);
  }
  view.ListFill(ControlId::lstGames, names);
  // Guarded because an empty list has no item 0 to select.
  if (count > 0) view.ListSetSelected(ControlId::lstGames, 0);
  // The in-memory window records what is done to it. Emptying that record each time keeps it from
  // growing with the number of iterations.
  view.Journal.clear();
}

// One profile click's work per iteration: the scan of `folder`, then the sort and the list
// fill.
void ScanProfile(benchmark::State& state, const std::string& folder) {
  auto& files = corvanta::platform::NativeFileSystem();
  // One table and one window serve all iterations, so neither their allocation nor their
  // construction is timed.
  auto table = std::make_unique<sg::SaveGameTableType>();
  corvanta::test::MemoryWindow view;
  for (auto _ : state) {
    const std::int16_t count = corvanta::discovery::ScanSaveGames(files, folder, *table);
    // The same count is expected of both folders, including the crowded one. SortAndFill runs only
    // after this check, so it always gets a full table.
    if (count != corvanta::bench::kProfileSaveGames) {
      state.SkipWithError("the scan did not fill one row per savegame");
      break;
    }
    SortAndFill(*table, count, view);
  }
}

// The scan part here is what ScanFloor is held against; the sort and list fill in the same
// iteration are shown separately by BM_SortAndFill.
void BM_GetSaveGames(benchmark::State& state) {
  ScanProfile(state, gData.ProfileFolder);
}

// A folder of 100,000 savegames: the table still takes 1025 of them, and the scan reads no
// more than those.
void BM_GetSaveGamesCrowd(benchmark::State& state) {
  ScanProfile(state, gData.CrowdFolder);
}

void BM_SortAndFill(benchmark::State& state) {
  auto& files = corvanta::platform::NativeFileSystem();
  // Scanned once and then left untouched, as the source from which the working table is restored
  // before each sort.
  const auto scanned = std::make_unique<sg::SaveGameTableType>();
  const std::int16_t count =
      corvanta::discovery::ScanSaveGames(files, gData.ProfileFolder, *scanned);
  auto table = std::make_unique<sg::SaveGameTableType>();
  corvanta::test::MemoryWindow view;
  for (auto _ : state) {
    // SortAndFill leaves the table sorted. Without a restored copy, every iteration but the first
    // would sort rows already in order and measure a different case. The copy belongs to the
    // preparation and is kept out of the time.
    state.PauseTiming();
    *table = *scanned;  // the rows in listing order, as the scan leaves them
    state.ResumeTiming();
    SortAndFill(*table, count, view);
  }
}

// List the folder, then open, stat, read the first 1024 bytes and close every savegame.
int ScanFloor(const std::string& folder, char* header) {
  DIR* dir = opendir(folder.c_str());
  // -1 can never equal the expected number of savegames, so a folder that cannot be opened is
  // reported by the caller.
  if (dir == nullptr) return -1;
  int files = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    // The length is tested first because size() - 4 would wrap around for a shorter name and
    // substr would throw. This also skips the "." and ".." entries. The comparison is
    // case-sensitive, so only lower-case ".sav" counts.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".sav") continue;
    const std::string path = folder + "/" + entry->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // The word struct is needed here, since the function stat hides the type of the same name.
    struct stat st {};
    // A file counts only if both its status and a full 1024 bytes were read. Anything else leaves
    // the total short, which makes the benchmark fail instead of appearing faster.
    if (fstat(fd, &st) == 0 &&
        read(fd, header, kHeaderBytes) == static_cast<ssize_t>(kHeaderBytes)) {
      ++files;
    }
    // Reached for counted and uncounted files alike; a missed close would use up the descriptors
    // after enough of the 1025 files.
    close(fd);
  }
  closedir(dir);
  return files;
}

void BM_ScanFloor(benchmark::State& state) {
  const std::string folder = gData.ProfileNative.string();
  // One header buffer is overwritten by each savegame: the floor measures the reading and does not
  // keep the contents.
  char header[kHeaderBytes];
  for (auto _ : state) {
    if (ScanFloor(folder, header) != corvanta::bench::kProfileSaveGames) {
      state.SkipWithError("the floor did not read every savegame");
      break;
    }
    benchmark::DoNotOptimize(header);
  }
}

// --- corvanta list of the 1025-savegame profile -----------------------------------------------

// The command as a player types it, its output kept in memory: the game found through the
// registry, the profiles scanned, the profile's savegames listed and sorted, and each one's
// limits read.
void BM_CommandList(benchmark::State& state) {
  // Registry, settings, environment and journal live in memory, while the file system is the
  // native one. The time is therefore that of the command's own work and its file reads, not of
  // setting up services.
  corvanta::test::MemoryRegistry registry;
  registry.SetText(corvanta::platform::RegRoot::LocalMachine, corvanta::setup::kGameKey, "GAMEPATH",
                   gData.GameFolder);
  corvanta::test::MemorySettings settings;
  corvanta::test::MemoryEnvironment environment;
  corvanta::test::MemoryJournal journalFile;
  corvanta::journal::Journal journal(journalFile, "");
  std::ostringstream out;
  std::ostringstream err;
  corvanta::cli::CommandServices services{.Files = corvanta::platform::NativeFileSystem(),
                                          .Registry = registry,
                                          .Settings = settings,
                                          .Environment = environment,
                                          .Journal = journal,
                                          .Out = out,
                                          .Err = err};
  // Parsed once before the loop, so reading the command line is not part of the measured time.
  const corvanta::cli::CommandLine command =
      corvanta::cli::ReadCommandLine({"list", "--profile", corvanta::bench::kProfileName}, false);
  for (auto _ : state) {
    // The text of the last iteration has to go first. Otherwise the search below would find the
    // old output even if the command printed nothing, and the buffer would grow with each
    // iteration.
    out.str({});
    // Both checks are needed: the return value says that the command finished, and the text that
    // it listed this profile with all of its savegames.
    if (corvanta::cli::RunCommand(command, services) != corvanta::cli::kAllDone ||
        out.str().find("Profile Bench: 1025 savegames") == std::string::npos) {
      state.SkipWithError("the command did not list the profile");
      break;
    }
  }
}

// The least a list needs: list the folder, then per savegame open, read until the record
// (1 MiB reads through one buffer, searched with memmem), close.
int ListFloor(const std::string& folder, std::vector<char>& buffer) {
  // The buffer has the same size rule as in FloorSearch: a full chunk plus the kept bytes. It is
  // shared by all the files of the folder.
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return -1;
  int found = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() < 4 || name.substr(name.size() - 4) != ".sav") continue;
    const std::string path = folder + "/" + entry->d_name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    // Reset for each file, so that the tail of one savegame is never joined to the start of the
    // next and taken for a tag.
    std::size_t kept = 0;
    for (;;) {
      const ssize_t n = read(fd, buffer.data() + kept, kChunk);
      if (n <= 0) break;
      const std::size_t have = kept + static_cast<std::size_t>(n);
      // Unlike FloorSearch this stops at the first tag and keeps no offset. A record early in the
      // file costs one read, one late in it as many as lie before it, and each file adds at most 1
      // to the count.
      if (memmem(buffer.data(), have, kTag.data(), kTag.size()) != nullptr) {
        ++found;
        break;
      }
      // Keeps up to five bytes for a tag split between two reads. Only reached when this chunk
      // held no tag.
      kept = std::min(kTag.size() - 1, have);
      std::memmove(buffer.data(), buffer.data() + have - kept, kept);
    }
    close(fd);
  }
  closedir(dir);
  return found;
}

// The folder is the one BM_CommandList lists, so the quotient of the two shows what the command
// adds to finding the records.
void BM_ListFloor(benchmark::State& state) {
  const std::string folder = gData.ProfileNative.string();
  std::vector<char> buffer(kChunk + kTag.size());
  for (auto _ : state) {
    if (ListFloor(folder, buffer) != corvanta::bench::kProfileSaveGames) {
      state.SkipWithError("the floor did not find every record");
      break;
    }
  }
}

// The whole profile click as the window runs it: the scan, the sort, the list, and the first
// savegame's limits read for display.
void BM_ProfileClick(benchmark::State& state) {
  corvanta::test::MemoryWindow view;
  corvanta::test::MemoryRegistry registry;
  corvanta::test::MemorySettings settings;
  corvanta::test::ScriptedPicker picker;
  corvanta::test::RecordingShell shell;
  registry.SetText(corvanta::platform::RegRoot::LocalMachine, corvanta::window::kGameKey,
                   "GAMEPATH", gData.GameFolder);
  // The game holds other profiles too; this one is the current player's.
  registry.SetText(corvanta::platform::RegRoot::CurrentUser, corvanta::window::kGameKey,
                   "AKTPLAYER", corvanta::bench::kProfileName);
  corvanta::test::MemoryJournal journalFile;
  corvanta::journal::Journal journal(journalFile, "");
  corvanta::window::frmCorvanta form(view, {corvanta::platform::NativeFileSystem(), registry,
                                            settings, picker, shell, journal, ",", ""});
  // Loading is not timed, but it has to leave all 1025 savegames in the list. This is the only
  // check of the result in this benchmark; the loop below just repeats the click on the profile it
  // left selected.
  if (form.Form_Load() != corvanta::window::LoadOutcome::Show ||
      view.ListCount(corvanta::window::ControlId::lstGames) != corvanta::bench::kProfileSaveGames) {
    state.SkipWithError("the window did not start on the benchmark profile");
    return;
  }
  for (auto _ : state) {
    form.lstProfiles_Click();
    // The in-memory window notes each call in these three records. They are emptied every time, as
    // they would otherwise grow over the iterations and slow down later ones.
    view.Journal.clear();
    view.TextWrites.clear();
    view.Pointers.clear();
  }
}

// --- Saving ----------------------------------------------------------------------------------

struct timespec ModifiedAt(const fs::path& path) {
  // st_mtim carries nanoseconds. Whole seconds would miss a write made within the same second as
  // the first look.
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtim;
}

// The wrapper passes the work on to the native file system and counts the writes, which become the
// "writes" counter below.
void BM_SaveChanged(benchmark::State& state) {
  corvanta::test::FaultyFileSystem files(corvanta::platform::NativeFileSystem());
  // The library calls this more than once; start from what the file holds now.
  std::int32_t ships = sg::ReadLimits(files, gData.SaveTarget).Record.Ships;
  for (auto _ : state) {
    // Alternates between 1 and 2. A file holding 7 gets 1, then 2, then 1 again, so no iteration
    // finds its own value already stored and ends as Unchanged.
    ships = ships == 1 ? 2 : 1;  // differs from what the file holds every time
    const sg::SaveResult result = sg::SaveLimits(files, gData.SaveTarget, ships, 20);
    if (result.Outcome != sg::SaveOutcome::Written) {
      state.SkipWithError("a changed save was not written");
      break;
    }
  }
  // kAvgIterations divides the total by the number of iterations, so the table shows writes per
  // save and not per run.
  state.counters["writes"] = benchmark::Counter(files.Writes, benchmark::Counter::kAvgIterations);
}

// The same changed save with its entry noted in the undo journal first, as the program saves.
void BM_SaveChangedNoted(benchmark::State& state) {
  corvanta::test::FaultyFileSystem files(corvanta::platform::NativeFileSystem());
  // A journal of the benchmark's own, begun anew for every run.
  const fs::path folder = gData.SaveTargetNative.parent_path() / "journal";
  std::error_code ec;
  fs::remove_all(folder, ec);
  const auto file =
      corvanta::platform::OpenJournalFile(corvanta::journal::ProgramPlace(folder.string()));
  corvanta::journal::Journal journal(*file, "");
  // Read again from the file, because earlier benchmarks and earlier calls of this one have
  // changed it.
  std::int32_t ships = sg::ReadLimits(files, gData.SaveTarget).Record.Ships;
  for (auto _ : state) {
    ships = ships == 1 ? 2 : 1;
    const sg::SaveResult result =
        corvanta::journal::SaveNoted(journal, files, gData.SaveTarget, ships, 20);
    // Written is the only outcome accepted; an Unchanged save would be cheaper and spoil the
    // comparison with BM_SaveChanged.
    if (result.Outcome != sg::SaveOutcome::Written) {
      state.SkipWithError(("a noted save was not written: " + result.Error).c_str());
      break;
    }
  }
  state.counters["writes"] = benchmark::Counter(files.Writes, benchmark::Counter::kAvgIterations);
}

// Restore after a noted save (the save itself not timed): it goes the same way, so it should
// cost what that save costs.
void BM_RestoreNoted(benchmark::State& state) {
  corvanta::test::FaultyFileSystem files(corvanta::platform::NativeFileSystem());
  const fs::path folder = gData.SaveTargetNative.parent_path() / "journal";
  std::error_code ec;
  fs::remove_all(folder, ec);
  const auto file =
      corvanta::platform::OpenJournalFile(corvanta::journal::ProgramPlace(folder.string()));
  corvanta::journal::Journal journal(*file, "");
  // Read only once, since each restore should bring this value back. A file holding 5 gets 1 and
  // returns to 5; one holding 1 gets 2 and returns to 1. The timed restore thus has a real change
  // to undo each time.
  const std::int32_t ships = sg::ReadLimits(files, gData.SaveTarget).Record.Ships;
  for (auto _ : state) {
    // The save prepares the entry that the restore then uses up, so it has to run in every
    // iteration, with the clock stopped.
    state.PauseTiming();
    const sg::SaveResult saved =
        corvanta::journal::SaveNoted(journal, files, gData.SaveTarget, ships == 1 ? 2 : 1, 20);
    state.ResumeTiming();
    const corvanta::journal::RestoreResult restored =
        corvanta::journal::RestoreNoted(journal, files, gData.SaveTarget);
    // The save's outcome is looked at only after the restore, together with the restore's own, so
    // that both failures share one message.
    if (saved.Outcome != sg::SaveOutcome::Written ||
        restored.Save.Outcome != sg::SaveOutcome::Written) {
      state.SkipWithError("a restore after a noted save was not written");
      break;
    }
  }
}

void BM_SaveUnchanged(benchmark::State& state) {
  corvanta::test::FaultyFileSystem files(corvanta::platform::NativeFileSystem());
  // Puts the values the loop will save into the file first. Written and Unchanged are both fine at
  // this point, depending on what an earlier benchmark left behind.
  if (sg::SaveLimits(files, gData.SaveTarget, 30, 40).Outcome == sg::SaveOutcome::WriteFailed) {
    state.SkipWithError("the save target cannot be written");
    return;
  }
  // Drops the write the preparing save may have made. The counter must cover the loop only,
  // because the table expects exactly 0.
  files.Writes = 0;
  // Taken after the preparing save, whose write would itself have moved the time.
  const struct timespec before = ModifiedAt(gData.SaveTargetNative);
  for (auto _ : state) {
    const sg::SaveResult result = sg::SaveLimits(files, gData.SaveTarget, 30, 40);
    if (result.Outcome != sg::SaveOutcome::Unchanged) {
      state.SkipWithError("saving the stored values was not Unchanged");
      break;
    }
  }
  const struct timespec after = ModifiedAt(gData.SaveTargetNative);
  state.counters["writes"] = benchmark::Counter(files.Writes, benchmark::Counter::kAvgIterations);
  // A plain 0 or 1 for the whole run, not an average: one moved time stamp in any iteration is
  // enough to set it.
  state.counters["mtime_moved"] =
      (before.tv_sec != after.tv_sec || before.tv_nsec != after.tv_nsec) ? 1 : 0;
}

// --- Finding the game's Wine prefix in a home of 50 -------------------------------------------

corvanta::bench::PrefixHome gHome;

// No cache folder is set for this search, so every iteration does the full work. The number of
// prefixes found is checked, not which ones they are.
void BM_FindPrefixes(benchmark::State& state) {
  for (auto _ : state) {
    const auto found = corvanta::wineprefix::PrefixesWithGame(gHome.Home, kGame);
    if (found.size() != corvanta::bench::kHomePrefixesWithGame) {
      state.SkipWithError("the search did not find the prefixes that hold the game");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
}

// Read every candidate's system.reg once through one reused buffer: what any search that asks
// each prefix's registry must do at least.
void BM_FindPrefixesFloor(benchmark::State& state) {
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    std::size_t bytes = 0;
    int files = 0;
    for (const auto& prefix : gHome.Prefixes) {
      // A registry that cannot be opened is passed over here, and the count of files below then
      // comes out too low and fails the run.
      const int fd = open((prefix / "system.reg").c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t n = 0;
      while ((n = read(fd, buffer.data(), buffer.size())) > 0) bytes += static_cast<std::size_t>(n);
      close(fd);
      ++files;
    }
    if (files != corvanta::bench::kHomePrefixes) {
      state.SkipWithError("the floor did not read every registry");
      break;
    }
    benchmark::DoNotOptimize(bytes);
  }
}

// --- The search's cache: a home of 150 Proton prefixes with 5 MiB registries -----------------

corvanta::bench::ProtonHome gProton;

// One start's search as the program makes it: the home's places with the cache below
// `cacheRoot`; a start finds the one prefix holding the game, or (empty home) none.
void SearchProtonHome(benchmark::State& state, const std::string& home, const fs::path& cacheRoot,
                      bool freshCache, std::size_t want) {
  // With CacheHome set, the search may keep its results below that folder. BM_ProtonWithoutCache
  // passes the bare home instead.
  corvanta::wineprefix::HomePlaces places(home);
  places.CacheHome = cacheRoot.string();
  std::error_code ec;
  // Done in both modes, since the first-start and second-start benchmarks use the same cache
  // folder and the library may call each more than once. What is left from before must not decide
  // the result.
  fs::remove_all(cacheRoot, ec);
  // One untimed search fills the cache, so that every timed one is a second start. Its result is
  // not looked at; the timed searches check theirs.
  if (!freshCache) corvanta::wineprefix::PrefixesWithGame(places, kGame);  // the first start
  for (auto _ : state) {
    // To be a first start, each iteration needs its cache gone, and the removal itself is kept out
    // of the time.
    if (freshCache) {
      state.PauseTiming();
      fs::remove_all(cacheRoot, ec);
      state.ResumeTiming();
    }
    const auto found = corvanta::wineprefix::PrefixesWithGame(places, kGame);
    if (found.size() != want) {
      state.SkipWithError("the search did not find what the home holds");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
}

// The program's own start up to its decision, as `corvanta --help` makes it without a display:
// its libraries loaded, the settings read and the home searched with the cache.
std::string gProgram;  // --program=PATH; the start rows stay empty without it

void StartProgram(benchmark::State& state, const std::string& home, const fs::path& cacheRoot,
                  bool warmCache) {
  // Returning before the loop leaves only these rows without a time; all other benchmarks run as
  // usual.
  if (gProgram.empty()) {
    state.SkipWithError("no --program given");
    return;
  }
  // The child gets exactly these variables and nothing from this process, so neither a display nor
  // the user's own settings reach it. A cache root of start/cache puts the settings folder at
  // start/config.
  const std::vector<std::string> environment = {
      "HOME=" + home, "XDG_CACHE_HOME=" + cacheRoot.string(),
      "XDG_CONFIG_HOME=" + (cacheRoot.parent_path() / "config").string(), "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  // envp only points into the strings of the vector above, which therefore must not change or go
  // away while the program is being started. The list has to end with a null pointer.
  for (const auto& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  char help[] = "--help";
  char* args[] = {gProgram.data(), help, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // Spawns the program and waits for its end, so one call is one whole run. It is true only for a
  // normal exit with status 0; a spawn failure, a signal or another status gives false.
  const auto start = [&] {
    pid_t child = 0;
    int status = 0;
    return posix_spawn(&child, gProgram.c_str(), &actions, nullptr, args, envp.data()) == 0 &&
           waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  std::error_code ec;
  fs::remove_all(cacheRoot, ec);
  // One untimed start fills the cache. There is no return on failure, so the file actions are
  // still released at the end.
  if (warmCache && !start()) state.SkipWithError("the program did not start");
  for (auto _ : state) {
    if (!start()) {
      state.SkipWithError("the program did not start");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The cache lies in a folder of its own, apart from that of the searches made within this process,
// and the same holds for BM_StartSecond.
void BM_StartEmptyHome(benchmark::State& state) {
  StartProgram(state, gProton.EmptyHome,
               fs::path(gProton.EmptyHome).parent_path() / "start-empty/cache", true);
}
void BM_StartSecond(benchmark::State& state) {
  StartProgram(state, gProton.Home, fs::path(gProton.Home).parent_path() / "start/cache", true);
}

// Passes 0 as the number expected: for this home, finding nothing is the right answer.
void BM_ProtonEmptyHome(benchmark::State& state) {
  SearchProtonHome(state, gProton.EmptyHome,
                   fs::path(gProton.EmptyHome).parent_path() / "cache-empty", false, 0);
}
void BM_ProtonFirstStart(benchmark::State& state) {
  SearchProtonHome(state, gProton.Home, fs::path(gProton.Home).parent_path() / "cache", true, 1);
}
void BM_ProtonSecondStart(benchmark::State& state) {
  SearchProtonHome(state, gProton.Home, fs::path(gProton.Home).parent_path() / "cache", false, 1);
}
// Today's search, without a cache.
void BM_ProtonWithoutCache(benchmark::State& state) {
  // Gives the home alone, without a cache folder. This is the time the first start is judged
  // against, as it shows what filling the cache adds.
  for (auto _ : state) {
    const auto found = corvanta::wineprefix::PrefixesWithGame(gProton.Home, kGame);
    if (found.size() != 1) {
      state.SkipWithError("the search did not find the prefix that holds the game");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
}

// --- Heavy registries and launcher files ------------------------------------------------------

corvanta::bench::HeavyFiles gHeavy;

// Argument 0 is the large registry and 1 the crafted one. BM_GameRegistry and its floor both
// choose through here, so equal arguments always mean the same files.
const std::string& HeavyPrefix(const benchmark::State& state) {
  return state.range(0) == 0 ? gHeavy.LargePrefix : gHeavy.CraftedPrefix;
}

// The registry the program reads at start, of the 250 MiB (0) and the crafted 64 MiB (1)
// system.reg; it must hold the game's folder.
void BM_GameRegistry(benchmark::State& state) {
  for (auto _ : state) {
    const auto registry = corvanta::wineprefix::ReadGameRegistry(HeavyPrefix(state));
    // Opening the key shows that the game's entry survived the reading; a reader that gave up
    // early could otherwise look fast.
    if (!registry->Open(corvanta::platform::RegRoot::LocalMachine, corvanta::window::kGameKey)) {
      state.SkipWithError("the registry read did not keep the game's key");
      break;
    }
    benchmark::DoNotOptimize(registry);
  }
}

// Reading the same two files whole into one buffer, as any reader of them must.
std::size_t ReadWhole(const fs::path& path, std::string& buffer) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  fstat(fd, &st);
  // The buffer takes the size of the file, and what the last call read is overwritten. Its storage
  // is reused when it is large enough.
  buffer.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  // A single read may return less than asked for, so the loop goes on behind the bytes already
  // there. It ends when the buffer is full, at the end of the file or on an error, and the return
  // value says how much arrived.
  for (ssize_t n;
       got < buffer.size() && (n = read(fd, buffer.data() + got, buffer.size() - got)) > 0;) {
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  return got;
}

void BM_GameRegistryFloor(benchmark::State& state) {
  std::string buffer;
  for (auto _ : state) {
    const fs::path prefix = HeavyPrefix(state);
    // Both reads use the same buffer, as only the reading counts. A prefix without a user.reg adds
    // 0 and still passes; only when neither file gives a byte is it an error.
    const std::size_t bytes =
        ReadWhole(prefix / "system.reg", buffer) + ReadWhole(prefix / "user.reg", buffer);
    if (bytes == 0) {
      state.SkipWithError("the floor read nothing");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
}

// The search of a home whose launcher files are crafted to cost a node every few bytes.
void BM_CraftedLaunchers(benchmark::State& state) {
  // The number of prefixes found must be exactly one, so the crafted files may neither hide the
  // real prefix nor add another.
  for (auto _ : state) {
    const auto found = corvanta::wineprefix::PrefixesWithGame(gHeavy.LauncherHome, kGame);
    if (found.size() != 1) {
      state.SkipWithError("the search did not find the prefix beside the crafted files");
      break;
    }
    benchmark::DoNotOptimize(found);
  }
}

// Reads the launcher files and then the one registry beside them, which is the input the search of
// this home has to get through.
void BM_CraftedLaunchersFloor(benchmark::State& state) {
  std::string buffer;
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (const auto& file : gHeavy.LauncherFiles) bytes += ReadWhole(file, buffer);
    bytes += ReadWhole(fs::path(gHeavy.LauncherHome) / "p/anno/system.reg", buffer);
    if (bytes == 0) {
      state.SkipWithError("the floor read nothing");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
  }
}

// UseRealTime makes the library settle the iteration count by wall time, which includes waiting
// for the disk and for child processes that CPU time would miss. The unit changes the printed
// table only; the ratios work in seconds. Each Arg gives a separate name, here BM_ReadLimits/0 and
// BM_ReadLimits/1.
BENCHMARK(BM_ReadLimits)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLimitsEarly)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstChunkFloor)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFloor)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAlone)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grep)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetSaveGames)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetSaveGamesCrowd)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortAndFill)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileClick)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandList)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveChanged)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveChangedNoted)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestoreNoted)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUnchanged)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPrefixes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPrefixesFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtonEmptyHome)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtonWithoutCache)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtonFirstStart)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProtonSecondStart)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartEmptyHome)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartSecond)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameRegistry)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameRegistryFloor)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CraftedLaunchers)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CraftedLaunchersFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

// --- Peak memory -----------------------------------------------------------------------------

long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  // The colon makes the key match as a whole, so a longer key that begins the same way is not
  // taken for it.
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line)) {
    // rfind with position 0 asks whether the line starts with the prefix. stol skips the blanks
    // after the colon and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// Peak memory growth of one piece of work, and how long it took.
struct Peak {
  // Starts negative, so a measurement that never came about is told apart from a true growth of 0.
  long Kb = -1;  // negative: the work did not get its result
  double Seconds = 0;
};

// Growth of the resident set over the process's size before `work` (true when it got its
// result; what it made is still held when it returns): VmHWM after resetting it, else the
// growth of ru_maxrss.
template <typename Work>
Peak MeasurePeak(const Work& work, bool& exact) {
  // The resident size must be read before the work starts, as the growth is counted from it.
  const long before = StatusKb("VmRSS");
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long maxBefore = usage.ru_maxrss;
  // Writing 5 to this file makes Linux set the process's peak resident size back to its present
  // size. Without that, an earlier and higher peak would hide the growth.
  std::ofstream reset("/proc/self/clear_refs");
  reset << "5" << std::flush;
  // The flush sends the write out before the stream is asked. If the kernel refused it, exact is
  // false and the measurement falls back on ru_maxrss.
  exact = reset.good();
  const auto start = std::chrono::steady_clock::now();
  Peak peak;
  // Handed to the work, which calls it while its result is still alive. The time is taken first,
  // so reading the memory figures is not counted in it.
  const auto measure = [&] {
    peak.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (exact) {
      peak.Kb = StatusKb("VmHWM") - before;
    } else {
      getrusage(RUSAGE_SELF, &usage);
      // ru_maxrss is in kilobytes on Linux and never falls. It shows growth only beyond the
      // highest size reached so far, which is one more reason to measure in a new process.
      peak.Kb = usage.ru_maxrss - maxBefore;
    }
  };
  // A wrong result discards the memory figure, so a failed piece of work cannot pass as a thrifty
  // one.
  if (!work(measure)) peak.Kb = -1;
  return peak;
}

// What --peak-of measures: ReadLimits of a savegame, the program's registry read of a prefix,
// the prefix search of a home.
enum class PeakOf { Limits, Registry, Search };
// The order must match PeakOf: PeakApart indexes this table with the enum value, and main turns
// the index back into the enum.
constexpr std::string_view kPeakOf[] = {
    "--peak-of-limits=", "--peak-of-registry=", "--peak-of-search="};

// Each case calls measure before it checks the result, so the checking adds neither time nor
// memory. The lambdas take measure as auto because its type is known only inside MeasurePeak.
Peak MeasurePeakOf(PeakOf what, const std::string& path, bool& exact) {
  switch (what) {
    case PeakOf::Limits:
      return MeasurePeak(
          [&](const auto& measure) {
            const sg::ReadResult result =
                sg::ReadLimits(corvanta::platform::NativeFileSystem(), path);
            measure();
            return result.Outcome == sg::ReadOutcome::Found;
          },
          exact);
    case PeakOf::Registry:
      return MeasurePeak(
          [&](const auto& measure) {
            const auto registry = corvanta::wineprefix::ReadGameRegistry(path);
            measure();
            return registry->Open(corvanta::platform::RegRoot::LocalMachine,
                                  corvanta::window::kGameKey) != nullptr;
          },
          exact);
    case PeakOf::Search:
      return MeasurePeak(
          [&](const auto& measure) {
            const auto found = corvanta::wineprefix::PrefixesWithGame(path, kGame);
            measure();
            return found.size() == 1;
          },
          exact);
  }
  return Peak{};
}

// The same in a process of its own (this program started anew with --peak-of-...=<path>, which
// prints "<kb> <exact> <seconds>"), so that no memory an earlier piece of work freed is used
// again.
Peak PeakApart(PeakOf what, const std::string& path, bool& exact) {
  // Returned as it stands, with Kb at -1, when the pipe, the start or the child fails. exact is
  // left alone in those cases.
  Peak peak;
  int out[2];
  if (pipe(out) != 0) return peak;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the pipe's write end, so the line main prints there
  // arrives here.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string args[] = {"corvanta_bench", std::string(kPeakOf[static_cast<int>(what)]) + path};
  char* argv[] = {args[0].data(), args[1].data(), nullptr};
  pid_t pid = 0;
  // /proc/self/exe names the running program whatever its path or the working directory, so the
  // child is surely the same build.
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its own write end before reading. While it stays open, the read below
  // would never see the end of the data and would wait forever.
  close(out[1]);
  std::string text;
  char chunk[256];
  // Everything is read before waitpid, so a child can never be stuck on a full pipe while the
  // parent waits for it to end.
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  close(out[0]);
  int status = 0;
  // The tests run from left to right, so waitpid is never called without a child.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return peak;
  }
  int exactFlag = 0;
  // The format matches the line main prints for a --peak-of call. If fewer than three values are
  // found, a new Peak is returned, so that no half-read figures get out.
  if (std::sscanf(text.c_str(), "%ld %d %lf", &peak.Kb, &exactFlag, &peak.Seconds) != 3) {
    return Peak{};
  }
  exact = exactFlag != 0;
  return peak;
}

// --- Ratios ----------------------------------------------------------------------------------

// Keeps every repetition's time per iteration and counters, by benchmark function.
class RatioReporter final : public benchmark::ConsoleReporter {
 public:
  struct Measure {
    std::vector<double> Seconds;
    std::map<std::string, std::vector<double>> Counters;
  };

  // Colours are used only on a terminal, so output sent to a file stays free of control codes.
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Leaves out the library's own aggregates, such as mean and median, which would be counted
      // as further repetitions. Failed runs are left out too, so a benchmark that failed every
      // time has no entry at all.
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0) continue;
      const auto& name = run.run_name;
      // Built from the function name and arguments alone. The full name of a run would also hold
      // parts such as real_time, and the lookups by BM_ReadLimits/0 would fail.
      Measure& measure = Measures[name.function_name + (name.args.empty() ? "" : "/" + name.args)];
      // The accumulated time covers all iterations of a run, so 2 seconds over 400 iterations are
      // stored as 0.005.
      measure.Seconds.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
      for (const auto& [name, counter] : run.counters) measure.Counters[name].push_back(counter);
    }
    // Passes the runs on, so that the usual console table is still printed.
    ConsoleReporter::ReportRuns(runs);
  }

  // Takes the values by copy because it sorts them. An odd count gives the middle one, so 3, 1, 2
  // gives 2; an even count gives the mean of the middle two, so 1, 2, 4, 8 gives 3.
  static std::optional<double> Median(std::vector<double> values) {
    if (values.empty()) return std::nullopt;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
  }
  // In seconds per iteration. Empty when the benchmark was filtered out or never succeeded, which
  // the printing functions hand on.
  std::optional<double> Time(const std::string& name) const {
    const auto it = Measures.find(name);
    return it == Measures.end() ? std::nullopt : Median(it->second.Seconds);
  }
  std::optional<double> Counter(const std::string& name, const std::string& counter) const {
    const auto it = Measures.find(name);
    if (it == Measures.end()) return std::nullopt;
    const auto c = it->second.Counters.find(counter);
    if (c == it->second.Counters.end()) return std::nullopt;
    // No median here: a single repetition that wrote when it should not have must show. The list
    // has at least one value, since an entry is only made by adding one.
    return *std::max_element(c->second.begin(), c->second.end());  // the worst repetition
  }

  std::map<std::string, Measure> Measures;
};

using corvanta::bench::Ratio;
using corvanta::bench::Row;

void PrintRatios(const RatioReporter& r, Peak big, Peak huge, bool exactPeak,
                 const double folios[2]) {
  // Turns seconds into milliseconds and leaves a missing time missing, so 0.0023 becomes 2.3.
  const auto ms = [](std::optional<double> s) {
    return s ? std::optional<double>(*s * 1e3) : std::nullopt;
  };
  const char* states[2] = {"as written", "read back"};
  std::optional<double> readLimits[2], readFloor[2], readAlone[2], grep[2];
  for (int i = 0; i < 2; ++i) {
    // Rebuilds the name under which RatioReporter keeps the runs. The index is both the benchmark
    // argument and the place in states and folios.
    const std::string arg = std::string("/").append(std::to_string(i));
    readLimits[i] = r.Time("BM_ReadLimits" + arg);
    readFloor[i] = r.Time("BM_ReadFloor" + arg);
    readAlone[i] = r.Time("BM_ReadAlone" + arg);
    grep[i] = r.Time("BM_Grep" + arg);
  }
  const auto scan = r.Time("BM_GetSaveGames");
  const auto scanFloor = r.Time("BM_ScanFloor");
  const auto sortFill = r.Time("BM_SortAndFill");
  const auto click = r.Time("BM_ProfileClick");
  const auto crowd = r.Time("BM_GetSaveGamesCrowd");
  const auto changed = r.Time("BM_SaveChanged");
  const auto noted = r.Time("BM_SaveChangedNoted");
  const auto restore = r.Time("BM_RestoreNoted");
  const auto unchanged = r.Time("BM_SaveUnchanged");
  const auto earlySmall = r.Time("BM_ReadLimitsEarly/0");
  const auto earlyBig = r.Time("BM_ReadLimitsEarly/1");
  const auto firstSmall = r.Time("BM_FirstChunkFloor/0");
  const auto firstBig = r.Time("BM_FirstChunkFloor/1");

  // A negative figure means that the measurement failed and becomes an empty value; otherwise 3072
  // kB become 3 MiB.
  const auto mib = [](const Peak& peak) {
    return peak.Kb < 0 ? std::nullopt : std::optional(static_cast<double>(peak.Kb) / 1024);
  };
  char what[96];
  std::printf("\nMedians of the repetitions, wall time per operation:\n");
  for (int i = 0; i < 2; ++i) {
    std::snprintf(what, sizeof what, "64 MiB savegame %s (%.0f%% in 2 MiB folios):", states[i],
                  folios[i] * 100);
    std::printf("%s\n", what);
    Row("  ReadLimits", ms(readLimits[i]), " ms", "", std::nullopt);
    Row("  page-cache floor (1 MiB reads + memmem)", ms(readFloor[i]), " ms", "", std::nullopt);
    Row("  reading alone (1 MiB reads, no search)", ms(readAlone[i]), " ms", "", std::nullopt);
    Row("  grep -c -F LIMITS", ms(grep[i]), " ms", "", std::nullopt);
  }
  std::printf("Record in the first MiB:\n");
  Row("  ReadLimits, 1 MiB savegame", ms(earlySmall), " ms", "", std::nullopt);
  Row("  ReadLimits, 64 MiB savegame", ms(earlyBig), " ms", "", std::nullopt);
  Row("  floor (open, one 1 MiB read, close), 1 MiB savegame", ms(firstSmall), " ms", "",
      std::nullopt);
  Row("  floor, 64 MiB savegame", ms(firstBig), " ms", "", std::nullopt);
  Row("ReadLimits once, sparse 3 GiB savegame (record at end)", huge.Seconds * 1e3, " ms", "",
      std::nullopt);
  Row("GetSaveGames path, 1025 x 1 MiB", ms(scan), " ms", "", std::nullopt);
  Row("  floor (readdir; open, fstat, read 1 KiB, close)", ms(scanFloor), " ms", "", std::nullopt);
  Row("  sort + list fill", ms(sortFill), " ms", "", std::nullopt);
  Row("  whole profile click (+ first limits)", ms(click), " ms", "", std::nullopt);
  Row("GetSaveGames path, 100,000 savegames", ms(crowd), " ms", "", std::nullopt);
  Row("SaveLimits changed (64 MiB, with fsync)", ms(changed), " ms", "", std::nullopt);
  Row("  with its undo journal entry", ms(noted), " ms", "", std::nullopt);
  Row("Restore after it (64 MiB)", ms(restore), " ms", "", std::nullopt);
  Row("SaveLimits unchanged (64 MiB)", ms(unchanged), " ms", "", std::nullopt);

  corvanta::bench::RatioHeading();
  for (int i = 0; i < 2; ++i) {
    // The last argument of Row is the verdict, std::nullopt where the row is only for information.
    // In the condition used here a missing ratio gives false, so it is not taken as a target met.
    const auto toFloor = Ratio(readLimits[i], readFloor[i]);
    std::snprintf(what, sizeof what, "ReadLimits / page-cache floor, %s", states[i]);
    Row(what, toFloor, "x", "<= 1.1x", toFloor && *toFloor <= 1.1);
    std::snprintf(what, sizeof what, "  ReadLimits / reading alone, %s", states[i]);
    Row(what, Ratio(readLimits[i], readAlone[i]), "x", "", std::nullopt);
    const auto toGrep = Ratio(readLimits[i], grep[i]);
    std::snprintf(what, sizeof what, "ReadLimits / grep, %s", states[i]);
    Row(what, toGrep, "x", "< 1x", toGrep && *toGrep < 1.0);
  }
  // Names the way the peak was measured, since the two figures are not fully comparable.
  const char* growth = exactPeak ? "VmHWM" : "maxrss";
  std::snprintf(what, sizeof what, "ReadLimits peak memory, 64 MiB savegame (%s)", growth);
  Row(what, mib(big), " MiB", "<= 4 MiB", mib(big) && *mib(big) <= 4);
  std::snprintf(what, sizeof what, "ReadLimits peak memory, sparse 3 GiB (%s)", growth);
  Row(what, mib(huge), " MiB", "<= 4 MiB", mib(huge) && *mib(huge) <= 4);
  const auto early = Ratio(earlyBig, earlySmall);
  Row("ReadLimits, record in first MiB: 64 MiB / 1 MiB", early, "x", "about 1x (<= 1.2x)",
      early && *early <= 1.2);
  const auto earlyFloor = Ratio(firstBig, firstSmall);
  Row("  the floor's own 64 MiB / 1 MiB", earlyFloor, "x", "", std::nullopt);
  // A quotient of two quotients, which takes out what the page cache itself adds for the big file.
  // If ReadLimits needs 1.15 times as long and the floor 1.10 times, about 1.05 remains and the
  // target of 1.1 is met.
  const auto earlyOwn = early && earlyFloor ? std::optional(*early / *earlyFloor) : std::nullopt;
  Row("ReadLimits' 64 MiB / 1 MiB over the floor's", earlyOwn, "x", "<= 1.1x",
      earlyOwn && *earlyOwn <= 1.1);
  const auto scanRatio = Ratio(scan, scanFloor);
  Row("GetSaveGames / floor", scanRatio, "x", "<= 1.3x", scanRatio && *scanRatio <= 1.3);
  // Both sides run the same scan, sort and fill on 1025 rows, so the quotient shows what the
  // roughly 98 times larger folder listing adds.
  const auto crowdRatio = Ratio(crowd, scan);
  Row("GetSaveGames, 100,000 / 1025 savegames", crowdRatio, "x", "<= 3x",
      crowdRatio && *crowdRatio <= 3.0);
  // Kept as a fraction for the comparison with 0.10 and multiplied by 100 only for printing.
  const auto share = Ratio(sortFill, scan);
  Row("sort + fill share of GetSaveGames", share ? std::optional(*share * 100) : std::nullopt, "%",
      "<= 10%", share && *share <= 0.10);
  const auto list = r.Time("BM_CommandList");
  const auto listFloor = r.Time("BM_ListFloor");
  Row("corvanta list, 1025 savegames", ms(list), " ms", "", std::nullopt);
  Row("  floor (readdir; open, read to the record, close)", ms(listFloor), " ms", "", std::nullopt);
  const auto listRatio = Ratio(list, listFloor);
  Row("corvanta list / floor", listRatio, "x", "<= 1.3x", listRatio && *listRatio <= 1.3);
  const auto writes = r.Counter("BM_SaveUnchanged", "writes");
  const auto moved = r.Counter("BM_SaveUnchanged", "mtime_moved");
  // All of it must hold: both counters present, no write in the worst repetition and no moved time
  // stamp. Counting writes alone would miss a file touched in another way.
  Row("SaveLimits unchanged: writes per save", writes, "", "0, mtime kept",
      writes && moved && *writes == 0 && *moved == 0);
  Row("SaveLimits changed: writes per save", r.Counter("BM_SaveChanged", "writes"), "",
      "1 (14 bytes)", std::nullopt);
  Row("SaveLimits changed / unchanged", Ratio(changed, unchanged), "x", "", std::nullopt);
  const auto journaled = Ratio(noted, changed);
  Row("Changed save with its journal entry / without", journaled, "x", "<= 1.3x",
      journaled && *journaled <= 1.3);
  // Divided by the noted save and not the plain one, because a restore runs with the journal as
  // well.
  const auto restoreRatio = Ratio(restore, noted);
  Row("Restore / changed save with its journal entry", restoreRatio, "x", "about 1x (<= 1.1x)",
      restoreRatio && *restoreRatio <= 1.1);
  const auto prefixes = r.Time("BM_FindPrefixes");
  const auto prefixFloor = r.Time("BM_FindPrefixesFloor");
  // Times are kept in seconds, so 0.1 stands for the 100 ms of the target.
  Row("Wine prefix search, home of 50 prefixes", ms(prefixes), " ms", "< 100 ms",
      prefixes && *prefixes < 0.1);
  Row("  floor (read every system.reg once)", ms(prefixFloor), " ms", "", std::nullopt);
  Row("  search / floor", Ratio(prefixes, prefixFloor), "x", "", std::nullopt);
  const auto empty = r.Time("BM_ProtonEmptyHome");
  const auto uncached = r.Time("BM_ProtonWithoutCache");
  const auto first = r.Time("BM_ProtonFirstStart");
  const auto second = r.Time("BM_ProtonSecondStart");
  Row("Prefix search, 150 Proton prefixes of 5 MiB: first start", ms(first), " ms", "",
      std::nullopt);
  // Here, and in the rows below that test for a value first, a missing time gives no verdict
  // instead of a failed one.
  Row("  first start / search without the cache", Ratio(first, uncached), "x",
      "no slower (<= 1.1x)",
      first && uncached ? std::optional(*first <= *uncached * 1.1) : std::nullopt);
  Row("  second start's search", ms(second), " ms", "", std::nullopt);
  Row("  search of an empty home", ms(empty), " ms", "", std::nullopt);
  const auto startEmpty = r.Time("BM_StartEmptyHome");
  const auto startSecond = r.Time("BM_StartSecond");
  Row("  program start (--help), empty home", ms(startEmpty), " ms", "", std::nullopt);
  Row("  program start (--help), second start", ms(startSecond), " ms", "", std::nullopt);
  // Compares two whole program starts, so loading the program weighs on both sides and the
  // difference comes from searching a filled home with its cache.
  const auto secondRatio = Ratio(startSecond, startEmpty);
  Row("  second start / start with an empty home", secondRatio, "x", "<= 1.5x",
      secondRatio ? std::optional(*secondRatio <= 1.5) : std::nullopt);
}

// Peak memory of the program's registry read of the 250 MiB and the crafted 64 MiB
// system.reg, and of the search beside the crafted launcher files.
struct HeavyPeaks {
  // Filled in this order by main's braced list, so the members and the calls there must stay in
  // step.
  Peak Large, Crafted, Launchers;
};

void PrintHeavyRatios(const RatioReporter& r, const HeavyPeaks& peaks, bool exactPeak) {
  const auto ms = [](std::optional<double> s) {
    return s ? std::optional<double>(*s * 1e3) : std::nullopt;
  };
  const auto mib = [](const Peak& peak) {
    return peak.Kb < 0 ? std::nullopt : std::optional(static_cast<double>(peak.Kb) / 1024);
  };
  // The size is taken from the file itself, so the memory target follows what was really prepared.
  // The error code keeps a missing file from throwing and gives an empty value.
  const auto fileMib = [](const std::string& prefix) {
    std::error_code ec;
    const auto size = fs::file_size(fs::path(prefix) / "system.reg", ec);
    return ec ? std::nullopt : std::optional(static_cast<double>(size) / (1 << 20));
  };
  const char* growth = exactPeak ? "VmHWM" : "maxrss";
  const char* names[2] = {"250 MiB system.reg", "crafted 64 MiB system.reg"};
  // Pointers to the peaks in the order of the benchmark arguments, so that one index serves names,
  // peaks, prefixes and times.
  const Peak* registryPeaks[2] = {&peaks.Large, &peaks.Crafted};
  const std::string prefixes[2] = {gHeavy.LargePrefix, gHeavy.CraftedPrefix};
  char what[96];
  std::printf("\nHeavy registries and launcher files:\n");
  for (int i = 0; i < 2; ++i) {
    const std::string arg = "/" + std::to_string(i);
    const auto read = r.Time("BM_GameRegistry" + arg);
    const auto floor = r.Time("BM_GameRegistryFloor" + arg);
    std::snprintf(what, sizeof what, "Program's registry read, %s", names[i]);
    Row(what, ms(read), " ms", "< 1000 ms", read ? std::optional(*read < 1.0) : std::nullopt);
    Row("  floor (read both files whole)", ms(floor), " ms", "", std::nullopt);
    Row("  read / floor", Ratio(read, floor), "x", "", std::nullopt);
    const auto peak = mib(*registryPeaks[i]);
    const auto file = fileMib(prefixes[i]);
    // The general wording stays when the size is unknown. A file of 250 MiB turns it into "< 2x
    // file (500 MiB)".
    char target[32] = "< 2x the file";
    if (file) std::snprintf(target, sizeof target, "< 2x file (%.0f MiB)", 2 * *file);
    std::snprintf(what, sizeof what, "  peak memory (%s)", growth);
    // The verdict needs both the peak and the file size; if either is missing there is none.
    Row(what, peak, " MiB", target, peak && file ? std::optional(*peak < 2 * *file) : std::nullopt);
  }
  const auto search = r.Time("BM_CraftedLaunchers");
  const auto floor = r.Time("BM_CraftedLaunchersFloor");
  Row("Prefix search beside crafted 1 MiB launcher files", ms(search), " ms", "< 1000 ms",
      search ? std::optional(*search < 1.0) : std::nullopt);
  Row("  floor (read every launcher file and the registry)", ms(floor), " ms", "", std::nullopt);
  Row("  search / floor", Ratio(search, floor), "x", "", std::nullopt);
  std::snprintf(what, sizeof what, "  peak memory (%s), 5 files of 1 MiB", growth);
  // The limit is fixed and does not depend on file sizes, unlike the one for the registries above.
  Row(what, mib(peaks.Launchers), " MiB", "< 20 MiB",
      mib(peaks.Launchers) ? std::optional(*mib(peaks.Launchers) < 20) : std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
  // The child mode of PeakApart, tried before anything else. No test data is prepared and the
  // library is not started, so the process stays small and its output is just the one line the
  // parent parses.
  for (int what = 0; argc == 2 && what < 3; ++what) {
    const std::string_view flag = kPeakOf[what];
    if (std::string_view(argv[1]).rfind(flag, 0) != 0) continue;
    bool exact = false;
    // What follows the flag is the path, passed on as it is, so blanks in it do no harm.
    const Peak peak =
        MeasurePeakOf(static_cast<PeakOf>(what), std::string(argv[1] + flag.size()), exact);
    // Also printed when the work failed: the Kb of -1 then travels to the parent, while the exit
    // status stays 0.
    std::printf("%ld %d %.6f\n", peak.Kb, exact ? 1 : 0, peak.Seconds);
    return 0;
  }
  fs::path dataRoot = "build/bench-data";
  // Own options are taken out and the others moved forward, with argv[0] left in place. From
  // "bench --data=d --benchmark_filter=X" the library gets "bench --benchmark_filter=X". Left in,
  // they would be reported as unrecognized.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--data=", 0) == 0) {
      dataRoot = std::string(arg.substr(7));
    } else if (arg.rfind("--program=", 0) == 0) {
      // Made absolute at once, because StartProgram starts it by path and does not search PATH for
      // it.
      gProgram = fs::absolute(std::string(arg.substr(10))).string();
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::string error;
  std::printf("Benchmark files in %s (made once, then reused)\n", dataRoot.c_str());
  // Making the files can take long, so the message is pushed out before that begins.
  std::fflush(stdout);
  if (!corvanta::bench::PrepareBenchData(dataRoot, gData, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Works on the set that PrepareBenchData has just filled, so it has to come after it.
  if (!corvanta::bench::PrepareCacheStates(gData, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!corvanta::bench::PrepareProtonHome(dataRoot, gProton, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!corvanta::bench::PreparePrefixHome(dataRoot, gHome, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  if (!corvanta::bench::PrepareHeavyFiles(dataRoot, gHeavy, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // Of the two cache states of the 64 MiB savegame the larger growth counts.
  bool exactPeak = false;
  // Peaks are measured before the benchmarks run, each in a process of its own.
  const Peak written = PeakApart(PeakOf::Limits, gData.BigSave[0], exactPeak);
  const Peak readBack = PeakApart(PeakOf::Limits, gData.BigSave[1], exactPeak);
  // A failure on either side wins over a good figure, so it is not hidden by the other state.
  // Otherwise the larger counts: 2048 and 3072 kB give 3072.
  const Peak big = written.Kb < 0                                ? written
                   : readBack.Kb < 0 || readBack.Kb > written.Kb ? readBack
                                                                 : written;
  const Peak huge = PeakApart(PeakOf::Limits, gData.HugeSparse, exactPeak);
  const HeavyPeaks heavy = {PeakApart(PeakOf::Registry, gHeavy.LargePrefix, exactPeak),
                            PeakApart(PeakOf::Registry, gHeavy.CraftedPrefix, exactPeak),
                            PeakApart(PeakOf::Search, gHeavy.LauncherHome, exactPeak)};
  const double folios[2] = {corvanta::bench::LargeFolioShare(gData.BigSaveNative[0]),
                            corvanta::bench::LargeFolioShare(gData.BigSaveNative[1])};

  RatioReporter reporter;
  // The reporter must outlive this call, since the tables below are made from what it has
  // collected.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter, big, huge, exactPeak, folios);
  PrintHeavyRatios(reporter, heavy, exactPeak);
  benchmark::Shutdown();
  return 0;
}
