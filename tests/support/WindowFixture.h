// What the window and fault tests share: the window logic on an in-memory window and services,
// over the machine's file system on a temporary folder (recorded, and failing on demand), a game
// installed there, and a snapshot of every file so a test can show that nothing was written
// where nothing was to be.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "support/FaultyFileSystem.h"
#include "support/MemoryJournal.h"
#include "support/MemoryServices.h"
#include "support/MemoryWindow.h"
#include "support/SaveGameBytes.h"
#include "support/TempDir.h"
#include "window/frmCorvanta.h"

namespace corvanta::test {

// Every file below a folder with its bytes, by path relative to the folder ("/" between parts).
using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

// A window on a game installed in the temporary folder: "Game" is the installation folder,
// "Game\SaveGame" the savegame root with one folder per profile.
class WindowTest : public ::testing::Test {
 protected:
  using ControlId = window::ControlId;

  std::string GameFolder() const { return Dir.Join("Game"); }
  std::string SaveGameRoot() const { return Dir.Join("Game\\SaveGame") + "\\"; }
  // A profile's folder, or a file in it, relative to the temporary folder.
  static std::string InRoot(const std::string& profile, const std::string& file = {}) {
    return "Game\\SaveGame\\" + profile + (file.empty() ? "" : "\\" + file);
  }
  // The same as the program path the window builds.
  std::string ProgramPath(const std::string& profile, const std::string& file = {}) const {
    return Dir.Join(InRoot(profile, file));
  }

  void SetRegistryText(platform::RegRoot root, const std::string& name, const std::string& value) {
    Registry.SetText(root, window::kGameKey, name, value);
  }
  void RegisterGame() {
    SetRegistryText(platform::RegRoot::LocalMachine, "GAMEPATH", GameFolder());
  }
  void AddProfile(const std::string& profile) { Dir.WriteFile(InRoot(profile, "user.dat"), ""); }
  void AddSaveGame(const std::string& profile, const std::string& file,
                   const std::vector<std::uint8_t>& bytes) {
    Dir.WriteFile(InRoot(profile, file), bytes);
  }
  std::vector<std::uint8_t> Bytes(const std::string& profile, const std::string& file) const {
    return Dir.ReadFile(InRoot(profile, file));
  }

  // A new window loaded over the fixture's services, or over another registry.
  window::LoadOutcome Load() { return Load(Registry); }
  window::LoadOutcome Load(platform::IRegistry& registry) {
    Form = std::make_unique<window::frmCorvanta>(
        View, window::Services{Files, registry, Settings, Picker, Shell, UndoJournal, Separator,
                               MakerURL, Clock, Environment});
    const window::LoadOutcome outcome = Form->Form_Load();
    // As every frontend does once the window is up.
    if (outcome == window::LoadOutcome::Show) Form->Form_Shown();
    return outcome;
  }
  // The game registered, the window loaded; true when it is to be shown.
  [[nodiscard]] bool Start() {
    RegisterGame();
    return Load() == window::LoadOutcome::Show;
  }

  // What a user's click on a list item does: the selection changes, then the click handler runs.
  void Click(ControlId list, int index) {
    View.Select(list, index);
    if (list == ControlId::lstProfiles) Form->lstProfiles_Click();
    if (list == ControlId::lstGames) Form->lstGames_Click();
  }
  int IndexOf(ControlId list, const std::string& text) {
    const auto& items = View.Lists[list];
    const auto it = std::find(items.begin(), items.end(), text);
    if (it == items.end()) {
      ADD_FAILURE() << "no item " << text;
      return -1;
    }
    return static_cast<int>(it - items.begin());
  }
  // What a user types into the two fields; none leaves a field as it is.
  void Type(const std::optional<std::string>& ships, const std::optional<std::string>& soldiers) {
    if (ships) View.SetText(ControlId::txtNumShips, *ships);
    if (soldiers) View.SetText(ControlId::txtNumSoldiers, *soldiers);
  }
  std::string Text(ControlId id) { return View.Text(id); }
  std::string SelectedText(ControlId list) {
    const int index = View.ListSelected(list);
    return index < 0 ? std::string() : View.ListItem(list, index);
  }
  // The journal's lines from `start` on.
  std::vector<std::string> JournalFrom(std::size_t start) const {
    return {View.Journal.begin() + static_cast<std::ptrdiff_t>(start), View.Journal.end()};
  }
  // How often the savegame limits were shown or cleared; the "(reading …)" that stands while a
  // savegame is read, and the "(N% read)" of a long read, do not count.
  int LimitLabelWrites() const {
    int writes = 0;
    for (const auto& write : View.TextWrites) {
      writes += write.rfind("lblNumShips=", 0) == 0 && write != "lblNumShips=" &&
                write != "lblNumShips=(reading \u2026)" && !write.ends_with("% read)");
    }
    return writes;
  }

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
  MemoryEnvironment Environment;
  // The machine's file system, failing where a test asks, recorded as the window uses it.
  FaultyFileSystem Files{platform::NativeFileSystem()};
  // The undo journal's files, in memory; failing where a test asks.
  MemoryJournal JournalFile;
  journal::Journal UndoJournal{JournalFile, {}};
  std::string Separator = ",";
  std::string MakerURL = "https://maker.example/corvanta";
  // The clock that paces event processing during long reads; empty: the real one.
  savegame::Clock Clock;
  std::unique_ptr<window::frmCorvanta> Form;
};

}  // namespace corvanta::test
