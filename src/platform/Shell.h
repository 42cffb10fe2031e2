// Starting a program, or opening a document or web address with its associated program.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace corvanta::platform {

// A started process. Destroying it releases the handle; the process keeps running.
class IProcess {
 public:
  virtual ~IProcess() = default;
  enum class WaitResult { Ended, Timeout, Failed };
  // Waits at most `milliseconds` for the process to end.
  virtual WaitResult Wait(std::uint32_t milliseconds) = 0;
};

struct ShellRequest {
  std::string File;                       // program, document or address
  std::optional<std::string> Parameters;  // none when File is a document or address
  std::string Directory;                  // working folder; empty: the current one
  std::int32_t Show = 1;                  // a Windows show code (SW_SHOWNORMAL = 1)
};

struct ShellResult {
  std::intptr_t InstApp = 0;                // above 32 on success, 32 or below on failure
  std::unique_ptr<IProcess> Process;        // null when no process was started
};

class IShell {
 public:
  virtual ~IShell() = default;
  // Hands the request to the shell and returns as soon as it accepted or refused it. Text in
  // the request is never interpreted by a command interpreter.
  virtual ShellResult Execute(const ShellRequest& request) = 0;
  // The environment variable's value, or empty text when it is not set.
  virtual std::string Environment(const std::string& name) = 0;
};

}  // namespace corvanta::platform
