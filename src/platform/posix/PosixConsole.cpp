#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iostream>

#include "platform/Console.h"

namespace corvanta::platform {
namespace {

std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void NoteInterrupt(int) {
  interrupted.store(true);
}

}  // namespace

CommandStreams OpenCommandStreams() {
  return {std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
}

void CatchInterrupt() {
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  // The savegame being read or written is finished before the command looks at the flag.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() {
  return interrupted.load();
}

}  // namespace corvanta::platform
