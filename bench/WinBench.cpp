// The Windows build's waits, measured under Wine beside what a plain Win32 program needs for the
// same result, in one run: the savegame scan of a profile of 1025 savegames through the Win32
// backend, the same scan of a profile of 100,000 savegames, and the whole profile switch in the
// real window, from the user's selection until the list holds every row and the first
// savegame's limits are shown. Google Benchmark is not built for this target: each measure is
// taken in repetitions, in random order, and the medians are compared.
//   corvanta_winbench.exe <data folder> [repetitions]
// The data folder is the Linux benchmark's (BenchData.h), seen through a drive: its game folder
// holds the profiles "Bench" (1025 savegames of 1 MiB) and "Crowd" (100,000 savegames); the
// one-savegame profile that the window switches away from is added here.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Report.h"
#include "cli/Commands.h"
#include "discovery/Scan.h"
#include "gui/win32/Win32Window.h"
#include "platform/FileSystem.h"
#include "platform/win32/Win32Text.h"
#include "savegame/modCorvanta.h"
#include "support/MemoryJournal.h"
#include "support/MemoryServices.h"
#include "support/SaveGameBytes.h"
#include "window/frmCorvanta.h"

namespace {

using corvanta::platform::win32::Narrow;
using corvanta::platform::win32::Wide;
using corvanta::window::ControlId;

constexpr int kProfileSaveGames = 1025;
constexpr DWORD kHeaderBytes = 1024;

// The data folder's game, its savegame root and its three profiles.
struct Data {
  std::string Game;     // "<data>\Game"
  std::string Profile;  // 1025 savegames of 1 MiB
  std::string Small;    // one savegame, to switch away to
  std::string Crowd;    // 100,000 savegames
};

bool WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
      written == bytes.size();
  CloseHandle(file);
  return ok;
}

// Finds the Linux benchmark's profiles and adds the small one.
bool PrepareData(const std::string& folder, Data& data) {
  data.Game = folder + "\\Game";
  const std::string root = data.Game + "\\SaveGame\\";
  data.Profile = root + "Bench\\";
  data.Small = root + "Small\\";
  data.Crowd = root + "Crowd\\";
  CreateDirectoryW(Wide(data.Small).c_str(), nullptr);
  return WriteFileBytes(data.Small + "user.dat", {}) &&
         WriteFileBytes(data.Small + "small.sav",
                        corvanta::test::SaveGameBytes("Small game", 1, 2));
}

// What a plain Win32 program does for the same result: list the folder; open every savegame,
// read its first KiB, ask its size and date, close it.
int ScanFloor(const std::string& folder) {
  static char header[kHeaderBytes];
  const std::wstring wide = Wide(folder);
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((wide + L"*.sav").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int files = 0;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    HANDLE file = CreateFileW((wide + data.cFileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    DWORD got = 0;
    LARGE_INTEGER size{};
    FILETIME written{};
    if (ReadFile(file, header, kHeaderBytes, &got, nullptr) && got == kHeaderBytes &&
        GetFileSizeEx(file, &size) && GetFileTime(file, nullptr, nullptr, &written)) {
      ++files;
    }
    CloseHandle(file);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return files;
}

// What a plain Win32 program does to list the limits: list the folder; open every savegame,
// read it in 1 MiB pieces until one holds the tag, close it.
int ListFloor(const std::string& folder) {
  constexpr DWORD kChunk = 1u << 20;
  static std::vector<char> buffer(kChunk + 8);
  static constexpr char kTag[] = "LIMITS";
  constexpr std::size_t kTagSize = sizeof kTag - 1;
  const std::wstring wide = Wide(folder);
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((wide + L"*.sav").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    HANDLE file = CreateFileW((wide + data.cFileName).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    std::size_t kept = 0;
    DWORD got = 0;
    while (ReadFile(file, buffer.data() + kept, kChunk, &got, nullptr) && got > 0) {
      const std::size_t have = kept + got;
      if (std::search(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(have), kTag,
                      kTag + kTagSize) != buffer.begin() + static_cast<std::ptrdiff_t>(have)) {
        ++found;
        break;
      }
      kept = std::min(kTagSize - 1, have);
      std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(have - kept),
                buffer.begin() + static_cast<std::ptrdiff_t>(have), buffer.begin());
    }
    CloseHandle(file);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return found;
}

// `corvanta list --profile Bench` as typed at a prompt, its output kept in memory.
class ListCommand {
 public:
  explicit ListCommand(const Data& data) {
    Registry_.SetText(corvanta::platform::RegRoot::LocalMachine, corvanta::setup::kGameKey,
                      "GAMEPATH", data.Game);
  }
  bool Run() {
    Out_.str({});
    return corvanta::cli::RunCommand(Command_, Services_) == corvanta::cli::kAllDone &&
           Out_.str().find("Profile Bench: 1025 savegames") != std::string::npos;
  }

 private:
  corvanta::test::MemoryRegistry Registry_;
  corvanta::test::MemorySettings Settings_;
  corvanta::test::MemoryEnvironment Environment_;
  corvanta::test::MemoryJournal JournalFile_;
  corvanta::journal::Journal Journal_{JournalFile_, ""};
  std::ostringstream Out_;
  std::ostringstream Err_;
  corvanta::cli::CommandServices Services_{.Files = corvanta::platform::NativeFileSystem(),
                                           .Registry = Registry_,
                                           .Settings = Settings_,
                                           .Environment = Environment_,
                                           .Journal = Journal_,
                                           .Out = Out_,
                                           .Err = Err_};
  corvanta::cli::CommandLine Command_ =
      corvanta::cli::ReadCommandLine({"list", "--profile", "Bench"}, false);
};

// The real window over the window logic, started on the benchmark's game with the small
// profile selected.
class Window {
 public:
  explicit Window(const Data& data) {
    Registry_.SetText(corvanta::platform::RegRoot::LocalMachine, corvanta::window::kGameKey,
                      "GAMEPATH", data.Game);
    Registry_.SetText(corvanta::platform::RegRoot::CurrentUser, corvanta::window::kGameKey,
                      "AKTPLAYER", "Small");
    // This program carries the window's artwork and manifest, as corvanta.exe does.
    View_ = std::make_unique<corvanta::gui::win32::Win32Window>(GetModuleHandleW(nullptr));
    if (!View_->Create()) return;
    Form_ = std::make_unique<corvanta::window::frmCorvanta>(
        *View_, corvanta::window::Services{corvanta::platform::NativeFileSystem(), Registry_,
                                           Settings_, Picker_, Shell_, ",", ""});
    Started_ = View_->Start(*Form_);
    Pump();
  }
  ~Window() {
    Form_.reset();
    View_.reset();
  }

  bool Started() const { return Started_; }

  // As a user's click on a profile: the list selects it and tells the window, which runs the
  // logic; then everything the window has to draw is drawn. True when the list then holds
  // `rows` rows and the first one's limits are shown.
  bool Select(const std::string& profile, int rows, const std::string& limits) {
    const HWND list = View_->Control(ControlId::lstProfiles);
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      if (View_->ListItem(ControlId::lstProfiles, i) != profile) continue;
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
      SendMessageW(
          View_->Handle(), WM_COMMAND,
          MAKEWPARAM(corvanta::gui::win32::DialogItemId(ControlId::lstProfiles), LBN_SELCHANGE),
          reinterpret_cast<LPARAM>(list));
      Pump();
      return View_->ListCount(ControlId::lstGames) == rows &&
             View_->ListSelected(ControlId::lstGames) == 0 &&
             View_->Text(ControlId::lblNumShips) == limits;
    }
    return false;
  }

 private:
  // Runs what is queued, then has every pending paint done now.
  void Pump() {
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    RedrawWindow(View_->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
  }

  corvanta::test::MemoryRegistry Registry_;
  corvanta::test::MemorySettings Settings_;
  corvanta::test::ScriptedPicker Picker_;
  corvanta::test::RecordingShell Shell_;
  std::unique_ptr<corvanta::gui::win32::Win32Window> View_;
  std::unique_ptr<corvanta::window::frmCorvanta> Form_;
  bool Started_ = false;
};

std::optional<double> Median(std::vector<double> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A measure: one run of it gives its time in seconds, or none when it did not do its work.
struct Measure {
  const char* Name;
  std::function<std::optional<double>()> Run;
  std::vector<double> Seconds = {};
  bool Failed = false;
};

template <typename Work>
std::optional<double> Timed(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  const bool done = work();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (!done) return std::nullopt;
  return took.count();
}

using corvanta::bench::Ratio;
using corvanta::bench::Row;

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: corvanta_winbench <data folder> [repetitions]\n");
    return 2;
  }
  const std::string folder = Narrow(argv[1]);
  const int repetitions = argc > 2 ? std::max(1, _wtoi(argv[2])) : 7;

  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  Data data;
  if (!PrepareData(folder, data)) {
    std::fprintf(stderr, "cannot add the small profile in %s\n", folder.c_str());
    return 1;
  }
  if (ScanFloor(data.Profile) != kProfileSaveGames) {
    std::fprintf(stderr, "no profile of %d savegames in %s: run scripts/bench\n", kProfileSaveGames,
                 data.Profile.c_str());
    return 1;
  }
  Window window(data);
  if (!window.Started()) {
    std::fprintf(stderr, "the window did not start on the benchmark's game\n");
    return 1;
  }

  auto& files = corvanta::platform::NativeFileSystem();
  const auto table = std::make_unique<corvanta::savegame::SaveGameTableType>();
  const auto scan = [&](const std::string& profile) {
    return Timed([&] {
      return corvanta::discovery::ScanSaveGames(files, profile, *table) == kProfileSaveGames;
    });
  };
  ListCommand list(data);
  std::vector<Measure> measures = {
      {"floor",
       [&] { return Timed([&] { return ScanFloor(data.Profile) == kProfileSaveGames; }); }},
      {"scan", [&] { return scan(data.Profile); }},
      {"listfloor",
       [&] { return Timed([&] { return ListFloor(data.Profile) == kProfileSaveGames; }); }},
      {"list", [&] { return Timed([&] { return list.Run(); }); }},
      {"crowd", [&] { return scan(data.Crowd); }},
      {"switch",
       [&]() -> std::optional<double> {
         // Back to the small profile first, untimed, so that every switch fills the list anew.
         if (!window.Select("Small", 1, "(defined: 1)")) return std::nullopt;
         return Timed([&] { return window.Select("Bench", kProfileSaveGames, "(defined: 10)"); });
       }},
  };

  // One round unmeasured (caches filled), then the repetitions, each in a new random order, so
  // that a burst of other load does not fall on one measure only.
  std::mt19937 shuffle(11);
  std::vector<std::size_t> order(measures.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int round = 0; round <= repetitions; ++round) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (const std::size_t i : order) {
      Measure& measure = measures[i];
      const auto seconds = measure.Run();
      if (!seconds) {
        measure.Failed = true;
      } else if (round > 0) {
        measure.Seconds.push_back(*seconds);
      }
    }
  }

  std::map<std::string, std::optional<double>> ms;
  for (const Measure& measure : measures) {
    const auto median = Median(measure.Seconds);
    ms[measure.Name] = measure.Failed || !median ? std::nullopt : std::optional(*median * 1e3);
    if (measure.Failed) std::fprintf(stderr, "%s did not do its work\n", measure.Name);
  }
  std::printf("\nWindows build under Wine, medians of %d repetitions:\n", repetitions);
  Row("Win32 floor (FindFirstFile; open, read 1 KiB, size, date, close)", ms["floor"], " ms", "",
      std::nullopt);
  Row("GetSaveGames scan, 1025 x 1 MiB, Win32 backend", ms["scan"], " ms", "", std::nullopt);
  Row("GetSaveGames scan, 100,000 savegames", ms["crowd"], " ms", "", std::nullopt);
  Row("profile switch in the window (1025 rows, first limits shown)", ms["switch"], " ms", "",
      std::nullopt);
  Row("Win32 floor of a list (FindFirstFile; open, read to the record, close)", ms["listfloor"],
      " ms", "", std::nullopt);
  Row("corvanta list, 1025 x 1 MiB, Win32 backend", ms["list"], " ms", "", std::nullopt);
  corvanta::bench::RatioHeading();
  const auto listRatio = Ratio(ms["list"], ms["listfloor"]);
  Row("Windows corvanta list / Win32 floor", listRatio, "x", "<= 1.3x",
      listRatio && *listRatio <= 1.3);
  const auto scanRatio = Ratio(ms["scan"], ms["floor"]);
  Row("Windows scan / Win32 floor", scanRatio, "x", "<= 1.5x", scanRatio && *scanRatio <= 1.5);
  const auto switchRatio = Ratio(ms["switch"], ms["floor"]);
  Row("Windows profile switch / Win32 floor", switchRatio, "x", "<= 2x",
      switchRatio && *switchRatio <= 2.0);
  const auto crowdRatio = Ratio(ms["crowd"], ms["scan"]);
  Row("Windows scan, 100,000 / 1025 savegames", crowdRatio, "x", "<= 3x",
      crowdRatio && *crowdRatio <= 3.0);
  return 0;
}
