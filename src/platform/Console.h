// What a command needs of the process it runs in: its standard streams and Ctrl+C.
#pragma once

#include <ostream>

namespace corvanta::platform {

struct CommandStreams {
  std::ostream& Out;
  std::ostream& Err;
  bool ErrIsTerminal = false;  // where a progress line may be redrawn in place
};

// The process's standard output and error, taking UTF-8: a console shows its characters, a
// file or a pipe receives the bytes. A Windows program started without standard handles (the
// window program typed at a prompt) writes to the console it was started from, if any.
CommandStreams OpenCommandStreams();

// From now on Ctrl+C no longer ends the process; InterruptRequested tells whether it came.
void CatchInterrupt();
bool InterruptRequested();

}  // namespace corvanta::platform
