#include "support/MemoryWindow.h"

#include <gtest/gtest.h>

#include <string_view>

namespace corvanta::test {
namespace {

using window::ControlId;
using window::ControlKind;

std::string NameOf(ControlId id) {
  return std::string(window::Control(id).Name);
}

// The first `chars` characters of a UTF-8 text (a lead byte starts a character).
std::string FirstChars(const std::string& text, int chars) {
  std::size_t end = 0;
  int seen = 0;
  while (end < text.size()) {
    const auto byte = static_cast<unsigned char>(text[end]);
    if ((byte & 0xC0) != 0x80) {
      if (seen == chars) break;
      ++seen;
    }
    ++end;
  }
  return text.substr(0, end);
}

void ExpectKind(ControlId id, ControlKind kind, std::string_view operation) {
  EXPECT_EQ(window::Control(id).Kind, kind) << operation << " on " << NameOf(id);
}

}  // namespace

MemoryWindow::MemoryWindow() {
  for (const auto& control : window::Controls()) {
    Texts[control.Id] = std::string(control.DesignText);
  }
  Caption = std::string(window::Window().DesignCaption);
}

bool MemoryWindow::Start(window::IWindowEvents& events) {
  Events_ = &events;
  if (events.Form_Load() == window::LoadOutcome::Quit) return false;
  Shown = true;
  SetFocus(window::Window().DefaultButton);
  events.Form_Shown();
  return true;
}

std::string MemoryWindow::Text(ControlId id) {
  return Texts[id];
}

void MemoryWindow::SetText(ControlId id, const std::string& text) {
  const auto kind = window::Control(id).Kind;
  EXPECT_TRUE(kind == ControlKind::Label || kind == ControlKind::EditField)
      << "SetText on " << NameOf(id);
  Texts[id] =
      kind == ControlKind::EditField ? FirstChars(text, window::Window().EditMaxChars) : text;
  TextWrites.push_back(NameOf(id) + "=" + Texts[id]);
  Journal.push_back("text " + TextWrites.back());
}

void MemoryWindow::SetFocus(ControlId id) {
  Focus.push_back(id);
  Journal.push_back("focus " + NameOf(id));
}

void MemoryWindow::ListClear(ControlId list) {
  ExpectKind(list, ControlKind::ListBox, "ListClear");
  Lists[list].clear();
  Selection.erase(list);
  Journal.push_back("clear " + NameOf(list));
}

void MemoryWindow::ListFill(ControlId list, const std::vector<std::string>& items) {
  ExpectKind(list, ControlKind::ListBox, "ListFill");
  Lists[list] = items;
  Selection.erase(list);
  Journal.push_back("fill " + NameOf(list) + " " + std::to_string(items.size()));
}

int MemoryWindow::ListCount(ControlId list) {
  ExpectKind(list, ControlKind::ListBox, "ListCount");
  return static_cast<int>(Lists[list].size());
}

std::string MemoryWindow::ListItem(ControlId list, int index) {
  ExpectKind(list, ControlKind::ListBox, "ListItem");
  const auto& items = Lists[list];
  if (index < 0 || index >= static_cast<int>(items.size())) {
    ADD_FAILURE() << "ListItem " << index << " of " << items.size() << " in " << NameOf(list);
    return {};
  }
  return items[static_cast<std::size_t>(index)];
}

int MemoryWindow::ListSelected(ControlId list) {
  ExpectKind(list, ControlKind::ListBox, "ListSelected");
  const auto it = Selection.find(list);
  return it == Selection.end() ? -1 : it->second;
}

void MemoryWindow::ListSetSelected(ControlId list, int index) {
  ExpectKind(list, ControlKind::ListBox, "ListSetSelected");
  if (index < 0 || index >= static_cast<int>(Lists[list].size())) {
    ADD_FAILURE() << "ListSetSelected " << index << " of " << Lists[list].size() << " in "
                  << NameOf(list);
    return;
  }
  Selection[list] = index;
  Journal.push_back("select " + NameOf(list) + " " + std::to_string(index));
}

void MemoryWindow::Select(ControlId list, int index) {
  const int before = ListSelected(list);
  ListSetSelected(list, index);
  if (Events_ == nullptr || ListSelected(list) == before) return;
  if (list == ControlId::lstProfiles) Events_->lstProfiles_Click();
  if (list == ControlId::lstGames) Events_->lstGames_Click();
}

void MemoryWindow::OpenContextMenu(ControlId list, int index) {
  if (index >= 0) Select(list, index);
  if (Events_ != nullptr && list == ControlId::lstGames) Events_->lstGames_ContextMenu();
}

int MemoryWindow::ShowContextMenu(ControlId list, const std::vector<window::MenuItem>& items) {
  ExpectKind(list, ControlKind::ListBox, "ShowContextMenu");
  Menus.push_back(items);
  std::string shown = "menu";
  for (const auto& item : items) shown += (item.Enabled ? " [" : " [-") + item.Text + "]";
  Journal.push_back(shown);
  const int chosen = OnMenu ? OnMenu(items) : -1;
  // As in a real menu, a greyed command cannot be chosen: the menu closes without one.
  if (chosen < 0 || chosen >= static_cast<int>(items.size())) return -1;
  return items[static_cast<std::size_t>(chosen)].Enabled ? chosen : -1;
}

void MemoryWindow::PressEnter() {
  const window::WindowSpec& shape = window::Window();
  const ControlId focus = Focus.empty() ? shape.DefaultButton : Focus.back();
  const ControlKind kind = window::Control(focus).Kind;
  const ControlId button = kind == ControlKind::PushButton  ? focus
                           : kind == ControlKind::EditField ? shape.EditFieldButton
                                                            : shape.DefaultButton;
  if (Events_ == nullptr) return;
  if (button == ControlId::btnSave) Events_->btnSave_Click();
  if (button == ControlId::btnDone) Events_->btnDone_Click();
}

void MemoryWindow::SetCaption(const std::string& caption) {
  Caption = caption;
  Captions.push_back(caption);
  Journal.push_back("caption " + caption);
}

void MemoryWindow::SetPointer(window::Pointer pointer) {
  Pointers.push_back(pointer);
  Journal.push_back(pointer == window::Pointer::Hourglass ? "pointer hourglass"
                                                          : "pointer default");
}

void MemoryWindow::ProcessPendingEvents() {
  ++EventsProcessed;
  Journal.push_back("events");
  // Only what was queued before this call runs now; what those handlers queue waits.
  auto queued = std::move(Pending);
  Pending.clear();
  for (auto& event : queued) event();
}

void MemoryWindow::CloseByTitleBar() {
  if (Events_ != nullptr) Events_->Form_Unload();
  Shown = false;
  CloseWindow();
}

void MemoryWindow::CloseWindow() {
  Closed = true;
  Journal.push_back("close");
}

void MemoryWindow::MessageBox(const std::string& text, const std::string& title,
                              window::MessageIcon icon) {
  Boxes.push_back({text, title, icon, Shown});
  Journal.push_back("box " + text);
  if (OnBox) OnBox(Boxes.back());
}

void MemoryWindow::Beep() {
  ++Beeps;
  Journal.push_back("beep");
}

}  // namespace corvanta::test
