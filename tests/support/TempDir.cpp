#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace corvanta::test {
namespace fs = std::filesystem;
namespace {

std::string ToUtf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / ("corvanta-test-" + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      Root_ = candidate;
      break;
    }
  }
  if (Root_.empty()) {
    ADD_FAILURE() << "no temporary folder could be created below " << ToUtf8(base);
    return;
  }
  std::string native = ToUtf8(Root_);
#ifdef _WIN32
  // temp_directory_path may answer with "/" on some runtimes; the program knows only "\".
  for (char& c : native) {
    if (c == '/') c = '\\';
  }
#endif
  while (native.size() > 1 && (native.back() == '\\' || native.back() == '/')) native.pop_back();
  Path_ = native;
}

TempDir::~TempDir() {
  if (Root_.empty()) return;
  std::error_code ec;
  // Read-only entries would stop the removal on Windows.
  for (auto it = fs::recursive_directory_iterator(Root_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  fs::remove_all(Root_, ec);
}

fs::path TempDir::Native(const std::string& name) const {
  fs::path native = Root_;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = name.find('\\', start);
    if (end == std::string::npos) end = name.size();
    if (end > start) native /= FromUtf8(name.substr(start, end - start));
    start = end + 1;
  }
  return native;
}

void TempDir::MakeFolder(const std::string& name) const {
  std::error_code ec;
  fs::create_directories(Native(name), ec);
  EXPECT_FALSE(ec) << "cannot create folder " << name << ": " << ec.message();
}

void TempDir::WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const fs::path native = Native(name);
  std::error_code ec;
  fs::create_directories(native.parent_path(), ec);
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  EXPECT_TRUE(out.good()) << "cannot write file " << name;
}

void TempDir::WriteFile(const std::string& name, const std::string& bytes) const {
  WriteFile(name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::vector<std::uint8_t> TempDir::ReadFile(const std::string& name) const {
  std::ifstream in(Native(name), std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read file " << name;
    return {};
  }
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

fs::file_time_type TempDir::ModifiedTime(const std::string& name) const {
  std::error_code ec;
  const auto time = fs::last_write_time(Native(name), ec);
  EXPECT_FALSE(ec) << "cannot read the modification time of " << name << ": " << ec.message();
  return time;
}

void TempDir::SetModifiedTime(const std::string& name, fs::file_time_type time) const {
  std::error_code ec;
  fs::last_write_time(Native(name), time, ec);
  EXPECT_FALSE(ec) << "cannot set the modification time of " << name << ": " << ec.message();
}

fs::file_time_type TempDir::AgeFile(const std::string& name) const {
  const auto time =
      std::chrono::floor<std::chrono::seconds>(ModifiedTime(name) - std::chrono::hours(1));
  SetModifiedTime(name, time);
  return ModifiedTime(name);
}

}  // namespace corvanta::test
