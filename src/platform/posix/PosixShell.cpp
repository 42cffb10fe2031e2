#include "platform/posix/PosixShell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>

#include "platform/Backends.h"
#include "platform/posix/WinePaths.h"

extern char** environ;

namespace corvanta::platform::posix {
namespace {

// The shell's result codes (hInstApp); anything above 32 means success.
constexpr std::intptr_t kAccepted = 42;
constexpr std::intptr_t kFileNotFound = 2;
constexpr std::intptr_t kPathNotFound = 3;
constexpr std::intptr_t kAccessDenied = 5;
constexpr std::intptr_t kOutOfMemory = 8;
constexpr std::intptr_t kBadFormat = 11;
constexpr std::intptr_t kNoAssociation = 31;

// xdg-open's exit status for "one of the files passed did not exist".
constexpr int kOpenerFileMissing = 2;

// Children whose process object went away before they ended; reaped whenever the shell is next
// used, so that none of them stays a zombie for long.
std::vector<pid_t>& Orphans() {
  static std::vector<pid_t> orphans;
  return orphans;
}

void ReapOrphans() {
  auto& orphans = Orphans();
  std::erase_if(orphans, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

class PosixProcess final : public IProcess {
 public:
  explicit PosixProcess(pid_t pid) : Pid_(pid) {}
  ~PosixProcess() override {
    if (!Ended_ && Poll() == State::Running) Orphans().push_back(Pid_);
    ReapOrphans();
  }

  WaitResult Wait(std::uint32_t milliseconds) override {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      switch (Poll()) {
        case State::Ended:
          return WaitResult::Ended;
        case State::Failed:
          return WaitResult::Failed;
        case State::Running:
          break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return WaitResult::Timeout;
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          deadline - now, std::chrono::milliseconds(1)));
    }
  }

  // The exit status once the process has ended and was reaped here.
  std::optional<int> ExitStatus() const { return Status_; }

 private:
  enum class State { Running, Ended, Failed };

  State Poll() {
    if (Ended_) return State::Ended;
    int status = 0;
    pid_t r = 0;
    do {
      r = waitpid(Pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return State::Running;
    if (r == Pid_) {
      Ended_ = true;
      if (WIFEXITED(status)) Status_ = WEXITSTATUS(status);
      return State::Ended;
    }
    if (errno == ECHILD) {  // reaped elsewhere (SIGCHLD ignored): it has ended all the same
      Ended_ = true;
      return State::Ended;
    }
    return State::Failed;
  }

  pid_t Pid_;
  bool Ended_ = false;
  std::optional<int> Status_;
};

std::intptr_t CodeForSpawnError(int error) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
      return kAccessDenied;
    case ENOMEM:
    case EAGAIN:
      return kOutOfMemory;
    case ENOEXEC:
      return kBadFormat;
    default:
      return kNoAssociation;
  }
}

bool IsWindowsPath(std::string_view text) {
  return text.find('\\') != std::string_view::npos ||
         (text.size() >= 2 && text[1] == ':' &&
          ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')));
}

// Starts argv[0] (looked up in PATH when it has no slash) in `folder` (empty: the current one).
// Returns the spawn error, 0 on success.
int Spawn(const std::vector<std::string>& args, const std::string& folder, bool ownSession,
          pid_t& pid) {
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // The child starts with no blocked signals and SIGPIPE at its default, whatever this
  // process has set up for itself.
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // A document's program belongs to the desktop, not to this program's terminal.
  if (ownSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);
  const int error = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

std::vector<std::string> SplitParameters(std::string_view parameters) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const char c = parameters[i];
    if (c == '"') {
      if (quoted && i + 1 < parameters.size() && parameters[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
      inArgument = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inArgument) args.push_back(std::move(current));
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(std::move(current));
  return args;
}

bool IsAddress(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  const auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!alpha(text[0])) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

PosixShell::PosixShell(std::string prefix) : Prefix_(std::move(prefix)) {}

ShellResult PosixShell::Execute(const ShellRequest& request) {
  ReapOrphans();
  ShellResult result;
  std::string folder;
  if (!request.Directory.empty()) {
    folder = WindowsToNativePath(request.Directory, Prefix_);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      result.InstApp = kPathNotFound;
      return result;
    }
  }

  std::vector<std::string> args;
  const bool document = !request.Parameters.has_value();
  if (document) {
    std::string target = request.File;
    if (!IsAddress(target)) {
      // A relative document is looked for in the working folder.
      const bool relative = !target.empty() && target[0] != '\\' && target[0] != '/' &&
                            !(target.size() >= 2 && target[1] == ':');
      const std::string windowsPath =
          relative && !request.Directory.empty() ? request.Directory + "\\" + target : target;
      target = WindowsToNativePath(windowsPath, Prefix_);
      struct stat st {};
      if (request.File.empty() || stat(target.c_str(), &st) != 0) {
        result.InstApp = kFileNotFound;
        return result;
      }
    }
    args = {"xdg-open", target};
  } else {
    args.push_back(IsWindowsPath(request.File) ? WindowsToNativePath(request.File, Prefix_)
                                               : request.File);
    for (auto& arg : SplitParameters(*request.Parameters)) args.push_back(std::move(arg));
    if (args[0].empty()) {
      result.InstApp = kFileNotFound;
      return result;
    }
  }

  pid_t pid = 0;
  const int error = Spawn(args, folder, document, pid);
  if (error != 0) {
    // Without xdg-open nothing on this desktop opens documents for us.
    result.InstApp = document ? kNoAssociation : CodeForSpawnError(error);
    return result;
  }
  auto process = std::make_unique<PosixProcess>(pid);
  if (document && process->Wait(kOpenerVerdictMilliseconds) == IProcess::WaitResult::Ended) {
    const auto status = process->ExitStatus();
    if (!status || *status != 0) {
      result.InstApp = status && *status == kOpenerFileMissing ? kFileNotFound : kNoAssociation;
      return result;
    }
  }
  result.InstApp = kAccepted;
  result.Process = std::move(process);
  return result;
}

std::string PosixShell::Environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

}  // namespace corvanta::platform::posix

namespace corvanta::platform {

std::unique_ptr<IShell> NativeShell() {
  return std::make_unique<posix::PosixShell>();
}

}  // namespace corvanta::platform
