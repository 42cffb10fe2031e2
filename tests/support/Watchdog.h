// Fails a test that hangs instead of letting it hang. Work stuck inside the operating system (an
// open that waits for a pipe's writer, a read without end) cannot be ended from outside, so the
// watchdog ends the test program itself, with a message that names the work.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace corvanta::test {

class Watchdog {
 public:
  // Watches from now until the watchdog is destroyed.
  Watchdog(std::string what, std::chrono::seconds limit)
      : What_(std::move(what)), Thread_([this, limit] { Watch(limit); }) {}
  ~Watchdog() {
    {
      const std::lock_guard lock(Mutex_);
      Done_ = true;
    }
    Wake_.notify_one();
    Thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds limit) {
    std::unique_lock lock(Mutex_);
    if (Wake_.wait_for(lock, limit, [this] { return Done_; })) return;
    std::fprintf(stderr, "FAILED: %s did not finish within %lld s; the test program ends here\n",
                 What_.c_str(), static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }

  std::string What_;
  std::mutex Mutex_;
  std::condition_variable Wake_;
  bool Done_ = false;
  std::thread Thread_;  // last: it starts watching once everything above is there
};

}  // namespace corvanta::test
