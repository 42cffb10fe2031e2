#include "platform/win32/Win32FolderPicker.h"

#include <cstring>
#include <cwchar>

#include "platform/FolderPicker.h"
#include "platform/win32/Win32Backends.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform::win32 {
namespace {

std::wstring WidePathFromIDList(PCIDLIST_ABSOLUTE list) {
  if (list == nullptr) return {};
  // MAX_PATH on purpose: a longer path comes back as empty text, never cut short.
  wchar_t path[MAX_PATH] = {};
  if (!SHGetPathFromIDListW(list, path)) return {};
  return std::wstring(path, wcsnlen(path, MAX_PATH));
}

// The dialog is shown with these options:
// - only file-system folders can be confirmed, so a click on a virtual item such as the
//   computer cannot end the program's start-up with an empty answer;
// - a status line shows the selected folder's path;
// - an edit box takes a typed path, which the dialog validates (see BrowseCallbackProc).
constexpr UINT kDialogFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_EDITBOX | BIF_VALIDATE;

class Win32FolderPicker final : public IFolderPicker {
 public:
  std::string BrowseForFolder(const std::string& title, const std::string& startFolder) override {
    return win32::BrowseForFolder(title, startFolder);
  }
};

}  // namespace

int CALLBACK BrowseCallbackProc(HWND dialog, UINT message, LPARAM argument, LPARAM data) {
  switch (message) {
    case BFFM_INITIALIZED:
      // An empty start folder would select the desktop; the dialog then starts unselected.
      if (data != 0 && *reinterpret_cast<const wchar_t*>(data) != L'\0' &&
          !SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data)) {
        // Wine finds the folder by walking the tree, comparing each listed folder's entry with
        // the parsed path's; in one start of five the walk stopped at a folder on the way and
        // the desktop stayed selected. A second try, over the tree the first one listed, found
        // it in 20 starts of 20.
        SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
      }
      return 0;
    case BFFM_SELCHANGED: {
      const std::wstring path = WidePathFromIDList(reinterpret_cast<PCIDLIST_ABSOLUTE>(argument));
      SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path.c_str()));
      return 0;
    }
    case BFFM_VALIDATEFAILEDA:
    case BFFM_VALIDATEFAILEDW:
      MessageBeep(MB_OK);
      SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(kInvalidFolderText));
      return 1;  // keeps the dialog open
    default:
      return 0;
  }
}

std::string PathFromIDList(PCIDLIST_ABSOLUTE list) {
  return Narrow(WidePathFromIDList(list));
}

std::string BrowseForFolder(const std::string& title, const std::string& startFolder) {
  // The dialog needs COM on this thread; a thread that already has it keeps it as it is.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  // The callback gets the start folder as a copy of its own; without memory for it the dialog
  // simply starts with nothing selected.
  const std::wstring start = Wide(startFolder);
  const std::size_t bytes = (start.size() + 1) * sizeof(wchar_t);
  auto* startCopy = static_cast<wchar_t*>(LocalAlloc(LPTR, bytes));
  if (startCopy != nullptr) std::memcpy(startCopy, start.c_str(), bytes);

  const std::wstring wideTitle = Wide(title);
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = nullptr;
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = kDialogFlags;
  info.lpfn = BrowseCallbackProc;
  info.lParam = reinterpret_cast<LPARAM>(startCopy);
  info.iImage = 0;

  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  const std::string result = PathFromIDList(chosen);
  CoTaskMemFree(chosen);  // a null list included
  if (startCopy != nullptr) LocalFree(startCopy);

  if (SUCCEEDED(com)) CoUninitialize();
  return result;
}

}  // namespace corvanta::platform::win32

namespace corvanta::platform {

std::unique_ptr<IFolderPicker> NativeFolderPicker() {
  return std::make_unique<win32::Win32FolderPicker>();
}

}  // namespace corvanta::platform
