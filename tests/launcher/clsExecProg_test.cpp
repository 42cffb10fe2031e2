// The launcher over a recording shell: what it asks the shell, how it reads the answer, and
// the process handle it owns.
#include "launcher/clsExecProg.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "launcher/modHlpINetSubs.h"
#include "support/MemoryServices.h"

namespace corvanta::launcher {
namespace {

using Wait = platform::IProcess::WaitResult;

struct CodeCase {
  std::intptr_t InstApp;
  bool Error;
};

TEST(ClsExecProg, ResultCodesOf32AndBelowAreFailures) {
  const std::vector<CodeCase> cases = {{33, false},
                                       {42, false},
                                       {0x7FFFFFFF, false},
                                       {32, true},
                                       {2, true},
                                       {0, true},
                                       {-1, true},
                                       {static_cast<std::intptr_t>(0x80000000u), true},
                                       {static_cast<std::intptr_t>(0xFFFFFFF0u), true}};
  for (const CodeCase& c : cases) {
    test::RecordingShell shell;
    shell.InstApp = c.InstApp;
    clsExecProg launcher(shell);
    launcher.ProgParas("https://example.org/");
    launcher.ExecProg();
    EXPECT_EQ(launcher.EPError(), c.Error) << c.InstApp;
  }
}

TEST(ClsExecProg, DocumentOrProgramRequest) {
  test::RecordingShell shell;
  shell.Env["windir"] = "C:\\windows";
  clsExecProg launcher(shell);

  // Initially: the Windows folder, maximized, and ProgParas is the document.
  launcher.ProgParas("C:\\Games\\readme.txt");
  launcher.ExecProg();
  // A program with its parameters, in a folder of its own, shown normally.
  launcher.ProgName("C:\\Games\\ANNO1503\\1503.exe");
  launcher.ProgParas("-window \"a b\"");
  launcher.WorkDir("C:\\Games\\ANNO1503");
  launcher.WinMode(SW_SHOWNORMAL_);
  launcher.ExecProg();

  ASSERT_EQ(shell.Requests.size(), 2u);
  const platform::ShellRequest& document = shell.Requests[0];
  EXPECT_EQ(document.File, "C:\\Games\\readme.txt");
  EXPECT_FALSE(document.Parameters.has_value());
  EXPECT_EQ(document.Directory, "C:\\windows");
  EXPECT_EQ(document.Show, SW_SHOWMAXIMIZED_);
  const platform::ShellRequest& program = shell.Requests[1];
  EXPECT_EQ(program.File, "C:\\Games\\ANNO1503\\1503.exe");
  EXPECT_EQ(program.Parameters, "-window \"a b\"");
  EXPECT_EQ(program.Directory, "C:\\Games\\ANNO1503");
  EXPECT_EQ(program.Show, SW_SHOWNORMAL_);
}

TEST(ClsExecProg, WithoutWindirTheWorkingFolderIsEmpty) {
  test::RecordingShell shell;
  clsExecProg launcher(shell);
  launcher.ExecProg();
  ASSERT_EQ(shell.Requests.size(), 1u);
  EXPECT_EQ(shell.Requests[0].Directory, "");
}

TEST(ClsExecProg, IsRunningFollowsTheWait) {
  test::RecordingShell shell;
  clsExecProg launcher(shell);
  launcher.ProgName("tool.exe");
  launcher.ExecProg();
  ASSERT_FALSE(launcher.EPError());

  shell.ProcessState = Wait::Timeout;
  EXPECT_TRUE(launcher.IsRunning());
  EXPECT_FALSE(launcher.EPError());
  shell.ProcessState = Wait::Ended;
  EXPECT_FALSE(launcher.IsRunning());
  EXPECT_FALSE(launcher.EPError());
  shell.ProcessState = Wait::Failed;
  EXPECT_FALSE(launcher.IsRunning());
  EXPECT_TRUE(launcher.EPError());
}

TEST(ClsExecProg, NoProcessIsNotRunningAndAnError) {
  for (bool executed : {false, true}) {
    test::RecordingShell shell;
    shell.StartProcess = false;  // the shell handed the address to a program already running
    clsExecProg launcher(shell);
    if (executed) {
      launcher.ExecProg();
      EXPECT_FALSE(launcher.EPError());
    }
    EXPECT_FALSE(launcher.IsRunning());
    EXPECT_TRUE(launcher.EPError());
  }
}

TEST(ClsExecProg, OwnsOneProcessHandleAtATime) {
  test::RecordingShell shell;
  {
    clsExecProg launcher(shell);
    launcher.ExecProg();
    EXPECT_EQ(*shell.LiveProcesses, 1);
    launcher.ExecProg();  // the first handle is released when the second replaces it
    EXPECT_EQ(*shell.LiveProcesses, 1);
    shell.StartProcess = false;
    launcher.ExecProg();
    EXPECT_EQ(*shell.LiveProcesses, 0);
    shell.StartProcess = true;
    launcher.ExecProg();
  }
  EXPECT_EQ(*shell.LiveProcesses, 0);
}

struct Report {
  std::string Text;
  std::string Title;
};

TEST(OpenURL, OpensTheAddressAsADocumentShownNormally) {
  test::RecordingShell shell;
  shell.Env["windir"] = "C:\\windows";
  std::vector<Report> reports;
  OpenURL(shell, "https://corvanta.example.org/",
          [&](const std::string& text, const std::string& title) {
            reports.push_back({text, title});
          });
  EXPECT_TRUE(reports.empty());
  ASSERT_EQ(shell.Requests.size(), 1u);
  EXPECT_EQ(shell.Requests[0].File, "https://corvanta.example.org/");
  EXPECT_FALSE(shell.Requests[0].Parameters.has_value());
  EXPECT_EQ(shell.Requests[0].Directory, "C:\\windows");
  EXPECT_EQ(shell.Requests[0].Show, SW_SHOWNORMAL_);
  EXPECT_EQ(*shell.LiveProcesses, 0);  // nothing is left behind
}

TEST(OpenURL, AFailureIsReportedOnceInGerman) {
  for (std::intptr_t code : {31, 32, 2}) {
    test::RecordingShell shell;
    shell.InstApp = code;
    std::vector<Report> reports;
    OpenURL(shell, "https://corvanta.example.org/",
            [&](const std::string& text, const std::string& title) {
              reports.push_back({text, title});
            });
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text, "Client konnte nicht gestartet werden...");
    EXPECT_EQ(reports[0].Title, "!!! Problem !!!");
    EXPECT_EQ(*shell.LiveProcesses, 0);
  }
}

}  // namespace
}  // namespace corvanta::launcher
