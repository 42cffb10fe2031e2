// A Wine prefix's registry file text, parsed and read back the way the program reads it.
// Properties: no header, no keys; every key's parent opens as a key; keys take room linear in
// the file's length (a parent is never stored as a path of its own, however deep the nesting);
// names are stored folded and found again by the key lookup and the value query; a query
// reports the stored type and a length that fits the data; a file cut anywhere holds no key the
// whole file lacks (but the hive itself, when the cut leaves a bare header); a parse that keeps
// only some keys reads those as the whole parse does; and the program's value reader survives
// every value in both requested types, and takes only a text for a folder.
// The same for deep keys and long lines built from a piece of the input.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "platform/Registry.h"
#include "platform/posix/CaseFold.h"
#include "platform/posix/WineRegistry.h"
#include "setup/modRegSubs.h"

namespace platform = corvanta::platform;
using platform::posix::FoldCase;
using platform::posix::ParseWineRegistry;
using platform::posix::WineRegistry;
using platform::posix::WineRegistryFile;

namespace {

constexpr std::string_view kHeader = "WINE REGISTRY Version 2";

void CheckValues(WineRegistry& registry, platform::RegRoot root, const std::string& path,
                 const platform::posix::WineRegistryValues& values) {
  const auto key = registry.Open(root, path);
  FUZZ_CHECK(key != nullptr);
  for (const auto& [name, value] : values) {
    FUZZ_CHECK(FoldCase(name) == name);
    platform::RegData data;
    FUZZ_CHECK(key->Query(name, ~std::size_t{0}, data) == platform::QueryStatus::Ok);
    FUZZ_CHECK(data.StoredType == value.Type);
    if (platform::IsTextType(value.Type)) {
      FUZZ_CHECK(data.Length == value.Data.size() / 2 && data.Text.size() == data.Length);
    } else {
      FUZZ_CHECK(data.Length == value.Data.size() && data.Bytes == value.Data);
    }
    if (data.Length > 0) {
      platform::RegData small;
      FUZZ_CHECK(key->Query(name, data.Length - 1, small) == platform::QueryStatus::MoreData);
    }
    for (const std::int32_t request :
         {corvanta::setup::kRequestText, corvanta::setup::kRequestNumber}) {
      std::string result = "untouched";
      int reports = 0;
      const bool read = corvanta::setup::ReadRegValue(registry, root, path, name, request, result,
                                                      [&](const std::string&) { ++reports; });
      FUZZ_CHECK(read || result == "untouched");
      FUZZ_CHECK(reports <= 1);
    }
    // Only a text is a folder.
    std::string folder = "untouched";
    const bool isFolder = corvanta::setup::ReadFolderValue(
        registry, platform::NoEnvironment(), root, path, name, folder, [](const std::string&) {});
    FUZZ_CHECK(isFolder ? value.Type == platform::kRegSz || value.Type == platform::kRegExpandSz
                        : folder == "untouched");
  }
}

// The properties of one file's text; the parsed file for further checks.
WineRegistryFile CheckFile(std::string_view text) {
  WineRegistryFile file = ParseWineRegistry(text);

  if (!text.starts_with(kHeader)) FUZZ_CHECK(file.Keys.empty());
  if (!file.Keys.empty()) FUZZ_CHECK(file.Keys.count("") == 1);
  // A character of a key's name takes at most two bytes of UTF-8 per byte of the file, and
  // folding its case at most half as many again.
  std::size_t stored = 0;
  for (const auto& [path, values] : file.Keys) stored += path.size();
  FUZZ_CHECK(stored <= 3 * text.size());

  // Both hives from the same file: the user hive is looked up as given, the machine hive
  // possibly through the 32-bit view, which must still find every key.
  WineRegistry registry(file, file);
  for (const auto& [path, values] : file.Keys) {
    FUZZ_CHECK(FoldCase(path) == path);
    CheckValues(registry, platform::RegRoot::CurrentUser, path, values);
    FUZZ_CHECK(registry.Open(platform::RegRoot::LocalMachine, path) != nullptr);
    const std::size_t slash = path.rfind('\\');
    if (slash != std::string::npos) {
      FUZZ_CHECK(registry.Open(platform::RegRoot::CurrentUser, path.substr(0, slash)) != nullptr);
    }
  }
  return file;
}

// A parse that keeps only some keys answers for each of them as the whole parse does: every
// third key of the file, in upper case when it has ASCII letters, the parent of each, and keys
// the file may lack. Of every other key asked for, only its first value and a value the file
// may lack are asked for.
void CheckKeyFilter(std::string_view text, const WineRegistryFile& file) {
  std::vector<platform::posix::WantedKey> wanted = {{"software\\wow6432node"}, {"no\\such\\key"}};
  std::size_t index = 0;
  for (const auto& [path, values] : file.Keys) {
    if (index++ % 3 != 0) continue;
    std::string upper = path;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    std::vector<std::string> names;
    if (index % 2 == 0) names = {values.empty() ? "" : values.begin()->first, "no such value"};
    wanted.push_back({upper, names});
    const std::size_t slash = path.rfind('\\');
    if (slash != std::string::npos) wanted.push_back({path.substr(0, slash)});
    if (wanted.size() >= 16) break;
  }
  const WineRegistryFile kept = ParseWineRegistry(text, wanted);
  FUZZ_CHECK(kept.Win64 == file.Win64);
  FUZZ_CHECK(kept.Keys.size() <= wanted.size() + 1);
  for (const auto& key : wanted) {
    const std::string folded = FoldCase(key.Path);
    const auto* want = file.Find(folded);
    const auto* got = kept.Find(folded);
    FUZZ_CHECK((want == nullptr) == (got == nullptr));
    if (want == nullptr) continue;
    // A key asked for both wholly and in part is kept whole; every key here that is asked
    // for in part is asked for once.
    const bool whole =
        key.Values.empty() || std::any_of(wanted.begin(), wanted.end(), [&](const auto& other) {
          return other.Values.empty() && FoldCase(other.Path) == folded;
        });
    std::size_t keptValues = 0;
    for (const auto& [name, value] : *want) {
      if (!whole && std::find(key.Values.begin(), key.Values.end(), name) == key.Values.end()) {
        continue;
      }
      ++keptValues;
      const auto it = got->find(name);
      FUZZ_CHECK(it != got->end() && it->second.Type == value.Type &&
                 it->second.Data == value.Data);
    }
    FUZZ_CHECK(got->size() == keptValues);
  }
}

std::string Repeated(std::string_view fragment, std::size_t times) {
  std::string out;
  out.reserve(fragment.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += fragment;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = corvanta::fuzz::Text(data, size);
  const WineRegistryFile file = CheckFile(text);
  CheckKeyFilter(text, file);

  if (size > 0) {
    const std::size_t cut = size * data[0] / 256;
    const WineRegistryFile part = ParseWineRegistry(text.substr(0, cut));
    // A cut inside the first line may leave just the header where the whole line was none.
    for (const auto& key : part.Keys)
      FUZZ_CHECK(key.first.empty() || file.Keys.count(key.first) == 1);
  }

  // Shapes that mutation alone seldom reaches: a piece of the input repeated hundreds of times,
  // with the rest of the input behind, as one key's name (a key nested that deep, when the piece
  // holds an escaped backslash) or as one text value (longer than the value reader's buffer for
  // longer pieces).
  if (size >= 2) {
    const std::string_view piece = text.substr(1, 1 + data[0] % 8);
    const std::string_view rest = text.substr(std::min(size, 1 + piece.size()));
    const std::string many = Repeated(piece, 128 + std::size_t{data[1]} / 2 * 4);
    const std::string header = std::string(kHeader) + "\n";
    const std::string shaped = data[1] % 2 == 0
                                   ? header + "[" + many + "]\n" + std::string(rest)
                                   : header + "[k]\n\"v\"=\"" + many + "\"\n" + std::string(rest);
    CheckKeyFilter(shaped, CheckFile(shaped));
  }
  return 0;
}
