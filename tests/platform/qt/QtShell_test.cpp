// Opening the maker's page and documents on Linux through the desktop, and starting programs
// without a shell: what reaches the desktop, and a refusal reported as 32 or below.
#include "platform/qt/QtShell.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "launcher/clsExecProg.h"
#include "launcher/modHlpINetSubs.h"
#include "platform/qt/QtTestSupport.h"
#include "support/RowName.h"
#include "support/TempDir.h"

namespace corvanta::test::qt {

// Stands in for the desktop's programs: every address of its schemes the desktop is asked to
// open comes here instead.
class CaughtUrls final : public QObject {
  Q_OBJECT

 public:
  explicit CaughtUrls(std::vector<QString> schemes) : Schemes_(std::move(schemes)) {
    for (const QString& scheme : Schemes_) {
      QDesktopServices::setUrlHandler(scheme, this, "Catch");
    }
  }
  ~CaughtUrls() override {
    for (const QString& scheme : Schemes_) QDesktopServices::unsetUrlHandler(scheme);
  }

  std::vector<QUrl> Urls;

 public slots:
  void Catch(const QUrl& url) { Urls.push_back(url); }

 private:
  std::vector<QString> Schemes_;
};

namespace {

namespace fs = std::filesystem;
using platform::ShellRequest;
using platform::ShellResult;
using platform::qt::QtShell;

struct OpenCase {
  const char* Name;
  std::string File;  // "<dir>" stands for the test's folder
  std::string Directory;
  bool Accepted;
  std::optional<std::string> Opened;  // the address the desktop was asked to open
  friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.Name; }
};

std::string InDir(std::string text, const TempDir& dir) {
  const std::string folder = dir.Native().string();
  for (std::size_t at = text.find("<dir>"); at != std::string::npos; at = text.find("<dir>")) {
    text.replace(at, 5, folder);
  }
  return text;
}

const OpenCase kOpenCases[] = {
    {"AWebAddressAsItIs", "https://maker.example/corvanta?lang=de&x=%20", "", true,
     "https://maker.example/corvanta?lang=de&x=%20"},
    {"AnAddressOfAnotherScheme", "mailto:maker@example.org", "", true, "mailto:maker@example.org"},
    {"AnExistingDocumentAsAFileAddress", "<dir>/read me.txt", "", true,
     "file://<dir>/read%20me.txt"},
    {"ARelativeDocumentInTheWorkingFolder", "read me.txt", "<dir>", true,
     "file://<dir>/read%20me.txt"},
    {"AMissingDocumentIsNeverOpened", "<dir>/missing.txt", "", false, std::nullopt},
    {"NoDocumentAtAll", "", "<dir>", false, std::nullopt},
    {"AnAddressThatIsNoAddress", "https://exa mple.org/", "", false, std::nullopt},
};

class Opening : public ::testing::TestWithParam<OpenCase> {};

TEST_P(Opening, GoesToTheDesktopOrIsRefused) {
  const OpenCase& c = GetParam();
  TempDir dir;
  dir.WriteFile("read me.txt", std::string("hello"));
  CaughtUrls desktop({QStringLiteral("https"), QStringLiteral("mailto"), QStringLiteral("file")});
  QtShell shell;
  ShellRequest request;
  request.File = InDir(c.File, dir);
  request.Directory = InDir(c.Directory, dir);
  const ShellResult result = shell.Execute(request);

  EXPECT_EQ(result.InstApp > 32, c.Accepted) << result.InstApp;
  EXPECT_GE(result.InstApp, 0);
  EXPECT_EQ(result.Process, nullptr);
  if (c.Opened) {
    ASSERT_EQ(desktop.Urls.size(), 1u);
    EXPECT_EQ(desktop.Urls[0].toString(QUrl::FullyEncoded).toStdString(), InDir(*c.Opened, dir));
  } else {
    EXPECT_TRUE(desktop.Urls.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(QtShell, Opening, ::testing::ValuesIn(kOpenCases), RowName());

// The credit line's way: the launcher reads the shell's answer, and a page the desktop cannot
// open is reported once. The offscreen platform has no desktop to open pages with.
TEST(QtShell, ThePageTheDesktopCannotOpenIsReportedOnce) {
  QtShell shell;
  std::vector<std::string> reports;
  const auto report = [&](const std::string& text, const std::string&) { reports.push_back(text); };
  {
    CaughtUrls desktop({QStringLiteral("https")});
    launcher::OpenURL(shell, "https://maker.example/corvanta", report);
    EXPECT_EQ(desktop.Urls.size(), 1u);
    EXPECT_TRUE(reports.empty());
  }
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    GTEST_SKIP() << "a real desktop would open the page";
  }
  launcher::OpenURL(shell, "https://maker.example/corvanta", report);
  EXPECT_EQ(reports, std::vector<std::string>{"Client konnte nicht gestartet werden..."});
}

// Waits up to five seconds for a file that a started program makes.
bool Appears(const fs::path& file) {
  for (int i = 0; i < 500 && !fs::exists(file); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fs::exists(file);
}

TEST(QtShell, AProgramStartsInItsFolderWithItsParametersAndNoShell) {
  TempDir dir;
  QtShell shell;
  ShellRequest request;
  request.File = "touch";
  // A shell would split the quoted name and run a second command.
  request.Parameters = R"("a b" ;touch c)";
  request.Directory = dir.Native().string();
  const ShellResult result = shell.Execute(request);
  EXPECT_GT(result.InstApp, 32);
  EXPECT_EQ(result.Process, nullptr);  // started on its own: nothing to wait on
  EXPECT_TRUE(Appears(dir.Native("c")));
  EXPECT_TRUE(fs::exists(dir.Native("a b")));
  EXPECT_TRUE(fs::exists(dir.Native(";touch")));
  EXPECT_FALSE(fs::exists(dir.Native("a")));
}

TEST(QtShell, AProgramThatCannotStartIsRefused) {
  TempDir dir;
  QtShell shell;
  struct Case {
    std::string File, Directory;
  };
  for (const Case& c : std::vector<Case>{{"corvanta-no-such-program", ""},
                                         {dir.Join("missing.sh"), ""},
                                         {"", ""},
                                         {"touch", dir.Native("no folder").string()}}) {
    SCOPED_TRACE(c.File + " in " + c.Directory);
    ShellRequest request;
    request.File = c.File;
    request.Parameters = "x";
    request.Directory = c.Directory;
    const ShellResult result = shell.Execute(request);
    EXPECT_LE(result.InstApp, 32);
    EXPECT_GE(result.InstApp, 0);
    EXPECT_EQ(result.Process, nullptr);
  }
  EXPECT_FALSE(fs::exists(dir.Native("no folder")));

  // The launcher reads that as an error, and as nothing running.
  launcher::clsExecProg launcher(shell);
  launcher.ProgName("corvanta-no-such-program");
  launcher.ExecProg();
  EXPECT_TRUE(launcher.EPError());
  EXPECT_FALSE(launcher.IsRunning());
}

TEST(QtShell, EnvironmentVariables) {
  QtShell shell;
  {
    ScopedEnv variable("CORVANTA_TEST_VARIABLE", "C:\\x y");
    EXPECT_EQ(shell.Environment("CORVANTA_TEST_VARIABLE"), "C:\\x y");
  }
  // Gone again once the test's setting ends, as it never was set.
  EXPECT_EQ(shell.Environment("CORVANTA_TEST_VARIABLE"), "");
  EXPECT_EQ(shell.Environment("CORVANTA_NOT_SET_ANYWHERE"), "");
}

}  // namespace
}  // namespace corvanta::test::qt

#include "QtShell_test.moc"
