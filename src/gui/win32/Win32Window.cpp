#include "gui/win32/Win32Window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/win32/Win32WindowResources.h"
#include "i18n/Tr.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::gui::win32 {
namespace {

using platform::win32::Narrow;
using platform::win32::Wide;
using window::ControlId;
using window::ControlKind;
using window::ControlSpec;

constexpr wchar_t kClassName[] = L"CorvantaMainWindow";
constexpr int kDesignDpi = 96;

// Resizable, minimizable, not maximizable. No WS_CLIPCHILDREN: the transparent labels rely on
// the parent painting the background beneath them.
constexpr DWORD kFrameStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

bool RegisterWindowClass(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (RegisterClassExW(&wc) != 0) return true;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::wstring WindowText(HWND hwnd) {
  if (hwnd == nullptr) return {};
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return text;
}

// The first `limit` UTF-16 units, without a surrogate pair cut in half.
std::wstring Clip(std::wstring text, int limit) {
  if (text.size() <= static_cast<std::size_t>(limit)) return text;
  text.resize(static_cast<std::size_t>(limit));
  if (!text.empty() && IS_HIGH_SURROGATE(text.back())) text.pop_back();
  return text;
}

bool FontInstalled(const wchar_t* face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(query.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC dc = GetDC(nullptr);
  EnumFontFamiliesExW(
      dc, &query,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// The face of the system's dialog font, for a system without the layout's face.
std::wstring DialogFontFace() {
  LOGFONTW font{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) == 0) return L"MS Shell Dlg";
  return font.lfFaceName;
}

// Draws a bitmap with its top-left corner at (0, 0) of `dc`, `width` x `height` device pixels.
void DrawBitmap(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  if (width == info.bmWidth && height == info.bmHeight) {
    BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchBlt(dc, 0, 0, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  }
  SelectObject(source, old);
  DeleteDC(source);
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) == 0) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

DWORD LabelAlignment(window::Align align) {
  switch (align) {
    case window::Align::Right:
      return SS_RIGHT;
    case window::Align::Centre:
      return SS_CENTER;
    case window::Align::Left:
      break;
  }
  return SS_LEFT;
}

DWORD EditAlignment(window::Align align) {
  switch (align) {
    case window::Align::Right:
      return ES_RIGHT;
    case window::Align::Centre:
      return ES_CENTER;
    case window::Align::Left:
      break;
  }
  return ES_LEFT;
}

UINT IconFlag(window::MessageIcon icon) {
  switch (icon) {
    case window::MessageIcon::Information:
      return MB_ICONINFORMATION;
    case window::MessageIcon::Critical:
      return MB_ICONSTOP;
    case window::MessageIcon::Exclamation:
      break;
  }
  return MB_ICONEXCLAMATION;
}

}  // namespace

Win32Window::Win32Window(HINSTANCE resources, std::wstring face)
    : Resources_(resources), Face_(std::move(face)) {
  LastSelection_.fill(-1);
}

Win32Window::~Win32Window() {
  Events_ = nullptr;  // the logic may be gone already; destroying reports nothing to it
  if (Hwnd_ != nullptr) DestroyWindow(Hwnd_);
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(Font_), static_cast<HGDIOBJ>(BoldFont_),
                         static_cast<HGDIOBJ>(LinkFont_), static_cast<HGDIOBJ>(Background_),
                         static_cast<HGDIOBJ>(Ship_), static_cast<HGDIOBJ>(Soldier_),
                         static_cast<HGDIOBJ>(BeyondBrush_)}) {
    if (object != nullptr) DeleteObject(object);
  }
  for (const auto& [size, font] : SmallerFonts_) DeleteObject(font);
  if (BigIcon_ != nullptr) DestroyIcon(BigIcon_);
  if (SmallIcon_ != nullptr) DestroyIcon(SmallIcon_);
}

int Win32Window::Scale(int pixels) const {
  return MulDiv(pixels, Dpi_, kDesignDpi);
}

bool Win32Window::Create() {
  if (Hwnd_ != nullptr) return true;
  if (!RegisterWindowClass(&Win32Window::WindowProc)) return false;
  HDC screen = GetDC(nullptr);
  Dpi_ = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (Dpi_ <= 0) Dpi_ = kDesignDpi;

  LoadArtwork();
  CreateFonts();

  const window::WindowSpec& shape = window::Window();
  RECT frame{0, 0, Scale(shape.ClientWidth), Scale(shape.ClientHeight)};
  AdjustWindowRectEx(&frame, kFrameStyle, FALSE, 0);
  CreateWindowExW(0, kClassName, Wide(i18n::Tr(shape.DesignCaption)).c_str(), kFrameStyle,
                  CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (Hwnd_ == nullptr) return false;
  if (BigIcon_ != nullptr) SendMessageW(Hwnd_, WM_SETICON, ICON_BIG, (LPARAM)BigIcon_);
  if (SmallIcon_ != nullptr) SendMessageW(Hwnd_, WM_SETICON, ICON_SMALL, (LPARAM)SmallIcon_);
  if (!CreateControls()) {
    DestroyWindow(Hwnd_);
    return false;
  }
  return true;
}

void Win32Window::LoadArtwork() {
  auto bitmap = [this](int id) {
    return static_cast<HBITMAP>(
        LoadImageW(Resources_, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  };
  auto icon = [this](int width, int height) {
    return static_cast<HICON>(LoadImageW(Resources_, MAKEINTRESOURCEW(IDI_CORVANTA_ANCHOR),
                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR));
  };
  Background_ = bitmap(IDB_CORVANTA_BACKGROUND);
  Ship_ = bitmap(IDB_CORVANTA_SHIP);
  Soldier_ = bitmap(IDB_CORVANTA_SOLDIER);
  BigIcon_ = icon(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
  SmallIcon_ = icon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
  const window::Rgb beyond = window::Window().BeyondBackground;
  BeyondBrush_ = CreateSolidBrush(Background_ != nullptr ? RGB(beyond.R, beyond.G, beyond.B)
                                                         : GetSysColor(COLOR_3DFACE));
}

void Win32Window::CreateFonts() {
  const window::WindowSpec& shape = window::Window();
  const std::wstring layoutFace = Wide(shape.FontFace);
  const std::wstring wanted = Face_.empty() ? layoutFace : Face_;
  Face_ = FontInstalled(wanted.c_str()) ? wanted : DialogFontFace();
  // The layout's boxes were drawn for its own face and its English texts; another face, or
  // the longer texts of another language, may need smaller sizes in them.
  FitLabels_ = lstrcmpiW(Face_.c_str(), layoutFace.c_str()) != 0 ||
               i18n::CurrentLanguage() != i18n::Language::English;
  // Points to pixels, rounded as the system rounds them: 8.25 pt is 11 px at 96 dpi.
  FontPixels_ = MulDiv(static_cast<int>(std::lround(shape.FontPoints * 100)), Dpi_, 72 * 100);
  Font_ = MakeFont(window::FontStyle::Window, FontPixels_);
  BoldFont_ = MakeFont(window::FontStyle::Bold, FontPixels_);
  LinkFont_ = MakeFont(window::FontStyle::BoldUnderlined, FontPixels_);
}

HFONT Win32Window::MakeFont(window::FontStyle style, int pixels) const {
  const window::WindowSpec& shape = window::Window();
  LOGFONTW font{};
  font.lfHeight = -pixels;  // the characters' height, without the leading above them
  font.lfWeight = style == window::FontStyle::Window ? shape.FontWeight : shape.BoldWeight;
  font.lfUnderline = style == window::FontStyle::BoldUnderlined;
  font.lfCharSet = ANSI_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  wcsncpy(font.lfFaceName, Face_.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}

HFONT Win32Window::SizedFont(window::FontStyle style, int pixels) {
  if (pixels == FontPixels_) {
    return style == window::FontStyle::Bold             ? BoldFont_
           : style == window::FontStyle::BoldUnderlined ? LinkFont_
                                                        : Font_;
  }
  HFONT& font = SmallerFonts_[{style, pixels}];
  if (font == nullptr) font = MakeFont(style, pixels);
  return font;
}

HFONT Win32Window::FittingFont(const ControlSpec& shape, const std::wstring& text) {
  // A button's frame and padding take their share of its width.
  const int width =
      Scale(shape.Width - (shape.Kind == ControlKind::PushButton ? kButtonPadding : 0));
  const int height = Scale(shape.Height);
  HDC dc = GetDC(Hwnd_);
  const HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
  // A text of several lines ("\r\n" between them) fits when its widest line and all its lines'
  // height do.
  const auto fits = [&](HFONT candidate) {
    SelectObject(dc, candidate);
    TEXTMETRICW metrics{};
    if (!GetTextMetricsW(dc, &metrics)) return false;
    int lines = 0;
    for (std::size_t start = 0; start <= text.size(); ++lines) {
      std::size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      std::size_t length = end - start;
      if (length > 0 && text[start + length - 1] == L'\r') --length;
      SIZE extent{};
      if (!GetTextExtentPoint32W(dc, text.c_str() + start, static_cast<int>(length), &extent) ||
          extent.cx > width) {
        return false;
      }
      start = end + 1;
    }
    return metrics.tmHeight * lines <= height;
  };
  // Down to two thirds of the layout's size; a text that fits not even then wraps there.
  const int smallest = std::max(1, FontPixels_ * 2 / 3);
  HFONT chosen = SizedFont(shape.Font, FontPixels_);
  for (int pixels = FontPixels_ - 1; chosen != nullptr && !fits(chosen) && pixels >= smallest;
       --pixels) {
    chosen = SizedFont(shape.Font, pixels);
  }
  SelectObject(dc, old);
  ReleaseDC(Hwnd_, dc);
  return chosen;
}

bool Win32Window::CreateControls() {
  // Creation order is the order that Tab walks.
  for (const ControlId id : window::TabOrder()) {
    const ControlSpec& shape = window::Control(id);
    const wchar_t* className = L"STATIC";
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    switch (shape.Kind) {
      case ControlKind::Label:
        style |= SS_NOPREFIX | LabelAlignment(shape.Alignment);
        if (shape.Id == ControlId::lblCR) style |= SS_NOTIFY;  // the one label with a click
        break;
      case ControlKind::PictureBox:
        style |= SS_OWNERDRAW;
        break;
      case ControlKind::ListBox:
        className = L"LISTBOX";
        style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::EditField:
        className = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL | EditAlignment(shape.Alignment);
        exStyle = WS_EX_CLIENTEDGE;
        break;
      case ControlKind::PushButton:
        className = L"BUTTON";
        style |= WS_TABSTOP | BS_NOTIFY |
                 (shape.Id == DefaultButton_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
    }
    HWND control = CreateWindowExW(
        exStyle, className, Wide(i18n::Tr(shape.DesignText)).c_str(), style, Scale(shape.Left),
        Scale(shape.Top), Scale(shape.Width), Scale(shape.Height), Hwnd_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(DialogItemId(shape.Id))),
        GetModuleHandleW(nullptr), nullptr);
    if (control == nullptr) return false;
    Controls_[Index(shape.Id)] = control;

    HFONT font = shape.Font == window::FontStyle::Bold             ? BoldFont_
                 : shape.Font == window::FontStyle::BoldUnderlined ? LinkFont_
                                                                   : Font_;
    if (FitLabels_ && font != nullptr &&
        (shape.Kind == ControlKind::Label || shape.Kind == ControlKind::PushButton) &&
        !shape.DesignText.empty()) {
      font = FittingFont(shape, Wide(i18n::Tr(shape.DesignText)));
    }
    if (font != nullptr) SendMessageW(control, WM_SETFONT, (WPARAM)font, FALSE);
    if (shape.Kind == ControlKind::EditField) {
      SendMessageW(control, EM_LIMITTEXT, window::Window().EditMaxChars, 0);
    }
  }
  LastFocus_ = Control(DefaultButton_);
  return true;
}

bool Win32Window::Start(window::IWindowEvents& events) {
  Events_ = &events;
  if (Hwnd_ == nullptr) return false;
  const window::LoadOutcome outcome = events.Form_Load();
  if (outcome == window::LoadOutcome::Quit || Hwnd_ == nullptr) {
    if (Hwnd_ != nullptr) DestroyWindow(Hwnd_);
    return false;
  }
  Show();
  events.Form_Shown();
  return true;
}

void Win32Window::Show() {
  RECT frame{};
  GetWindowRect(Hwnd_, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(Hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const int left = work.left + std::max(0L, (work.right - work.left - width) / 2);
  const int top = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
  SetWindowPos(Hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  Shown_ = true;
  ResizesWhileShowing_ = 0;
  LastFocus_ = Control(DefaultButton_);
  ShowWindow(Hwnd_, SW_SHOWNORMAL);
  // A first showing that brought no WM_SIZE is still a resize event for the logic.
  if (ResizesWhileShowing_ == 0 && Events_ != nullptr) Events_->Form_Resize();
  if (Hwnd_ == nullptr) return;
  SetForegroundWindow(Hwnd_);
  ::SetFocus(Control(DefaultButton_));
  UpdateWindow(Hwnd_);
}

int Win32Window::Run() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
  return static_cast<int>(msg.wParam);
}

bool Win32Window::TranslateDialogKeys(MSG& msg) {
  return Hwnd_ != nullptr && IsDialogMessageW(Hwnd_, &msg);
}

void Win32Window::Dispatch(MSG& msg) {
  if (TranslateMenuKey(msg)) return;
  if (TranslateDialogKeys(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->Hwnd_ = hwnd;
  } else {
    self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (self == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->Hwnd_ = nullptr;
    self->Controls_.fill(nullptr);
    self->LastFocus_ = nullptr;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return self->OnMessage(message, wParam, lParam);
}

LRESULT Win32Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      PaintBackground(reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(Hwnd_, &paint);
      EndPaint(Hwnd_, &paint);
      return 0;
    }
    case WM_CTLCOLORSTATIC: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      for (const ControlSpec& shape : window::Controls()) {
        if (Control(shape.Id) != control) continue;
        if (shape.Kind != ControlKind::Label && shape.Kind != ControlKind::PictureBox) break;
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkMode(dc, TRANSPARENT);
        if (const auto colour = shape.TextColour) {
          SetTextColor(dc, RGB(colour->R, colour->G, colour->B));
        }
        return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
      }
      break;
    }
    case WM_DRAWITEM:
      DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // IDCANCEL (Escape) and IDOK come without a control and end here: neither does anything.
      if (lParam != 0) OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      if (IsControl(reinterpret_cast<HWND>(wParam), ControlId::lstGames)) {
        OnContextMenu(lParam);
        return 0;
      }
      break;
    case DM_GETDEFID:
      return MAKELRESULT(DialogItemId(DefaultButton_), DC_HASDEFID);
    case WM_SETCURSOR:
      if (Pointer_ == window::Pointer::Hourglass) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (IsControl(reinterpret_cast<HWND>(wParam), ControlId::lblCR) &&
          LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_SIZE:
      if (Shown_ && Events_ != nullptr) {
        ++ResizesWhileShowing_;
        Events_->Form_Resize();
      }
      return 0;
    case WM_ACTIVATE:
      // A plain window forgets its focused control when it loses activation; keep it here.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Hwnd_, focus)) LastFocus_ = focus;
      } else if (HIWORD(wParam) == 0 && LastFocus_ != nullptr) {
        ::SetFocus(LastFocus_);
      }
      return 0;
    case WM_CLOSE:
      // The title bar's close: the logic stops its reads before the window goes.
      if (Events_ != nullptr) Events_->Form_Unload();
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Hwnd_, message, wParam, lParam);
}

void Win32Window::PaintBackground(HDC dc) {
  RECT client{};
  GetClientRect(Hwnd_, &client);
  const int saved = SaveDC(dc);
  // Opaque controls paint themselves in full; leaving them out keeps them from flickering.
  for (const ControlSpec& shape : window::Controls()) {
    if (shape.Kind == ControlKind::Label || shape.Kind == ControlKind::PictureBox) continue;
    RECT area{};
    GetWindowRect(Control(shape.Id), &area);
    MapWindowPoints(HWND_DESKTOP, Hwnd_, reinterpret_cast<POINT*>(&area), 2);
    ExcludeClipRect(dc, area.left, area.top, area.right, area.bottom);
  }
  const SIZE natural = BitmapSize(Background_);
  const int width = Scale(natural.cx);
  const int height = Scale(natural.cy);
  DrawBitmap(dc, Background_, width, height);
  const RECT right{width, 0, client.right, client.bottom};
  const RECT below{0, height, std::min<LONG>(width, client.right), client.bottom};
  if (right.left < right.right && right.top < right.bottom) FillRect(dc, &right, BeyondBrush_);
  if (below.left < below.right && below.top < below.bottom) FillRect(dc, &below, BeyondBrush_);
  RestoreDC(dc, saved);
}

void Win32Window::DrawPicture(const DRAWITEMSTRUCT& item) {
  for (const ControlSpec& shape : window::Controls()) {
    if (Control(shape.Id) != item.hwndItem) continue;
    const HBITMAP picture = shape.Image == window::Picture::Ship      ? Ship_
                            : shape.Image == window::Picture::Soldier ? Soldier_
                                                                      : nullptr;
    const SIZE natural = BitmapSize(picture);
    DrawBitmap(item.hDC, picture, Scale(natural.cx), Scale(natural.cy));
    return;
  }
}

void Win32Window::OnCommand(int itemId, int code) {
  const int index = itemId - DialogItemId(ControlId{});
  if (index < 0 || index >= window::kControlCount || Events_ == nullptr) return;
  const ControlId id = static_cast<ControlId>(index);
  const ControlKind kind = window::Control(id).Kind;
  if (kind == ControlKind::ListBox) {
    if (code == LBN_SELCHANGE) OnListSelectionChange(id);
    return;
  }
  if (kind == ControlKind::EditField) {
    if (code == EN_SETFOCUS || code == EN_KILLFOCUS) OnFocusChange(id, code == EN_SETFOCUS);
    return;
  }
  if (kind == ControlKind::PushButton) {
    if (code == BN_SETFOCUS || code == BN_KILLFOCUS) OnFocusChange(id, code == BN_SETFOCUS);
    if (code != BN_CLICKED) return;
    if (id == ControlId::btnSave) Events_->btnSave_Click();
    if (id == ControlId::btnDone) Events_->btnDone_Click();
    return;
  }
  if (id == ControlId::lblCR && code == STN_CLICKED) Events_->lblCR_Click();
}

void Win32Window::OnListSelectionChange(ControlId list) {
  // A list box reports a click on the item already selected too; only a change is a click for
  // the logic.
  const int selected = ListSelected(list);
  if (selected == LastSelection_[Index(list)]) return;
  LastSelection_[Index(list)] = selected;
  if (list == ControlId::lstProfiles) Events_->lstProfiles_Click();
  if (list == ControlId::lstGames) Events_->lstGames_Click();
}

bool Win32Window::TranslateMenuKey(const MSG& msg) {
  if (Events_ == nullptr || !IsControl(msg.hwnd, ControlId::lstGames)) return false;
  // Taken here, key down and key up alike, so that the system does not open the menu a second
  // time from the key's other half.
  const bool apps = (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_APPS;
  const bool shiftF10 = (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP ||
                         msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) &&
                        msg.wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0;
  if (!apps && !shiftF10) return false;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) OnContextMenu(-1);
  return true;
}

void Win32Window::OnContextMenu(LPARAM at) {
  const HWND list = Control(ControlId::lstGames);
  if (list == nullptr || Events_ == nullptr) return;
  if (at == -1) {
    // From the keyboard: beside the selected item, or the list's corner when none is.
    POINT corner{0, 0};
    RECT item{};
    const int row = ListSelected(ControlId::lstGames);
    if (row >= 0 && SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                                 reinterpret_cast<LPARAM>(&item)) != LB_ERR) {
      corner = {item.left, item.bottom};
    }
    ClientToScreen(list, &corner);
    MenuAt_ = corner;
  } else {
    POINT screen{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    POINT client = screen;
    ScreenToClient(list, &client);
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    if (HIWORD(hit) != 0) return;  // beside every item: no savegame to offer anything for
    const int row = LOWORD(hit);
    // As a left click would: the selection changes first and is reported as the user's.
    if (row != ListSelected(ControlId::lstGames)) {
      SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
      OnListSelectionChange(ControlId::lstGames);
      if (Events_ == nullptr || Control(ControlId::lstGames) == nullptr) return;
    }
    MenuAt_ = screen;
  }
  Events_->lstGames_ContextMenu();
}

int Win32Window::ShowContextMenu(ControlId, const std::vector<window::MenuItem>& items) {
  if (Hwnd_ == nullptr) return -1;
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Shown literally: "&" would otherwise mark an access key.
    std::wstring text;
    for (const wchar_t c : Wide(items[i].Text)) {
      if (c == L'&') text += L'&';
      text += c;
    }
    AppendMenuW(menu, MF_STRING | (items[i].Enabled ? MF_ENABLED : MF_GRAYED), i + 1, text.c_str());
  }
  const BOOL chosen =
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                     MenuAt_.x, MenuAt_.y, 0, Hwnd_, nullptr);
  DestroyMenu(menu);
  return chosen > 0 ? chosen - 1 : -1;
}

void Win32Window::OnFocusChange(ControlId id, bool gained) {
  // As in a dialog: the focused push button answers Enter, in an edit field the edit fields'
  // button does, anywhere else the default one.
  const window::WindowSpec& shape = window::Window();
  const bool editField = window::Control(id).Kind == ControlKind::EditField;
  if (!gained) {
    MakeDefaultButton(shape.DefaultButton);
  } else {
    MakeDefaultButton(editField ? shape.EditFieldButton : id);
  }
}

void Win32Window::MakeDefaultButton(ControlId button) {
  if (DefaultButton_ == button) return;
  DefaultButton_ = button;
  for (const ControlSpec& shape : window::Controls()) {
    if (shape.Kind != ControlKind::PushButton) continue;
    const HWND control = Control(shape.Id);
    const DWORD type = shape.Id == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    SendMessageW(control, BM_SETSTYLE, (style & ~static_cast<DWORD>(BS_TYPEMASK)) | type, TRUE);
  }
}

bool Win32Window::IsControl(HWND hwnd, ControlId id) const {
  return hwnd != nullptr && hwnd == Control(id);
}

void Win32Window::RepaintUnder(HWND control) {
  if (Hwnd_ == nullptr || control == nullptr) return;
  RECT area{};
  GetWindowRect(control, &area);
  MapWindowPoints(HWND_DESKTOP, Hwnd_, reinterpret_cast<POINT*>(&area), 2);
  RedrawWindow(Hwnd_, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Win32Window::RefreshPointer() {
  if (Hwnd_ == nullptr) return;
  POINT at{};
  if (!GetCursorPos(&at)) return;
  const HWND under = WindowFromPoint(at);
  if (under == nullptr || (under != Hwnd_ && !IsChild(Hwnd_, under))) return;
  // What the system would ask on the next mouse move, asked now.
  const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
  SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
               MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

std::string Win32Window::Text(ControlId id) {
  return Narrow(WindowText(Control(id)));
}

void Win32Window::SetText(ControlId id, const std::string& text) {
  const HWND control = Control(id);
  if (control == nullptr) return;
  const ControlSpec& shape = window::Control(id);
  std::wstring wide = Wide(text);
  if (shape.Kind == ControlKind::EditField) {
    // The field's limit holds the user's typing only; a text set here must be cut first.
    wide = Clip(std::move(wide), window::Window().EditMaxChars);
  }
  if (shape.Kind != ControlKind::Label) {
    SetWindowTextW(control, wide.c_str());
    return;
  }
  // A transparent label would draw its new text over the old one: hide the change, then have
  // the background repainted below it before the label draws.
  SendMessageW(control, WM_SETREDRAW, FALSE, 0);
  if (FitLabels_ || shape.Whole) {
    // The layout sized its boxes for texts in its own face; in another, a longer value may
    // need a smaller size to stay inside, and so may a limit in any face.
    if (HFONT font = FittingFont(shape, wide); font != nullptr) {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }
  SetWindowTextW(control, wide.c_str());
  SendMessageW(control, WM_SETREDRAW, TRUE, 0);
  RepaintUnder(control);
}

void Win32Window::SetFocus(ControlId id) {
  const HWND control = Control(id);
  if (control == nullptr) return;
  LastFocus_ = control;
  ::SetFocus(control);
}

void Win32Window::ListClear(ControlId list) {
  const HWND control = Control(list);
  if (control == nullptr) return;
  SendMessageW(control, LB_RESETCONTENT, 0, 0);
  LastSelection_[Index(list)] = -1;
}

void Win32Window::ListFill(ControlId list, const std::vector<std::string>& items) {
  const HWND control = Control(list);
  if (control == nullptr) return;
  std::vector<std::wstring> texts;
  texts.reserve(items.size());
  std::size_t units = 0;
  for (const std::string& item : items) {
    texts.push_back(Wide(item));
    units += texts.back().size() + 1;
  }
  // A visible list box redraws itself after every item added (under Wine, seconds for a
  // thousand): the items go in unseen, with their storage taken at once, and are drawn once.
  SendMessageW(control, WM_SETREDRAW, FALSE, 0);
  SendMessageW(control, LB_RESETCONTENT, 0, 0);
  SendMessageW(control, LB_INITSTORAGE, texts.size(), units * sizeof(wchar_t));
  for (const std::wstring& text : texts) {
    SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendMessageW(control, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(control, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
  LastSelection_[Index(list)] = -1;
}

int Win32Window::ListCount(ControlId list) {
  const HWND control = Control(list);
  if (control == nullptr) return 0;
  const LRESULT count = SendMessageW(control, LB_GETCOUNT, 0, 0);
  return count == LB_ERR ? 0 : static_cast<int>(count);
}

std::string Win32Window::ListItem(ControlId list, int index) {
  const HWND control = Control(list);
  if (control == nullptr) return {};
  const LRESULT length = SendMessageW(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == LB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT got = SendMessageW(control, LB_GETTEXT, static_cast<WPARAM>(index),
                                   reinterpret_cast<LPARAM>(text.data()));
  if (got == LB_ERR) return {};
  text.resize(static_cast<std::size_t>(got));
  return Narrow(text);
}

int Win32Window::ListSelected(ControlId list) {
  const HWND control = Control(list);
  if (control == nullptr) return -1;
  const LRESULT selected = SendMessageW(control, LB_GETCURSEL, 0, 0);
  return selected == LB_ERR ? -1 : static_cast<int>(selected);
}

void Win32Window::ListSetSelected(ControlId list, int index) {
  const HWND control = Control(list);
  if (control == nullptr) return;
  // LB_SETCURSEL notifies nobody: the logic runs the click handler itself.
  SendMessageW(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  LastSelection_[Index(list)] = ListSelected(list);
}

void Win32Window::SetCaption(const std::string& caption) {
  if (Hwnd_ != nullptr) SetWindowTextW(Hwnd_, Wide(caption).c_str());
}

int Win32Window::WindowStateFlag() {
  return Hwnd_ != nullptr && IsIconic(Hwnd_) ? 1 : 0;
}

void Win32Window::SetPointer(window::Pointer pointer) {
  Pointer_ = pointer;
  RefreshPointer();
}

void Win32Window::ProcessPendingEvents() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Not ours to take: the message loop that waits for it must still see it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void Win32Window::CloseWindow() {
  if (Hwnd_ != nullptr) DestroyWindow(Hwnd_);
}

void Win32Window::MessageBox(const std::string& text, const std::string& title,
                             window::MessageIcon icon) {
  UINT flags = MB_OK | IconFlag(icon);
  // Before the window is shown (start-up), the box stands on its own.
  HWND owner = Hwnd_ != nullptr && IsWindowVisible(Hwnd_) ? Hwnd_ : nullptr;
  if (owner == nullptr) flags |= MB_TASKMODAL;
  MessageBoxW(owner, Wide(text).c_str(), Wide(title).c_str(), flags);
}

void Win32Window::Beep() {
  MessageBeep(MB_OK);
}

}  // namespace corvanta::gui::win32
