// What can stand where a program expects a small regular file of its own — a folder, a pipe, a
// file that cannot be read, one without end or one far too long — and a record of what stands
// below a folder, to show that nothing there was written. POSIX only.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace corvanta::test {

enum class Standing {
  Content,  // a regular file with the given content
  Folder,
  Pipe,          // a FIFO that nothing ever writes
  Unreadable,    // opens, but every read fails (EIO): a link to /proc/self/mem
  Endless,       // a link to /dev/zero
  Oversized,     // the given content, then zeros up to one byte past the given limit
  DanglingLink,  // a link to a name that nothing has
  Nothing,
};

// Puts `what` at `file`, making its folder first.
inline void MakeStanding(const std::filesystem::path& file, Standing what,
                         const std::string& content = {}, std::uintmax_t limit = 0) {
  namespace fs = std::filesystem;
  fs::create_directories(file.parent_path());
  switch (what) {
    case Standing::Content:
      std::ofstream(file, std::ios::binary) << content;
      break;
    case Standing::Folder:
      fs::create_directory(file);
      break;
    case Standing::Pipe:
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file;
      break;
    case Standing::Unreadable:
      fs::create_symlink("/proc/self/mem", file);
      break;
    case Standing::Endless:
      fs::create_symlink("/dev/zero", file);
      break;
    case Standing::Oversized:
      std::ofstream(file, std::ios::binary) << content;
      // Sparse: the zeros take no room on the disk.
      fs::resize_file(file, limit + 1);
      break;
    case Standing::DanglingLink:
      fs::create_symlink(file.filename().string() + ".gone", file);
      break;
    case Standing::Nothing:
      break;
  }
}

// What stands at each place below a folder (none when there is no folder), links not followed:
// a regular file by its size and modification time, so that any write shows, without reading
// what may not be read.
inline std::map<std::string, std::string> Standings(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> found;
  std::error_code ec;
  if (!fs::exists(root, ec)) return found;
  for (auto it = fs::recursive_directory_iterator(root, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string what;
    switch (it->symlink_status().type()) {
      case fs::file_type::regular:
        what = "file " + std::to_string(it->file_size()) + " " +
               std::to_string(it->last_write_time().time_since_epoch().count());
        break;
      case fs::file_type::symlink:
        what = "link to " + fs::read_symlink(it->path()).string();
        break;
      case fs::file_type::directory:
        what = "folder";
        break;
      case fs::file_type::fifo:
        what = "pipe";
        break;
      default:
        what = "other";
    }
    found[fs::relative(it->path(), root).string()] = what;
  }
  EXPECT_FALSE(ec) << ec.message();
  return found;
}

}  // namespace corvanta::test
