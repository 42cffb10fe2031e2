// The search's cache: a second search reads only the registries that changed, and a cache that
// is lost, garbled or made for another game is ignored and written anew.
#include "wineprefix/PrefixCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "support/RowName.h"
#include "support/TempDir.h"
#include "support/WineRegFile.h"
#include "wineprefix/GameInPrefix.h"
#include "wineprefix/SyntheticHome.h"

namespace corvanta::wineprefix {
namespace {

namespace fs = std::filesystem;

// The same length as the game's folder, so that a registry holding it keeps its size.
constexpr const char* kMovedFolder = "C:\\Games\\ANNO 9999";

enum class Step { Nothing, TouchRegistry, DeletePrefix, GarbleCache, ForeignCache, LoseCache };

struct CacheRow {
  const char* Name;
  Step Then;
  const char* WantWine;  // the game's folder the second search gives for ~/.wine
  bool WantOther;        // whether the second prefix is still found
  friend void PrintTo(const CacheRow& row, std::ostream* os) { *os << row.Name; }
};

class Cache : public ::testing::TestWithParam<CacheRow> {};

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(Cache, AnswersForUnchangedRegistriesOnly) {
  const CacheRow& row = GetParam();
  test::TempDir dir;
  test::Home home(dir);
  home.Game(".wine");
  home.Game("Games/other");
  HomePlaces places(home.Root());
  places.CacheHome = home.Native("cache").string();
  const fs::path file = home.Native("cache/Corvanta/prefixes.cache");
  ASSERT_EQ(PrefixesWithGame(places, test::kGameKey).size(), 2u);
  ASSERT_TRUE(fs::is_regular_file(file));

  // The game moved in ~/.wine, its registry rewritten to the same size and, but where the row
  // says otherwise, the same modification time: only the cache can still give the old folder.
  const fs::path systemReg = home.Native(".wine/system.reg");
  const fs::path userReg = home.Native(".wine/user.reg");
  const auto modified = fs::last_write_time(systemReg);
  const auto userModified = fs::last_write_time(userReg);
  const std::string before = ReadText(systemReg);
  test::WinePrefix(dir, "home\\.wine").WriteRegistry({{"GAMEPATH", kMovedFolder}}, {});
  ASSERT_EQ(ReadText(systemReg).size(), before.size());
  fs::last_write_time(systemReg, modified);
  fs::last_write_time(userReg, userModified);
  switch (row.Then) {
    case Step::Nothing:
      break;
    case Step::TouchRegistry:
      fs::last_write_time(systemReg, modified + std::chrono::seconds(1));
      break;
    case Step::DeletePrefix:
      fs::remove_all(home.Native("Games/other"));
      break;
    case Step::GarbleCache:
      home.File("cache/Corvanta/prefixes.cache", ReadText(file).substr(0, 60) + "\n\x01zz\tjunk");
      break;
    case Step::ForeignCache: {
      std::string text = ReadText(file);
      text.replace(text.find("ANNO1503"), 8, "ANNO1602");
      home.File("cache/Corvanta/prefixes.cache", text);
      break;
    }
    case Step::LoseCache:
      fs::remove(file);
      break;
  }

  const std::vector<GamePrefix> found = PrefixesWithGame(places, test::kGameKey);
  ASSERT_EQ(found.size(), row.WantOther ? 2u : 1u);
  EXPECT_EQ(found[0].GameFolder, row.WantWine);
  // Written anew where it was not of use as it stood, and without a prefix that is gone.
  const std::string text = ReadText(file);
  EXPECT_TRUE(
      text.starts_with("corvanta-prefix-cache 1\tSoftware\\Max-Design\\ANNO1503\\GAMEPATH\n"))
      << text;
  EXPECT_EQ(text.find("Games/other") != std::string::npos, row.WantOther) << text;
  EXPECT_EQ(PrefixesWithGame(places, test::kGameKey)[0].GameFolder, row.WantWine);
}

INSTANTIATE_TEST_SUITE_P(
    PrefixCache, Cache,
    ::testing::Values(CacheRow{"Unchanged", Step::Nothing, test::kGameFolder, true},
                      CacheRow{"Changed", Step::TouchRegistry, kMovedFolder, true},
                      CacheRow{"Deleted", Step::DeletePrefix, test::kGameFolder, false},
                      CacheRow{"Garbled", Step::GarbleCache, kMovedFolder, true},
                      CacheRow{"ForAnotherGame", Step::ForeignCache, kMovedFolder, true},
                      CacheRow{"Lost", Step::LoseCache, kMovedFolder, true}),
    test::RowName());

}  // namespace
}  // namespace corvanta::wineprefix
