// Steam's list of library folders as any text: read without harm however deep or broken it is.
// Properties: every folder listed is non-empty; the list of a text cut behind a line end is no
// longer than the whole text's. A line end ends every token but a quoted one, which the cut can
// only break, so such a cut can end pairs but never make one. (A cut anywhere can: "0 //\n}"
// lists nothing, while "0 /" is a pair whose value is a bare "/".)
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "wineprefix/Vdf.h"

using corvanta::wineprefix::SteamLibraryFolders;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = corvanta::fuzz::Text(data, size);
  const auto folders = SteamLibraryFolders(text);
  for (const auto& folder : folders) FUZZ_CHECK(!folder.empty());
  if (size > 0) {
    const std::size_t lineEnd = text.rfind('\n', size * data[0] / 256);
    const std::size_t cut = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    FUZZ_CHECK(SteamLibraryFolders(text.substr(0, cut)).size() <= folders.size());
  }
  return 0;
}
