// In-memory stand-ins for the platform services, for tests that must not touch the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/FolderPicker.h"
#include "platform/Registry.h"
#include "platform/Settings.h"
#include "platform/Shell.h"

namespace corvanta::test {

// A text value exactly as given: `units` counts every stored character, a NUL included.
platform::RegData TextData(std::uint32_t type, std::u16string units);

// A text as stored with its terminating NUL: the literal's own terminator stands for it, so
// Terminated(u"a\0b") is a, NUL, b, NUL.
template <std::size_t N>
std::u16string Terminated(const char16_t (&text)[N]) {
  return std::u16string(text, N);
}

// A registry whose values are set by the test. Key paths compare without regard to case.
class MemoryRegistry final : public platform::IRegistry {
 public:
  // A text value stored with its terminating NUL, as the registry editor stores it.
  void SetText(platform::RegRoot root, const std::string& key, const std::string& name,
               const std::string& utf8);
  // Any value exactly as given: text types in characters, others in bytes.
  void SetRaw(platform::RegRoot root, const std::string& key, const std::string& name,
              platform::RegData data);
  void SetDword(platform::RegRoot root, const std::string& key, const std::string& name,
                std::uint32_t value);
  // A key that exists without values.
  void AddKey(platform::RegRoot root, const std::string& key);
  // Keys that exist but cannot be opened (no rights).
  void Deny(platform::RegRoot root, const std::string& key);

  std::unique_ptr<platform::IRegistryKey> Open(platform::RegRoot root,
                                               const std::string& path) override;
  int OpenCount() const { return OpenCount_; }
  int OpenKeys() const { return *LiveKeys_; }

 private:
  using KeyId = std::pair<platform::RegRoot, std::string>;  // path folded to lower case
  std::map<KeyId, std::map<std::string, platform::RegData>> Keys_;
  std::map<KeyId, bool> Denied_;
  int OpenCount_ = 0;
  std::shared_ptr<int> LiveKeys_ = std::make_shared<int>(0);
};

// Variables set by the test, by name without regard to case, expanded by Windows' rules.
class MemoryEnvironment final : public platform::IEnvironmentExpander {
 public:
  std::string Expand(const std::string& text) override;
  std::map<std::string, std::string> Variables;  // names in lower case
};

class MemorySettings final : public platform::ISettingsStore {
 public:
  std::string Read(const std::string& app, const std::string& section, const std::string& key,
                   const std::string& fallback) override;
  void Write(const std::string& app, const std::string& section, const std::string& key,
             const std::string& value) override;
  std::optional<std::string> Get(const std::string& key) const;  // app "Corvanta", "Settings"
  std::map<std::tuple<std::string, std::string, std::string>, std::string> Values;
  int Writes = 0;
};

// Answers every request with the next scripted answer (or "cancel" when none is left).
class ScriptedPicker final : public platform::IFolderPicker {
 public:
  std::string BrowseForFolder(const std::string& title, const std::string& startFolder) override;
  std::vector<std::string> Answers;
  std::vector<std::pair<std::string, std::string>> Requests;  // title, start folder
};

// Records every request; answers with InstApp and, when StartProcess is set, a process whose
// waits report `ProcessState`.
class RecordingShell final : public platform::IShell {
 public:
  platform::ShellResult Execute(const platform::ShellRequest& request) override;
  std::string Environment(const std::string& name) override;

  std::intptr_t InstApp = 42;
  bool StartProcess = true;
  platform::IProcess::WaitResult ProcessState = platform::IProcess::WaitResult::Timeout;
  std::map<std::string, std::string> Env;
  std::vector<platform::ShellRequest> Requests;
  std::shared_ptr<int> LiveProcesses = std::make_shared<int>(0);
};

}  // namespace corvanta::test
