// The command line against a game installed in a temporary folder: what each command line
// prints and exits with, that set and restore change exactly the limits and take them back,
// and that nothing is written where nothing is to be.
#include "cli/Commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "support/MemoryJournal.h"
#include "support/WindowFixture.h"

namespace corvanta::cli {
namespace {

using nlohmann::json;
using test::SaveGameBytes;

// What one run left behind. The code starts at -1, so a run that never set it is not taken for a
// success.
struct Ran {
  int Code = -1;
  std::string Out;
  std::string Err;
};

// Alice is the current player, and one of her savegames holds no record; Bob's two savegames
// share a display name.
class CommandTest : public test::WindowTest {
 protected:
  // File names and display names are ordered differently on purpose: by display name Alice's files
  // come as d, a, b, c. Several tests below count turns in that order. c.sav already has 200 ships
  // and 400 soldiers, the values one test sets, to give it a savegame that needs no change.
  void SetUp() override {
    RegisterGame();
    SetRegistryText(platform::RegRoot::CurrentUser, "AKTPLAYER", "Alice");
    AddProfile("Bob");
    AddProfile("Alice");
    AddSaveGame("Alice", "a.sav", SaveGameBytes("Campaign", 100, 200));
    AddSaveGame("Alice", "b.sav", SaveGameBytes("Island", 5, 6, 2100));
    AddSaveGame("Alice", "c.sav", SaveGameBytes("Lagoon", 200, 400));
    // The last argument leaves the limits record out, so any set over all of Alice's savegames has
    // one failure.
    AddSaveGame("Alice", "d.sav", SaveGameBytes("Bare", 0, 0, 1500, false));
    AddSaveGame("Bob", "e.sav", SaveGameBytes("Bobs game", 1, 2));
    AddSaveGame("Bob", "f.sav", SaveGameBytes("Bobs game", 3, 4));
  }

  // Runs a command line the way the program does, from parsing to exit code, but with the
  // fixture's stores and string streams in place of the real ones. Files, settings and journal
  // outlive the call, so a test can run set and then restore in two calls and the second sees what
  // the first noted.
  Ran Command(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    CommandServices services{.Files = Files,
                             .Registry = Registry,
                             .Settings = Settings,
                             .Environment = Environment,
                             .Journal = Journal,
                             .Out = out,
                             .Err = err,
                             .Interrupted = Interrupted,
                             .Progress = Progress,
                             .Now = Clock};
    Ran run;
    // The false selects the command line without the Wine options; that is why --prefix counts as
    // unknown in the refused cases.
    run.Code = RunCommand(ReadCommandLine(arguments, false), services);
    run.Out = out.str();
    run.Err = err.str();
    return run;
  }

  // The command's JSON document; fails the test when stdout holds anything else.
  json Json(const Ran& run) {
    // The last argument turns parse errors into a discarded value instead of an exception, so the
    // failure message can show what was printed.
    json document = json::parse(run.Out, nullptr, false);
    EXPECT_FALSE(document.is_discarded()) << run.Out;
    return document;
  }

  // The savegames' entries of a set or restore document, by file name.
  static std::map<std::string, json> ByFile(const json& document) {
    // Keyed by file name alone, so a document with the same file name in two profiles would keep
    // only the later one. The fixture's names are distinct across Alice and Bob.
    std::map<std::string, json> entries;
    for (const json& entry : document["savegames"]) {
      entries[entry["file"].get<std::string>()] = entry;
    }
    return entries;
  }

  // Which bytes differ between two versions of a file.
  static std::vector<std::size_t> Differences(const std::vector<std::uint8_t>& a,
                                              const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> at;
    EXPECT_EQ(a.size(), b.size());
    // The size check above does not end the test, so the loop stops at the shorter of the two to
    // stay within both.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      if (a[i] != b[i]) at.push_back(i);
    }
    return at;
  }

  test::MemoryJournal JournalFile;
  // Works on JournalFile and must be declared after it, so that it is built later and destroyed
  // earlier.
  journal::Journal Journal{JournalFile, ""};
  // Asked between savegames whether to stop. Empty unless a test sets it; tests also use it as a
  // hook that runs at a known point of the command.
  std::function<bool()> Interrupted;
  bool Progress = false;
};

// Each command line that must be refused before anything is read or written, with the one
// message that says why.
struct RefusedCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* Name;
  std::vector<std::string> Arguments;
  // Looked for inside stderr, so it may be just the telling part of the message.
  const char* Says;
};

class RefusedCommand : public CommandTest, public ::testing::WithParamInterface<RefusedCase> {};

// One check for every kind of mistake: exit code, message, empty stdout, and files and journal as
// they were. The empty stdout matters to scripts that read the output as data.
TEST_P(RefusedCommand, ExitsWithTwoAndWritesNothing) {
  const test::Snapshot before = TakeSnapshot();
  const Ran run = Command(GetParam().Arguments);
  EXPECT_EQ(run.Code, kUsage);
  EXPECT_NE(run.Err.find(GetParam().Says), std::string::npos) << run.Err;
  EXPECT_EQ(run.Out, "");
  ExpectFiles(before);
  EXPECT_EQ(JournalFile.Appends, 0);
}

// Cases that name no profile are judged against Alice, the current player, which is why "Atlantis"
// is reported as missing from her profile. The range cases take the nearest refused values, 1001
// and -1. The negative one is written with an equals sign, so that its value cannot be taken for
// an option. The last case also pins that --lang takes effect before the command word is checked,
// since its message is German.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommand,
    ::testing::Values(
        RefusedCase{"ShipsAboveRange",
                    {"set", "--ships", "1001", "--soldiers", "5", "--all"},
                    "Invalid number of ships (0..1000 allowed)!"},
        RefusedCase{"NegativeShips",
                    {"set", "--ships=-1", "--soldiers", "5", "--all"},
                    "Invalid number of ships (0..1000 allowed)!"},
        // The window's reading takes "abc" as 0; typed as an argument it must not set 0.
        RefusedCase{"SoldiersNoNumber",
                    {"set", "--ships", "5", "--soldiers", "abc", "--all"},
                    "Invalid number of soldiers (0..1000 allowed)!"},
        RefusedCase{"SoldiersBeyond32Bits",
                    {"set", "--ships", "5", "--soldiers", "99999999999", "--all"},
                    "Invalid number of soldiers (0..1000 allowed)!"},
        RefusedCase{"SetWithoutSoldiers",
                    {"set", "--ships", "5", "--all"},
                    "set needs both --ships N and --soldiers N"},
        RefusedCase{"SetWithoutSaveGames",
                    {"set", "--ships", "5", "--soldiers", "5"},
                    "say which savegames"},
        RefusedCase{"AmbiguousName",
                    {"set", "--ships", "5", "--soldiers", "5", "--profile", "Bob", "Bobs game"},
                    "\u00BBBobs game\u00AB fits more than one savegame; give the file name "
                    "instead:\n  Bobs game  ("},
        RefusedCase{"UnknownName",
                    {"restore", "Atlantis"},
                    "The profile Alice holds no savegame \u00BBAtlantis\u00AB."},
        RefusedCase{"NameInOtherProfile",
                    {"restore", "--profile", "Bob", "Campaign"},
                    "The profile Bob holds no savegame \u00BBCampaign\u00AB."},
        RefusedCase{"UnknownProfile",
                    {"list", "--profile", "Carol"},
                    "There is no profile \u00BBCarol\u00AB. The profiles:\n  "},
        RefusedCase{"ProfileAndAll", {"list", "--profile", "Bob", "--all"}, "not both"},
        RefusedCase{"AllAndNames", {"restore", "--all", "a.sav"}, "not both"},
        RefusedCase{"ListWithNames", {"list", "a.sav"}, "list takes no savegames: a.sav"},
        RefusedCase{"DryRunList", {"list", "--dry-run"}, "--dry-run is for set and restore"},
        RefusedCase{"UnknownOption", {"list", "--colour"}, "unknown option: --colour"},
        // Only the Linux program knows a Wine prefix.
        RefusedCase{"PrefixOnWindows", {"list", "--prefix", "/p"}, "unknown option: --prefix"},
        RefusedCase{"MissingValue", {"list", "--profile"}, "--profile needs a value"},
        RefusedCase{"UnknownLanguage", {"list", "--lang", "fr"}, "--lang takes de or en, not fr"},
        RefusedCase{
            "UnknownCommand", {"--lang", "de", "frobnicate"}, "unbekannter Befehl: frobnicate"}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without --profile or --all, only the current player's savegames are listed, though every profile
// is named.
TEST_F(CommandTest, ListShowsTheCurrentPlayersSaveGamesInTheWindowsOrder) {
  const Ran run = Command({"list"});
  ASSERT_EQ(run.Code, kAllDone) << run.Err;
  EXPECT_EQ(run.Err, "");
  // The star marks the current profile and two blanks the others; the line breaks in the searched
  // text pin the whole line.
  EXPECT_NE(run.Out.find("\n* Alice\n"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("\n  Bob\n"), std::string::npos) << run.Out;
  // By display name; the savegame without a record says so in its limits' place.
  const std::size_t bare = run.Out.find("Bare ");
  // The trailing blank ties the match to the name's column, followed by padding or the next field.
  const std::size_t campaign = run.Out.find("Campaign ");
  const std::size_t island = run.Out.find("Island ");
  const std::size_t lagoon = run.Out.find("Lagoon ");
  ASSERT_NE(bare, std::string::npos);
  EXPECT_LT(bare, campaign);
  EXPECT_LT(campaign, island);
  EXPECT_LT(island, lagoon);
  // Searches from Bare's row onward, so that a match earlier in the output does not count.
  EXPECT_NE(run.Out.find("no limits record", bare), std::string::npos);
  EXPECT_EQ(run.Out.find("Bobs game"), std::string::npos);
  EXPECT_NE(run.Out.find("Profile Alice: 4 savegames"), std::string::npos);
}

TEST_F(CommandTest, ListJsonHoldsEverySaveGamesFields) {
  const Ran run = Command({"list", "--all", "--json"});
  ASSERT_EQ(run.Code, kAllDone) << run.Err;
  const json document = Json(run);
  ASSERT_EQ(document["profiles"].size(), 2u);
  // Profiles in the order the file system lists them.
  const bool bobFirst = document["profiles"][0]["name"] == "Bob";
  const json& bob = document["profiles"][bobFirst ? 0 : 1];
  const json& alice = document["profiles"][bobFirst ? 1 : 0];
  EXPECT_EQ(bob["name"], "Bob");
  EXPECT_EQ(bob["current"], false);
  EXPECT_EQ(alice["current"], true);
  ASSERT_EQ(alice["savegames"].size(), 4u);
  std::vector<std::string> order;
  for (const json& savegame : alice["savegames"])
    order.push_back(savegame["file"].get<std::string>());
  // Display order, not file order: Bare, Campaign, Island, Lagoon.
  EXPECT_EQ(order, (std::vector<std::string>{"d.sav", "a.sav", "b.sav", "c.sav"}));

  // Index 2 is b.sav, as the order just checked guarantees.
  const json& island = alice["savegames"][2];
  EXPECT_EQ(island["name"], "Island");
  EXPECT_EQ(island["path"], ProgramPath("Alice", "b.sav"));
  EXPECT_EQ(island["size_kb"], 3);  // 2100 bytes: whole kilobytes plus one, as the window
  EXPECT_EQ(island["limits"], "found");
  EXPECT_EQ(island["ships"], 5);
  EXPECT_EQ(island["soldiers"], 6);
  EXPECT_EQ(island["date"].get<std::string>().size(), 19u);
  const json& bare = alice["savegames"][0];
  EXPECT_EQ(bare["limits"], "no-record");
  // Without a record the fields are absent, not zero, since 0 is a valid limit.
  EXPECT_FALSE(bare.contains("ships"));
  EXPECT_EQ(bob["savegames"].size(), 2u);
}

// The listing reads the first MiB of each savegame; a record at or past that edge, or none in
// a longer file, is read from the file itself, as the window reads it.
TEST_F(CommandTest, ListFindsLimitsWhereverTheRecordLies) {
  // The boundary under test. Every shape is 4096 bytes longer than it, so the first chunk never
  // holds the whole file.
  constexpr std::size_t kEdge = savegame::kReadChunk;
  struct Shape {
    const char* File;
    std::optional<std::size_t> TagAt;
    std::size_t Size;
  };
  // The positions straddle the edge in different ways. A tag at kEdge - 3 has three of its six
  // bytes in the first chunk and three behind it. At kEdge - 10 the tag ends four bytes before the
  // edge, and the record after it is cut there.
  const Shape shapes[] = {
      {"early.sav", 2000, kEdge + 4096},           {"beyond.sav", kEdge + 100, kEdge + 4096},
      {"tag-across.sav", kEdge - 3, kEdge + 4096}, {"record-across.sav", kEdge - 10, kEdge + 4096},
      {"none.sav", std::nullopt, kEdge + 4096},
  };
  AddProfile("Carol");
  // Each shape gets limits of its own, 10 and 11, then 11 and 12 and so on, so that an answer
  // taken from the wrong file shows.
  std::int16_t ships = 10;
  for (const Shape& shape : shapes) {
    AddSaveGame("Carol", shape.File,
                SaveGameBytes({.Name = shape.File,
                               .Ships = ships,
                               .Soldiers = static_cast<std::int16_t>(ships + 1),
                               .Size = shape.Size,
                               .TagAt = shape.TagAt,
                               .RandomFiller = 3}));
    ++ships;
  }
  // A whole file read by the listing whose tag has fewer than 14 bytes behind it.
  std::vector<std::uint8_t> cut = SaveGameBytes({.Name = "cut", .Size = 2000, .TagAt = {}});
  // Starts ten bytes before the end of the 2000, which leaves four bytes after a six-byte tag: too
  // few for a record, though the tag itself is there.
  std::copy(savegame::kLimitsTag.begin(), savegame::kLimitsTag.end(), cut.begin() + 1990);
  AddSaveGame("Carol", "cut.sav", cut);
  const Ran run = Command({"list", "--profile", "Carol", "--json"});
  ASSERT_EQ(run.Code, kAllDone) << run.Err;
  std::map<std::string, json> byFile;
  const json document = Json(run);
  for (const json& profile : document["profiles"]) {
    // The document names other profiles as well, so the one asked for is picked out by name.
    if (profile["name"] != "Carol") continue;
    for (const json& savegame : profile["savegames"]) {
      byFile[savegame["file"].get<std::string>()] = savegame;
    }
  }
  // Starts again at the first value so that the loop below counts along with the one that made the
  // files.
  ships = 10;
  for (const Shape& shape : shapes) {
    // Must end the test when it fails: operator[] on a missing name would quietly add an empty
    // entry and blur the cause.
    ASSERT_TRUE(byFile.count(shape.File)) << shape.File << " not listed";
    const json& listed = byFile[shape.File];
    // A record counts only when the tag, its six bytes and the whole record fit in the file.
    // none.sav has no tag and takes the other branch.
    if (shape.TagAt && *shape.TagAt + 6 + savegame::kRecordSize <= shape.Size) {
      EXPECT_EQ(listed["limits"], "found") << shape.File;
      // A missing field reads as -1, which no shape uses, so it fails the comparison instead of
      // throwing.
      EXPECT_EQ(listed.value("ships", -1), ships) << shape.File;
      EXPECT_EQ(listed.value("soldiers", -1), ships + 1) << shape.File;
    } else {
      EXPECT_EQ(listed["limits"], "no-record") << shape.File;
    }
    ++ships;
  }
  EXPECT_EQ(byFile["cut.sav"]["limits"], "no-record");
}

TEST_F(CommandTest, MissingGameExitsWithThreeAndSaysHowToGiveIt) {
  test::MemoryRegistry empty;
  // Replaces what SetUp registered, so the game's folder can no longer be found though its files
  // are still on disk.
  Registry = empty;
  const Ran run = Command({"list"});
  EXPECT_EQ(run.Code, kNoGame);
  EXPECT_NE(run.Err.find("ANNO 1503 was not found"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Start Corvanta once without a command"), std::string::npos);
  EXPECT_EQ(run.Out, "");
  // A failed search must not leave a guess in the settings for the next start.
  EXPECT_EQ(Settings.Writes, 0);
}

// The full round trip: set over both profiles, compare the files byte by byte, restore, and
// compare with the start. The snapshots cover every file, so a change to a savegame that should be
// left alone shows too.
TEST_F(CommandTest, SetAllChangesOnlyTheLimitsAndRestoreAllTakesThemBack) {
  const test::Snapshot original = TakeSnapshot();
  const Ran set = Command({"set", "--ships", "200", "--soldiers", "400", "--all", "--json"});
  // The savegame without a record fails; every other one is done.
  EXPECT_EQ(set.Code, kSomeFailed) << set.Err;
  // Not const, because looking up by operator[] needs a map that can be changed.
  auto entries = ByFile(Json(set));
  EXPECT_EQ(entries["a.sav"]["status"], "changed");
  EXPECT_EQ(entries["a.sav"]["before"], json({{"ships", 100}, {"soldiers", 200}}));
  EXPECT_EQ(entries["a.sav"]["after"], json({{"ships", 200}, {"soldiers", 400}}));
  // It already had 200 and 400. That counts as done, not as a failure.
  EXPECT_EQ(entries["c.sav"]["status"], "unchanged");
  EXPECT_EQ(entries["d.sav"]["status"], "no-record");
  EXPECT_EQ(entries["d.sav"]["failed"], true);
  EXPECT_EQ(entries["e.sav"]["profile"], "Bob");
  EXPECT_EQ(entries["e.sav"]["status"], "changed");
  EXPECT_EQ(entries["f.sav"]["status"], "changed");

  const test::Snapshot changed = TakeSnapshot();
  for (const auto& [path, bytes] : original) {
    // The lookup throws if the file is gone, so a savegame deleted or renamed by the command ends
    // the test.
    const auto& now = changed.at(path);
    if (path.ends_with("a.sav") || path.ends_with("b.sav") || path.ends_with("e.sav") ||
        path.ends_with("f.sav")) {
      // The two limits, low byte and high byte each, where only those differ.
      for (const std::size_t at : Differences(bytes, now)) {
        // For a.sav, ships go from 100 to 200, which changes the low byte alone, while soldiers go
        // from 200 (0x00C8) to 400 (0x0190) and change both. Hence a subset of the four positions
        // is accepted, and the line after the loop demands that something changed.
        EXPECT_TRUE(at == test::kShipsAt || at == test::kShipsAt + 1 || at == test::kSoldiersAt ||
                    at == test::kSoldiersAt + 1)
            << path << " changed at " << at;
      }
      EXPECT_NE(bytes, now) << path;
    } else {
      EXPECT_EQ(bytes, now) << path;
    }
  }

  // Unlike set, restore ends with kAllDone although d.sav has no record: there was nothing to take
  // back in it.
  const Ran restore = Command({"restore", "--all"});
  EXPECT_EQ(restore.Code, kAllDone) << restore.Err << restore.Out;
  EXPECT_NE(restore.Out.find("restored: \u00BBCampaign\u00AB (Alice\\a.sav), ships 200 \u2192 100, "
                             "soldiers 400 \u2192 200"),
            std::string::npos)
      << restore.Out;
  ExpectFiles(original);
  // Nothing is left to take back.
  const json again = Json(Command({"restore", "--all", "--json"}));
  // Four of Alice's and two of Bob's; a second restore finds every file as it was at first and
  // fails none.
  EXPECT_EQ(again["summary"], json({{"unchanged", 6}}));
}

TEST_F(CommandTest, DryRunSaysWhatWouldChangeAndWritesNothing) {
  // A real change first, so that the dry restore further down has something it could take back.
  Command({"set", "--ships", "7", "--soldiers", "8", "a.sav"});
  const test::Snapshot before = TakeSnapshot();
  // Counted after that real set, since its own journal entries are already in.
  const int appends = JournalFile.Appends;

  const json set =
      Json(Command({"set", "--ships", "9", "--soldiers", "8", "--all", "--json", "--dry-run"}));
  EXPECT_EQ(set["dry_run"], true);
  EXPECT_EQ(ByFile(set)["a.sav"]["status"], "would-change");
  // Starts from the 7 and 8 just set, so only the ships would differ.
  EXPECT_EQ(ByFile(set)["a.sav"]["after"], json({{"ships", 9}, {"soldiers", 8}}));
  const Ran restore = Command({"restore", "--profile", "Alice", "--dry-run"});
  EXPECT_EQ(restore.Code, kAllDone);
  // The words differ from a real restore's "restored:", so a dry run's output cannot be mistaken
  // for one.
  EXPECT_NE(restore.Out.find("would restore: \u00BBCampaign\u00AB (Alice\\a.sav), ships 7 \u2192 "
                             "100, soldiers 8 \u2192 200"),
            std::string::npos)
      << restore.Out;
  ExpectFiles(before);
  EXPECT_EQ(JournalFile.Appends, appends);
  EXPECT_EQ(Files.OpensFor(platform::OpenMode::ReadWrite), 1);  // the one real set above
}

// Three ways to name a savegame in one command. "Campaign" is a display name, "C.SAV" matches
// c.sav without regard to case, and the full path reaches Bob's savegame although Alice is the
// current player.
TEST_F(CommandTest, SaveGamesAreNamedByDisplayNameFileNameOrPath) {
  const Ran run = Command({"set", "--ships", "3", "--soldiers", "4", "Campaign", "C.SAV",
                           ProgramPath("Bob", "e.sav"), "--json"});
  ASSERT_EQ(run.Code, kAllDone) << run.Err;
  auto entries = ByFile(Json(run));
  EXPECT_EQ(entries.size(), 3u);
  for (const char* file : {"a.sav", "c.sav", "e.sav"}) {
    EXPECT_EQ(entries[file]["status"], "changed") << file;
  }
  // Not named, so it must still be byte for byte what SetUp wrote.
  EXPECT_EQ(Bytes("Alice", "b.sav"), SaveGameBytes("Island", 5, 6, 2100));
}

// Each way a savegame can fail while the others are done, and what is said of it. `During`
// runs right before b.sav's turn (the third of Alice's savegames in the window's order) with
// true, and right after it with false.
struct FailureCase {
  const char* Name;
  std::function<void(test::FaultyFileSystem& files, test::MemoryJournal& journal,
                     const std::filesystem::path& saveGame, bool before)>
      During;
  // The status word in the JSON entry, which scripts can rely on, while Reason is a part of the
  // text meant for people.
  const char* Status;
  const char* Reason;
};

class SaveGameFailure : public CommandTest, public ::testing::WithParamInterface<FailureCase> {};

// Breaks one savegame in the middle of a run and checks that those before and after it are still
// written. The fault must be lifted again right after b.sav's turn, or c.sav would fail with it.
TEST_P(SaveGameFailure, IsReportedWithItsReasonAndTheOthersAreDone) {
  const std::filesystem::path SaveGame = Dir.Native(InRoot("Alice", "b.sav"));
  int turn = 0;
  // Asked once before each savegame, so the count tells whose turn comes next: 0 is d.sav, 1
  // a.sav, 2 b.sav and 3 c.sav. At 3, b.sav is finished and the fault can go. Returning false lets
  // the command run on.
  Interrupted = [this, &turn, &SaveGame] {
    if (turn == 2) GetParam().During(Files, JournalFile, SaveGame, true);
    if (turn == 3) GetParam().During(Files, JournalFile, SaveGame, false);
    ++turn;
    return false;
  };
  const Ran run =
      Command({"set", "--ships", "50", "--soldiers", "60", "--profile", "Alice", "--json"});
  // d.sav has no record and fails in every case, so the exit code alone says little; b.sav's own
  // entry shows the failure under test.
  EXPECT_EQ(run.Code, kSomeFailed);
  auto entries = ByFile(Json(run));
  const json& failed = entries["b.sav"];
  EXPECT_EQ(failed["status"], GetParam().Status) << failed.dump();
  EXPECT_EQ(failed["failed"], true);
  const std::string reason = failed.value("reason", "");
  EXPECT_FALSE(reason.empty()) << failed.dump();
  EXPECT_NE(reason.find(GetParam().Reason), std::string::npos) << reason;
  EXPECT_EQ(entries["a.sav"]["status"], "changed");
  EXPECT_EQ(entries["c.sav"]["status"], "changed");
  // a.sav comes before the fault and c.sav after it, so the two together show that neither an
  // abort nor a leftover fault spoiled the rest.
  EXPECT_EQ(Bytes("Alice", "a.sav"), SaveGameBytes("Campaign", 50, 60));
  EXPECT_EQ(Bytes("Alice", "c.sav"), SaveGameBytes("Lagoon", 50, 60));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveGameFailure,
    ::testing::Values(
        FailureCase{"VanishesBetweenListingAndWriting",
                    [](auto&, auto&, const std::filesystem::path& saveGame, bool before) {
                      // Removed only before the turn; there is nothing to undo afterwards, and a
                      // second removal is not wanted.
                      if (before) std::filesystem::remove(saveGame);
                    },
                    "unreadable", ""},
        FailureCase{"CannotBeOpened",
                    [](test::FaultyFileSystem& files, auto&, auto&, bool before) {
                      // Follows the flag, so it is switched on for b.sav and off again before
                      // c.sav is opened.
                      files.FailOpen = before;
                    },
                    "unreadable", "Access is denied."},
        FailureCase{"DiskRefusesTheWrite",
                    [](test::FaultyFileSystem& files, auto&, auto&, bool before) {
                      files.FailWriteAt = before;
                    },
                    "unwritable", "I/O device error"},
        FailureCase{"JournalCannotNoteIt",
                    [](auto&, test::MemoryJournal& journal, auto&, bool before) {
                      // The savegame itself could be written here. That the status is still
                      // "unwritable" shows that a write which cannot be noted counts as a failure,
                      // since restore depends on the note.
                      journal.Failing = before ? test::MemoryJournal::Fault::Refused
                                               : test::MemoryJournal::Fault::None;
                    },
                    "unwritable", "the journal could not note the write: No space left on device"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CommandTest, CtrlCStopsBetweenSaveGamesAndSaysWhatWasDone) {
  int turn = 0;
  // False at the first two questions and true at the third, so exactly two savegames are handled
  // before the stop.
  Interrupted = [&turn] { return ++turn > 2; };
  const Ran run = Command({"set", "--ships", "11", "--soldiers", "12", "--profile", "Alice"});
  // Stopping early counts as not everything done, even apart from d.sav's failure.
  EXPECT_EQ(run.Code, kSomeFailed);
  EXPECT_NE(run.Err.find("Stopped by Ctrl+C after 2 of 4 savegames"), std::string::npos) << run.Err;
  // d.sav (no record) and a.sav had their turn; the two after them were not touched.
  EXPECT_EQ(Bytes("Alice", "a.sav"), SaveGameBytes("Campaign", 11, 12));
  EXPECT_EQ(Bytes("Alice", "b.sav"), SaveGameBytes("Island", 5, 6, 2100));
  EXPECT_EQ(Bytes("Alice", "c.sav"), SaveGameBytes("Lagoon", 200, 400));
  // What was done before the stop is still reported; the savegames never reached are not mentioned
  // at all.
  EXPECT_NE(run.Out.find("changed: \u00BBCampaign\u00AB"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Island"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Lagoon"), std::string::npos) << run.Out;
}

// Restore must not overwrite progress made in the game. The new limits, 21 and 31, differ from the
// 20 and 30 that set wrote, and that is how the later save shows.
TEST_F(CommandTest, RestoreLeavesASaveGameTheGameHasSavedSince) {
  Command({"set", "--ships", "20", "--soldiers", "30", "Campaign"});
  // The game saves over it, with limits of its own.
  AddSaveGame("Alice", "a.sav", SaveGameBytes("Campaign", 21, 31));
  const Ran run = Command({"restore", "Campaign", "--json"});
  EXPECT_EQ(run.Code, kSomeFailed);
  const json entry = ByFile(Json(run))["a.sav"];
  EXPECT_EQ(entry["status"], "not-restorable");
  EXPECT_EQ(entry["reason"], "the game has saved this savegame since");
  // Still the game's own version, neither the limits of set nor the 100 and 200 from before it.
  EXPECT_EQ(Bytes("Alice", "a.sav"), SaveGameBytes("Campaign", 21, 31));
}

TEST_F(CommandTest, ProgressGoesToAStderrTerminalOnly) {
  auto now = std::chrono::steady_clock::time_point{};
  // Each reading moves the clock on by 150 ms, so when progress appears depends on the number of
  // readings and not on the machine's speed. It refers to the local variable, so it must not be
  // called after this test.
  Clock = [&now] { return now += std::chrono::milliseconds(150); };
  Progress = true;
  const Ran shown = Command({"list", "--all"});
  // The carriage return goes back to the start of the line, so each count overwrites the one
  // before. The total of 6 is Alice's four and Bob's two.
  EXPECT_NE(shown.Err.find("\r2 of 6 savegames..."), std::string::npos) << shown.Err;
  EXPECT_EQ(shown.Out.find("savegames..."), std::string::npos);
  Progress = false;
  // With no terminal on stderr the same command prints nothing there, so a log file is not filled
  // with counts.
  EXPECT_EQ(Command({"list", "--all"}).Err, "");
}

TEST_F(CommandTest, HelpAndVersion) {
  const Ran help = Command({"--help"});
  EXPECT_EQ(help.Code, kAllDone);
  // Pins the table of exit codes in the help, which must agree with what kNoGame stands for.
  EXPECT_NE(help.Out.find("  3  the game could not be found"), std::string::npos);
  // Asking for help beside a mistake still gives the help.
  EXPECT_EQ(Command({"set", "--bogus", "--help"}).Code, kAllDone);
  const Ran version = Command({"--version"});
  EXPECT_EQ(version.Out, std::string("Corvanta ") + kVersion + "\n");
}

// Decides between command line and window before either starts. An option's value must be skipped
// along with it, so "/p" does not hide the "set" behind it. Arguments meant for the window's
// toolkit, or none at all, must not count as a command.
TEST(IsCommand, OnlyCommandWordsLeaveTheWindowUnstarted) {
  EXPECT_TRUE(IsCommand({"list"}));
  EXPECT_TRUE(IsCommand({"--prefix", "/p", "set"}));
  EXPECT_TRUE(IsCommand({"--lang=de", "--version"}));
  EXPECT_TRUE(IsCommand({"-h"}));
  EXPECT_FALSE(IsCommand({}));
  EXPECT_FALSE(IsCommand({"--prefix", "list"}));  // the prefix's folder, named "list"
  EXPECT_FALSE(IsCommand({"-platform", "offscreen"}));
}

}  // namespace
}  // namespace corvanta::cli
