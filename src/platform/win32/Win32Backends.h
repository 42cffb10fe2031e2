// The Windows-only backends; on Linux their counterparts are in platform/qt.
#pragma once

#include <memory>

#include "platform/FolderPicker.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

namespace corvanta::platform {

// HKCU\Software\<app>\<section>, one REG_SZ value per key.
std::unique_ptr<ISettingsStore> NativeSettingsStore();

// The shell's folder-browse dialog (SHBrowseForFolderW).
std::unique_ptr<IFolderPicker> NativeFolderPicker();

// ShellExecuteEx; no text is ever run through a command interpreter.
std::unique_ptr<IShell> NativeShell();

}  // namespace corvanta::platform
