// The Windows-only backends; on Linux the program makes their counterparts for its Wine prefix.
#pragma once

#include <memory>

#include "platform/FolderPicker.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

namespace corvanta::platform {

// The system registry; HKLM in the 32-bit view the game uses.
std::unique_ptr<IRegistry> NativeRegistry();

// HKCU\Software\<app>\<section>, one REG_SZ value per key.
std::unique_ptr<ISettingsStore> NativeSettingsStore();

// The shell's folder-browse dialog (SHBrowseForFolderW).
std::unique_ptr<IFolderPicker> NativeFolderPicker();

// ShellExecuteEx; no text is ever run through a command interpreter.
std::unique_ptr<IShell> NativeShell();

}  // namespace corvanta::platform
