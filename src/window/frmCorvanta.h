// The program's one window, written once for every frontend: start-up, the scans and the
// event handlers. Frontends call the handlers; the logic talks back through IWindowView.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/Tr.h"
#include "journal/Journal.h"
#include "platform/FileSystem.h"
#include "platform/FolderPicker.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "savegame/LimitsStream.h"
#include "savegame/modCorvanta.h"
#include "setup/GameFolders.h"
#include "window/WindowView.h"

namespace corvanta::window {

// Shown through i18n::Tr, like every text of the window.
inline constexpr const char* kTitle = i18n::Noop("Corvanta v1.00");
inline constexpr const char* kMinimizedCaption = i18n::Noop("1503 Corvanta");
using setup::kGameKey;
using setup::kSettingsApp;
using setup::kSettingsSection;

// The platform services the window works with; tests hand in in-memory ones.
struct Services {
  platform::IFileSystem& Files;
  platform::IRegistry& Registry;
  platform::ISettingsStore& Settings;
  platform::IFolderPicker& Picker;
  platform::IShell& Shell;
  // Every write to a savegame is noted here first, and Restore reads it.
  journal::Journal& Journal;
  std::string ThousandsSeparator = ",";
  std::string MakerURL;  // opened by a click on the credit line
  // Times how often pending events run while a large savegame is read; empty: the steady clock.
  savegame::Clock Clock = {};
  // What an installation folder stored as an expandable text is expanded with; the frontends
  // hand in the machine's (NativeEnvironment).
  platform::IEnvironmentExpander& Environment = platform::NoEnvironment();
};

// Made over a frontend's window, then handed to that frontend, which runs Form_Load and
// reports the window's events to it from then on.
class frmCorvanta final : public IWindowEvents {
 public:
  frmCorvanta(IWindowView& view, Services services);

  LoadOutcome Form_Load() override;
  void Form_Resize() override;
  void Form_Shown() override;
  void lstProfiles_Click() override;
  void lstGames_Click() override;
  void lstGames_ContextMenu() override;
  void btnSave_Click() override;
  void btnDone_Click() override;
  void lblCR_Click() override;
  void Form_Unload() override;

  const std::string& ANNOPath() const { return ANNOPath_; }
  const std::string& GAMESPath() const { return GAMESPath_; }

 private:
  bool InitProg();
  void GetProfiles();
  void GetSaveGames();
  void Array2List();
  // AddBackslash(root caption) + selected profile + "\" + the row's FileName.
  std::string SaveGamePath(int row);
  // The selected profile's folder name as the file system gave it, empty when none is selected.
  std::string SelectedProfile();
  // Selects an item by program and runs that list's click handler once, as a click would.
  void SelectListItem(ControlId list, int index);
  // The two limit labels, and with `fields` the two edit fields, from a record.
  void ShowLimits(const savegame::LimitsRecord& record, bool fields);
  // Both labels say why no limits are shown; the fields (emptied with `clearFields`) count as
  // no number for as long as they hold no digit.
  void ShowNoLimits(std::string_view why, bool clearFields = true);
  // The limits just read: the labels, and each field the player has not typed into meanwhile.
  void ShowReadLimits(const savegame::LimitsRecord& record);
  // One Save of the selected savegame with the fields as they are now.
  void SaveOnce();
  // After a save or restore: a Save asked for meanwhile runs, then a selection made meanwhile
  // is read.
  void AfterWrite();
  // What the reads of the shown savegame call back: pending events run once it is read and
  // every so often while a large one is.
  savegame::ReadOptions LoadOptions();
  // The same for a save, which also stops before it writes once a newer Save was asked for.
  savegame::ReadOptions SaveOptions();
  // Pending events run at each callback of the read, which goes on while `goOn` says so.
  savegame::ReadOptions OptionsGoingOnWhile(std::function<bool()> goOn);
  // The same for the read of the selected savegame's limits, which stops as soon as a newer
  // selection than `shown` came in.
  savegame::ReadOptions ReadOptionsFor(std::uint64_t shown);
  // Both limit labels say how much of the savegame being read has been read.
  void ShowReadProgress(const savegame::ReadProgress& progress);
  // Reads the selected savegame's limits, and again for each selection made meanwhile, until
  // the newest is on screen.
  void ReadSelectedLimits();
  // Puts the selected savegame's limits back to what they were before Corvanta, and says how
  // that went.
  void RestoreSelected(int row);
  void RejectInput(const std::string& message, ControlId field);
  void ReportSaveFailure(const std::string& message);
  // Says why a save or restore of the savegame `name` failed; nothing for the outcomes that
  // are no failure.
  void ReportWriteFailure(const savegame::SaveResult& result, const std::string& name);

  IWindowView& View_;
  Services Services_;
  std::unique_ptr<savegame::modCorvanta> Module_;  // large: kept off the stack
  std::string ANNOPath_;
  std::string GAMESPath_;
  // The profile folders by row of lstProfiles, exactly as the file system gave them: the list
  // shows them readably, which for a name that is not UTF-8 is not the name itself.
  std::vector<std::string> Profiles_;
  bool blnLoading = false;
  // Counts the savegames shown; a handler that finds it moved on while it waited for a file
  // leaves the limits on screen to the newer one.
  std::uint64_t Shown_ = 0;
  // The fields were emptied because the shown savegame's limits could not be read: an empty
  // field is no number then, and Save refuses it.
  bool LimitsUnread_ = false;
  // ReadSelectedLimits is under way; a selection then only asks it for another turn.
  bool Reading_ = false;
  bool ReadWanted_ = false;
  // A save or restore is under way; a Save then only asks for another turn with newer values.
  bool Saving_ = false;
  bool SaveWanted_ = false;
  // The window is going: reads stop, saves that have not begun writing stop, nothing starts.
  bool Closing_ = false;
  // The selected savegame's limits, or why there are none, are on screen.
  bool LimitsShown_ = false;
};

}  // namespace corvanta::window
