// The text form of Valve's key-value files (".vdf"), as far as Steam's list of library folders
// needs it: quoted and bare tokens, blocks in braces, "//" comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvanta::wineprefix {

struct VdfNode {
  std::string Key;
  std::string Value;              // a pair's value; empty for a block
  std::vector<VdfNode> Children;  // a block's pairs, in file order
  bool Block = false;
};

// The top-level pairs of a file. Never fails: reading stops at the first thing that is not
// a pair (a stray "}", a key without a value, a quote that is never closed) and keeps what came
// before, and the end of the text closes any block still open. Quoted tokens read \\ \" \n \t
// as escapes and keep any other backslash as it is.
std::vector<VdfNode> ParseVdf(std::string_view text);

// The library folders that steamapps/libraryfolders.vdf lists, as written (not resolved), in
// file order: the "path" of each numbered block, or, in the older form, the numbered value
// itself. Names compare without regard to letter case.
std::vector<std::string> SteamLibraryFolders(std::string_view text);

}  // namespace corvanta::wineprefix
