// The one window's fixed layout, read by both frontends. Geometry is in pixels at 96 dpi
// (15 twips each); no other file holds a geometry literal.
#pragma once

#include <array>
#include <cstdint>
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
};
inline constexpr int kControlCount = 20;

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
  std::string_view DesignText;   // empty where the program sets the text
  FontStyle Font;
  bool HasColour;  // false: the platform's default colours
  Rgb Colour;
  Align Alignment;
  int TabIndex;
  Picture Image;
};

struct WindowSpec {
  std::string_view DesignCaption;
  int ClientWidth, ClientHeight;          // pixels
  int BackgroundWidth, BackgroundHeight;  // the background bitmap's natural size
  std::string_view FontFace;
  double FontPoints;
  int FontWeight, BoldWeight;
  int EditMaxChars;  // what an edit field holds, typed or set by the program
};

inline constexpr int kTwipsPerPixel = 15;

const WindowSpec& Window();
const std::array<ControlSpec, kControlCount>& Controls();
const ControlSpec& Control(ControlId id);

}  // namespace corvanta::window
