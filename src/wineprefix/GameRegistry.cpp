/*
 * Collects the wanted keys of each root first, then parses system.reg and user.reg with those
 * lists as filters and joins the two hives in one WineRegistry.
 */
#include "wineprefix/GameRegistry.h"

#include <utility>
#include <vector>

#include "platform/posix/WineEnvironment.h"
#include "setup/GameFolders.h"

namespace corvanta::wineprefix {
namespace {

using platform::RegRoot;
using platform::posix::WantedKey;
using platform::posix::WineEnvironment;
using platform::posix::WineRegistry;

// Takes the list by value so that its keys can be moved out; the callers pass temporaries.
void Add(std::vector<WantedKey>& keys, std::vector<WantedKey> more) {
  for (WantedKey& key : more) keys.push_back(std::move(key));
}

}  // namespace

std::unique_ptr<WineRegistry> ReadGameRegistry(const std::string& prefix) {
  // A further value the program wants to read has to be named in the list of its own root, or it
  // will be missing from the result.
  std::vector<WantedKey> machine = WineRegistry::KeysOpened(
      RegRoot::LocalMachine, setup::kGameKey,
      {setup::kGamePathValue, setup::kVersionValue, setup::kLanguageValue});
  Add(machine,
      WineRegistry::KeysOpened(RegRoot::LocalMachine, setup::kGogGameKey, {setup::kGogPathValue}));
  Add(machine, WineEnvironment::KeysRead(RegRoot::LocalMachine));
  std::vector<WantedKey> user =
      WineRegistry::KeysOpened(RegRoot::CurrentUser, setup::kGameKey, {setup::kPlayerValue});
  Add(user, WineEnvironment::KeysRead(RegRoot::CurrentUser));

  // One buffer for both files: the text of the first is not needed once it is parsed.
  std::string buffer;
  auto system = platform::posix::ReadWineHive(prefix + "/system.reg", &machine, buffer);
  // The machine hive is handed over by move, as it is not used here again.
  return std::make_unique<WineRegistry>(
      std::move(system), platform::posix::ReadWineHive(prefix + "/user.reg", &user, buffer));
}

}  // namespace corvanta::wineprefix
