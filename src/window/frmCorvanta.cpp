#include "window/frmCorvanta.h"

#include <algorithm>
#include <utility>

#include "discovery/SaveGameList.h"
#include "discovery/Scan.h"
#include "discovery/modBasis.h"
#include "i18n/Tr.h"
#include "journal/Noted.h"
#include "journal/Restore.h"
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
// The window checks both values before it saves, so this one means a fault of the program.
constexpr const char* kSaveInvalidValue =
    i18n::Noop("The limits for » %s« lie outside 0..1000. Nothing was written.");

std::string Translated(const char* english) {
  return std::string(i18n::Tr(english));
}

std::string Named(const char* message, const std::string& name) {
  return i18n::TrFormat(message, {name});
}

// The journal could not take the entry that would let the write be undone; its reason follows.
std::string NotNotedMessage(const std::string& name) {
  return i18n::TrFormat("The change to » %s« could not be noted for undo; nothing was written.",
                        {name});
}

// The context menu of a savegame as the plan for it allows: the one command, with the limits
// it would bring back, or greyed with the reason it is not offered.
std::vector<MenuItem> RestoreMenu(const journal::RestorePlan& plan) {
  if (plan.Verdict != journal::RestoreVerdict::Offered) {
    return {{i18n::TrFormat("Restore the limits before Corvanta (%s)",
                            {journal::RestoreReason(plan.Verdict)}),
             false}};
  }
  // Plain decimal, as the fields show them: the labels' number format leaves 0 blank.
  return {
      {i18n::TrFormat("Restore the limits before Corvanta (%s ships, %s soldiers)",
                      {std::to_string(plan.Limits.Ships), std::to_string(plan.Limits.Soldiers)}),
       true}};
}

bool HoldsDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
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
constexpr const char* kReading = i18n::Noop("(reading …)");
// The same once the read takes longer than a moment, with the share of the file read so far.
constexpr const char* kReadingHowFar = i18n::Noop("(%s%% read)");
constexpr const char* kSaveStillReading =
    i18n::Noop("The limits of the savegame » %s« are still being read. Nothing was written.");

// While a read or a write is under way, pending events run inside it. What each event does
// then, so that nothing nests and nothing is written that the player did not see:
//   a selection      the read under way stops at its next chunk; the newest selection is read
//                    next by the loop already running, or after the write under way;
//   Save or Enter    before the selected savegame's limits are on screen: nothing is written,
//                    and the player is told they are still being read; during another save:
//                    that one stops if it has not begun writing, and the save runs again with
//                    the fields as they are then, so the last Save wins;
//   the menu         not offered until the limits are on screen, nor during a write;
//   typing           kept: a read that ends fills only the fields nobody typed into;
//   Done or close    reads stop, a save that has not begun writing stops, nothing new starts;
//                    a save already writing finishes its four bytes and flushes.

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

  ++Shown_;
  LimitsShown_ = false;
  // Nothing of the savegame shown before stays on screen while this one is read, whatever
  // ends the read: a fault the platform catches leaves the limits unknown and the fields unset.
  ShowNoLimits(i18n::Tr(kReading));
  // A read under way gives way to this selection at its next chunk, and its loop reads this
  // one next: reads never nest, however many selections come in while one runs.
  ReadWanted_ = true;
  // During start-up the first savegame is only chosen: it is read once the window is up.
  if (!Reading_ && !Saving_ && !Closing_ && !blnLoading) ReadSelectedLimits();
}

void frmCorvanta::Form_Shown() {
  if (ReadWanted_ && !Reading_ && !Saving_ && !Closing_) ReadSelectedLimits();
}

void frmCorvanta::ReadSelectedLimits() {
  Reading_ = true;
  while (ReadWanted_ && !Closing_) {
    ReadWanted_ = false;
    const int row = View_.ListSelected(lstGames);
    if (row < 0 || row >= Module_->SaveGameCount) continue;
    const std::string path = SaveGamePath(row);
    const auto shown = Shown_;
    View_.SetPointer(Pointer::Hourglass);
    savegame::ReadResult result;
    try {
      result = savegame::ReadLimits(Services_.Files, path, ReadOptionsFor(shown));
    } catch (...) {
      Reading_ = false;
      ReadWanted_ = false;
      if (shown == Shown_) {
        ShowNoLimits(i18n::Tr(kLimitsUnreadable), false);
        LimitsShown_ = true;
      }
      View_.SetPointer(Pointer::Default);
      throw;
    }
    // A read that a newer selection superseded shows nothing: the newer one is read next.
    if (shown == Shown_) {
      switch (result.Outcome) {
        case savegame::ReadOutcome::Found:
          ShowReadLimits(result.Record);
          break;
        case savegame::ReadOutcome::NoRecord:
          ShowNoLimits(i18n::Tr(kLimitsNotFound), false);
          break;
        case savegame::ReadOutcome::OpenFailed:
          ShowNoLimits(i18n::Tr(kLimitsUnreadable), false);
          break;
        case savegame::ReadOutcome::Cancelled:
          break;  // only a newer selection or closing stops a read
      }
      LimitsShown_ = result.Outcome != savegame::ReadOutcome::Cancelled;
    }
    View_.SetPointer(Pointer::Default);
    // Events that came in meanwhile run here, at this depth; a selection among them is read
    // by the next turn of the loop.
    if (!ReadWanted_ && !Closing_) View_.ProcessPendingEvents();
  }
  Reading_ = false;
}

void frmCorvanta::btnSave_Click() {
  if (Closing_) return;
  if (Saving_) {
    SaveWanted_ = true;
    return;
  }
  Saving_ = true;
  do {
    SaveWanted_ = false;
    SaveOnce();
  } while (SaveWanted_ && !Closing_);
  Saving_ = false;
  AfterWrite();
}

void frmCorvanta::AfterWrite() {
  if (Closing_) return;
  if (std::exchange(SaveWanted_, false)) btnSave_Click();
  if (ReadWanted_ && !Reading_ && !Saving_) ReadSelectedLimits();
}

void frmCorvanta::SaveOnce() {
  const int selected = View_.ListSelected(lstGames);
  if (selected >= 0 && selected < Module_->SaveGameCount && !LimitsShown_) {
    View_.Beep();
    View_.MessageBox(Named(kSaveStillReading,
                           Module_->SaveGameTable[static_cast<std::size_t>(selected)].GameName),
                     Translated(kTitle), MessageIcon::Exclamation);
    return;
  }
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
  // A field emptied because the limits could not be read holds no number until a digit is
  // typed into it: writing a blank or a word as 0 would overwrite what the savegame holds
  // with a value nobody chose.
  for (const ControlId field : {txtNumShips, txtNumSoldiers}) {
    if (LimitsUnread_ && !HoldsDigit(View_.Text(field))) {
      RejectInput(Named(kSaveUnread, name), field);
      return;
    }
  }
  const std::string path = SaveGamePath(row);
  const auto shown = Shown_;
  View_.SetPointer(Pointer::Hourglass);
  const auto result = journal::SaveNoted(Services_.Journal, Services_.Files, path, ships.Value,
                                         soldiers.Value, SaveOptions());
  switch (result.Outcome) {
    case savegame::SaveOutcome::Written:
      if (shown == Shown_) ShowLimits(result.Record, false);
      View_.SetPointer(Pointer::Default);
      View_.Beep();
      View_.MessageBox(Named(kTweaked, name), Translated(kTitle), MessageIcon::Information);
      break;
    case savegame::SaveOutcome::Unchanged:
    case savegame::SaveOutcome::Cancelled:  // a newer Save runs next, or the window is going
      break;
    default:
      ReportWriteFailure(result, name);
      break;
  }
  View_.SetPointer(Pointer::Default);
}

void frmCorvanta::lstGames_ContextMenu() {
  if (Closing_ || Saving_ || !LimitsShown_) return;
  const int row = View_.ListSelected(lstGames);
  if (row < 0 || row >= Module_->SaveGameCount) return;
  const std::string path = SaveGamePath(row);
  const auto shown = Shown_;
  // Another Corvanta may have written to this savegame since the journal was read.
  Services_.Journal.Reload();
  View_.SetPointer(Pointer::Hourglass);
  const journal::RestorePlan plan =
      journal::OfferRestore(Services_.Journal, Services_.Files, path, LoadOptions());
  View_.SetPointer(Pointer::Default);
  // The player moved on to another savegame while this one was read: no menu for the old one.
  if (shown != Shown_) return;
  const int chosen = View_.ShowContextMenu(lstGames, RestoreMenu(plan));
  if (chosen != 0 || plan.Verdict != journal::RestoreVerdict::Offered) return;
  if (shown != Shown_ || Closing_ || Saving_) return;  // the menu ran events too
  Saving_ = true;
  RestoreSelected(row);
  Saving_ = false;
  AfterWrite();
}

void frmCorvanta::RestoreSelected(int row) {
  // Taken before the restore: a handler that runs while the file loads may rescan the table.
  const std::string name = Module_->SaveGameTable[static_cast<std::size_t>(row)].GameName;
  const std::string path = SaveGamePath(row);
  const auto shown = Shown_;
  View_.SetPointer(Pointer::Hourglass);
  // The plan is made again on what the file holds at the write: the game may have saved over
  // it while the menu was open.
  const journal::RestoreResult result =
      journal::RestoreNoted(Services_.Journal, Services_.Files, path, LoadOptions());
  if (result.Plan.Verdict != journal::RestoreVerdict::Offered) {
    ReportSaveFailure(
        i18n::TrFormat("The limits of » %s« were not restored: %s. Nothing was written.",
                       {name, journal::RestoreReason(result.Plan.Verdict)}));
    return;
  }
  switch (result.Save.Outcome) {
    case savegame::SaveOutcome::Written:
    case savegame::SaveOutcome::Unchanged:
      if (shown == Shown_) ShowLimits(result.Plan.Limits, true);
      View_.SetPointer(Pointer::Default);
      View_.Beep();
      View_.MessageBox(i18n::TrFormat("The limits of » %s« were restored: %s ships, %s soldiers.",
                                      {name, std::to_string(result.Plan.Limits.Ships),
                                       std::to_string(result.Plan.Limits.Soldiers)}),
                       Translated(kTitle), MessageIcon::Information);
      break;
    case savegame::SaveOutcome::Cancelled:
      break;  // the window is going
    default:
      ReportWriteFailure(result.Save, name);
      break;
  }
  View_.SetPointer(Pointer::Default);
}

void frmCorvanta::ReportWriteFailure(const savegame::SaveResult& result, const std::string& name) {
  switch (result.Outcome) {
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
      ReportSaveFailure(WithReason(NotNotedMessage(name), result.Error));
      break;
    case savegame::SaveOutcome::Written:
    case savegame::SaveOutcome::Unchanged:
    case savegame::SaveOutcome::Cancelled:
      break;
  }
}

void frmCorvanta::btnDone_Click() {
  Closing_ = true;
  View_.CloseWindow();
}

void frmCorvanta::Form_Unload() {
  Closing_ = true;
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

  const auto player = setup::ReadGameText(Services_.Registry, platform::RegRoot::CurrentUser,
                                          setup::kPlayerValue, report);
  if (const auto current = discovery::CurrentProfile(Profiles_, player)) {
    SelectListItem(lstProfiles, static_cast<int>(*current));
  }

  GetSaveGames();

  const auto version = setup::ReadGameText(Services_.Registry, platform::RegRoot::LocalMachine,
                                           setup::kVersionValue, report);
  const auto language = setup::ReadGameText(Services_.Registry, platform::RegRoot::LocalMachine,
                                            setup::kLanguageValue, report);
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

void frmCorvanta::ShowNoLimits(std::string_view why, bool clearFields) {
  View_.SetText(lblNumShips, std::string(why));
  View_.SetText(lblNumSoldiers, std::string(why));
  if (clearFields) {
    View_.SetText(txtNumShips, "");
    View_.SetText(txtNumSoldiers, "");
  }
  LimitsUnread_ = true;
}

void frmCorvanta::ShowReadLimits(const savegame::LimitsRecord& record) {
  ShowLimits(record, false);
  // The fields were emptied when the savegame was selected; a number in one now was typed by
  // the player during the read and stays.
  if (View_.Text(txtNumShips).empty()) View_.SetText(txtNumShips, std::to_string(record.Ships));
  if (View_.Text(txtNumSoldiers).empty()) {
    View_.SetText(txtNumSoldiers, std::to_string(record.Soldiers));
  }
  LimitsUnread_ = false;
}

savegame::ReadOptions frmCorvanta::ReadOptionsFor(std::uint64_t shown) {
  const auto current = [this, shown] { return shown == Shown_ && !Closing_; };
  savegame::ReadOptions options = OptionsGoingOnWhile(current);
  options.OnProgress = [this, current, goOn = std::move(options.OnProgress)](
                           const savegame::ReadProgress& progress) {
    if (current()) ShowReadProgress(progress);
    return goOn(progress);
  };
  return options;
}

void frmCorvanta::ShowReadProgress(const savegame::ReadProgress& progress) {
  // A file of unknown size keeps the plain text: a figure would be a guess.
  if (progress.Total == 0) return;
  // Never 100 while the read goes on: a file that grew since it was opened reads past its total.
  const double share = static_cast<double>(progress.Done) / static_cast<double>(progress.Total);
  const int percent = std::min(static_cast<int>(share * 100), 99);
  const std::string text = i18n::TrFormat(kReadingHowFar, {std::to_string(percent)});
  View_.SetText(lblNumShips, text);
  View_.SetText(lblNumSoldiers, text);
}

savegame::ReadOptions frmCorvanta::LoadOptions() {
  return OptionsGoingOnWhile([this] { return !Closing_; });
}

savegame::ReadOptions frmCorvanta::SaveOptions() {
  return OptionsGoingOnWhile([this] { return !Closing_ && !SaveWanted_; });
}

savegame::ReadOptions frmCorvanta::OptionsGoingOnWhile(std::function<bool()> goOn) {
  const auto events = [this, goOn] {
    if (!Closing_) View_.ProcessPendingEvents();
    return goOn();
  };
  return {.OnLoaded = events,
          .OnProgress = [events](const savegame::ReadProgress&) { return events(); },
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
