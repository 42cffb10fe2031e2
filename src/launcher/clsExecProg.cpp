#include "launcher/clsExecProg.h"

namespace corvanta::launcher {

clsExecProg::clsExecProg(platform::IShell& shell)
    : Shell_(shell), WorkDir_(shell.Environment("windir")) {}

void clsExecProg::ExecProg() {
  platform::ShellRequest request;
  // An empty program name means ProgParas is the document or address itself.
  if (!ProgName_.empty()) {
    request.File = ProgName_;
    request.Parameters = ProgParas_;
  } else {
    request.File = ProgParas_;
  }
  request.Directory = WorkDir_;
  request.Show = WinMode_;
  platform::ShellResult result = Shell_.Execute(request);
  ProcessHandle_ = std::move(result.Process);
  // The shell's result code is read as a signed 32-bit number: one with the top bit set is a
  // failure too.
  EPError_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(result.InstApp)) <= 32;
}

bool clsExecProg::IsRunning() {
  if (!ProcessHandle_) {
    EPError_ = true;
    return false;
  }
  switch (ProcessHandle_->Wait(10)) {
    case platform::IProcess::WaitResult::Failed:
      EPError_ = true;
      return false;
    case platform::IProcess::WaitResult::Ended:
      return false;
    case platform::IProcess::WaitResult::Timeout:
      return true;
  }
  return true;
}

}  // namespace corvanta::launcher
