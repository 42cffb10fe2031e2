#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/FileSystem.h"
#include "platform/win32/Win32File.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform::win32 {
namespace {

class Win32File final : public IFile {
 public:
  explicit Win32File(HANDLE h) : Handle_(h) {}
  ~Win32File() override { Close(); }

  bool Size(std::uint64_t& size) override {
    LARGE_INTEGER li{};
    if (Handle_ == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
    if (!GetFileSizeEx(Handle_, &li)) return Fail(GetLastError());
    size = static_cast<std::uint64_t>(li.QuadPart);
    return true;
  }

  bool Map(std::span<const std::uint8_t>& view) override {
    if (Handle_ == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
    if (View_ == nullptr) {
      std::uint64_t size = 0;
      if (!Size(size)) return false;
      if (size == 0) {  // CreateFileMapping refuses an empty file
        view = {};
        return true;
      }
      Mapping_ = CreateFileMappingW(Handle_, nullptr, PAGE_READONLY, 0, 0, nullptr);
      if (Mapping_ == nullptr) return Fail(GetLastError());
      View_ = MapViewOfFile(Mapping_, FILE_MAP_READ, 0, 0, 0);
      if (View_ == nullptr) {
        const DWORD error = GetLastError();
        CloseHandle(Mapping_);
        Mapping_ = nullptr;
        return Fail(error);
      }
      MappedSize_ = static_cast<std::size_t>(size);
    }
    view = {static_cast<const std::uint8_t*>(View_), MappedSize_};
    return true;
  }

  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::size_t& got) override {
    got = 0;
    if (Handle_ == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
    while (got < out.size()) {
      OVERLAPPED ov{};
      const std::uint64_t at = offset + got;
      ov.Offset = static_cast<DWORD>(at);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 30));
      DWORD n = 0;
      if (!ReadFile(Handle_, out.data() + got, want, &n, &ov)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        return Fail(error);
      }
      if (n == 0) break;
      got += n;
    }
    return true;
  }

  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
    if (Handle_ == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
    std::size_t done = 0;
    while (done < data.size()) {
      OVERLAPPED ov{};
      const std::uint64_t at = offset + done;
      ov.Offset = static_cast<DWORD>(at);
      ov.OffsetHigh = static_cast<DWORD>(at >> 32);
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
      DWORD n = 0;
      if (!WriteFile(Handle_, data.data() + done, want, &n, &ov)) return Fail(GetLastError());
      if (n == 0) return Fail(ERROR_WRITE_FAULT);  // the device took nothing and said nothing
      done += n;
    }
    return true;
  }

  bool Flush() override {
    if (Handle_ == INVALID_HANDLE_VALUE) return Fail(ERROR_INVALID_HANDLE);
    return FlushFileBuffers(Handle_) != 0 || Fail(GetLastError());
  }

  bool Close() override {
    bool ok = true;
    if (View_ != nullptr) {
      ok = UnmapViewOfFile(View_) != 0 || Fail(GetLastError());
      View_ = nullptr;
    }
    if (Mapping_ != nullptr) {
      ok = (CloseHandle(Mapping_) != 0 || Fail(GetLastError())) && ok;
      Mapping_ = nullptr;
    }
    if (Handle_ != INVALID_HANDLE_VALUE) {
      ok = (CloseHandle(Handle_) != 0 || Fail(GetLastError())) && ok;
      Handle_ = INVALID_HANDLE_VALUE;
    }
    return ok;
  }

  std::string LastError() const override { return LastError_; }

 private:
  // Keeps the system's text for `code` for LastError; returns false for the failing operation.
  bool Fail(DWORD code) {
    LastError_ = ErrorText(code);
    return false;
  }

  HANDLE Handle_;
  HANDLE Mapping_ = nullptr;
  void* View_ = nullptr;
  std::size_t MappedSize_ = 0;
  std::string LastError_;
};

}  // namespace

std::unique_ptr<IFile> OpenFile(const std::string& path, OpenMode mode, std::string& error) {
  const DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Others may keep reading while we hold the file, as the game's own tools expect.
  const DWORD share = mode == OpenMode::Read ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  const std::wstring wide = Wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (mode == OpenMode::ReadWrite && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    // Windows refuses this itself; Wine running as root does not.
    error = ErrorText(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HANDLE h = CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = ErrorText(GetLastError());
    return nullptr;
  }
  return std::make_unique<Win32File>(h);
}

}  // namespace corvanta::platform::win32
