// The environment of a Wine prefix, read from its registry, for texts stored as REG_EXPAND_SZ;
// and the installation folder read through it as start-up reads it, in every kind Wine writes.
#include "platform/posix/WineEnvironment.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/posix/WineRegistry.h"
#include "setup/modRegSubs.h"
#include "support/RowName.h"

namespace corvanta::platform::posix {
namespace {

constexpr const char* kSystemVariables =
    "[System\\\\CurrentControlSet\\\\Control\\\\Session Manager\\\\Environment] 1\n";
constexpr const char* kUserVariables = "[Environment] 1\n";
// What Wine keeps for the 32-bit view in a 64-bit prefix.
constexpr const char* kWow64 = "[Software\\\\Wow6432Node\\\\Classes] 1\n";

// A registry file around `body`, of a 64-bit prefix where it has a 32-bit view.
std::string Hive(const std::string& body) {
  const bool win64 = body.find("Wow6432Node") != std::string::npos;
  return std::string("WINE REGISTRY Version 2\n\n#arch=") + (win64 ? "win64" : "win32") + "\n\n" +
         body;
}

struct EnvironmentCase {
  const char* Name;
  std::string System;  // system.reg below its header
  std::string User;    // user.reg below its header
  const char* Text;
  const char* Expanded;
  friend void PrintTo(const EnvironmentCase& c, std::ostream* os) { *os << c.Name; }
};

const EnvironmentCase kEnvironmentCases[] = {
    {"SystemDriveIsCWhereThePrefixSaysNothing", "", "", "%SystemDrive%\\Games", "C:\\Games"},
    {"ProgramFilesOfA32BitPrefix", "", "", "%ProgramFiles%\\ANNO 1503",
     "C:\\Program Files\\ANNO 1503"},
    {"ProgramFilesOfA64BitPrefixIsThe32BitGames", kWow64, "", "%ProgramFiles%\\ANNO 1503",
     "C:\\Program Files (x86)\\ANNO 1503"},
    {"SystemVariable", std::string(kSystemVariables) + "\"SystemDrive\"=\"E:\"\n", "",
     "%SystemDrive%\\Games", "E:\\Games"},
    {"UserVariableBeforeTheSystems", std::string(kSystemVariables) + "\"GAMES\"=\"E:\\\\S\"\n",
     std::string(kUserVariables) + "\"GAMES\"=\"F:\\\\U\"\n", "%GAMES%", "F:\\U"},
    {"ProgramFilesOfTheSystemBeforeTheDefault",
     std::string(kWow64) + kSystemVariables + "\"ProgramFiles\"=\"P:\\\\Apps\"\n", "",
     "%ProgramFiles%", "P:\\Apps"},
    {"NamesWithoutRegardToCase", std::string(kSystemVariables) + "\"Games\"=\"E:\\\\S\"\n", "",
     "%gAMES%\\%systemdrive%", "E:\\S\\C:"},
    // Wine keeps windir as %SystemRoot%, which is no variable of the registry's.
    {"StoredExpandableVariableIsExpandedOnce",
     std::string(kSystemVariables) +
         "\"GAMES\"=str(2):\"%SystemDrive%\\\\Games\"\n\"windir\"=str(2):\"%SystemRoot%\"\n"
         "\"LOOP\"=str(2):\"<%LOOP%>\"\n",
     "", "%GAMES%|%windir%|%LOOP%", "C:\\Games|%SystemRoot%|<<%LOOP%>>"},
    {"VariableThatIsNoTextIsNone", std::string(kSystemVariables) + "\"GAMES\"=dword:00000001\n", "",
     "%GAMES%", "%GAMES%"},
    {"VariableEndsAtItsFirstNul", std::string(kSystemVariables) + "\"GAMES\"=\"E:\\0junk\"\n", "",
     "%GAMES%\\x", "E:\\x"},
    {"UnknownNameStays", "", "", "%NoSuchName%\\Games", "%NoSuchName%\\Games"},
};

class WineVariables : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(WineVariables, ComeFromThePrefixsRegistryElseWindowsDefaults) {
  const EnvironmentCase& c = GetParam();
  WineRegistry registry(ParseWineRegistry(Hive(c.System)), ParseWineRegistry(Hive(c.User)));
  WineEnvironment environment(registry);
  EXPECT_EQ(environment.Expand(c.Text), c.Expanded);
}

INSTANTIATE_TEST_SUITE_P(WineEnvironment, WineVariables, ::testing::ValuesIn(kEnvironmentCases),
                         test::RowName());

struct KindCase {
  const char* Name;
  const char* Line;  // the GAMEPATH line as Wine writes it
  bool Read;
  const char* Folder;
  const char* ValueReaderGives;  // what the version line would show for such a value
  friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.Name; }
};

const KindCase kKindCases[] = {
    {"Text", "\"GAMEPATH\"=\"C:\\\\Games\\\\ANNO 1503\"", true, "C:\\Games\\ANNO 1503",
     "C:\\Games\\ANNO 1503"},
    {"ExpandableText", "\"GAMEPATH\"=str(2):\"%SystemDrive%\\\\Games\\\\ANNO 1503\"", true,
     "C:\\Games\\ANNO 1503", "1"},
    {"ExpandableTextAsBytes",
     "\"GAMEPATH\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,44,00,72,00,69,00,76,00,65,"
     "00,25,00,5c,00,47,00,00,00",
     true, "C:\\G", "1"},
    {"MultiText", "\"GAMEPATH\"=str(7):\"C:\\\\Games\\0\"", false, "", "1"},
    {"RawBytes", "\"GAMEPATH\"=hex:43,3a,5c,00", false, "", "1"},
    {"Number", "\"GAMEPATH\"=dword:000005df", false, "", "0"},
};

class WineFolderKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(WineFolderKinds, OnlyTextsAreFoldersAndExpandableOnesAreExpanded) {
  const KindCase& c = GetParam();
  WineRegistry registry(
      ParseWineRegistry(Hive(std::string(kWow64) +
                             "[Software\\\\Wow6432Node\\\\Max-Design\\\\ANNO1503] 1\n" + c.Line +
                             "\n")),
      {});
  WineEnvironment environment(registry);
  std::string folder;
  int reports = 0;
  EXPECT_EQ(setup::ReadFolderValue(registry, environment, RegRoot::LocalMachine,
                                   "Software\\Max-Design\\ANNO1503", "GAMEPATH", folder,
                                   [&](const std::string&) { ++reports; }),
            c.Read);
  EXPECT_EQ(folder, c.Folder);
  EXPECT_EQ(reports, 0);
  // The value reader gives what it always gave.
  std::string value;
  EXPECT_TRUE(setup::ReadRegValue(registry, RegRoot::LocalMachine, "Software\\Max-Design\\ANNO1503",
                                  "GAMEPATH", setup::kRequestText, value, nullptr));
  EXPECT_EQ(value, c.ValueReaderGives);
}

INSTANTIATE_TEST_SUITE_P(WineEnvironment, WineFolderKinds, ::testing::ValuesIn(kKindCases),
                         test::RowName());

}  // namespace
}  // namespace corvanta::platform::posix
