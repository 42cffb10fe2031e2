// An undo journal's files kept in memory, with the failures a test asks for: an append that
// writes nothing, or one whose line is in but whose flush fails.
#pragma once

#include <string>
#include <string_view>

#include "platform/JournalFile.h"

namespace corvanta::test {

class MemoryJournal final : public platform::IJournalFile {
 public:
  enum class Fault {
    None,
    Refused,     // nothing reaches the file (it cannot be opened, the disk is full)
    FlushFails,  // the line is in the file, but not known to be on the disk
  };
  Fault Failing = Fault::None;
  std::string Error = "No space left on device";  // the reason a failing append gives

  platform::JournalText Text;  // what the two files hold
  int Appends = 0;             // Append calls, failed ones included
  int Reads = 0;

  bool Append(std::string_view line, std::string& error) override {
    ++Appends;
    if (Failing == Fault::Refused) {
      error = Error;
      return false;
    }
    Text.Current.append(line).append("\n");
    if (Failing == Fault::FlushFails) {
      error = Error;
      return false;
    }
    return true;
  }

  platform::JournalText Read() override {
    ++Reads;
    return Text;
  }
};

}  // namespace corvanta::test
