// The Windows shell through the launcher: a refusal reads as a failure, and a started
// program can be watched until it ends.
#include <gtest/gtest.h>

#include <string>

#include "launcher/clsExecProg.h"
#include "platform/win32/Win32Backends.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace corvanta::platform {
namespace {

TEST(Win32Shell, ADocumentThatDoesNotExistIsRefused) {
  test::TempDir dir;
  const auto shell = NativeShell();
  ShellRequest request;
  request.File = dir.Join("no such document.txt");
  const ShellResult result = shell->Execute(request);
  EXPECT_LE(result.InstApp, 32);
  EXPECT_GE(result.InstApp, 0);

  launcher::clsExecProg launcher(*shell);
  launcher.ProgParas(dir.Join("no such document.txt"));
  launcher.ExecProg();
  EXPECT_TRUE(launcher.EPError());
  EXPECT_FALSE(launcher.IsRunning());
}

TEST(Win32Shell, AProgramThatRunsForAMomentIsRunningThenNot) {
  const auto shell = NativeShell();
  launcher::clsExecProg launcher(*shell);
  launcher.ProgName("ping.exe");  // about a second between its two echoes
  launcher.ProgParas("-n 2 127.0.0.1");
  launcher.WinMode(0);  // SW_HIDE
  launcher.ExecProg();
  ASSERT_FALSE(launcher.EPError());
  EXPECT_TRUE(launcher.IsRunning());
  bool ended = false;
  for (int i = 0; i < 1000 && !ended; ++i) ended = !launcher.IsRunning();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(launcher.EPError());
}

TEST(Win32Shell, EnvironmentVariables) {
  const auto shell = NativeShell();
  EXPECT_FALSE(shell->Environment("windir").empty());
  {
    test::ScopedEnv variable("CORVANTA_TEST_VARIABLE", "C:\\x y");
    EXPECT_EQ(shell->Environment("CORVANTA_TEST_VARIABLE"), "C:\\x y");
  }
  // Gone again once the test's setting ends, as it never was set.
  EXPECT_EQ(shell->Environment("CORVANTA_TEST_VARIABLE"), "");
  EXPECT_EQ(shell->Environment("CORVANTA_NOT_SET_ANYWHERE"), "");
}

}  // namespace
}  // namespace corvanta::platform
