// Makes the demo game that lets Corvanta be tried without ANNO 1503: a self-contained Wine
// prefix with the game's registry keys, its installation folder, three player profiles with
// savegames, and one folder that is not a profile.
//
//   MakeDemo <folder>
//
// The output is the same on every run (fixed seed, fixed file times). An existing <folder> is
// replaced only when it holds the marker file of an earlier demo.

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "support/WineRegFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kSeed = 1503;
constexpr std::string_view kMarkerFile = ".corvanta-demo";
constexpr std::string_view kGameFolder = "Games/ANNO 1503";
// The same folder as the game sees it; GAMEPATH holds it with the trailing backslash.
constexpr std::string_view kGamePath = "C:\\Games\\ANNO 1503\\";
constexpr std::string_view kVersion = "1.04";
constexpr std::string_view kLanguage = "Deutsch";
constexpr std::string_view kCurrentPlayer = "Hendrik";
// Seconds since 1970 stamped on the registry keys, as Wine writes them.
constexpr std::int64_t kRegistryTime = 1049112000;

// Savegame format facts.
constexpr std::string_view kAliasTag = "ALIASNAME";
constexpr std::string_view kLimitsTag = "LIMITS";
constexpr std::size_t kHeaderSize = 1024;
constexpr std::size_t kAliasSkip = 7;    // bytes between "ALIASNAME" and the name
constexpr std::size_t kRecordSize = 14;  // behind "LIMITS": 10 prefix bytes, ships, soldiers
constexpr std::size_t kPrefixSize = 10;
constexpr std::size_t kShipsOffset = 10;  // in the record, int16 little-endian
constexpr std::size_t kSoldiersOffset = 12;
// Our own header fields in front of the display name: a magic number and a version.
constexpr std::size_t kMagicOffset = 0;
constexpr std::uint32_t kMagic = 0x000005DF;  // 1503
constexpr std::size_t kFormatVersionOffset = 4;
constexpr std::uint32_t kFormatVersion = 104;

constexpr std::size_t KiB = 1024;

// SplitMix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A number in [lo, hi].
  std::uint64_t Between(std::uint64_t lo, std::uint64_t hi) { return lo + Next() % (hi - lo + 1); }
  void Fill(std::span<std::uint8_t> out) {
    std::size_t i = 0;
    while (i < out.size()) {
      std::uint64_t v = Next();
      for (int k = 0; k < 8 && i < out.size(); ++k, ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * k));
    }
  }

 private:
  std::uint64_t state_;
};

struct Limits {
  std::int16_t Ships;
  std::int16_t Soldiers;
};

struct SaveGame {
  std::string FileName;
  std::string DisplayName;  // Windows-1252, as the game stores it
  std::optional<Limits> Record;
  std::size_t Size;
};

struct Profile {
  std::string Folder;  // UTF-8, as Wine names it on a Linux file system
  bool IsProfile;      // holds user.dat
  std::vector<SaveGame> Games;
};

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t v) {
  bytes.at(offset) = static_cast<std::uint8_t>(v & 0xFF);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(v >> 8);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t v) {
  for (std::size_t k = 0; k < 4; ++k)
    bytes.at(offset + k) = static_cast<std::uint8_t>(v >> (8 * k));
}

std::int16_t GetI16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::optional<std::size_t> Find(std::span<const std::uint8_t> bytes, std::string_view tag,
                                std::size_t from = 0) {
  auto it = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, bytes.size())),
                        bytes.end(), tag.begin(), tag.end(),
                        [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
  if (it == bytes.end()) return std::nullopt;
  return static_cast<std::size_t>(it - bytes.begin());
}

bool Inside(std::size_t pos, std::size_t begin, std::size_t length) {
  return pos >= begin && pos < begin + length;
}

// Random filler may happen to spell a tag. Every such accidental occurrence is broken up by
// changing one of its bytes that lies outside the protected ranges (the real tags and what
// belongs to them), until none is left.
void BreakAccidentalTags(std::vector<std::uint8_t>& bytes,
                         const std::vector<std::pair<std::size_t, std::size_t>>& protect) {
  for (std::string_view tag : {kAliasTag, kLimitsTag}) {
    std::size_t from = 0;
    while (auto at = Find(bytes, tag, from)) {
      bool isReal = false;
      for (auto [begin, length] : protect)
        isReal = isReal || (*at == begin && tag.size() <= length);
      if (!isReal) {
        for (std::size_t k = 0; k < tag.size(); ++k) {
          bool isProtected = false;
          for (auto [begin, length] : protect)
            isProtected = isProtected || Inside(*at + k, begin, length);
          if (!isProtected) {
            bytes[*at + k] ^= 0x20;  // upper to lower case: no longer a tag
            break;
          }
        }
      }
      from = *at + 1;
    }
  }
}

// One savegame: our header with the display name in the first 1024 bytes, then random-looking
// game data with the limits record at a random place.
std::vector<std::uint8_t> MakeSaveGame(const SaveGame& game, Random& random) {
  std::vector<std::uint8_t> bytes(game.Size, 0);
  random.Fill(std::span(bytes).subspan(kHeaderSize));

  PutU32(bytes, kMagicOffset, kMagic);
  PutU32(bytes, kFormatVersionOffset, kFormatVersion);
  const std::size_t alias = 16 + 8 * random.Between(0, 4);
  std::copy(kAliasTag.begin(), kAliasTag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(alias));
  // The seven bytes behind the tag: a chunk kind and the stored length of the name with its NUL.
  PutU16(bytes, alias + kAliasTag.size(), 1);
  PutU32(bytes, alias + kAliasTag.size() + 2,
         static_cast<std::uint32_t>(game.DisplayName.size() + 1));
  const std::size_t name = alias + kAliasTag.size() + kAliasSkip;
  std::copy(game.DisplayName.begin(), game.DisplayName.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(name));
  const std::size_t headerUsed = name + game.DisplayName.size() + 1;

  std::vector<std::pair<std::size_t, std::size_t>> protect = {{alias, headerUsed - alias}};
  if (game.Record) {
    const std::size_t tag =
        random.Between(kHeaderSize, game.Size - kLimitsTag.size() - kRecordSize);
    std::copy(kLimitsTag.begin(), kLimitsTag.end(),
              bytes.begin() + static_cast<std::ptrdiff_t>(tag));
    const std::size_t record = tag + kLimitsTag.size();
    // The prefix keeps the random bytes already there; only the two limits are set.
    PutU16(bytes, record + kShipsOffset, static_cast<std::uint16_t>(game.Record->Ships));
    PutU16(bytes, record + kSoldiersOffset, static_cast<std::uint16_t>(game.Record->Soldiers));
    protect.emplace_back(tag, kLimitsTag.size() + kRecordSize);
  }
  BreakAccidentalTags(bytes, protect);
  return bytes;
}

// Reads the file back the way the program does and fails loudly when it would not see what was
// meant: the generator must never hand out a demo that shows something else.
bool ReadsBackAsMeant(std::span<const std::uint8_t> bytes, const SaveGame& game) {
  auto header = bytes.first(std::min(bytes.size(), kHeaderSize));
  auto alias = Find(header, kAliasTag);
  if (!alias) return false;
  const std::size_t name = *alias + kAliasTag.size() + kAliasSkip;
  auto end = std::find(header.begin() + static_cast<std::ptrdiff_t>(name), header.end(), 0);
  if (end == header.end()) return false;
  if (std::string(header.begin() + static_cast<std::ptrdiff_t>(name), end) != game.DisplayName)
    return false;
  if (Find(bytes, kAliasTag, *alias + 1)) return false;

  auto tag = Find(bytes, kLimitsTag);
  if (!game.Record) return !tag;
  if (!tag || *tag < kHeaderSize || Find(bytes, kLimitsTag, *tag + 1)) return false;
  const std::size_t record = *tag + kLimitsTag.size();
  if (record + kRecordSize > bytes.size()) return false;
  return GetI16(bytes, record + kShipsOffset) == game.Record->Ships &&
         GetI16(bytes, record + kSoldiersOffset) == game.Record->Soldiers;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string SystemReg() {
  corvanta::test::WineRegFile file(corvanta::test::WineRegFile::Hive::Machine, false,
                                   kRegistryTime);
  file.Key("Software\\Max-Design\\ANNO1503")
      .Text("GAMEPATH", kGamePath)
      .Dword("INSTALLTYPE", 2)
      .Text("LANGUAGE", kLanguage)
      .Text("VERSION", kVersion);
  file.Key("Software\\Microsoft\\Windows\\CurrentVersion")
      .Text("CommonFilesDir", "C:\\Program Files\\Common Files")
      .Text("ProgramFilesDir", "C:\\Program Files");
  return file.Contents();
}

std::string UserReg() {
  return corvanta::test::WineRegFile(corvanta::test::WineRegFile::Hive::User, false, kRegistryTime)
      .Key("Software\\Max-Design\\ANNO1503")
      .Text("AKTPLAYER", kCurrentPlayer)
      .Contents();
}

bool WriteFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::cerr << "MakeDemo: cannot write " << path << "\n";
  return static_cast<bool>(out);
}

bool WriteText(const fs::path& path, std::string_view text) {
  return WriteFile(path,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool SetModified(const fs::path& path, std::int64_t unixSeconds) {
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(unixSeconds);
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    std::cerr << "MakeDemo: cannot set the time of " << path << ": " << std::strerror(errno)
              << "\n";
    return false;
  }
  return true;
}

std::vector<Profile> Profiles() {
  // Display names in Windows-1252: \xF6 is "ö", \xFC "ü", \xDC "Ü", \xDF "ß", \xE9 "é", \xF1 "ñ",
  // \xC5 "Å". Two savegames share the name "Neue Welt"; one holds limits above 1000, some 0.
  Profile hendrik{"Hendrik", true, {}};
  const std::vector<std::pair<std::string, Limits>> named = {
      {"K\xF6nigsberg", {25, 150}},
      {"\xDC"
       "bersee",
       {40, 200}},
      {"Neue Welt", {25, 150}},
      {"Neue Welt", {60, 240}},
      {"Nordk\xFC"
       "ste",
       {10, 80}},
      {"Handelsroute S\xFC"
       "d",
       {30, 120}},
      {"Gew\xFCrzinseln", {50, 300}},
      {"Die gro\xDF"
       "e Flotte",
       {1200, 400}},
      {"W\xFCstenhafen", {25, 150}},
      {"Kap der St\xFCrme", {0, 0}},
      {"Tabakplantage", {15, 90}},
      {"Eisland im Norden", {20, 100}},
      {"Kolonie am Flu\xDF", {25, 150}},
      {"Pirateninsel", {80, 500}},
      {"Kaufmannszug", {35, 140}},
      {"Zuckerrohr & Rum", {25, 150}},
      {"Caf\xE9 am Hafen", {12, 60}},
      {"Se\xF1or Pirata", {99, 999}},
      {"Mission 1: Aufbruch", {5, 20}},
      {"Mission 2: Die Insel", {10, 40}},
      {"Mission 3: Handel", {20, 80}},
      {"Endlosspiel", {1000, 1000}},
      {"Endlosspiel (2)", {250, 750}},
      {"Fischerdorf", {8, 16}},
      {"Marktplatz", {25, 150}},
      {"Burg Falkenstein", {45, 360}},
      {"Goldmine", {0, 150}},
      {"Weinberge", {25, 0}},
      {"Salzhandel", {30, 90}},
      {"Hafen \xC5lesund", {64, 128}},
      {"Stra\xDF"
       "e der Kaufleute",
       {25, 150}},
      {"Bl\xFCtezeit", {70, 210}},
      {"Letzte Rettung", {3, 12}},
      {"Die lange Reise zu den vergessenen Inseln jenseits der sieben Meere", {25, 150}},
  };
  Random sizes(kSeed + 1);
  int number = 1;
  for (const auto& [display, limits] : named) {
    char file[16];
    std::snprintf(file, sizeof file, "save%02d.sav", number);
    // Most savegames are around a MiB; every ninth is a larger, later game.
    const std::size_t size = number % 9 == 0 ? sizes.Between(3 * KiB * KiB, 7 * KiB * KiB)
                                             : sizes.Between(600 * KiB, 1900 * KiB);
    hendrik.Games.push_back({file, display, limits, size});
    ++number;
  }
  hendrik.Games.push_back({"autosave.sav", "Autosave", Limits{25, 150}, 1318 * KiB + 17});
  hendrik.Games.push_back({"QUICK.SAV", "Schnellspeicher", Limits{25, 150}, 1201 * KiB + 611});

  Profile joerg{"J\xC3\xB6rg",
                true,  // "Jörg" in UTF-8, as Wine names folders on Linux
                {{"spiel1.sav", "Anfang", Limits{10, 50}, 2 * KiB * KiB + 311},
                 {"spiel2.sav", "Zweiter Versuch", Limits{20, 100}, 2 * KiB * KiB + 4099},
                 {"spiel3.sav", "K\xF6nigsberg", Limits{0, 0}, 2600 * KiB + 5},
                 {"spiel4.sav", "Handelsimperium", Limits{120, 480}, 3100 * KiB + 77},
                 {"spiel5.sav",
                  "Gro\xDF"
                  "e Schlacht",
                  Limits{300, 900}, 1700 * KiB + 1}}};

  Profile maria{"Maria",
                true,
                {{"insel.sav", "Inselreich", Limits{25, 150}, 900 * KiB + 123},
                 {"handel.sav", "Nur Handel", Limits{0, 0}, 750 * KiB + 9},
                 // A savegame from before the limits existed: it holds no record at all.
                 {"alt.sav", "Altes Format", std::nullopt, 512 * KiB + 300}}};

  // Copies the player put aside: no user.dat, so not a profile.
  Profile backup{"Sicherung",
                 false,
                 {{"save01.sav", "K\xF6nigsberg (Sicherung)", Limits{25, 150}, 700 * KiB + 3}}};

  return {hendrik, joerg, maria, backup};
}

bool MakeDemo(const fs::path& root) {
  std::error_code error;
  const fs::path driveC = root / "drive_c";
  const fs::path game = driveC / kGameFolder;
  const fs::path saveRoot = game / "SaveGame";
  fs::create_directories(root / "dosdevices", error);
  if (!error) fs::create_directories(saveRoot, error);
  if (!error) fs::create_directory_symlink("../drive_c", root / "dosdevices" / "c:", error);
  if (error) {
    std::cerr << "MakeDemo: cannot create " << root << ": " << error.message() << "\n";
    return false;
  }
  bool ok =
      WriteText(root / kMarkerFile, "A demo game made by Corvanta's build. Safe to delete.\n") &&
      WriteText(root / "system.reg", SystemReg()) && WriteText(root / "user.reg", UserReg());

  // A few files of the installation, so the folder looks like a game's.
  Random random(kSeed);
  std::vector<std::uint8_t> placeholder(64 * KiB);
  random.Fill(placeholder);
  placeholder[0] = 'M';
  placeholder[1] = 'Z';
  ok = ok && WriteFile(game / "1503.exe", placeholder) &&
       WriteText(game / "ReadMe.txt",
                 "ANNO 1503 - demo installation made by Corvanta's build.\r\n"
                 "It holds no game, only savegames for trying Corvanta.\r\n") &&
       WriteText(game / "Config.ini",
                 "[Video]\r\nWidth=1024\r\nHeight=768\r\n[Sound]\r\nVolume=80\r\n");

  std::string manifest = "# profile\tfile\tships\tsoldiers\tdisplay name (UTF-8)\n";
  std::int64_t when = 1050163200;  // 12 April 2003
  for (const Profile& profile : Profiles()) {
    const fs::path folder = saveRoot / profile.Folder;
    fs::create_directories(folder, error);
    if (error) {
      std::cerr << "MakeDemo: cannot create " << folder << ": " << error.message() << "\n";
      return false;
    }
    if (profile.IsProfile) {
      std::vector<std::uint8_t> user(256);
      random.Fill(user);
      ok = ok && WriteFile(folder / "user.dat", user) && SetModified(folder / "user.dat", when);
    }
    for (const SaveGame& saveGame : profile.Games) {
      const auto bytes = MakeSaveGame(saveGame, random);
      if (!ReadsBackAsMeant(bytes, saveGame)) {
        std::cerr << "MakeDemo: internal error: " << saveGame.FileName << " does not read back\n";
        return false;
      }
      // Two to five days between savegames, at varying times of day.
      when += static_cast<std::int64_t>(random.Between(2 * 86400, 5 * 86400));
      ok = ok && WriteFile(folder / saveGame.FileName, bytes) &&
           SetModified(folder / saveGame.FileName, when);
      manifest += profile.Folder + "\t" + saveGame.FileName + "\t" +
                  (saveGame.Record ? std::to_string(saveGame.Record->Ships) + "\t" +
                                         std::to_string(saveGame.Record->Soldiers)
                                   : std::string("-\t-")) +
                  "\t" + Latin1ToUtf8(saveGame.DisplayName) + "\n";
    }
  }
  return ok && WriteText(root / "demo-contents.txt", manifest);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: MakeDemo <folder>\n";
    return 2;
  }
  const fs::path target = fs::absolute(argv[1]);
  std::error_code error;
  // The build tool creates the output's folder before running us: an empty folder is fine.
  if (fs::exists(target, error) && !fs::exists(target / kMarkerFile, error) &&
      !(fs::is_directory(target, error) && fs::is_empty(target, error))) {
    std::cerr << "MakeDemo: " << target << " exists and is not a demo; not replacing it\n";
    return 1;
  }
  // Build beside the target and swap it in, so an interrupted run leaves no half demo.
  fs::path staging = target;
  staging += ".new";
  fs::remove_all(staging, error);
  if (!MakeDemo(staging)) {
    fs::remove_all(staging, error);
    return 1;
  }
  fs::remove_all(target, error);
  fs::rename(staging, target, error);
  if (error) {
    std::cerr << "MakeDemo: cannot move the demo to " << target << ": " << error.message() << "\n";
    return 1;
  }
  std::cout << "Demo game in " << target.string() << "\n";
  return 0;
}
