#include "discovery/modBasis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "support/TempDir.h"

namespace corvanta::discovery {
namespace {

struct PathCase {
  std::string Argument;
  std::string Expected;
};

TEST(AddBackslashTest, EndsFolderPathsInOneBackslash) {
  const std::vector<PathCase> cases = {
      {"D:\\Data", "D:\\Data\\"},
      {"D:\\Data\\", "D:\\Data\\"},
      {"D:", "D:\\"},
      {"", ""},
      {"   ", "   "},
      {"D:\\Data ", "D:\\Data \\"},
      {" \\", " \\"},
      {"\t", "\t\\"},  // only the blank counts as space
      {"/home/data", "/home/data\\"},
      {"/home/data/", "/home/data/\\"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(AddBackslash(c.Argument), c.Expected) << '"' << c.Argument << '"';
  }
}

TEST(FileNameOnlyTest, TakesThePartBehindTheLastBackslash) {
  const std::vector<PathCase> cases = {
      {"D:\\Data\\Anna\\game01.sav", "game01.sav"},
      {"game01.sav", "game01.sav"},
      {"", ""},
      {"\\game01.sav", ""},
      {"D:\\Data\\", ""},
      {"D:game01.sav", "D:game01.sav"},
      {"/home/data/game01.sav", "/home/data/game01.sav"},
      {"D:\\Data\\\\game01.sav", "game01.sav"},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(FileNameOnly(c.Argument), c.Expected) << '"' << c.Argument << '"';
  }
}

TEST(FileExistsTest, AnswersForFilesOnlyAndNeverFails) {
  test::TempDir dir;
  dir.WriteFile("user.dat", std::string());
  dir.MakeFolder("Anna");
  platform::IFileSystem& fs = platform::NativeFileSystem();

  EXPECT_TRUE(FileExists(fs, dir.Join("user.dat")));
  EXPECT_FALSE(FileExists(fs, dir.Join("other.dat")));
  EXPECT_FALSE(FileExists(fs, dir.Join("Nobody\\user.dat")));
  EXPECT_FALSE(FileExists(fs, dir.Join("Anna")));  // a folder is no file
  EXPECT_FALSE(FileExists(fs, ""));
}

}  // namespace
}  // namespace corvanta::discovery
