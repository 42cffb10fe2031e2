// The one window's fixed layout, read by both frontends. Geometry is in pixels at 96 dpi
// (15 twips each); no other file holds a geometry literal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace corvanta::window {

enum class ControlId {
  Label1,
  Label2,
  lblGAMESPath,
  lblCnt,
  lstProfiles,
  lstGames,
  lblGameInfo,
  Picture1,
  Label3,
  txtNumShips,
  lblNumShips,
  Picture2,
  Label4,
  txtNumSoldiers,
  lblNumSoldiers,
  btnSave,
  lblANNOVers,
  lblANNOPath,
  lblCR,
  btnDone,
  Count,  // not a control: how many there are
};
inline constexpr int kControlCount = static_cast<int>(ControlId::Count);

enum class ControlKind { Label, ListBox, EditField, PushButton, PictureBox };
enum class Align { Left, Right, Centre };
enum class FontStyle { Window, Bold, BoldUnderlined };
enum class Picture { None, Ship, Soldier };

struct Rgb {
  std::uint8_t R, G, B;
};

struct ControlSpec {
  ControlId Id;
  std::string_view Name;
  ControlKind Kind;
  int Left, Top, Width, Height;  // pixels
  std::string_view DesignText =
      {};  // English, shown through i18n::Tr; empty where the program sets the text
  FontStyle Font = FontStyle::Window;
  std::optional<Rgb> TextColour = std::nullopt;  // none: the platform's default colours
  Align Alignment = Align::Left;
  int TabIndex;
  Picture Image = Picture::None;
  // A label whose run-time text must show whole: where the layout's size wraps it, even in the
  // layout's own face and language, the frontend sets it in a smaller size.
  bool Whole = false;
};

struct WindowSpec {
  std::string_view DesignCaption;
  int ClientWidth, ClientHeight;          // pixels
  int BackgroundWidth, BackgroundHeight;  // the background bitmap's natural size
  Rgb BeyondBackground;                   // what the client area shows past the bitmap's edges
  std::string_view FontFace;
  double FontPoints;
  int FontWeight, BoldWeight;
  int EditMaxChars;  // what an edit field holds, typed or set by the program
  // Answers Enter while no other push button has the focus, and has the focus when the window
  // is first shown.
  ControlId DefaultButton;
  // Answers Enter instead while an edit field has the focus: the numbers just typed are saved,
  // never lost to the default button.
  ControlId EditFieldButton;
};

const WindowSpec& Window();
// Row i describes the control whose ControlId is i.
const std::array<ControlSpec, kControlCount>& Controls();
const ControlSpec& Control(ControlId id);
// Every control by rising tab index: the order in which Tab walks those that take the focus.
const std::array<ControlId, kControlCount>& TabOrder();

}  // namespace corvanta::window
