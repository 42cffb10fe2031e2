// The machine's file system as the scans use it, the same on Windows and on Linux: wildcards
// and names without regard to case, "." and ".." with the folders, sizes and local times.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace corvanta::platform {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

class NativeFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"Game.sav", "OTHER.SAV", "notes.txt", "noext", "Profile\\user.dat"}) {
      Dir.WriteFile(name, std::string(100, 'x'));
    }
    Dir.MakeFolder("folder.sav");
  }

  IFileSystem& Files = NativeFileSystem();
  test::TempDir Dir;
};

struct ListCase {
  const char* Wildcard;
  ListFilter Filter;
  std::vector<std::string> Names;  // sorted
};

TEST_F(NativeFileSystemTest, ListsByWildcardAndFilter) {
  const std::vector<ListCase> cases = {
      {"*.*",
       ListFilter::FilesAndFolders,
       {".", "..", "Game.sav", "OTHER.SAV", "Profile", "folder.sav", "noext", "notes.txt"}},
      {"*.*", ListFilter::FilesOnly, {"Game.sav", "OTHER.SAV", "noext", "notes.txt"}},
      {"*.sav", ListFilter::FilesOnly, {"Game.sav", "OTHER.SAV"}},
      {"*.SAV", ListFilter::FilesAndFolders, {"Game.sav", "OTHER.SAV", "folder.sav"}},
      {"game.SAV", ListFilter::FilesOnly, {"Game.sav"}},
      {"*.dat", ListFilter::FilesOnly, {}},
  };
  for (const ListCase& c : cases) {
    EXPECT_EQ(Sorted(Files.List(Dir.Join(c.Wildcard), c.Filter)), c.Names) << c.Wildcard;
  }
  // A folder path with a doubled backslash (an empty profile name) is read as one.
  EXPECT_EQ(Sorted(Files.List(Dir.Folder() + "\\*.sav", ListFilter::FilesOnly)),
            (std::vector<std::string>{"Game.sav", "OTHER.SAV"}));
  EXPECT_TRUE(Files.List(Dir.Join("missing\\*.*"), ListFilter::FilesAndFolders).empty());
}

TEST_F(NativeFileSystemTest, FindsFilesWithoutRegardToCase) {
  std::int64_t size = 0;
  EXPECT_TRUE(Files.FileSize(Dir.Join("PROFILE\\USER.DAT"), size));
  EXPECT_EQ(size, 100);
  bool isFolder = false;
  EXPECT_TRUE(Files.IsFolder(Dir.Join("profile"), isFolder));
  EXPECT_TRUE(isFolder);
  std::string error;
  auto file = Files.Open(Dir.Join("game.SAV"), OpenMode::Read, error);
  ASSERT_NE(file, nullptr) << error;
  std::uint64_t length = 0;
  EXPECT_TRUE(file->Size(length));
  EXPECT_EQ(length, 100u);
}

TEST_F(NativeFileSystemTest, QueriesOfEntriesThatAreNotFiles) {
  std::int64_t size = 0;
  bool isFolder = true;
  EXPECT_FALSE(Files.FileSize(Dir.Join("folder.sav"), size));
  EXPECT_FALSE(Files.FileSize(Dir.Join("missing.sav"), size));
  EXPECT_TRUE(Files.IsFolder(Dir.Join("Game.sav"), isFolder));
  EXPECT_FALSE(isFolder);
  EXPECT_FALSE(Files.IsFolder(Dir.Join("missing"), isFolder));
  LocalDateTime time;
  EXPECT_FALSE(Files.ModifiedTime(Dir.Join("missing.sav"), time));
  std::string error;
  EXPECT_EQ(Files.Open(Dir.Join("missing.sav"), OpenMode::ReadWrite, error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(fs::exists(Dir.Native("missing.sav")));  // never created
  EXPECT_EQ(Files.Open(Dir.Join("folder.sav"), OpenMode::Read, error), nullptr);
}

TEST_F(NativeFileSystemTest, ModifiedTimeIsLocalTimeToTheSecond) {
  for (const std::time_t when :
       {std::time_t{1075968427}, std::time_t{1121234567}}) {  // winter, summer
    fs::last_write_time(Dir.Native("Game.sav"), std::chrono::file_clock::from_sys(
                                                    std::chrono::system_clock::from_time_t(when)));
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    LocalDateTime time;
    ASSERT_TRUE(Files.ModifiedTime(Dir.Join("GAME.sav"), time));
    EXPECT_EQ(time, (LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                   local.tm_hour, local.tm_min, local.tm_sec}));
  }
}

// A refused write says why, in the platform's words, so the window can pass the reason on.
TEST_F(NativeFileSystemTest, AFailedWriteLeavesThePlatformsReason) {
  std::string error;
  auto file = Files.Open(Dir.Join("Game.sav"), OpenMode::Read, error);
  ASSERT_NE(file, nullptr) << error;
  EXPECT_EQ(file->LastError(), "");
  const std::uint8_t byte = 'y';
  EXPECT_FALSE(file->WriteAt(0, {&byte, 1}));  // opened for reading only
  EXPECT_NE(file->LastError(), "");
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(Dir.ReadFile("Game.sav"), std::vector<std::uint8_t>(100, 'x'));
}

}  // namespace
}  // namespace corvanta::platform
