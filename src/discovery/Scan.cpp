#include "discovery/Scan.h"

#include <limits>

#include "discovery/modBasis.h"
#include "savegame/GameName.h"

namespace corvanta::discovery {

std::vector<std::string> ScanProfiles(platform::IFileSystem& fs, const std::string& root) {
  std::vector<std::string> profiles;
  for (const platform::FolderEntry& entry :
       fs.List(root + "*.*", platform::ListFilter::FilesAndFolders)) {
    if (!entry.IsFolder || entry.Name == "." || entry.Name == "..") continue;
    if (!IsNameWindowsCreates(entry.Name)) continue;
    // A folder gone since the listing has no marker either.
    if (!FileExists(fs, root + entry.Name + "\\" + kProfileMarker)) continue;
    profiles.push_back(entry.Name);
  }
  return profiles;
}

std::int16_t ScanSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table, std::size_t headBytes,
                           const SeenSaveGame& seen) {
  table.fill(savegame::SaveGameRow{});
  std::int16_t count = 0;
  fs.ListFiles(folder + "*.sav", headBytes, [&](const platform::ListedFile& file) {
    // A file removed or locked since the listing gets no row rather than a row of guesses.
    if (!file.Size || !file.Modified || !IsNameWindowsCreates(file.Name)) return true;
    table[static_cast<std::size_t>(count)] = {.GameName = savegame::GetGameName(file),
                                              .FileName = file.Name,
                                              .FileDate = *file.Modified,
                                              .SizeKb = SizeInKb(*file.Size)};
    if (seen) seen(count, file);
    return ++count < savegame::kTableRows;
  });
  return count;
}

bool IsNameWindowsCreates(const std::string& name) {
  return !name.empty() && name.back() != '.' && name.back() != ' ';
}

std::int32_t SizeInKb(std::int64_t bytes) {
  if (bytes < 0) return 1;
  const std::int64_t kb = bytes / 1024 + 1;
  // Sizes come as 64 bits; only files beyond 2 TiB would not fit the 32-bit column.
  return kb > std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                       : static_cast<std::int32_t>(kb);
}

}  // namespace corvanta::discovery
