// A home folder built by a test, with the Wine prefixes and launcher files it needs, and the
// game's key as the program looks for it.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/WinePrefix.h"
#include "wineprefix/GameInPrefix.h"

namespace corvanta::test {

// The game as the program looks for it in a prefix, and the folder a test installs it in.
inline const wineprefix::GameKey kGameKey{"Software\\Max-Design\\ANNO1503", "GAMEPATH"};
inline constexpr const char* kGameFolder = "C:\\Games\\ANNO 1503";

// A home folder inside a test's temporary folder. Paths are relative to it with "/" between
// folders; "$HOME" in a file's text or a link's target stands for the home's own path.
class Home {
 public:
  explicit Home(const TempDir& dir) : Dir_(dir) { dir.MakeFolder("home"); }
  Home(const Home&) = delete;
  Home& operator=(const Home&) = delete;
  ~Home() {
    for (const auto& path : Locked_) {  // let the temporary folder be removed
      std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add);
    }
  }

  std::string Root() const { return Dir_.Native("home").string(); }
  std::filesystem::path Native(const std::string& path) const { return Dir_.Native(Name(path)); }

  // A prefix whose registry holds the game, and one whose registry does not.
  void Game(const std::string& path) const {
    WinePrefix(Dir_, Name(path)).WriteRegistry({{"GAMEPATH", kGameFolder}}, {});
  }
  void NoGame(const std::string& path) const { WinePrefix(Dir_, Name(path)).WriteRegistry({}, {}); }
  // A prefix with this system.reg.
  void Registry(const std::string& path, const std::string& systemReg) const {
    WinePrefix(Dir_, Name(path)).WriteRegistry({}, {});
    File(path + "/system.reg", systemReg);
  }
  void File(const std::string& path, const std::string& text) const {
    Dir_.WriteFile(Name(path), Expand(text));
  }
  void Folder(const std::string& path) const { Dir_.MakeFolder(Name(path)); }
  void Link(const std::string& path, const std::string& target) const {
    std::filesystem::create_directories(Native(path).parent_path());
    std::filesystem::create_symlink(Expand(target), Native(path));
  }
  void Fifo(const std::string& path) const {
    std::filesystem::create_directories(Native(path).parent_path());
    ASSERT_EQ(mkfifo(Native(path).c_str(), 0600), 0) << path;
  }
  // No one but root may list or enter it from now on.
  void Lock(const std::string& path) {
    std::filesystem::permissions(Native(path), std::filesystem::perms::none);
    Locked_.push_back(Native(path));
  }

 private:
  static std::string Name(std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return "home\\" + path;
  }
  std::string Expand(std::string text) const {
    for (std::size_t at = text.find("$HOME"); at != std::string::npos;
         at = text.find("$HOME", at)) {
      text.replace(at, 5, Root());
    }
    return text;
  }

  const TempDir& Dir_;
  std::vector<std::filesystem::path> Locked_;
};

}  // namespace corvanta::test
