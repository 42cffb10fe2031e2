// What the fault tests share: the window logic on an in-memory window over real files in a
// temporary folder, with faults injected between the program and the file system, and a
// snapshot of every file so a test can show that nothing was written where nothing was to be.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/FileSystem.h"
#include "savegame/LimitsRecord.h"
#include "support/FaultyFileSystem.h"
#include "support/MemoryServices.h"
#include "support/MemoryWindow.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"
#include "window/frmCorvanta.h"

namespace corvanta::test {

// The faults FaultyFileSystem has no switch for: something done to the disk right after a
// listing or right before a date query, and a date or a size that cannot be read.
class ScriptedFiles final : public platform::IFileSystem {
 public:
  explicit ScriptedFiles(platform::IFileSystem& inner) : Inner_(inner) {}

  std::function<void(const std::string& pattern)> AfterList;
  std::function<void(const std::string& path)> BeforeDate;
  std::set<std::string> DateFails;  // program paths whose ModifiedTime fails
  std::set<std::string> SizeFails;  // program paths whose FileSize fails

  std::unique_ptr<platform::IFile> Open(const std::string& path, platform::OpenMode mode,
                                        std::string& error) override {
    return Inner_.Open(path, mode, error);
  }
  std::vector<std::string> List(const std::string& pattern, platform::ListFilter filter) override {
    auto names = Inner_.List(pattern, filter);
    if (AfterList) AfterList(pattern);
    return names;
  }
  bool IsFolder(const std::string& path, bool& isFolder) override {
    return Inner_.IsFolder(path, isFolder);
  }
  bool FileSize(const std::string& path, std::int64_t& size) override {
    return SizeFails.count(path) == 0 && Inner_.FileSize(path, size);
  }
  bool ModifiedTime(const std::string& path, platform::LocalDateTime& time) override {
    if (BeforeDate) BeforeDate(path);
    return DateFails.count(path) == 0 && Inner_.ModifiedTime(path, time);
  }

 private:
  platform::IFileSystem& Inner_;
};

// Every file below a folder with its bytes, by path relative to the folder.
using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

class FaultTest : public ::testing::Test {
 protected:
  using ControlId = window::ControlId;

  static std::string InRoot(const std::string& profile, const std::string& file = {}) {
    return "Game\\SaveGame\\" + profile + (file.empty() ? "" : "\\" + file);
  }
  void AddProfile(const std::string& profile) { Dir.WriteFile(InRoot(profile, "user.dat"), ""); }
  void AddSaveGame(const std::string& profile, const std::string& file,
                   const std::vector<std::uint8_t>& bytes) {
    Dir.WriteFile(InRoot(profile, file), bytes);
  }
  // The program path of a savegame, as the window builds it.
  std::string ProgramPath(const std::string& profile, const std::string& file = {}) const {
    return Dir.Join(InRoot(profile, file));
  }

  // The game registered at Dir\Game, the window loaded; false when it would not show.
  bool Start() {
    Registry.SetText(platform::RegRoot::LocalMachine, window::kGameKey, "GAMEPATH",
                     Dir.Join("Game"));
    return Load(Registry);
  }
  bool Load(platform::IRegistry& registry) {
    Form = std::make_unique<window::frmCorvanta>(
        View, window::Services{Files, registry, Settings, Picker, Shell, ",", ""});
    return Form->Form_Load() == window::LoadOutcome::Show;
  }

  // A user's click on a list item.
  void Click(ControlId list, int index) {
    View.Select(list, index);
    if (list == ControlId::lstProfiles) Form->lstProfiles_Click();
    if (list == ControlId::lstGames) Form->lstGames_Click();
  }
  int IndexOf(ControlId list, const std::string& text) {
    const auto& items = View.Lists[list];
    const auto it = std::find(items.begin(), items.end(), text);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  }
  void Type(const std::string& ships, const std::string& soldiers) {
    View.SetText(ControlId::txtNumShips, ships);
    View.SetText(ControlId::txtNumSoldiers, soldiers);
  }
  std::string Text(ControlId id) { return View.Text(id); }

  // The program still answers: selecting the savegame `name` shows its limits.
  void ExpectShows(const std::string& name, int ships, int soldiers) {
    const int index = IndexOf(ControlId::lstGames, name);
    ASSERT_GE(index, 0) << name << " is not listed";
    Click(ControlId::lstGames, index);
    EXPECT_EQ(Text(ControlId::lblNumShips), "(defined: " + std::to_string(ships) + ")");
    EXPECT_EQ(Text(ControlId::lblNumSoldiers), "(defined: " + std::to_string(soldiers) + ")");
    EXPECT_EQ(Text(ControlId::txtNumShips), std::to_string(ships));
  }

  // The one message box shown since `before` boxes, after a beep: a warning that names the
  // savegame and says `says`; the pointer is back to normal.
  void ExpectWarning(std::size_t before, const std::string& name, const std::string& says) {
    ASSERT_EQ(View.Boxes.size(), before + 1);
    const auto& box = View.Boxes.back();
    const auto shown = std::find(View.Journal.rbegin(), View.Journal.rend(), "box " + box.Text);
    ASSERT_NE(shown, View.Journal.rend());
    EXPECT_TRUE(std::next(shown) != View.Journal.rend() && *std::next(shown) == "beep");
    EXPECT_EQ(box.Title, "Corvanta v1.00");
    EXPECT_EQ(box.Icon, window::MessageIcon::Exclamation);
    EXPECT_NE(box.Text.find("\u00BB " + name + "\u00AB"), std::string::npos) << box.Text;
    EXPECT_NE(box.Text.find(says), std::string::npos) << box.Text;
    ASSERT_FALSE(View.Pointers.empty());
    EXPECT_EQ(View.Pointers.back(), window::Pointer::Default);
  }

  Snapshot TakeSnapshot() const {
    Snapshot files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(Dir.Native(), ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      EXPECT_TRUE(in.good()) << it->path();
      files[std::filesystem::relative(it->path(), Dir.Native()).generic_string()] =
          std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }
    EXPECT_FALSE(ec) << ec.message();
    return files;
  }

  // Every file as in `expected`: none created, none removed, none changed.
  void ExpectFiles(const Snapshot& expected, const std::string& note = {}) {
    const Snapshot now = TakeSnapshot();
    std::string differences;
    for (const auto& [path, bytes] : expected) {
      const auto it = now.find(path);
      if (it == now.end()) {
        differences += " removed " + path + ";";
      } else if (it->second != bytes) {
        differences += " changed " + path + ";";
      }
    }
    for (const auto& file : now) {
      if (expected.count(file.first) == 0) differences += " created " + file.first + ";";
    }
    EXPECT_TRUE(differences.empty()) << differences << note;
  }

  TempDir Dir;
  MemoryWindow View;
  MemoryRegistry Registry;
  MemorySettings Settings;
  ScriptedPicker Picker;
  RecordingShell Shell;
  FaultyFileSystem Faulty{platform::NativeFileSystem()};
  ScriptedFiles Files{Faulty};
  std::unique_ptr<window::frmCorvanta> Form;
};

}  // namespace corvanta::test
