#include "window/Layout.h"

#include <cstddef>

#include "BuildSettings.h"
#include "i18n/Tr.h"
#include "resources/artwork.h"

namespace corvanta::window {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kLightGrey{224, 224, 224};
constexpr Rgb kPaleBlue{192, 192, 255};

using enum ControlId;
using K = ControlKind;
using F = FontStyle;
using A = Align;
using P = Picture;

// Top to bottom, as the window shows them; the enum's order is the table's order.
constexpr std::array<ControlSpec, kControlCount> kControls = {{
    {.Id = Label1,
     .Name = "Label1",
     .Kind = K::Label,
     .Left = 15,
     .Top = 15,
     .Width = 46,
     .Height = 16,
     .DesignText = i18n::Noop("Profiles:"),
     .Font = F::Bold,
     .TextColour = kWhite,
     .TabIndex = 2},
    {.Id = Label2,
     .Name = "Label2",
     .Kind = K::Label,
     .Left = 170,
     .Top = 15,
     .Width = 76,
     .Height = 16,
     .DesignText = i18n::Noop("Savegames:"),
     .Font = F::Bold,
     .TextColour = kWhite,
     .TabIndex = 4},
    {.Id = lblGAMESPath,
     .Name = "lblGAMESPath",
     .Kind = K::Label,
     .Left = 260,
     .Top = 15,
     .Width = 281,
     .Height = 16,
     .TextColour = kYellow,
     .Alignment = A::Right,
     .TabIndex = 6},
    {.Id = lblCnt,
     .Name = "lblCnt",
     .Kind = K::Label,
     .Left = 545,
     .Top = 15,
     .Width = 46,
     .Height = 16,
     .Font = F::Bold,
     .TextColour = kLightGrey,
     .Alignment = A::Right,
     .TabIndex = 8},
    {.Id = lstProfiles,
     .Name = "lstProfiles",
     .Kind = K::ListBox,
     .Left = 10,
     .Top = 35,
     .Width = 151,
     .Height = 134,
     .TabIndex = 1},
    {.Id = lstGames,
     .Name = "lstGames",
     .Kind = K::ListBox,
     .Left = 165,
     .Top = 35,
     .Width = 431,
     .Height = 134,
     .TabIndex = 3},
    {.Id = lblGameInfo,
     .Name = "lblGameInfo",
     .Kind = K::Label,
     .Left = 175,
     .Top = 175,
     .Width = 416,
     .Height = 26,
     .TextColour = kYellow,
     .TabIndex = 14},
    {.Id = Picture1,
     .Name = "Picture1",
     .Kind = K::PictureBox,
     .Left = 175,
     .Top = 215,
     .Width = 51,
     .Height = 51,
     .TabIndex = 17,
     .Image = P::Ship},
    {.Id = Label3,
     .Name = "Label3",
     .Kind = K::Label,
     .Left = 230,
     .Top = 245,
     .Width = 101,
     .Height = 16,
     .DesignText = i18n::Noop("Number of ships:"),
     .TextColour = kWhite,
     .Alignment = A::Right,
     .TabIndex = 10},
    {.Id = txtNumShips,
     .Name = "txtNumShips",
     .Kind = K::EditField,
     .Left = 340,
     .Top = 240,
     .Width = 51,
     .Height = 21,
     .TabIndex = 15},
    {.Id = lblNumShips,
     .Name = "lblNumShips",
     .Kind = K::Label,
     .Left = 400,
     .Top = 245,
     .Width = 86,
     .Height = 16,
     .Font = F::Bold,
     .TextColour = kLightGrey,
     .TabIndex = 12,
     // Wine's Tahoma sets "(defined: 1,000)" 7 px wider than the box: wrapped, its number
     // would be lost.
     .Whole = true},
    {.Id = Picture2,
     .Name = "Picture2",
     .Kind = K::PictureBox,
     .Left = 175,
     .Top = 270,
     .Width = 51,
     .Height = 51,
     .TabIndex = 18,
     .Image = P::Soldier},
    {.Id = Label4,
     .Name = "Label4",
     .Kind = K::Label,
     .Left = 230,
     .Top = 300,
     .Width = 101,
     .Height = 16,
     .DesignText = i18n::Noop("Number of soldiers:"),
     .TextColour = kWhite,
     .Alignment = A::Right,
     .TabIndex = 11},
    {.Id = txtNumSoldiers,
     .Name = "txtNumSoldiers",
     .Kind = K::EditField,
     .Left = 340,
     .Top = 295,
     .Width = 51,
     .Height = 21,
     .TabIndex = 16},
    {.Id = lblNumSoldiers,
     .Name = "lblNumSoldiers",
     .Kind = K::Label,
     .Left = 400,
     .Top = 300,
     .Width = 86,
     .Height = 16,
     .Font = F::Bold,
     .TextColour = kLightGrey,
     .TabIndex = 13,
     .Whole = true},  // as lblNumShips
    {.Id = btnSave,
     .Name = "btnSave",
     .Kind = K::PushButton,
     .Left = 515,
     .Top = 295,
     .Width = 71,
     .Height = 26,
     .DesignText = i18n::Noop("Save"),
     .Alignment = A::Centre,
     .TabIndex = 9},
    {.Id = lblANNOVers,
     .Name = "lblANNOVers",
     .Kind = K::Label,
     .Left = 65,
     .Top = 365,
     .Width = 101,
     .Height = 16,
     .Font = F::Bold,
     .TextColour = kYellow,
     .Alignment = A::Right,
     .TabIndex = 7},
    {.Id = lblANNOPath,
     .Name = "lblANNOPath",
     .Kind = K::Label,
     .Left = 175,
     .Top = 365,
     .Width = 256,
     .Height = 16,
     .TextColour = kYellow,
     .TabIndex = 5},
    {.Id = lblCR,
     .Name = "lblCR",
     .Kind = K::Label,
     .Left = 440,
     .Top = 370,
     .Width = 86,
     .Height = 16,
     .DesignText = kCreditLine,
     .Font = F::BoldUnderlined,
     .TextColour = kPaleBlue,
     .Alignment = A::Centre,
     .TabIndex = 19},
    {.Id = btnDone,
     .Name = "btnDone",
     .Kind = K::PushButton,
     .Left = 535,
     .Top = 360,
     .Width = 71,
     .Height = 26,
     .DesignText = i18n::Noop("Done"),
     .Font = F::Bold,
     .Alignment = A::Centre,
     .TabIndex = 0},
}};

// The index of the first row that does not describe the control of its index; the count when
// every row does.
constexpr int FirstRowOffItsIndex() {
  for (int i = 0; i < kControlCount; ++i) {
    if (kControls[static_cast<std::size_t>(i)].Id != static_cast<ControlId>(i)) return i;
  }
  return kControlCount;
}
static_assert(FirstRowOffItsIndex() == kControlCount,
              "every control's row must stand at its ControlId's index");

constexpr bool TabIndexesAreZeroToCountOnce() {
  std::array<int, kControlCount> uses{};
  for (const ControlSpec& row : kControls) {
    if (row.TabIndex < 0 || row.TabIndex >= kControlCount) return false;
    if (++uses[static_cast<std::size_t>(row.TabIndex)] != 1) return false;
  }
  return true;
}
static_assert(TabIndexesAreZeroToCountOnce(), "tab indexes must be 0..count-1, each once");

constexpr std::array<ControlId, kControlCount> kTabOrder = [] {
  std::array<ControlId, kControlCount> order{};
  for (const ControlSpec& row : kControls) order[static_cast<std::size_t>(row.TabIndex)] = row.Id;
  return order;
}();

constexpr WindowSpec kWindow = {
    .DesignCaption = "Corvanta",
    .ClientWidth = 611,
    .ClientHeight = 392,
    .BackgroundWidth = 640,
    .BackgroundHeight = 524,
    .BeyondBackground = {artwork::kBeyondRed, artwork::kBeyondGreen, artwork::kBeyondBlue},
    .FontFace = "Tahoma",
    .FontPoints = 8.25,
    .FontWeight = 400,
    .BoldWeight = 700,
    .EditMaxChars = 4,
    .DefaultButton = btnDone,
    .EditFieldButton = btnSave,
};
static_assert(kControls[static_cast<std::size_t>(kWindow.DefaultButton)].Kind == K::PushButton);
static_assert(kControls[static_cast<std::size_t>(kWindow.EditFieldButton)].Kind == K::PushButton);

}  // namespace

const WindowSpec& Window() {
  return kWindow;
}
const std::array<ControlSpec, kControlCount>& Controls() {
  return kControls;
}
const ControlSpec& Control(ControlId id) {
  return kControls[static_cast<std::size_t>(id)];
}
const std::array<ControlId, kControlCount>& TabOrder() {
  return kTabOrder;
}

}  // namespace corvanta::window
