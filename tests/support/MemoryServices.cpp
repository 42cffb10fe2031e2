#include "support/MemoryServices.h"

#include <algorithm>
#include <cctype>

#include "platform/Text.h"

namespace corvanta::test {
namespace {

std::string Fold(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class MemoryKey final : public platform::IRegistryKey {
 public:
  MemoryKey(const std::map<std::string, platform::RegData>& values, std::shared_ptr<int> live)
      : Values_(values), Live_(std::move(live)) {
    ++*Live_;
  }
  ~MemoryKey() override { --*Live_; }

  platform::QueryStatus Query(const std::string& name, std::size_t capacity,
                              platform::RegData& out) override {
    const auto it = Values_.find(Fold(name));
    if (it == Values_.end()) return platform::QueryStatus::NotFound;
    if (it->second.Length > capacity) return platform::QueryStatus::MoreData;
    out = it->second;
    return platform::QueryStatus::Ok;
  }

 private:
  std::map<std::string, platform::RegData> Values_;
  std::shared_ptr<int> Live_;
};

class MemoryProcess final : public platform::IProcess {
 public:
  MemoryProcess(const platform::IProcess::WaitResult& state, std::shared_ptr<int> live)
      : State_(state), Live_(std::move(live)) {
    ++*Live_;
  }
  ~MemoryProcess() override { --*Live_; }
  WaitResult Wait(std::uint32_t) override { return State_; }

 private:
  const platform::IProcess::WaitResult& State_;
  std::shared_ptr<int> Live_;
};

}  // namespace

platform::RegData TextData(std::uint32_t type, std::u16string units) {
  platform::RegData data;
  data.StoredType = type;
  data.Length = units.size();
  data.Text = std::move(units);
  return data;
}

void MemoryRegistry::SetText(platform::RegRoot root, const std::string& key,
                             const std::string& name, const std::string& utf8) {
  platform::RegData data;
  data.StoredType = platform::kRegSz;
  data.Text = platform::Utf8ToUtf16(utf8);
  data.Text.push_back(u'\0');
  data.Length = data.Text.size();
  SetRaw(root, key, name, std::move(data));
}

void MemoryRegistry::SetRaw(platform::RegRoot root, const std::string& key, const std::string& name,
                            platform::RegData data) {
  Keys_[{root, Fold(key)}][Fold(name)] = std::move(data);
}

void MemoryRegistry::SetDword(platform::RegRoot root, const std::string& key,
                              const std::string& name, std::uint32_t value) {
  platform::RegData data;
  data.StoredType = platform::kRegDword;
  data.Length = 4;
  for (int i = 0; i < 4; ++i) data.Bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  SetRaw(root, key, name, std::move(data));
}

void MemoryRegistry::AddKey(platform::RegRoot root, const std::string& key) {
  Keys_[{root, Fold(key)}];
}

void MemoryRegistry::Deny(platform::RegRoot root, const std::string& key) {
  Denied_[{root, Fold(key)}] = true;
}

std::unique_ptr<platform::IRegistryKey> MemoryRegistry::Open(platform::RegRoot root,
                                                             const std::string& path) {
  ++OpenCount_;
  const KeyId id{root, Fold(path)};
  if (Denied_.count(id) != 0) return nullptr;
  const auto it = Keys_.find(id);
  if (it == Keys_.end()) return nullptr;
  return std::make_unique<MemoryKey>(it->second, LiveKeys_);
}

std::string MemoryEnvironment::Expand(const std::string& text) {
  return platform::ExpandEnvironmentNames(
      text, [this](const std::string& name) -> std::optional<std::string> {
        const auto it = Variables.find(Fold(name));
        if (it == Variables.end()) return std::nullopt;
        return it->second;
      });
}

std::string MemorySettings::Read(const std::string& app, const std::string& section,
                                 const std::string& key, const std::string& fallback) {
  const auto it = Values.find({app, section, key});
  return it == Values.end() ? fallback : it->second;
}

void MemorySettings::Write(const std::string& app, const std::string& section,
                           const std::string& key, const std::string& value) {
  ++Writes;
  Values[{app, section, key}] = value;
}

std::optional<std::string> MemorySettings::Get(const std::string& key) const {
  const auto it = Values.find({"Corvanta", "Settings", key});
  if (it == Values.end()) return std::nullopt;
  return it->second;
}

std::string ScriptedPicker::BrowseForFolder(const std::string& title,
                                            const std::string& startFolder) {
  Requests.emplace_back(title, startFolder);
  if (Answers.empty()) return {};
  std::string answer = Answers.front();
  Answers.erase(Answers.begin());
  return answer;
}

platform::ShellResult RecordingShell::Execute(const platform::ShellRequest& request) {
  Requests.push_back(request);
  platform::ShellResult result;
  result.InstApp = InstApp;
  if (StartProcess) result.Process = std::make_unique<MemoryProcess>(ProcessState, LiveProcesses);
  return result;
}

std::string RecordingShell::Environment(const std::string& name) {
  const auto it = Env.find(name);
  return it == Env.end() ? std::string() : it->second;
}

}  // namespace corvanta::test
