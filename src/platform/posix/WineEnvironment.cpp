#include "platform/posix/WineEnvironment.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/Backends.h"
#include "platform/Text.h"
#include "platform/posix/CaseFold.h"
#include "platform/posix/WineRegistry.h"

namespace corvanta::platform::posix {
namespace {

constexpr const char* kUserVariables = "Environment";
constexpr const char* kSystemVariables =
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
// Present in a 64-bit prefix only, which gives a 32-bit program the (x86) program folder.
constexpr const char* kWow64Software = "Software\\Wow6432Node";
// The longest value Windows keeps in an environment variable, in characters.
constexpr std::size_t kMaxValueChars = 32767;

// A text value up to its first NUL, as it lands in an environment block; nothing for a value
// that is missing or holds no text.
std::optional<RegData> TextValue(IRegistry& registry, RegRoot root, const char* key,
                                 const std::string& name) {
  const auto opened = registry.Open(root, key);
  RegData data;
  if (!opened || opened->Query(name, kMaxValueChars, data) != QueryStatus::Ok) return std::nullopt;
  if (data.StoredType != kRegSz && data.StoredType != kRegExpandSz) return std::nullopt;
  data.Text.resize(std::min(data.Text.find(u'\0'), data.Text.size()));
  return data;
}

}  // namespace

WineEnvironment::WineEnvironment(IRegistry& registry) : Registry_(registry) {}

std::optional<std::string> WineEnvironment::Value(const std::string& name, bool expandStored) {
  for (const auto& [root, key] : {std::pair{RegRoot::CurrentUser, kUserVariables},
                                  std::pair{RegRoot::LocalMachine, kSystemVariables}}) {
    if (const auto data = TextValue(Registry_, root, key, name)) {
      const std::string text = Utf16ToUtf8(data->Text);
      if (data->StoredType != kRegExpandSz || !expandStored) return text;
      return ExpandEnvironmentNames(
          text, [this](const std::string& inner) { return Value(inner, false); });
    }
  }
  if (EqualsIgnoringCase(name, "SystemDrive")) return "C:";
  if (EqualsIgnoringCase(name, "ProgramFiles")) {
    // The game is a 32-bit program; a 64-bit prefix keeps the 32-bit view of HKLM\Software
    // apart, and gives such a program the (x86) folder.
    const bool win64 = Registry_.Open(RegRoot::LocalMachine, kWow64Software) != nullptr;
    return win64 ? "C:\\Program Files (x86)" : "C:\\Program Files";
  }
  return std::nullopt;
}

std::string WineEnvironment::Expand(const std::string& text) {
  return ExpandEnvironmentNames(text,
                                [this](const std::string& name) { return Value(name, true); });
}

std::vector<WantedKey> WineEnvironment::KeysRead(RegRoot root) {
  if (root == RegRoot::CurrentUser) return WineRegistry::KeysOpened(root, kUserVariables);
  std::vector<WantedKey> keys = WineRegistry::KeysOpened(root, kSystemVariables);
  for (WantedKey& key : WineRegistry::KeysOpened(root, kWow64Software)) {
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace corvanta::platform::posix

namespace corvanta::platform {

std::unique_ptr<IEnvironmentExpander> NativeEnvironment(IRegistry& registry) {
  return std::make_unique<posix::WineEnvironment>(registry);
}

}  // namespace corvanta::platform
