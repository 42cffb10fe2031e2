// The machine's file system as the scans use it, the same on Windows and on Linux: wildcards
// and names without regard to case, "." and ".." with the folders, sizes and local times.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace corvanta::platform {
namespace {

namespace fs = std::filesystem;

// The names of a listing, sorted, with "/" behind every folder.
std::vector<std::string> Sorted(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries)
    names.push_back(entry.Name + (entry.IsFolder ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

// Bytes that tell their offset apart: byte i is i modulo 251.
std::string Counting(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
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
  std::vector<std::string> Names;  // sorted, folders with "/" behind
};

TEST_F(NativeFileSystemTest, ListsByWildcardAndFilter) {
  const std::vector<ListCase> cases = {
      {"*.*",
       ListFilter::FilesAndFolders,
       {"../", "./", "Game.sav", "OTHER.SAV", "Profile/", "folder.sav/", "noext", "notes.txt"}},
      {"*.*", ListFilter::FilesOnly, {"Game.sav", "OTHER.SAV", "noext", "notes.txt"}},
      {"*.sav", ListFilter::FilesOnly, {"Game.sav", "OTHER.SAV"}},
      {"*.SAV", ListFilter::FilesAndFolders, {"Game.sav", "OTHER.SAV", "folder.sav/"}},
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
  std::string error;
  auto file = Files.Open(Dir.Join("game.SAV"), OpenMode::Read, error);
  ASSERT_NE(file, nullptr) << error;
  std::uint64_t length = 0;
  EXPECT_TRUE(file->Size(length));
  EXPECT_EQ(length, 100u);
}

TEST_F(NativeFileSystemTest, QueriesOfEntriesThatAreNotFiles) {
  std::int64_t size = 0;
  EXPECT_FALSE(Files.FileSize(Dir.Join("folder.sav"), size));
  EXPECT_FALSE(Files.FileSize(Dir.Join("missing.sav"), size));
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
    const LocalDateTime expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                 local.tm_hour,        local.tm_min,     local.tm_sec};
    LocalDateTime time;
    ASSERT_TRUE(Files.ModifiedTime(Dir.Join("GAME.sav"), time));
    EXPECT_EQ(time, expected);
    // A listing tells the same time.
    std::optional<LocalDateTime> listed;
    Files.ListFiles(Dir.Join("game.sav"), 0, [&](const ListedFile& file) {
      listed = file.Modified;
      return true;
    });
    EXPECT_EQ(listed, expected);
  }
}

// What ListFiles gave of one file, copied out of the visit.
struct Seen {
  std::int64_t Size;
  bool Opened;
  std::string Head;
  friend bool operator==(const Seen&, const Seen&) = default;
  friend void PrintTo(const Seen& s, std::ostream* os) {
    *os << "{" << s.Size << ", " << s.Opened << ", " << s.Head.size() << " bytes}";
  }
};

TEST_F(NativeFileSystemTest, ListFilesReadsEachNormalFilesHeadSizeAndDateInOneGo) {
  Dir.WriteFile("Game.sav", Counting(3000));
  Dir.WriteFile("short.sav", Counting(10));
  Dir.WriteFile("empty.sav", std::string());
  std::map<std::string, Seen> seen;
  Files.ListFiles(Dir.Join("*.SAV"), 1024, [&](const ListedFile& file) {
    EXPECT_TRUE(file.Size.has_value()) << file.Name;
    EXPECT_TRUE(file.Modified.has_value()) << file.Name;
    LocalDateTime date;
    EXPECT_TRUE(Files.ModifiedTime(Dir.Join(file.Name), date));
    EXPECT_EQ(file.Modified, date) << file.Name;
    seen[file.Name] = {file.Size.value_or(-1), file.Opened,
                       std::string(file.Head.begin(), file.Head.end())};
    return true;
  });
  EXPECT_EQ(seen, (std::map<std::string, Seen>{
                      {"Game.sav", {3000, true, Counting(1024)}},
                      {"OTHER.SAV", {100, true, std::string(100, 'x')}},
                      {"empty.sav", {0, true, ""}},
                      {"short.sav", {10, true, Counting(10)}},
                  }));  // no folder.sav
  int nothing = 0;
  Files.ListFiles(Dir.Join("missing\\*.sav"), 1024, [&](const ListedFile&) { return ++nothing; });
  EXPECT_EQ(nothing, 0);
}

TEST_F(NativeFileSystemTest, ListFilesStopsWhenTheCallerHasEnough) {
  for (int i = 0; i < 5; ++i) Dir.WriteFile("more" + std::to_string(i) + ".sav", "y");
  int visited = 0;
  Files.ListFiles(Dir.Join("*.sav"), 1, [&](const ListedFile&) { return ++visited < 3; });
  EXPECT_EQ(visited, 3);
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
