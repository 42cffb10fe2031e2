#include "discovery/SaveGameList.h"

#include "discovery/Scan.h"
#include "discovery/modBasis.h"

namespace corvanta::discovery {

std::optional<std::size_t> CurrentProfile(const std::vector<std::string>& profiles,
                                          const std::optional<std::string>& player) {
  if (!player) return std::nullopt;
  for (std::size_t i = 0; i < profiles.size(); ++i) {
    if (profiles[i] == *player) return i;
  }
  return std::nullopt;
}

std::string ProfileFolder(const std::string& root, const std::string& profile) {
  return root + profile + "\\";
}

std::string SaveGamePath(const std::string& root, const std::string& profile,
                         const std::string& fileName) {
  return AddBackslash(root) + profile + "\\" + fileName;
}

std::int16_t ListSaveGames(platform::IFileSystem& fs, const std::string& folder,
                           savegame::SaveGameTableType& table) {
  const std::int16_t count = ScanSaveGames(fs, folder, table);
  QuickSort(table, 0, static_cast<std::int16_t>(count - 1), savegame::Column::GameName);
  return count;
}

}  // namespace corvanta::discovery
