// Starts a program, or opens a document or web address with its associated program, through
// the platform shell, and tells whether a started process still runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Shell.h"

namespace corvanta::launcher {

inline constexpr std::int32_t SW_SHOWNORMAL_ = 1;
inline constexpr std::int32_t SW_SHOWMAXIMIZED_ = 3;

class clsExecProg {
 public:
  // Class_Initialize: WorkDir from "windir", WinMode maximized, no error, no process.
  explicit clsExecProg(platform::IShell& shell);

  void ProgName(const std::string& value) { ProgName_ = value; }
  void ProgParas(const std::string& value) { ProgParas_ = value; }
  void WorkDir(const std::string& value) { WorkDir_ = value; }
  void WinMode(std::int32_t value) { WinMode_ = value; }

  // Hands the request to the shell; the outcome is in EPError.
  void ExecProg();
  // True when the last ExecProg failed or IsRunning could not wait on the process.
  bool EPError() const { return EPError_; }
  // Waits at most 10 ms; false once the process ended, or when there is none (then EPError).
  bool IsRunning();

 private:
  platform::IShell& Shell_;
  std::string ProgName_;
  std::string ProgParas_;
  std::string WorkDir_;
  std::int32_t WinMode_ = SW_SHOWMAXIMIZED_;
  bool EPError_ = false;
  std::unique_ptr<platform::IProcess> ProcessHandle_;
};

}  // namespace corvanta::launcher
