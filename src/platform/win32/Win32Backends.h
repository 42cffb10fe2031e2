// The Windows-only backends; on Linux these come from the Qt frontend.
#pragma once

#include <memory>

#include "platform/FolderPicker.h"
#include "platform/Settings.h"

namespace corvanta::platform {

// HKCU\Software\<app>\<section>, one REG_SZ value per key.
std::unique_ptr<ISettingsStore> NativeSettingsStore();

// The shell's folder-browse dialog (SHBrowseForFolderW).
std::unique_ptr<IFolderPicker> NativeFolderPicker();

}  // namespace corvanta::platform
