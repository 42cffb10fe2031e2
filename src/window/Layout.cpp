#include "window/Layout.h"

#include "BuildSettings.h"

namespace corvanta::window {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kLightGrey{224, 224, 224};
constexpr Rgb kPaleBlue{192, 192, 255};
constexpr Rgb kNone{0, 0, 0};

using enum ControlId;
using K = ControlKind;
using F = FontStyle;
using A = Align;
using P = Picture;

// Top to bottom, as the window shows them; the enum's order is the table's order.
const std::array<ControlSpec, kControlCount> kControls = {{
    {Label1, "Label1", K::Label, 15, 15, 46, 16, "Profiles:", F::Bold, true, kWhite, A::Left, 2,
     P::None},
    {Label2, "Label2", K::Label, 170, 15, 76, 16, "Savegames:", F::Bold, true, kWhite, A::Left, 4,
     P::None},
    {lblGAMESPath, "lblGAMESPath", K::Label, 260, 15, 281, 16, "", F::Window, true, kYellow,
     A::Right, 6, P::None},
    {lblCnt, "lblCnt", K::Label, 545, 15, 46, 16, "", F::Bold, true, kLightGrey, A::Right, 8,
     P::None},
    {lstProfiles, "lstProfiles", K::ListBox, 10, 35, 151, 134, "", F::Window, false, kNone,
     A::Left, 1, P::None},
    {lstGames, "lstGames", K::ListBox, 165, 35, 431, 134, "", F::Window, false, kNone, A::Left, 3,
     P::None},
    {lblGameInfo, "lblGameInfo", K::Label, 175, 175, 416, 26, "", F::Window, true, kYellow,
     A::Left, 14, P::None},
    {Picture1, "Picture1", K::PictureBox, 175, 215, 51, 51, "", F::Window, false, kNone, A::Left,
     17, P::Ship},
    {Label3, "Label3", K::Label, 230, 245, 101, 16, "Number of ships:", F::Window, true, kWhite,
     A::Right, 10, P::None},
    {txtNumShips, "txtNumShips", K::EditField, 340, 240, 51, 21, "", F::Window, false, kNone,
     A::Left, 15, P::None},
    {lblNumShips, "lblNumShips", K::Label, 400, 245, 86, 16, "", F::Bold, true, kLightGrey,
     A::Left, 12, P::None},
    {Picture2, "Picture2", K::PictureBox, 175, 270, 51, 51, "", F::Window, false, kNone, A::Left,
     18, P::Soldier},
    {Label4, "Label4", K::Label, 230, 300, 101, 16, "Number of soldiers:", F::Window, true, kWhite,
     A::Right, 11, P::None},
    {txtNumSoldiers, "txtNumSoldiers", K::EditField, 340, 295, 51, 21, "", F::Window, false,
     kNone, A::Left, 16, P::None},
    {lblNumSoldiers, "lblNumSoldiers", K::Label, 400, 300, 86, 16, "", F::Bold, true, kLightGrey,
     A::Left, 13, P::None},
    {btnSave, "btnSave", K::PushButton, 515, 295, 71, 26, "Save", F::Window, false, kNone,
     A::Centre, 9, P::None},
    {lblANNOVers, "lblANNOVers", K::Label, 65, 365, 101, 16, "", F::Bold, true, kYellow, A::Right,
     7, P::None},
    {lblANNOPath, "lblANNOPath", K::Label, 175, 365, 256, 16, "", F::Window, true, kYellow,
     A::Left, 5, P::None},
    {lblCR, "lblCR", K::Label, 440, 370, 86, 16, kCreditLine, F::BoldUnderlined, true, kPaleBlue,
     A::Centre, 19, P::None},
    {btnDone, "btnDone", K::PushButton, 535, 360, 71, 26, "Done", F::Bold, false, kNone, A::Centre,
     0, P::None},
}};

const WindowSpec kWindow = {
    "Corvanta", 611, 392, 640, 524, "Tahoma", 8.25, 400, 700, 4,
};

}  // namespace

const WindowSpec& Window() { return kWindow; }
const std::array<ControlSpec, kControlCount>& Controls() { return kControls; }
const ControlSpec& Control(ControlId id) { return kControls[static_cast<std::size_t>(id)]; }

}  // namespace corvanta::window
