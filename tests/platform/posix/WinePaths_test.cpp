// Windows paths on Linux as Wine maps them: drive letters through the prefix, components
// without regard to case, hidden and system entries as Wine marks them.
#include "platform/posix/WinePaths.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/posix/PosixFileSystem.h"
#include "support/ListedNames.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace corvanta::platform::posix {
namespace {

namespace fs = std::filesystem;

using test::FileNames;
using test::Names;

// A prefix laid out as wineboot leaves it: dosdevices/c: -> ../drive_c, z: -> /.
class WinePrefixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir.MakeFolder("prefix\\dosdevices");
    Dir.MakeFolder("prefix\\drive_c\\Games\\ANNO1503\\SaveGame\\Marta");
    fs::create_directory_symlink("../drive_c", Dir.Native("prefix\\dosdevices\\c:"));
    fs::create_directory_symlink("/", Dir.Native("prefix\\dosdevices\\z:"));
    Dir.WriteFile("prefix\\drive_c\\Games\\ANNO1503\\SaveGame\\Marta\\Game One.SAV",
                  std::string(1500, 'x'));
  }

  std::string Prefix() const { return Dir.Native("prefix").string(); }
  std::string Drive(const std::string& below) const { return Prefix() + "/dosdevices/c:" + below; }

  std::string Map(const std::string& windowsPath) const {
    return WindowsToNativePath(windowsPath, Prefix());
  }

  test::TempDir Dir;
};

struct MapCase {
  const char* What;
  std::string Windows;
  std::string NativeBelowDriveC;  // expected result below dosdevices/c:
  friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.What; }
};

class DriveMapping : public WinePrefixTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(DriveMapping, ResolvesThroughThePrefix) {
  EXPECT_EQ(Map(GetParam().Windows), Drive(GetParam().NativeBelowDriveC));
}

INSTANTIATE_TEST_SUITE_P(
    WinePaths, DriveMapping,
    ::testing::Values(
        MapCase{"exact", "C:\\Games\\ANNO1503\\SaveGame\\Marta\\Game One.SAV",
                "/Games/ANNO1503/SaveGame/Marta/Game One.SAV"},
        MapCase{"every component in another case",
                "c:\\GAMES\\anno1503\\savegame\\MARTA\\game one.sav",
                "/Games/ANNO1503/SaveGame/Marta/Game One.SAV"},
        MapCase{"doubled and trailing backslashes", "C:\\games\\\\anno1503\\", "/Games/ANNO1503"},
        MapCase{"the drive itself", "C:", ""}, MapCase{"the drive's root", "c:\\", ""},
        MapCase{"a missing component keeps it and the rest as given",
                "C:\\games\\Missing\\MORE\\x.sav", "/Games/Missing/MORE/x.sav"},
        MapCase{"a file is not a folder", "C:\\Games\\ANNO1503\\SaveGame\\Marta\\game one.sav\\x",
                "/Games/ANNO1503/SaveGame/Marta/Game One.SAV/x"},
        MapCase{"dot-dot at the drive's root stays there", "C:\\..\\..\\Games\\anno1503",
                "/Games/ANNO1503"},
        MapCase{"dot and dot-dot by the text, as Wine reads them",
                "c:\\Games\\.\\Missing\\..\\ANNO1503\\SaveGame\\..\\.", "/Games/ANNO1503"},
        MapCase{"down, up past the root, down again", "C:\\games\\..\\..\\..\\GAMES\\.",
                "/Games"}));

TEST_F(WinePrefixTest, OtherDrivesAndUnixPaths) {
  // No d: in the prefix: the path names nothing that exists.
  EXPECT_EQ(Map("D:\\Games"), Prefix() + "/dosdevices/d:/Games");
  EXPECT_FALSE(fs::exists(Map("D:\\Games")));
  // Without a prefix no drive path names anything, not even one below the working folder.
  EXPECT_EQ(WindowsToNativePath("C:\\Games", ""), "");
  // z: is the Unix root; a path without a drive letter is a Unix path.
  const std::string unixFolder = Dir.Native("prefix\\drive_c\\Games").string();
  std::string upper = unixFolder;
  std::replace(upper.begin(), upper.end(), '/', '\\');
  const std::size_t last = upper.rfind("Games");
  upper.replace(last, 5, "gAMES");
  EXPECT_EQ(Map("Z:" + upper), Prefix() + "/dosdevices/z:" + unixFolder);
  EXPECT_EQ(Map(upper), unixFolder);
  EXPECT_EQ(WindowsToNativePath(upper, ""), unixFolder);
}

TEST_F(WinePrefixTest, AnExactNameWinsOverOneInAnotherCase) {
  Dir.MakeFolder("prefix\\drive_c\\Save");
  Dir.MakeFolder("prefix\\drive_c\\SAVE");
  EXPECT_EQ(Map("C:\\SAVE"), Drive("/SAVE"));
  EXPECT_EQ(Map("C:\\Save"), Drive("/Save"));
  const std::string folded = Map("C:\\save");
  EXPECT_TRUE(folded == Drive("/SAVE") || folded == Drive("/Save")) << folded;
}

TEST_F(WinePrefixTest, FileOperationsGoThroughTheMapping) {
  PosixFileSystem files(Prefix());
  const std::string game = "c:\\games\\anno1503\\SAVEGAME\\marta\\GAME ONE.sav";
  std::int64_t size = 0;
  EXPECT_TRUE(files.FileSize(game, size));
  EXPECT_EQ(size, 1500);
  EXPECT_FALSE(files.FileSize("C:\\GAMES\\Anno1503", size));  // a folder
  std::string error;
  auto file = files.Open(game, OpenMode::ReadWrite, error);
  ASSERT_NE(file, nullptr) << error;
  std::uint64_t length = 0;
  EXPECT_TRUE(file->Size(length));
  EXPECT_EQ(length, 1500u);
  EXPECT_EQ(files.Open("C:\\Games\\nothing.sav", OpenMode::Read, error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Names(files.List("C:\\GAMES\\anno1503\\savegame\\*.*", ListFilter::FilesAndFolders)),
            (std::vector<std::string>{"../", "./", "Marta/"}));
  EXPECT_EQ(FileNames("C:\\GAMES\\anno1503\\savegame\\MARTA\\*.sav", files),
            std::vector<std::string>{"Game One.SAV"});

  // Modification time as local time, to the second.
  const auto when = std::chrono::system_clock::from_time_t(1075968420);  // a January day
  fs::last_write_time(Dir.Native("prefix\\drive_c\\Games\\ANNO1503\\SaveGame\\Marta\\Game One.SAV"),
                      std::chrono::file_clock::from_sys(when));
  std::tm local{};
  const std::time_t t = 1075968420;
  localtime_r(&t, &local);
  LocalDateTime time;
  EXPECT_TRUE(files.ModifiedTime(game, time));
  EXPECT_EQ(time, (LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour, local.tm_min, local.tm_sec}));
}

// The machine's file system knows no prefix, and takes none from the environment either: the
// prefix is the one the program's start hands to the file system it makes.
TEST_F(WinePrefixTest, WithoutAPrefixDrivePathsNameNothing) {
  test::ScopedEnv prefix("WINEPREFIX", Prefix());
  IFileSystem& files = NativeFileSystem();
  const std::string game = "C:\\Games\\ANNO1503\\SaveGame\\Marta\\Game One.SAV";
  std::int64_t size = 0;
  EXPECT_FALSE(files.FileSize(game, size));
  LocalDateTime time;
  EXPECT_FALSE(files.ModifiedTime(game, time));
  std::string error;
  EXPECT_EQ(files.Open(game, OpenMode::Read, error), nullptr);
  EXPECT_TRUE(files.List("C:\\Games\\*.*", ListFilter::FilesAndFolders).empty());
  EXPECT_EQ(FileNames("C:\\Games\\ANNO1503\\SaveGame\\Marta\\*.*"), std::vector<std::string>{});
  // Its own paths it finds as ever.
  EXPECT_TRUE(files.FileSize(Drive("/Games/ANNO1503/SaveGame/Marta/Game One.SAV"), size));
}

// A path of 300,000 components maps as quickly as its length allows; one that took the square of
// its length would hold the test up for many seconds.
TEST_F(WinePrefixTest, LongPathsMapWhole) {
  std::string upAndDown = "C:\\";
  std::string down = "C:\\games";
  for (int i = 0; i < 150000; ++i) {
    upAndDown += "Games\\..\\";
    down += "\\x\\y";
  }
  EXPECT_EQ(Map(upAndDown + "games\\anno1503"), Drive("/Games/ANNO1503"));
  const std::string mapped = Map(down);
  EXPECT_EQ(mapped.size(), Drive("/Games").size() + 150000 * 4);
  EXPECT_EQ(mapped.rfind(Drive("/Games/x/y/x/y/"), 0), 0u);
}

struct WildcardCase {
  const char* Wildcard;
  const char* Name;
  bool Matches;
  friend void PrintTo(const WildcardCase& c, std::ostream* os) {
    *os << c.Wildcard << " ~ " << c.Name;
  }
};

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchAsDosDoes) {
  EXPECT_EQ(MatchesWildcard(GetParam().Wildcard, GetParam().Name), GetParam().Matches);
}

INSTANTIATE_TEST_SUITE_P(
    WinePaths, Wildcards,
    ::testing::Values(
        WildcardCase{"*.*", "Marta", true}, WildcardCase{"*.*", "a.b.c", true},
        WildcardCase{"*.*", ".", true}, WildcardCase{"*.*", "..", true},
        WildcardCase{"*.sav", "game.sav", true}, WildcardCase{"*.sav", "GAME.SAV", true},
        WildcardCase{"*.SAV", "game.sav", true}, WildcardCase{"*.sav", "game.save", false},
        WildcardCase{"*.sav", "gamesav", false}, WildcardCase{"*.sav", "game.sav.bak", false},
        WildcardCase{"*.sav", "a.sav.sav", true},
        WildcardCase{"*.sav", "Spielstand \xC3\x84.SAV", true},
        WildcardCase{"\xC3\xA4*", "\xC3\x84pfel", true},  // a-umlaut in both cases
        WildcardCase{"?.sav", "a.sav", true}, WildcardCase{"?.sav", "ab.sav", false},
        WildcardCase{"user.dat", "USER.DAT", true}, WildcardCase{"user.dat", "user.data", false},
        // A byte that is not UTF-8 equals only itself: not another such byte, not a character.
        WildcardCase{"\xC0\x80.SAV", "\xC0\x80.sav", true},
        WildcardCase{"\xC3.sav", "\xE3.sav", false},
        WildcardCase{"\xC3\x83.sav", "\xE3.sav", false}, WildcardCase{"?.sav", "\xFF.sav", true}));

struct AttributeCase {
  std::string Value;
  std::optional<std::uint32_t> Bits;
};

TEST(WinePaths, DosAttributeValues) {
  const std::vector<AttributeCase> cases = {
      {"0x2", 0x2},
      {"0x22", 0x22},
      {"0X6", 0x6},
      {std::string("0x4\0\x03\x00\x03\x00", 8), 0x4},  // Samba's form: binary data after a NUL
      {"0x", std::nullopt},
      {"2", std::nullopt},
      {"0xzz", std::nullopt},
      {"", std::nullopt},
      {"0x123456789", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseDosAttributes(c.Value), c.Bits) << c.Value;
  }
}

// Marks the entry with DOS attributes as Wine's attrib does; false where the file system keeps
// no user attributes.
bool SetDosAttributes(const fs::path& path, const std::string& value) {
  return setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0;
}

TEST(WinePaths, ListingLeavesOutHiddenAndSystemEntries) {
  test::TempDir dir;
  for (const char* name : {"plain.sav", "UPPER.SAV", "readonly.sav", "archived.sav", "hidden.sav",
                           "system.sav", "samba.sav", ".dot.sav", "noext", "user.dat"}) {
    dir.WriteFile(name, std::string("x"));
  }
  for (const char* name : {"Profile", "dir.sav", "HiddenProfile", ".config"}) {
    dir.MakeFolder(name);
  }
  fs::permissions(dir.Native("readonly.sav"), fs::perms::owner_read | fs::perms::group_read);
  const bool marked = SetDosAttributes(dir.Native("hidden.sav"), "0x2") &&
                      SetDosAttributes(dir.Native("system.sav"), "0x4") &&
                      SetDosAttributes(dir.Native("archived.sav"), "0x20") &&
                      // Samba's form: the text, a NUL and a long binary record behind it.
                      SetDosAttributes(dir.Native("samba.sav"),
                                       std::string("0x2\0", 4) + std::string(300, '\x03')) &&
                      SetDosAttributes(dir.Native("HiddenProfile"), "0x12");
  if (!marked) GTEST_SKIP() << "no user extended attributes here (" << std::strerror(errno) << ")";

  IFileSystem& files = NativeFileSystem();
  const std::vector<std::string> visible = {"UPPER.SAV", "archived.sav", "plain.sav",
                                            "readonly.sav"};
  EXPECT_EQ(Names(files.List(dir.Join("*.sav"), ListFilter::FilesOnly)), visible);
  EXPECT_EQ(FileNames(dir.Join("*.sav")), visible);
  EXPECT_EQ(
      Names(files.List(dir.Join("*.*"), ListFilter::FilesAndFolders)),
      (std::vector<std::string>{"../", "./", "Profile/", "UPPER.SAV", "archived.sav", "dir.sav/",
                                "noext", "plain.sav", "readonly.sav", "user.dat"}));
  // The doubled backslash of an empty profile name reads as one.
  EXPECT_EQ(Names(files.List(dir.Folder() + "\\*.SAV", ListFilter::FilesOnly)).size(), 4u);
  EXPECT_EQ(FileNames(dir.Folder() + "\\*.SAV").size(), 4u);
  EXPECT_TRUE(files.List(dir.Join("missing\\*.*"), ListFilter::FilesAndFolders).empty());
  EXPECT_TRUE(IsHiddenOrSystem(dir.Native("HiddenProfile"), "HiddenProfile"));
  EXPECT_FALSE(IsHiddenOrSystem(dir.Native("Profile"), "Profile"));
}

// Wine offers no entry under a name that no Windows name can be, such as one holding a
// backslash, which a Windows path would read as a separator.
TEST(WinePaths, ListingLeavesOutNamesNoWindowsNameCanBe) {
  test::TempDir dir;
  const std::vector<std::string> odd = {"Sub\\..\\..\\Bob\\b.sav",
                                        "a<b.sav",
                                        "a>b.sav",
                                        "a:b.sav",
                                        "a\"b.sav",
                                        "a|b.sav",
                                        "a?b.sav",
                                        "a*b.sav",
                                        "tab\tb.sav",
                                        "\x01.sav",
                                        "\x1F.sav"};
  for (const std::string& name : odd) {
    std::ofstream(dir.Native() / name) << "x";
    ASSERT_TRUE(fs::exists(dir.Native() / name)) << name;
  }
  fs::create_directory(dir.Native() / "c:d");
  dir.WriteFile("plain.sav", "x");
  dir.WriteFile("with blank, dot.and~tilde.sav", "x");

  const std::vector<std::string> windowsNames = {"plain.sav", "with blank, dot.and~tilde.sav"};
  EXPECT_EQ(FileNames(dir.Join("*.sav")), windowsNames);
  EXPECT_EQ(Names(NativeFileSystem().List(dir.Join("*"), ListFilter::FilesAndFolders)),
            (std::vector<std::string>{"../", "./", "plain.sav", "with blank, dot.and~tilde.sav"}));
}

}  // namespace
}  // namespace corvanta::platform::posix
