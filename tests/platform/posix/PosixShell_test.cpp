// Opening documents and starting programs on Linux: never through a command interpreter, and
// a refusal always reported as a code of 32 or below.
#include "platform/posix/PosixShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace corvanta::platform::posix {
namespace {

namespace fs = std::filesystem;

struct SplitCase {
  std::string Parameters;
  std::vector<std::string> Arguments;
  friend void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.Parameters; }
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, ParametersIntoArguments) {
  EXPECT_EQ(SplitParameters(GetParam().Parameters), GetParam().Arguments);
}

INSTANTIATE_TEST_SUITE_P(
    PosixShell, Split,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"  \t ", {}},
                      SplitCase{"a  b\tc", {"a", "b", "c"}}, SplitCase{R"("a b" c)", {"a b", "c"}},
                      SplitCase{R"(x"a b"y)", {"xa by"}}, SplitCase{R"("" x)", {"", "x"}},
                      SplitCase{R"("say ""hi""")", {R"(say "hi")"}},
                      SplitCase{R"(C:\Games\ANNO1503\ "D:\a b\")",
                                {R"(C:\Games\ANNO1503\)", R"(D:\a b\)"}},
                      SplitCase{R"("open end)", {"open end"}},
                      SplitCase{"$(rm -rf x); `y` | z", {"$(rm", "-rf", "x);", "`y`", "|", "z"}}));

TEST(PosixShell, AddressesAndPaths) {
  for (const char* address : {"https://example.org/", "mailto:a@b.c", "file:///tmp", "x-y.z+1:q"}) {
    EXPECT_TRUE(IsAddress(address)) << address;
  }
  for (const char* path : {"C:\\Games", "c:", "/tmp/a:b", "readme.txt", "", ":x", "1a:b"}) {
    EXPECT_FALSE(IsAddress(path)) << path;
  }
}

bool WaitUntilEnded(IProcess& process) {
  for (int i = 0; i < 500; ++i) {
    if (process.Wait(10) == IProcess::WaitResult::Ended) return true;
  }
  return false;
}

// A stand-in for xdg-open, first on PATH: writes its arguments one a line into the file
// $OPENER_RECORD, waits $OPENER_SLEEP seconds and exits with $OPENER_EXIT.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir.WriteFile("bin\\xdg-open",
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$OPENER_RECORD\"\n"
                  "sleep \"${OPENER_SLEEP:-0}\"\nexit \"${OPENER_EXIT:-0}\"\n");
    fs::permissions(Dir.Native("bin\\xdg-open"), fs::perms::owner_all);
    Dir.MakeFolder("work");
  }

  // The opener's arguments, or nothing when it did not run.
  std::optional<std::vector<std::string>> Recorded() const {
    if (!fs::exists(Dir.Native("record"))) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    for (std::uint8_t c : Dir.ReadFile("record")) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += static_cast<char>(c);
      }
    }
    return lines;
  }

  ShellResult Open(const std::string& document) {
    ShellRequest request;
    request.File = document;
    request.Directory = Dir.Join("work");
    ShellResult result = Shell.Execute(request);
    if (result.Process) {
      EXPECT_TRUE(WaitUntilEnded(*result.Process));
    }
    return result;
  }

  test::TempDir Dir;
  PosixShell Shell;
  test::ScopedEnv Path_{"PATH", Dir.Native("bin").string() + ":" + std::getenv("PATH")};
  test::ScopedEnv Record_{"OPENER_RECORD", Dir.Native("record").string()};
};

TEST_F(OpenerTest, HandsTheAddressOverAsOneArgumentThatNoShellReads) {
  const std::string address = "https://example.org/?a=1&b=$(touch pwned);touch pwned2 'x\"";
  const ShellResult result = Open(address);
  EXPECT_GT(result.InstApp, 32);
  EXPECT_EQ(Recorded(), std::vector<std::string>{address});
  EXPECT_FALSE(fs::exists(Dir.Native("work\\pwned")));
  EXPECT_FALSE(fs::exists(Dir.Native("work\\pwned2")));
}

TEST_F(OpenerTest, OpensALocalDocumentByItsNativePath) {
  Dir.WriteFile("work\\Read Me.txt", std::string("x"));
  EXPECT_GT(Open(Dir.Join("WORK\\read me.TXT")).InstApp, 32);
  EXPECT_EQ(Recorded(), std::vector<std::string>{Dir.Native("work\\Read Me.txt").string()});
  // Relative to the working folder.
  EXPECT_GT(Open("read me.txt").InstApp, 32);
  EXPECT_EQ(Recorded(), std::vector<std::string>{Dir.Native("work\\Read Me.txt").string()});
}

TEST_F(OpenerTest, AMissingDocumentIsNotFoundWithoutAskingTheOpener) {
  EXPECT_EQ(Open(Dir.Join("nothing.txt")).InstApp, 2);
  EXPECT_EQ(Open("").InstApp, 2);
  EXPECT_EQ(Recorded(), std::nullopt);
}

struct RefusalCase {
  const char* ExitCode;
  std::intptr_t InstApp;
};

TEST_F(OpenerTest, AnOpenerThatGivesUpIsARefusal) {
  for (const RefusalCase& c :
       {RefusalCase{"3", 31}, RefusalCase{"4", 31}, RefusalCase{"2", 2}, RefusalCase{"1", 31}}) {
    test::ScopedEnv exit("OPENER_EXIT", c.ExitCode);
    const ShellResult result = Open("https://example.org/");
    EXPECT_EQ(result.InstApp, c.InstApp) << "exit " << c.ExitCode;
    EXPECT_EQ(result.Process, nullptr);
  }
}

TEST_F(OpenerTest, NoOpenerIsARefusal) {
  test::ScopedEnv path("PATH", Dir.Native("work").string());
  const ShellResult result = Open("https://example.org/");
  EXPECT_LE(result.InstApp, 32);
  EXPECT_EQ(result.Process, nullptr);
}

// An opener that stays (a browser started in the foreground) does not hold the caller up
// beyond the verdict time: the request counts as accepted and its process is handed back.
TEST_F(OpenerTest, AnOpenerThatStaysIsAccepted) {
  test::ScopedEnv sleep("OPENER_SLEEP", "1.5");
  ShellRequest request;
  request.File = "https://example.org/";
  const ShellResult result = Shell.Execute(request);
  EXPECT_GT(result.InstApp, 32);
  ASSERT_NE(result.Process, nullptr);
  EXPECT_EQ(result.Process->Wait(0), IProcess::WaitResult::Timeout);
  EXPECT_TRUE(WaitUntilEnded(*result.Process));
}

TEST(PosixShell, StartsAProgramWithSeparateArgumentsInTheWorkingFolder) {
  test::TempDir dir;
  PosixShell shell;
  ShellRequest request;
  request.File = "touch";
  request.Parameters = R"("a b" c "x; touch injected" $(touch injected2))";
  request.Directory = dir.Path();
  ShellResult result = shell.Execute(request);
  ASSERT_GT(result.InstApp, 32);
  ASSERT_NE(result.Process, nullptr);
  ASSERT_TRUE(WaitUntilEnded(*result.Process));
  for (const char* made : {"a b", "c", "x; touch injected", "$(touch", "injected2)"}) {
    EXPECT_TRUE(fs::exists(dir.Native(made))) << made;
  }
  EXPECT_FALSE(fs::exists(dir.Native("injected")));
  EXPECT_FALSE(fs::exists(dir.Native("injected2")));
}

TEST(PosixShell, AProgramByItsWindowsPath) {
  test::TempDir dir;
  dir.WriteFile("Tools\\mark", "#!/bin/sh\ntouch \"$1\"\n");
  fs::permissions(dir.Native("Tools\\mark"), fs::perms::owner_all);
  PosixShell shell;
  ShellRequest request;
  request.File = dir.Join("TOOLS\\Mark");
  request.Parameters = "done";
  request.Directory = dir.Path();
  ShellResult result = shell.Execute(request);
  ASSERT_GT(result.InstApp, 32);
  ASSERT_NE(result.Process, nullptr);
  ASSERT_TRUE(WaitUntilEnded(*result.Process));
  EXPECT_TRUE(fs::exists(dir.Native("done")));
}

struct FailureCase {
  const char* What;
  std::string File;
  std::string Directory;
  std::intptr_t InstApp;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.What; }
};

class ProgramFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ProgramFailures, AreReportedAsShellCodes) {
  test::TempDir dir;
  dir.WriteFile("not-executable", std::string("x"));
  PosixShell shell;
  ShellRequest request;
  // "@" stands for a file of the test's folder.
  request.File = GetParam().File == "@" ? dir.Join("not-executable") : GetParam().File;
  request.Parameters = "";
  request.Directory = GetParam().Directory == "@" ? dir.Join("missing") : GetParam().Directory;
  const ShellResult result = shell.Execute(request);
  EXPECT_EQ(result.InstApp, GetParam().InstApp);
  EXPECT_EQ(result.Process, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    PosixShell, ProgramFailures,
    ::testing::Values(FailureCase{"no such program", "corvanta-no-such-program", "", 2},
                      FailureCase{"empty program name", "", "", 2},
                      FailureCase{"a file without execute permission", "@", "", 5},
                      FailureCase{"a missing working folder", "true", "@", 3}));

}  // namespace
}  // namespace corvanta::platform::posix
