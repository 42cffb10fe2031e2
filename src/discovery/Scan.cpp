#include "discovery/Scan.h"

#include <limits>

#include "discovery/modBasis.h"
#include "savegame/GameName.h"

namespace corvanta::discovery {

std::vector<std::string> ScanProfiles(platform::IFileSystem& fs, const std::string& root) {
  std::vector<std::string> profiles;
  for (const std::string& name : fs.List(root + "*.*", platform::ListFilter::FilesAndFolders)) {
    if (name == "." || name == "..") continue;
    bool isFolder = false;
    // An entry gone since the listing cannot be a profile.
    if (!fs.IsFolder(root + name, isFolder) || !isFolder) continue;
    if (!FileExists(fs, root + name + "\\" + kProfileMarker)) continue;
    profiles.push_back(name);
  }
  return profiles;
}

std::int16_t ScanSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table) {
  for (savegame::SaveGameRow& row : table) row.fill(savegame::Cell{});
  std::int16_t count = 0;
  for (const std::string& name : fs.List(folder + "*.sav", platform::ListFilter::FilesOnly)) {
    if (count >= savegame::kTableRows) break;
    const std::string full = folder + name;
    platform::LocalDateTime date;
    std::int64_t size = 0;
    // A file removed or locked since the listing gets no row rather than a row of guesses.
    if (!fs.ModifiedTime(full, date) || !fs.FileSize(full, size)) continue;
    savegame::SaveGameRow& row = table[count];
    row[savegame::GameName] = savegame::GetGameName(fs, full);
    row[savegame::FileName] = FileNameOnly(full);
    row[savegame::FileDate] = date;
    row[savegame::SizeKb] = SizeInKb(size);
    ++count;
  }
  return count;
}

std::int32_t SizeInKb(std::int64_t bytes) {
  if (bytes < 0) return 1;
  const std::int64_t kb = bytes / 1024 + 1;
  // Sizes come as 64 bits; only files beyond 2 TiB would not fit the 32-bit column.
  return kb > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                       : static_cast<std::int32_t>(kb);
}

}  // namespace corvanta::discovery
