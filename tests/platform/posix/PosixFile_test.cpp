// Only regular files open as savegames, and opening never waits: a FIFO put where a savegame
// was would otherwise hold the window until some program writes to it.
#include "platform/posix/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "support/RowName.h"
#include "support/TempDir.h"

namespace corvanta::platform::posix {
namespace {

namespace fs = std::filesystem;

// Should an open of a FIFO for reading wait for a writer, this opens the FIFO for writing
// after a long grace, so that the test fails with a finding instead of hanging.
class Unblocker {
 public:
  explicit Unblocker(fs::path fifo)
      : Thread_([this, fifo] {
          std::unique_lock lock(Mutex_);
          if (Done_.wait_for(lock, std::chrono::seconds(30), [this] { return Returned_; })) return;
          SteppedIn_ = true;
          const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (fd >= 0) close(fd);
        }) {}
  ~Unblocker() {
    Returned();
    Thread_.join();
  }
  void Returned() {
    {
      std::lock_guard lock(Mutex_);
      Returned_ = true;
    }
    Done_.notify_all();
  }
  bool SteppedIn() {
    std::lock_guard lock(Mutex_);
    return SteppedIn_;
  }

 private:
  std::mutex Mutex_;
  std::condition_variable Done_;
  bool Returned_ = false;
  bool SteppedIn_ = false;
  std::thread Thread_;
};

enum class Kind { Fifo, LinkToEndlessDevice };

struct NotAFileCase {
  const char* Name;
  Kind What;
  OpenMode Mode;
  friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.Name; }
};

const NotAFileCase kNotAFileCases[] = {
    {"FifoForReading", Kind::Fifo, OpenMode::Read},
    {"FifoForReadingAndWriting", Kind::Fifo, OpenMode::ReadWrite},
    // Reads of /dev/zero never reach an end, so a search in it would never stop.
    {"LinkToEndlessDevice", Kind::LinkToEndlessDevice, OpenMode::Read},
};

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFile, IsRefusedAtOnce) {
  test::TempDir dir;
  const fs::path path = dir.Native("game.sav");
  if (GetParam().What == Kind::Fifo) {
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << std::strerror(errno);
  } else {
    fs::create_symlink("/dev/zero", path);
  }

  std::string error;
  Unblocker unblocker(path);
  const auto file = OpenNativeFile(path.string(), GetParam().Mode, error);
  unblocker.Returned();

  EXPECT_FALSE(unblocker.SteppedIn()) << "the open waited for a writer";
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(error, kNotARegularFile);
}

INSTANTIATE_TEST_SUITE_P(Files, NotAFile, ::testing::ValuesIn(kNotAFileCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::platform::posix
