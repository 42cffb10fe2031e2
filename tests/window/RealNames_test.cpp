// Names as the file system gives them: the lists show them readably, but every path is built
// from the name itself, so two folders that look alike on screen stay two folders.
#include <algorithm>
#include <string>
#include <vector>

#include "support/WindowFixture.h"

namespace corvanta::test {
namespace {

using platform::RegRoot;
using window::ControlId;

// A Latin-1 "Jürgen", which is not UTF-8, and the name its folder shows as: the ü as U+FFFD.
const std::string kLatin1 = "J\xFCrgen";
const std::string kShown = "J\xEF\xBF\xBDrgen";

TEST_F(WindowTest, AProfileNameThatIsNotUtf8ShowsReadablyAndKeepsItsOwnSavegames) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names are UTF-16: none of them is not UTF-8";
#endif
  // Each folder's savegame has a file name of the folder's own kind.
  AddProfile(kLatin1);
  AddSaveGame(kLatin1, "Sp\xE4t.sav", SaveGameBytes("Latin-1", 11, 12));
  AddProfile(kShown);
  AddSaveGame(kShown, "Sp\xC3\xA4t.sav", SaveGameBytes("UTF-8", 21, 22));
  // The game's current player is the one really named with U+FFFD.
  SetRegistryText(RegRoot::CurrentUser, "AKTPLAYER", kShown);
  const Snapshot before = TakeSnapshot();
  ASSERT_TRUE(Start());

  EXPECT_EQ(View.Lists[ControlId::lstProfiles], (std::vector<std::string>{kShown, kShown}));
  EXPECT_EQ(View.Lists[ControlId::lstGames], std::vector<std::string>{"UTF-8"});
  EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: 21)");

  struct Profile {
    std::string Folder, File, ShownFile, Game;
    std::int16_t Soldiers;
  };
  // The Latin-1 file name shows its ä as U+FFFD too.
  const std::vector<Profile> profiles = {
      {kLatin1, "Sp\xE4t.sav", "Sp\xEF\xBF\xBDt.sav", "Latin-1", 12},
      {kShown, "Sp\xC3\xA4t.sav", "Sp\xC3\xA4t.sav", "UTF-8", 22}};
  Snapshot expected = before;
  std::vector<std::string> games;  // shown by the two rows of the profile list
  for (int index = 0; index < 2; ++index) {
    Click(ControlId::lstProfiles, index);
    ASSERT_EQ(View.Lists[ControlId::lstGames].size(), 1u);
    const std::string game = View.Lists[ControlId::lstGames][0];
    games.push_back(game);
    const auto profile = std::find_if(profiles.begin(), profiles.end(),
                                      [&](const Profile& p) { return p.Game == game; });
    ASSERT_NE(profile, profiles.end()) << game;
    SCOPED_TRACE(game);
    EXPECT_EQ(Text(ControlId::lblGameInfo).rfind(game + ", " + profile->ShownFile + "\r\n", 0), 0u)
        << Text(ControlId::lblGameInfo);
    EXPECT_EQ(Text(ControlId::txtNumSoldiers), std::to_string(profile->Soldiers));

    Type(std::to_string(100 + index), std::nullopt);
    Form->btnSave_Click();
    ASSERT_EQ(View.Boxes.size(), static_cast<std::size_t>(index + 1));
    EXPECT_EQ(View.Boxes.back().Icon, window::MessageIcon::Information);
    expected["Game/SaveGame/" + profile->Folder + "/" + profile->File] =
        SaveGameBytes(game, static_cast<std::int16_t>(100 + index), profile->Soldiers);
    ExpectFiles(expected);
  }
  std::sort(games.begin(), games.end());
  EXPECT_EQ(games, (std::vector<std::string>{"Latin-1", "UTF-8"}));
}

}  // namespace
}  // namespace corvanta::test
