#include "discovery/Scan.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/Win32Text.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/RowName.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"

namespace corvanta::discovery {
namespace {

// A savegame whose header names it `name`, `size` bytes long; the scan reads no record.
std::vector<std::uint8_t> SaveGame(const std::string& name, std::size_t size = 1024) {
  return test::SaveGameBytes({.Name = name, .Size = size, .TagAt = std::nullopt});
}

class ScanTest : public ::testing::Test {
 protected:
  // Names listed for `pattern` that are among `wanted`, in listing order.
  std::vector<std::string> Listed(const std::string& pattern, platform::ListFilter filter,
                                  const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const platform::FolderEntry& entry : native_.List(pattern, filter)) {
      if (std::find(wanted.begin(), wanted.end(), entry.Name) != wanted.end()) {
        out.push_back(entry.Name);
      }
    }
    return out;
  }

  const savegame::SaveGameRow& Row(int row) const { return (*table_)[row]; }

  // Fills every row so that a scan must clear what it does not fill.
  void Dirty() {
    table_->fill({.GameName = "stale",
                  .FileName = "stale",
                  .FileDate = platform::LocalDateTime{2001, 2, 3, 4, 5, 6},
                  .SizeKb = 7});
  }

  test::TempDir dir_;
  platform::IFileSystem& native_ = platform::NativeFileSystem();
  test::FaultyFileSystem fs_{native_};
  std::unique_ptr<savegame::SaveGameTableType> table_ =
      std::make_unique<savegame::SaveGameTableType>();
};

TEST_F(ScanTest, ProfilesAreFoldersHoldingTheMarker) {
  dir_.WriteFile("Anna\\user.dat", std::string("a"));
  dir_.WriteFile("Bert\\game.sav", SaveGame("Bert's"));  // savegames, but no marker
  dir_.WriteFile("Carl\\user.dat", std::string());
  dir_.WriteFile("Carl\\c.sav", SaveGame("Carl's"));
  dir_.WriteFile("notes.txt", std::string("a file is no profile"));
  dir_.WriteFile("Dora.sav", SaveGame("root's"));
  // A marker in the root itself: "." would pass the marker test.
  dir_.WriteFile("user.dat", std::string());
  dir_.MakeFolder("Empty");

  const std::vector<std::string> profiles = ScanProfiles(fs_, dir_.Folder());
  EXPECT_EQ(profiles,
            Listed(dir_.Folder() + "*.*", platform::ListFilter::FilesAndFolders, {"Anna", "Carl"}));
  EXPECT_EQ(profiles.size(), 2u);
  EXPECT_EQ(fs_.OpenFiles(), 0);
}

TEST_F(ScanTest, AMissingRootHasNoProfiles) {
  EXPECT_TRUE(ScanProfiles(fs_, dir_.Join("Nowhere") + "\\").empty());
}

TEST_F(ScanTest, AProfileGoneSinceTheListingIsPassedOver) {
  dir_.WriteFile("Anna\\user.dat", std::string());
  dir_.WriteFile("Bert\\user.dat", std::string());
  fs_.AfterList = [&](const std::string&) { std::filesystem::remove_all(dir_.Native("Anna")); };
  EXPECT_EQ(ScanProfiles(fs_, dir_.Folder()), std::vector<std::string>{"Bert"});
}

TEST_F(ScanTest, FillsOneRowPerSavegame) {
  dir_.WriteFile("Anna\\a.sav", SaveGame("First game"));
  dir_.WriteFile("Anna\\B.SAV", SaveGame("Second game", 5000));
  dir_.WriteFile("Anna\\short.sav", std::string("ALIASNAME"));  // too short for a name
  dir_.MakeFolder("Anna\\folder.sav");
  dir_.WriteFile("Anna\\other.txt", SaveGame("not a savegame"));
  dir_.WriteFile("Anna\\user.dat", std::string());
  Dirty();

  const std::string folder = dir_.Folder() + "Anna\\";
  const std::int16_t count = ScanSaveGames(fs_, folder, *table_);
  const std::vector<std::string> files =
      Listed(folder + "*.sav", platform::ListFilter::FilesOnly, {"a.sav", "B.SAV", "short.sav"});
  ASSERT_EQ(files.size(), 3u);
  ASSERT_EQ(count, 3);
  for (int row = 0; row < count; ++row) {
    const std::string file = files[row];
    EXPECT_EQ(Row(row).FileName, file);
    platform::LocalDateTime date;
    ASSERT_TRUE(native_.ModifiedTime(folder + file, date));
    EXPECT_EQ(Row(row).FileDate, date);
    const std::string name =
        file == "a.sav" ? "First game" : (file == "B.SAV" ? "Second game" : "");
    EXPECT_EQ(Row(row).GameName, name);
    EXPECT_EQ(Row(row).SizeKb, file == "B.SAV" ? 5 : (file == "a.sav" ? 2 : 1));
  }
  for (int row = count; row < savegame::kTableRows; ++row) {
    ASSERT_EQ(Row(row), savegame::SaveGameRow{}) << "row " << row;
  }
  EXPECT_EQ(fs_.OpenFiles(), 0);
  EXPECT_EQ(fs_.Writes, 0);
}

TEST_F(ScanTest, SizesCountStartedKilobytes) {
  const std::vector<std::pair<std::size_t, std::int32_t>> sizes = {
      {0, 1}, {1023, 1}, {1024, 2}, {1025, 2}, {2048, 3}};
  for (const auto& [bytes, kb] : sizes) {
    dir_.WriteFile("s" + std::to_string(bytes) + ".sav", std::string(bytes, 'x'));
  }
  const std::int16_t count = ScanSaveGames(fs_, dir_.Folder(), *table_);
  ASSERT_EQ(count, static_cast<std::int16_t>(sizes.size()));
  for (int row = 0; row < count; ++row) {
    const std::string file = Row(row).FileName;
    const auto size = std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) {
      return "s" + std::to_string(s.first) + ".sav" == file;
    });
    ASSERT_NE(size, sizes.end()) << file;
    EXPECT_EQ(Row(row).SizeKb, size->second) << file;
  }
}

TEST(SizeInKbTest, ClampsOnlyWhatThe32BitColumnCannotHold) {
  EXPECT_EQ(SizeInKb(0), 1);
  EXPECT_EQ(SizeInKb(1023), 1);
  EXPECT_EQ(SizeInKb(1024), 2);
  EXPECT_EQ(SizeInKb(3LL << 30), 3 * 1024 * 1024 + 1);  // 3 GiB still counts right
  EXPECT_EQ(SizeInKb(std::int64_t{1} << 50), 2147483647);
  EXPECT_EQ(SizeInKb(-1), 1);
}

TEST_F(ScanTest, StopsAt1025RowsAndReadsNoFileBeyond) {
  for (int i = 0; i < 1030; ++i) dir_.WriteFile("g" + std::to_string(i) + ".sav", std::string());
  std::vector<std::string> listed;
  for (const auto& entry : native_.List(dir_.Folder() + "*.sav", platform::ListFilter::FilesOnly)) {
    listed.push_back(entry.Name);
  }
  ASSERT_EQ(listed.size(), 1030u);
  listed.resize(savegame::kTableRows);

  Dirty();
  EXPECT_EQ(ScanSaveGames(fs_, dir_.Folder(), *table_), 1025);
  std::vector<std::string> rows;
  for (int row = 0; row < savegame::kTableRows; ++row) rows.push_back(Row(row).FileName);
  EXPECT_EQ(rows, listed);              // the first 1025 in listing order
  EXPECT_EQ(fs_.Opened.size(), 1025u);  // the listing stopped with the table full
}

TEST_F(ScanTest, WithoutAProfileTheDoubledBackslashScansTheRoot) {
  dir_.WriteFile("root.sav", SaveGame("In the root"));
  dir_.WriteFile("Anna\\user.dat", std::string());
  dir_.WriteFile("Anna\\a.sav", SaveGame("Anna's"));
  // The savegame root, no selected profile, then the backslash every profile folder gets.
  ASSERT_EQ(ScanSaveGames(fs_, dir_.Folder() + "" + "\\", *table_), 1);
  EXPECT_EQ(Row(0).FileName, "root.sav");
  EXPECT_EQ(Row(0).GameName, "In the root");
}

TEST_F(ScanTest, ASavegameGoneSinceTheListingGetsNoRow) {
  dir_.WriteFile("a.sav", SaveGame("A"));
  dir_.WriteFile("b.sav", SaveGame("B"));
  fs_.Unqueryable.insert(dir_.Folder() + "a.sav");
  ASSERT_EQ(ScanSaveGames(fs_, dir_.Folder(), *table_), 1);
  EXPECT_EQ(Row(0).FileName, "b.sav");
}

TEST_F(ScanTest, AnUnreadableNameStillGetsItsRow) {
  dir_.WriteFile("a.sav", SaveGame("A"));
  fs_.FailOpen = true;
  fs_.OpenError = "Access is denied.";
  ASSERT_EQ(ScanSaveGames(fs_, dir_.Folder(), *table_), 1);
  EXPECT_EQ(Row(0).GameName, "Access is denied.");
}

// Windows strips a trailing dot or blank from a name it is given, so an entry named so (made on
// Linux, or through a verbatim path) would stand for its twin without them.
struct OddNameCase {
  const char* Name;
  std::string Odd;
  std::string Twin;
  bool Folder;  // a profile folder, else a savegame
  friend void PrintTo(const OddNameCase& c, std::ostream* os) { *os << c.Name; }
};

const OddNameCase kOddNameCases[] = {
    {"ProfileEndingInADot", "dot.", "dot", true},
    {"ProfileEndingInABlank", "blank ", "blank", true},
    {"SavegameEndingInADot", "y.sav.", "y.sav", false},
    {"SavegameEndingInABlank", "z.sav ", "z.sav", false},
};

class NamesWindowsNeverCreates : public ScanTest,
                                 public ::testing::WithParamInterface<OddNameCase> {
 protected:
#ifdef _WIN32
  // Windows paths would trim the names too: made, and removed again, through verbatim paths.
  void TearDown() override {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
    }
  }

  void WriteVerbatim(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::wstring path = L"\\\\?\\" + platform::win32::Wide(dir_.Join(name));
    const std::size_t inside = path.size() - platform::win32::Wide(name).size();
    for (std::size_t at = path.find(L'\\', inside); at != std::wstring::npos;
         at = path.find(L'\\', at + 1)) {
      if (CreateDirectoryW(path.substr(0, at).c_str(), nullptr))
        made_.push_back(path.substr(0, at));
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    made_.push_back(path);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }

  std::vector<std::wstring> made_;
#else
  void WriteVerbatim(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    dir_.WriteFile(name, bytes);
  }
#endif
};

TEST_P(NamesWindowsNeverCreates, AreNotListed) {
  const OddNameCase& c = GetParam();
  for (const std::string& name : {c.Odd, c.Twin}) {
    if (c.Folder) {
      WriteVerbatim(name + "\\user.dat", {});
    } else {
      WriteVerbatim(name, SaveGame(name));
    }
  }
  if (c.Folder) {
    EXPECT_EQ(ScanProfiles(fs_, dir_.Folder()), std::vector<std::string>{c.Twin});
  } else {
    ASSERT_EQ(ScanSaveGames(fs_, dir_.Folder(), *table_), 1);
    EXPECT_EQ(Row(0).FileName, c.Twin);
    EXPECT_EQ(Row(0).GameName, c.Twin);
  }
}

INSTANTIATE_TEST_SUITE_P(Scan, NamesWindowsNeverCreates, ::testing::ValuesIn(kOddNameCases),
                         test::RowName());

TEST_F(ScanTest, AMissingFolderHasNoSavegames) {
  Dirty();
  EXPECT_EQ(ScanSaveGames(fs_, dir_.Join("Nobody") + "\\", *table_), 0);
  EXPECT_EQ(Row(0), savegame::SaveGameRow{});
}

}  // namespace
}  // namespace corvanta::discovery
