// One savegame held in memory behind the file-system interface, so that the fuzz targets can
// run the load-search-write path without touching the disk. Writes are checked to stay inside
// the file: the file never grows.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "platform/FileSystem.h"

namespace corvanta::fuzz {

class MemoryFiles final : public platform::IFileSystem {
 public:
  explicit MemoryFiles(std::vector<std::uint8_t> content) : Content(std::move(content)) {}

  std::unique_ptr<platform::IFile> Open(const std::string&, platform::OpenMode mode,
                                        std::string&) override {
    return std::make_unique<File>(*this, mode);
  }
  std::vector<platform::FolderEntry> List(const std::string&, platform::ListFilter) override {
    return {};
  }
  void ListFiles(const std::string&, std::size_t,
                 const std::function<bool(const platform::ListedFile&)>&) override {}
  bool FileSize(const std::string&, std::int64_t& size) override {
    size = static_cast<std::int64_t>(Content.size());
    return true;
  }
  bool ModifiedTime(const std::string&, platform::LocalDateTime&) override { return true; }

  std::vector<std::uint8_t> Content;
  int Writes = 0;
  int OpenFiles = 0;

 private:
  class File final : public platform::IFile {
   public:
    File(MemoryFiles& owner, platform::OpenMode mode) : Owner_(owner), Mode_(mode) {
      ++Owner_.OpenFiles;
    }
    ~File() override { Close(); }
    bool Size(std::uint64_t& size) override {
      size = Owner_.Content.size();
      return true;
    }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got) override {
      got = 0;
      while (got < out.size() && offset + got < Owner_.Content.size()) {
        out[got] = Owner_.Content[offset + got];
        ++got;
      }
      return true;
    }
    bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
      FUZZ_CHECK(Mode_ == platform::OpenMode::ReadWrite);
      FUZZ_CHECK(offset <= Owner_.Content.size() && data.size() <= Owner_.Content.size() - offset);
      ++Owner_.Writes;
      std::copy(data.begin(), data.end(), Owner_.Content.begin() + static_cast<long>(offset));
      return true;
    }
    bool Flush() override { return true; }
    bool Close() override {
      if (!Closed_) --Owner_.OpenFiles;
      Closed_ = true;
      return true;
    }
    std::string LastError() const override { return {}; }  // nothing here ever fails

   private:
    MemoryFiles& Owner_;
    platform::OpenMode Mode_;
    bool Closed_ = false;
  };
};

}  // namespace corvanta::fuzz
