#include <windows.h>

#include <atomic>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/Console.h"
#include "platform/win32/Win32Text.h"

namespace corvanta::platform {
namespace {

// A standard handle as a stream of UTF-8 text, passed on line by line: a console gets the
// characters (WriteConsoleW, whatever its code page), a file or a pipe the bytes themselves.
class HandleBuffer final : public std::streambuf {
 public:
  explicit HandleBuffer(HANDLE handle) : Handle_(handle) {}
  bool IsConsole() const {
    DWORD mode = 0;
    return Handle_ != nullptr && Handle_ != INVALID_HANDLE_VALUE && GetConsoleMode(Handle_, &mode);
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    Pending_.push_back(traits_type::to_char_type(c));
    if (c == '\n') Flush();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    Pending_.append(text, static_cast<std::size_t>(count));
    if (Pending_.find('\n') != std::string::npos) Flush();
    return count;
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  // Writes what is pending up to its last line break, or all of it; a character cut at the
  // end waits for the rest of its bytes.
  bool Flush() {
    if (Pending_.empty()) return true;
    if (Handle_ == nullptr || Handle_ == INVALID_HANDLE_VALUE) {
      Pending_.clear();
      return false;
    }
    bool written = true;
    if (IsConsole()) {
      std::size_t whole = Pending_.size();
      // Back to the start of a sequence the pending bytes may have cut.
      std::size_t lead = whole;
      while (lead > 0 && (static_cast<unsigned char>(Pending_[lead - 1]) & 0xC0) == 0x80) --lead;
      if (lead > 0 && static_cast<unsigned char>(Pending_[lead - 1]) >= 0xC0) {
        const unsigned char first = static_cast<unsigned char>(Pending_[lead - 1]);
        const std::size_t need = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
        if (whole - (lead - 1) < need) whole = lead - 1;
      }
      const std::wstring wide = win32::Wide(std::string_view(Pending_).substr(0, whole));
      DWORD done = 0;
      written =
          WriteConsoleW(Handle_, wide.data(), static_cast<DWORD>(wide.size()), &done, nullptr) != 0;
      Pending_.erase(0, whole);
    } else {
      DWORD done = 0;
      written = WriteFile(Handle_, Pending_.data(), static_cast<DWORD>(Pending_.size()), &done,
                          nullptr) != 0;
      Pending_.clear();
    }
    return written;
  }

  HANDLE Handle_;
  std::string Pending_;
};

bool Usable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A window program started from a prompt has no standard handles; its output goes to the
// prompt's console then. Redirected ones are kept as they are.
void AttachWhereMissing(HANDLE& out, HANDLE& err) {
  if (Usable(out) && Usable(err)) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  const HANDLE console =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (!Usable(console)) return;
  if (!Usable(out)) out = console;
  if (!Usable(err)) err = console;
}

std::atomic<bool> interrupted{false};

BOOL WINAPI NoteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  interrupted.store(true);
  return TRUE;
}

}  // namespace

CommandStreams OpenCommandStreams() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  AttachWhereMissing(out, err);
  static HandleBuffer outBuffer(out);
  static HandleBuffer errBuffer(err);
  static std::ostream outStream(&outBuffer);
  static std::ostream errStream(&errBuffer);
  return {outStream, errStream, errBuffer.IsConsole()};
}

void CatchInterrupt() {
  SetConsoleCtrlHandler(NoteInterrupt, TRUE);
}

bool InterruptRequested() {
  return interrupted.load();
}

}  // namespace corvanta::platform
