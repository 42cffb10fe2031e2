// The environment of a program in a Wine prefix, as far as the prefix's registry holds it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/posix/WineRegistry.h"

namespace corvanta::platform::posix {

class WineEnvironment final : public IEnvironmentExpander {
 public:
  // Reads `registry` (the prefix's) on every call; it must outlive this object.
  explicit WineEnvironment(IRegistry& registry);

  // Each variable by its name without regard to case: the user's (HKCU\Environment), else the
  // system's (HKLM\System\CurrentControlSet\Control\Session Manager\Environment), else what
  // Windows itself gives a 32-bit program for SystemDrive ("C:") and ProgramFiles ("C:\Program
  // Files (x86)" in a 64-bit prefix, "C:\Program Files" in a 32-bit one). A variable stored as
  // REG_EXPAND_SZ is expanded in turn, once, without going deeper.
  std::string Expand(const std::string& text) override;

  // The keys Expand may open in the hive of `root`, as WineRegistry::KeysOpened gives them: a
  // prefix's registry parsed with only these (and the caller's own) expands as the whole does.
  static std::vector<WantedKey> KeysRead(RegRoot root);

 private:
  std::optional<std::string> Value(const std::string& name, bool expandStored);

  IRegistry& Registry_;
};

}  // namespace corvanta::platform::posix
