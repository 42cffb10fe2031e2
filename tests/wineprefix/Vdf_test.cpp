// Steam's list of library folders in both of its forms, as Steam writes it and as players edit
// it, and damaged copies of it.
#include "wineprefix/Vdf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/RowName.h"

namespace corvanta::wineprefix {
namespace {

// Each row pairs a text with the folders SteamLibraryFolders must return for it. The suite at the
// end feeds the rows one by one to a single parameterized test, so a new case needs only a new
// row. Damaged texts are rows like the others: what is expected of them is a shorter or empty
// list.
struct VdfRow {
  const char* Name;
  std::string Text;
  std::vector<std::string> Want;
  // GoogleTest finds this by argument-dependent lookup. Without it a failing row would be shown as
  // the raw bytes of the struct.
  friend void PrintTo(const VdfRow& row, std::ostream* os) { *os << row.Name; }
};

class LibraryFolders : public ::testing::TestWithParam<VdfRow> {};

TEST_P(LibraryFolders, AreReadInFileOrder) {
  // Compares whole vectors, so a missing, extra or reordered folder fails the row.
  EXPECT_EQ(SteamLibraryFolders(GetParam().Text), GetParam().Want);
}

INSTANTIATE_TEST_SUITE_P(
    Vdf, LibraryFolders,
    ::testing::Values(
        VdfRow{"BlocksWithPaths",
               "\"libraryfolders\"\n{\n\t\"contentstatsid\"\t\t\"-31\"\n\t\"0\"\n\t{\n"
               "\t\t\"path\"\t\t\"/home/u/.local/share/Steam\"\n\t\t\"label\"\t\t\"\"\n"
               "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1106434556\"\n\t\t}\n\t}\n"
               "\t\"1\"\n\t{\n\t\t\"label\"\t\t\"path\"\n\t\t\"path\"\t\t\"/mnt/games/Steam\"\n"
               "\t}\n}\n",
               {"/home/u/.local/share/Steam", "/mnt/games/Steam"}},
        VdfRow{"OlderFormWithNumberedValues",
               "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n"
               "\t\"ContentStatsID\"\t\t\"-31\"\n\t\"1\"\t\t\"/mnt/games/Steam\"\n"
               "\t\"2\"\t\t\"/media/big/SteamLibrary\"\n}\n",
               {"/mnt/games/Steam", "/media/big/SteamLibrary"}},
        VdfRow{"NamesInAnyCase", "\"LIBRARYFOLDERS\" { \"1\" { \"Path\" \"/a\" } }", {"/a"}},
        VdfRow{"Escapes",
               R"("libraryfolders" { "1" { "path" "/games/a \"quoted\" b\\c\q\tend" } })",
               {"/games/a \"quoted\" b\\c\\q\tend"}},
        VdfRow{"Comments",
               "// made by hand\n\"libraryfolders\" // the list\n{\n"
               "\t// \"0\" \"/commented/out\"\n\t\"1\" \"/mnt//double\" // the big disk\n}\n",
               {"/mnt//double"}},
        VdfRow{"BareTokensAndBracesInQuotes",
               "libraryfolders {\n 1 /mnt/bare\n 2 { path \"/mnt/{braces}\" }\n}",
               {"/mnt/bare", "/mnt/{braces}"}},
        VdfRow{
            "ConditionalsAreReadPast",
            "\"libraryfolders\" { \"1\" \"/linux\" [$LINUX] \"2\" { \"path\" \"/b\" } [$WIN32] }",
            {"/linux", "/b"}},
        VdfRow{
            "OnlyNumberedEntriesWithAPath",
            "\"libraryfolders\" { \"x1\" \"/not\" \"1\" { \"label\" \"x\" } \"2\" { \"path\" { } }"
            " \"3\" \"\" \"4\" { \"path\" \"/yes\" } }",
            {"/yes"}},
        VdfRow{"OtherRootsAreNotTheList",
               "\"config\" { \"1\" \"/not\" } \"libraryfolders\" \"/not-a-block\"",
               {}},
        VdfRow{
            "CutOffKeepsWhatCameBefore",
            "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/a\"\n\t}\n\t\"2\"\n\t{\n"
            "\t\t\"path\"\t\t\"/mnt/b",
            {"/mnt/a"}},
        VdfRow{"AStrayBraceEndsTheFile",
               "\"libraryfolders\" { \"1\" \"/a\" } } \"libraryfolders\" { \"2\" \"/b\" }",
               {"/a"}},
        VdfRow{"AKeyWithoutAValueEndsTheFile",
               "\"libraryfolders\" { \"1\" \"/a\" \"2\" } \"libraryfolders\" { \"3\" \"/b\" }",
               {"/a"}},
        VdfRow{"DeepNestingStops",
               "\"libraryfolders\" { \"1\" \"/a\" \"x\" " + std::string(100000, '{'),
               {"/a"}},
        VdfRow{"Empty", "", {}}),
    test::RowName());

}  // namespace
}  // namespace corvanta::wineprefix
