// Listing on Windows leaves out what the user does not see: hidden and system entries.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/win32/Win32Text.h"
#include "support/ListedNames.h"
#include "support/TempDir.h"

namespace corvanta::platform {
namespace {

using test::FileNames;
using test::Names;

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
  const std::vector<std::string> visible = {"archived.sav", "plain.sav", "readonly.sav"};
  EXPECT_EQ(Names(files.List(dir.Join("*.sav"), ListFilter::FilesOnly)), visible);
  EXPECT_EQ(FileNames(dir.Join("*.sav")), visible);
  EXPECT_EQ(Names(files.List(dir.Join("*.*"), ListFilter::FilesAndFolders)),
            (std::vector<std::string>{"../", "./", "Profile/", "archived.sav", "plain.sav",
                                      "readonly.sav"}));
  SetFileAttributesW(win32::Wide(dir.Join("readonly.sav")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A savegame another program holds without sharing is listed with what the listing knows of
// it, and with the system's reason why it cannot be read.
TEST(Win32FileSystem, ALockedFileIsListedWithItsSizeDateAndWhyItCannotBeRead) {
  test::TempDir dir;
  dir.WriteFile("locked.sav", std::string(1500, 'x'));
  HANDLE lock = CreateFileW(win32::Wide(dir.Join("locked.sav")).c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  LocalDateTime date;
  ASSERT_TRUE(NativeFileSystem().ModifiedTime(dir.Join("locked.sav"), date));

  int seen = 0;
  NativeFileSystem().ListFiles(dir.Join("*.sav"), 1024, [&](const ListedFile& file) {
    ++seen;
    EXPECT_EQ(file.Name, "locked.sav");
    EXPECT_FALSE(file.Opened);
    EXPECT_EQ(file.OpenError, win32::ErrorText(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(file.Head.empty());
    EXPECT_EQ(file.Size, 1500);
    EXPECT_EQ(file.Modified, date);
    return true;
  });
  CloseHandle(lock);
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace corvanta::platform
