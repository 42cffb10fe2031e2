// The shell's folder-browse dialog.
#pragma once

#include <windows.h>
// After windows.h, which it builds on.
#include <shlobj.h>

#include <string>

namespace corvanta::platform::win32 {

// Shows the dialog with `title` above the tree and `startFolder` selected (none when it is
// empty or does not exist); blocks until it is closed. The chosen folder's path, or empty text
// on cancel or for an item without a file-system path.
std::string BrowseForFolder(const std::string& title, const std::string& startFolder);

// The dialog's callback; `data` is the start folder as a NUL-terminated wide text, or 0.
int CALLBACK BrowseCallbackProc(HWND dialog, UINT message, LPARAM argument, LPARAM data);

// The file-system path of an item-id list, or empty text (null list, virtual item, or a path
// longer than MAX_PATH).
std::string PathFromIDList(PCIDLIST_ABSOLUTE list);

// The dialog's status text after a typed folder name failed validation.
inline constexpr const wchar_t* kInvalidFolderText = L"Ungültiges Verzeichnis";

}  // namespace corvanta::platform::win32
