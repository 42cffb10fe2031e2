// The journal's folder on Windows: the user's local application data, which no roaming profile
// or game folder carries around.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/JournalFile.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

TEST(Win32JournalFile, LivesInTheLocalApplicationData) {
  wchar_t local[MAX_PATH] = {};
  ASSERT_NE(GetEnvironmentVariableW(L"LOCALAPPDATA", local, MAX_PATH), 0u);
  EXPECT_EQ(DataFolder("Corvanta"), win32::Narrow(local) + "\\Corvanta");
}

}  // namespace
}  // namespace corvanta::platform
