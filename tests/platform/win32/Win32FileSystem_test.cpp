// Listing on Windows leaves out what the user does not see: hidden and system entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/Win32Text.h"
#include "support/TempDir.h"

namespace corvanta::platform {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Win32FileSystem, ListingLeavesOutHiddenAndSystemEntries) {
  test::TempDir dir;
  struct Entry {
    const char* Name;
    DWORD Attributes;
    bool Folder;
  };
  const std::vector<Entry> entries = {
      {"plain.sav", FILE_ATTRIBUTE_NORMAL, false},
      {"readonly.sav", FILE_ATTRIBUTE_READONLY, false},
      {"archived.sav", FILE_ATTRIBUTE_ARCHIVE, false},
      {"hidden.sav", FILE_ATTRIBUTE_HIDDEN, false},
      {"system.sav", FILE_ATTRIBUTE_SYSTEM, false},
      {"both.sav", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
      {"Profile", FILE_ATTRIBUTE_DIRECTORY, true},
      {"HiddenProfile", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, true},
  };
  for (const Entry& e : entries) {
    if (e.Folder) {
      dir.MakeFolder(e.Name);
    } else {
      dir.WriteFile(e.Name, std::string("x"));
    }
    ASSERT_TRUE(SetFileAttributesW(win32::Wide(dir.Join(e.Name)).c_str(), e.Attributes)) << e.Name;
  }
  IFileSystem& files = NativeFileSystem();
  EXPECT_EQ(Sorted(files.List(dir.Join("*.sav"), ListFilter::FilesOnly)),
            (std::vector<std::string>{"archived.sav", "plain.sav", "readonly.sav"}));
  EXPECT_EQ(Sorted(files.List(dir.Join("*.*"), ListFilter::FilesAndFolders)),
            (std::vector<std::string>{".", "..", "Profile", "archived.sav", "plain.sav",
                                      "readonly.sav"}));
  bool isFolder = false;
  EXPECT_TRUE(files.IsFolder(dir.Join("HiddenProfile"), isFolder));  // there, just not listed
  EXPECT_TRUE(isFolder);
  SetFileAttributesW(win32::Wide(dir.Join("readonly.sav")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace corvanta::platform
