// What the window tests share: the in-memory window and services, the machine's file system on a
// temporary folder (watched, and failing on demand), and savegame files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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

// Records what was listed and opened, and passes every call on.
class WatchedFiles final : public platform::IFileSystem {
 public:
  explicit WatchedFiles(platform::IFileSystem& inner) : Inner_(inner) {}

  std::unique_ptr<platform::IFile> Open(const std::string& path, platform::OpenMode mode,
                                        std::string& error) override {
    Opened.emplace_back(path, mode);
    return Inner_.Open(path, mode, error);
  }
  std::vector<std::string> List(const std::string& pattern, platform::ListFilter filter) override {
    Listed.push_back(pattern);
    return Inner_.List(pattern, filter);
  }
  bool IsFolder(const std::string& path, bool& isFolder) override {
    return Inner_.IsFolder(path, isFolder);
  }
  bool FileSize(const std::string& path, std::int64_t& size) override {
    return Inner_.FileSize(path, size);
  }
  bool ModifiedTime(const std::string& path, platform::LocalDateTime& time) override {
    return Inner_.ModifiedTime(path, time);
  }

  // Listings of savegames ("*.sav"), that is savegame scans.
  int SaveGameScans() const {
    int scans = 0;
    for (const auto& pattern : Listed) {
      if (pattern.size() >= 5 && pattern.compare(pattern.size() - 5, 5, "*.sav") == 0) ++scans;
    }
    return scans;
  }
  int OpensFor(platform::OpenMode mode) const {
    int opens = 0;
    for (const auto& open : Opened) opens += open.second == mode ? 1 : 0;
    return opens;
  }

  std::vector<std::string> Listed;
  std::vector<std::pair<std::string, platform::OpenMode>> Opened;

 private:
  platform::IFileSystem& Inner_;
};

// A window on a game installed in the temporary folder: "Game" is the installation folder,
// "Game\SaveGame" the savegame root with one folder per profile.
class WindowTest : public ::testing::Test {
 protected:
  using ControlId = window::ControlId;

  std::string GameFolder() const { return Dir.Join("Game"); }
  std::string SaveGameRoot() const { return Dir.Join("Game\\SaveGame") + "\\"; }
  static std::string InRoot(const std::string& profile, const std::string& file = {}) {
    return "Game\\SaveGame\\" + profile + (file.empty() ? "" : "\\" + file);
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

  window::LoadOutcome Load() {
    Form = std::make_unique<window::frmCorvanta>(
        View, window::Services{Files, Registry, Settings, Picker, Shell, Separator, MakerURL});
    return Form->Form_Load();
  }
  // The game registered, the window loaded and to be shown.
  void Start() {
    RegisterGame();
    ASSERT_EQ(Load(), window::LoadOutcome::Show);
  }

  // What a user's click on a list item does: the selection changes, then the click handler runs.
  void Click(ControlId list, int index) {
    View.Select(list, index);
    if (list == ControlId::lstProfiles) Form->lstProfiles_Click();
    if (list == ControlId::lstGames) Form->lstGames_Click();
  }
  int IndexOf(ControlId list, const std::string& text) {
    const auto& items = View.Lists[list];
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i] == text) return static_cast<int>(i);
    }
    ADD_FAILURE() << "no item " << text;
    return -1;
  }
  std::string SelectedText(ControlId list) {
    const int index = View.ListSelected(list);
    return index < 0 ? std::string() : View.ListItem(list, index);
  }
  // How often the savegame limits were shown or cleared.
  int LimitLabelWrites() const {
    int writes = 0;
    for (const auto& write : View.TextWrites) writes += write.rfind("lblNumShips=", 0) == 0;
    return writes;
  }

  TempDir Dir;
  MemoryWindow View;
  MemoryRegistry Registry;
  MemorySettings Settings;
  ScriptedPicker Picker;
  RecordingShell Shell;
  // The machine's file system, failing where a test asks, watched as the window uses it.
  FaultyFileSystem Faults{platform::NativeFileSystem()};
  WatchedFiles Files{Faults};
  std::string Separator = ",";
  std::string MakerURL = "https://maker.example/corvanta";
  std::unique_ptr<window::frmCorvanta> Form;
};

}  // namespace corvanta::test
