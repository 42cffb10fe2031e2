#include "support/FaultyFileSystem.h"

#include <algorithm>
#include <utility>

namespace corvanta::test {

class FaultyFile final : public platform::IFile {
 public:
  FaultyFile(FaultyFileSystem& owner, std::unique_ptr<platform::IFile> inner)
      : Owner_(owner), Inner_(std::move(inner)), Live_(owner.Live_) {
    ++*Live_;
  }
  ~FaultyFile() override { Release(); }

  bool Size(std::uint64_t& size) override { return Inner_->Size(size); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got) override {
    got = 0;
    Owner_.ReadOffsets.push_back(offset);
    if (Owner_.BeforeRead) Owner_.BeforeRead(offset);
    return !Injected(Owner_.FailReadAt) && Inner_->ReadAt(offset, out, got);
  }
  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    ++Owner_.Writes;
    Owner_.WriteOffsets.push_back(offset);
    Owner_.WriteSizes.push_back(data.size());
    return !Injected(Owner_.FailWriteAt) && Inner_->WriteAt(offset, data);
  }
  bool Flush() override {
    ++Owner_.Flushes;
    return !Injected(Owner_.FailFlush) && Inner_->Flush();
  }
  bool Close() override {
    ++Owner_.Closes;
    const bool closed = Inner_->Close();
    Release();
    return closed && !Injected(Owner_.FailClose);
  }
  std::string LastError() const override {
    return Injected_ ? Owner_.FileError : Inner_->LastError();
  }

 private:
  bool Injected(bool fault) {
    Injected_ = Injected_ || fault;
    return fault;
  }

  void Release() {
    if (!Released_) {
      Released_ = true;
      --*Live_;
    }
  }

  FaultyFileSystem& Owner_;
  std::unique_ptr<platform::IFile> Inner_;
  std::shared_ptr<int> Live_;
  bool Released_ = false;
  bool Injected_ = false;  // a failure was injected: LastError gives the owner's FileError
};

std::unique_ptr<platform::IFile> FaultyFileSystem::Open(const std::string& path,
                                                        platform::OpenMode mode,
                                                        std::string& error) {
  Opened.emplace_back(path, mode);
  if (FailOpen) {
    error = OpenError;
    return nullptr;
  }
  std::unique_ptr<platform::IFile> file = Inner_.Open(path, mode, error);
  if (file == nullptr) return nullptr;
  ++Opens;
  return std::make_unique<FaultyFile>(*this, std::move(file));
}

std::vector<platform::FolderEntry> FaultyFileSystem::List(const std::string& pattern,
                                                          platform::ListFilter filter) {
  Listed.push_back(pattern);
  if (BeforeList) BeforeList(pattern);
  std::vector<platform::FolderEntry> entries = Inner_.List(pattern, filter);
  if (AfterList) AfterList(pattern);
  return entries;
}

void FaultyFileSystem::ListFiles(const std::string& pattern, std::size_t headBytes,
                                 const std::function<bool(const platform::ListedFile&)>& visit) {
  Listed.push_back(pattern);
  if (BeforeList) BeforeList(pattern);
  const std::string folder = pattern.substr(0, pattern.find_last_of('\\') + 1);
  Inner_.ListFiles(pattern, headBytes, [&](const platform::ListedFile& listed) {
    const std::string path = folder + listed.Name;
    Opened.emplace_back(path, platform::OpenMode::Read);
    platform::ListedFile file = listed;
    if (FailOpen) {
      file.Opened = false;
      file.OpenError = OpenError;
      file.Head = {};
    } else if (file.Opened) {
      ++Opens;
    }
    if (Unqueryable.count(path) != 0 || DateFails.count(path) != 0) file.Modified.reset();
    if (Unqueryable.count(path) != 0 || SizeFails.count(path) != 0) file.Size.reset();
    const bool more = visit(file);
    if (AfterFile) AfterFile(path);
    return more;
  });
}

bool FaultyFileSystem::ModifiedTime(const std::string& path, platform::LocalDateTime& time) {
  return Unqueryable.count(path) == 0 && DateFails.count(path) == 0 &&
         Inner_.ModifiedTime(path, time);
}

int FaultyFileSystem::SaveGameScans() const {
  const std::string savegames = "*.sav";
  return static_cast<int>(std::count_if(Listed.begin(), Listed.end(), [&](const std::string& p) {
    return p.size() >= savegames.size() &&
           p.compare(p.size() - savegames.size(), savegames.size(), savegames) == 0;
  }));
}

int FaultyFileSystem::OpensFor(platform::OpenMode mode) const {
  return static_cast<int>(std::count_if(Opened.begin(), Opened.end(),
                                        [&](const auto& open) { return open.second == mode; }));
}

}  // namespace corvanta::test
