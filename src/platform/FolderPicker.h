// A modal request for a folder on disk.
#pragma once

#include <string>

namespace corvanta::platform {

class IFolderPicker {
 public:
  virtual ~IFolderPicker() = default;
  // Blocks until the user closes the dialog. The chosen folder's full path, or empty text on
  // cancel or when the chosen item is not a folder on disk.
  virtual std::string BrowseForFolder(const std::string& title, const std::string& startFolder) = 0;
};

}  // namespace corvanta::platform
