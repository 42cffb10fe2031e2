#include "window/frmCorvanta.h"

#include <algorithm>
#include <utility>

#include "discovery/SaveGameList.h"
#include "discovery/Scan.h"
#include "discovery/modBasis.h"
#include "i18n/Tr.h"
#include "launcher/modHlpINetSubs.h"
#include "platform/Text.h"
#include "savegame/LimitsStream.h"
#include "savegame/TextToLimit.h"
#include "setup/GameFolders.h"
#include "setup/modRegSubs.h"
#include "window/Formats.h"

namespace corvanta::window {
namespace {

using enum ControlId;
using platform::Readable;

constexpr const char* kPickerTitle = i18n::Noop("Please locate ANNO 1503 installation folder:");
constexpr const char* kCannotWork = i18n::Noop("Sorry, can't work without this infos...");

using savegame::kInvalidShips;
using savegame::kInvalidSoldiers;

// Messages that name a savegame: %s is its GameName, between "» " and "«" (U+00BB, U+00AB).
constexpr const char* kTweaked = i18n::Noop("Number of ships and/or soldiers tweaked for » %s«...");
constexpr const char* kSaveNoRecord =
    i18n::Noop("The savegame » %s« holds no limits record. Nothing was written.");
constexpr const char* kSaveOpenFailed = i18n::Noop(
    "The savegame » %s« could not be opened for writing: it is read-only, in use by "
    "another program, or no longer there. Nothing was written.");
constexpr const char* kSaveWriteFailed = i18n::Noop("Writing the limits to » %s« failed.");
constexpr const char* kSaveUnread = i18n::Noop(
    "The limits of the savegame » %s« could not be read. Type both numbers "
    "before saving. Nothing was written.");
// A check made for the save refused it; the reason it gave follows the message.
constexpr const char* kSaveRefused = i18n::Noop("The limits were not written to » %s«.");
// The window checks both values before it saves, so this one means a fault of the program.
constexpr const char* kSaveInvalidValue =
    i18n::Noop("The limits for » %s« lie outside 0..1000. Nothing was written.");

std::string Translated(const char* english) {
  return std::string(i18n::Tr(english));
}

std::string Named(const char* message, const std::string& name) {
  return i18n::TrFormat(message, {name});
}

// A failure message with the platform's reason for it behind, when the platform gave one.
std::string WithReason(const std::string& message, const std::string& reason) {
  return reason.empty() ? message : message + " (" + reason + ")";
}

// What the two limit labels say when a savegame's limits could not be read; short enough for
// the 86-px bold labels.
constexpr const char* kLimitsNotFound = i18n::Noop("(not found)");
constexpr const char* kLimitsUnreadable = i18n::Noop("(unreadable)");

constexpr const char* kDefined = i18n::Noop("(defined: %s)");

}  // namespace

frmCorvanta::frmCorvanta(IWindowView& view, Services services)
    : View_(view),
      Services_(std::move(services)),
      Module_(std::make_unique<savegame::modCorvanta>()) {}

LoadOutcome frmCorvanta::Form_Load() {
  blnLoading = true;
  const bool ready = InitProg();
  blnLoading = false;
  return ready ? LoadOutcome::Show : LoadOutcome::Quit;
}

void frmCorvanta::Form_Resize() {
  View_.SetCaption(Translated(View_.WindowStateFlag() != 0 ? kMinimizedCaption : kTitle));
}

void frmCorvanta::lstProfiles_Click() {
  if (!blnLoading) GetSaveGames();
}

void frmCorvanta::lstGames_Click() {
  const int row = View_.ListSelected(lstGames);
  if (row < 0 || row >= Module_->SaveGameCount) return;
  const savegame::SaveGameRow& game = Module_->SaveGameTable[static_cast<std::size_t>(row)];

  View_.SetText(lblGameInfo, game.GameName + ", " + Readable(game.FileName) + "\r\n" +
                                 FormatDate(game.FileDate) + ", " +
                                 FormatNumber(game.SizeKb, Services_.ThousandsSeparator) + " Kb");

  const std::string path = SaveGamePath(row);
  const auto shown = ++Shown_;
  // Nothing of the savegame shown before stays on screen while this one is read, whatever
  // ends the read: a fault the platform catches leaves the limits blank and the fields unset.
  ShowNoLimits("");
  View_.SetPointer(Pointer::Hourglass);
  savegame::ReadResult result;
  try {
    result = savegame::ReadLimits(Services_.Files, path, LoadOptions());
  } catch (...) {
    if (shown == Shown_) ShowNoLimits(i18n::Tr(kLimitsUnreadable));
    View_.SetPointer(Pointer::Default);
    throw;
  }
  // A savegame shown by a handler that ran while this one waited is the one on screen now;
  // its limits must not be overwritten with this one's.
  if (shown == Shown_) {
    switch (result.Outcome) {
      case savegame::ReadOutcome::Found:
        ShowLimits(result.Record, true);
        break;
      case savegame::ReadOutcome::NoRecord:
        ShowNoLimits(i18n::Tr(kLimitsNotFound));
        break;
      case savegame::ReadOutcome::OpenFailed:
        ShowNoLimits(i18n::Tr(kLimitsUnreadable));
        break;
      case savegame::ReadOutcome::Cancelled:
        break;  // stopped by this window's own callbacks, which never stop a read
    }
  }
  View_.SetPointer(Pointer::Default);
  View_.ProcessPendingEvents();
}

void frmCorvanta::btnSave_Click() {
  const auto ships = savegame::TextToLimit(View_.Text(txtNumShips));
  if (!savegame::IsValidLimit(ships)) {
    RejectInput(Translated(kInvalidShips), txtNumShips);
    return;
  }
  const auto soldiers = savegame::TextToLimit(View_.Text(txtNumSoldiers));
  if (!savegame::IsValidLimit(soldiers)) {
    RejectInput(Translated(kInvalidSoldiers), txtNumSoldiers);
    return;
  }
  const int row = View_.ListSelected(lstGames);
  if (row < 0 || row >= Module_->SaveGameCount) return;

  // Taken before the save: a handler that runs while the file loads may rescan the table.
  const std::string name = Module_->SaveGameTable[static_cast<std::size_t>(row)].GameName;
  // A field emptied because the limits could not be read holds no number: writing it as 0
  // would overwrite what the savegame holds with a value nobody chose.
  for (const ControlId field : {txtNumShips, txtNumSoldiers}) {
    if (LimitsUnread_ && View_.Text(field).empty()) {
      RejectInput(Named(kSaveUnread, name), field);
      return;
    }
  }
  const std::string path = SaveGamePath(row);
  const auto shown = Shown_;
  View_.SetPointer(Pointer::Hourglass);
  const auto result =
      savegame::SaveLimits(Services_.Files, path, ships.Value, soldiers.Value, LoadOptions());
  switch (result.Outcome) {
    case savegame::SaveOutcome::Written:
      if (shown == Shown_) ShowLimits(result.Record, false);
      View_.SetPointer(Pointer::Default);
      View_.Beep();
      View_.MessageBox(Named(kTweaked, name), Translated(kTitle), MessageIcon::Information);
      break;
    case savegame::SaveOutcome::Unchanged:
      break;
    case savegame::SaveOutcome::NoRecord:
      ReportSaveFailure(Named(kSaveNoRecord, name));
      break;
    case savegame::SaveOutcome::OpenFailed:
      ReportSaveFailure(WithReason(Named(kSaveOpenFailed, name), result.Error));
      break;
    case savegame::SaveOutcome::WriteFailed:
      ReportSaveFailure(WithReason(Named(kSaveWriteFailed, name), result.Error));
      break;
    case savegame::SaveOutcome::InvalidValue:
      ReportSaveFailure(Named(kSaveInvalidValue, name));
      break;
    case savegame::SaveOutcome::Refused:
      ReportSaveFailure(WithReason(Named(kSaveRefused, name), result.Error));
      break;
    case savegame::SaveOutcome::Cancelled:
      break;  // stopped by this window's own callbacks, which never stop a save
  }
  View_.SetPointer(Pointer::Default);
}

void frmCorvanta::btnDone_Click() {
  View_.CloseWindow();
}

void frmCorvanta::lblCR_Click() {
  launcher::OpenURL(Services_.Shell, Services_.MakerURL,
                    [this](const std::string& text, const std::string& title) {
                      View_.Beep();
                      View_.MessageBox(text, title, MessageIcon::Information);
                    });
}

bool frmCorvanta::InitProg() {
  const setup::ReportError report = [this](const std::string& message) {
    View_.MessageBox(message, Translated(kTitle), MessageIcon::Exclamation);
  };

  setup::GameFolders folders =
      setup::FindGameFolders(Services_.Registry, Services_.Settings, Services_.Environment, report);
  if (folders.From == setup::FolderSource::Missing) {
    const std::string picked = Services_.Picker.BrowseForFolder(Translated(kPickerTitle), "");
    if (picked.empty()) {
      View_.MessageBox(Translated(kCannotWork), Translated(kTitle), MessageIcon::Critical);
      return false;
    }
    folders = setup::WithPickedFolder(std::move(folders), picked);
  }
  setup::RememberGameFolders(Services_.Settings, folders);
  ANNOPath_ = folders.ANNOPath;
  GAMESPath_ = folders.GAMESPath;
  View_.SetText(lblANNOPath, ANNOPath_);
  // The scans and handlers take the savegame root from this caption from now on.
  View_.SetText(lblGAMESPath, GAMESPath_);

  GetProfiles();

  const auto player =
      setup::ReadGameText(Services_.Registry, platform::RegRoot::CurrentUser, "AKTPLAYER", report);
  if (const auto current = discovery::CurrentProfile(Profiles_, player)) {
    SelectListItem(lstProfiles, static_cast<int>(*current));
  }

  GetSaveGames();

  const auto version =
      setup::ReadGameText(Services_.Registry, platform::RegRoot::LocalMachine, "VERSION", report);
  const auto language =
      setup::ReadGameText(Services_.Registry, platform::RegRoot::LocalMachine, "LANGUAGE", report);
  if (version && language && !version->empty() && !language->empty()) {
    View_.SetText(lblANNOVers, *version + "/" + *language);
  }
  return true;
}

void frmCorvanta::GetProfiles() {
  // Kept on purpose: after start-up the caption of lblGAMESPath, not GAMESPath_, is the root.
  Profiles_ = discovery::ScanProfiles(Services_.Files, View_.Text(lblGAMESPath));
  std::vector<std::string> shown;
  shown.reserve(Profiles_.size());
  for (const std::string& name : Profiles_) shown.push_back(Readable(name));
  View_.ListFill(lstProfiles, shown);
  if (!Profiles_.empty()) SelectListItem(lstProfiles, 0);
}

void frmCorvanta::GetSaveGames() {
  View_.ListClear(lstGames);
  // Kept on purpose: after start-up the caption of lblGAMESPath, not GAMESPath_, is the root.
  const std::string folder = discovery::ProfileFolder(View_.Text(lblGAMESPath), SelectedProfile());
  Module_->SaveGameCount =
      discovery::ListSaveGames(Services_.Files, folder, Module_->SaveGameTable);
  View_.SetText(lblCnt, FormatNumber(Module_->SaveGameCount, Services_.ThousandsSeparator));
  Array2List();
}

void frmCorvanta::Array2List() {
  auto& module = *Module_;
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(module.SaveGameCount));
  for (int row = 0; row < module.SaveGameCount; ++row) {
    names.push_back(module.SaveGameTable[static_cast<std::size_t>(row)].GameName);
  }
  View_.ListFill(lstGames, names);
  if (!names.empty()) SelectListItem(lstGames, 0);
}

std::string frmCorvanta::SaveGamePath(int row) {
  return discovery::SaveGamePath(View_.Text(lblGAMESPath), SelectedProfile(),
                                 Module_->SaveGameTable[static_cast<std::size_t>(row)].FileName);
}

std::string frmCorvanta::SelectedProfile() {
  const int index = View_.ListSelected(lstProfiles);
  if (index < 0 || static_cast<std::size_t>(index) >= Profiles_.size()) return {};
  return Profiles_[static_cast<std::size_t>(index)];
}

void frmCorvanta::SelectListItem(ControlId list, int index) {
  View_.ListSetSelected(list, index);
  if (list == lstProfiles) {
    lstProfiles_Click();
  } else if (list == lstGames) {
    lstGames_Click();
  }
}

void frmCorvanta::ShowLimits(const savegame::LimitsRecord& record, bool fields) {
  const auto& separator = Services_.ThousandsSeparator;
  View_.SetText(lblNumShips, i18n::TrFormat(kDefined, {FormatNumber(record.Ships, separator)}));
  View_.SetText(lblNumSoldiers,
                i18n::TrFormat(kDefined, {FormatNumber(record.Soldiers, separator)}));
  if (fields) {
    // Plain decimal; the field itself keeps only what it can hold.
    View_.SetText(txtNumShips, std::to_string(record.Ships));
    View_.SetText(txtNumSoldiers, std::to_string(record.Soldiers));
    LimitsUnread_ = false;
  }
}

void frmCorvanta::ShowNoLimits(std::string_view why) {
  View_.SetText(lblNumShips, std::string(why));
  View_.SetText(lblNumSoldiers, std::string(why));
  View_.SetText(txtNumShips, "");
  View_.SetText(txtNumSoldiers, "");
  LimitsUnread_ = true;
}

savegame::ReadOptions frmCorvanta::LoadOptions() {
  return {.OnLoaded =
              [this] {
                View_.ProcessPendingEvents();
                return true;
              },
          .OnProgress =
              [this](const savegame::ReadProgress&) {
                View_.ProcessPendingEvents();
                return true;
              },
          .Now = Services_.Clock};
}

void frmCorvanta::RejectInput(const std::string& message, ControlId field) {
  View_.Beep();
  View_.MessageBox(message, Translated(kTitle), MessageIcon::Exclamation);
  View_.SetFocus(field);
  View_.SetPointer(Pointer::Default);
}

void frmCorvanta::ReportSaveFailure(const std::string& message) {
  View_.SetPointer(Pointer::Default);
  View_.Beep();
  View_.MessageBox(message, Translated(kTitle), MessageIcon::Exclamation);
}

}  // namespace corvanta::window
