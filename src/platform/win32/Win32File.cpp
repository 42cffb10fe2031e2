#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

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
    if (Handle_ == INVALID_HANDLE_VALUE) return true;
    const HANDLE handle = std::exchange(Handle_, INVALID_HANDLE_VALUE);
    return CloseHandle(handle) != 0 || Fail(GetLastError());
  }

  std::string LastError() const override { return LastError_; }

 private:
  // Keeps the system's text for `code` for LastError; returns false for the failing operation.
  bool Fail(DWORD code) {
    LastError_ = ErrorText(code);
    return false;
  }

  HANDLE Handle_;
  std::string LastError_;
};

}  // namespace

std::unique_ptr<IFile> OpenFile(const std::string& path, OpenMode mode, std::string& error) {
  const DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Others may keep reading while we hold the file, as the game's own tools expect.
  const DWORD share = mode == OpenMode::Read ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
  const std::wstring wide = Wide(path);
  // Asked for writes only: under Wine every call is a round trip, and reads are the many.
  const DWORD attributes =
      mode == OpenMode::ReadWrite ? GetFileAttributesW(wide.c_str()) : INVALID_FILE_ATTRIBUTES;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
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
  // Only disk files are savegames: reading a pipe or a device in their place could wait for
  // good. Refused the way Windows refuses a folder.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    error = ErrorText(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return std::make_unique<Win32File>(h);
}

}  // namespace corvanta::platform::win32
