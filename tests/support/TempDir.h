// A fresh, empty folder for one test, removed with everything in it when the fixture ends.
//
// Two kinds of path come out of it:
// - program paths (Path, Folder, Join): what the program itself is handed, built with "\" as
//   the separator. On Windows they are ordinary Windows paths; on Linux the folder's native
//   path followed by "\name" parts, which the POSIX backend reads with "\" as "/".
// - native paths (Native): for the test's own file access through std::filesystem.
// Names given to the helpers are relative to the folder and may hold "\" for sub-folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvanta::test {

class TempDir {
 public:
  TempDir();  // creates the folder below the system's temporary folder
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder as a program path, without a trailing backslash.
  const std::string& Path() const { return Path_; }
  // The folder as a program path ending in a backslash, as the program builds folder paths.
  std::string Folder() const { return Path_ + "\\"; }
  // Program path of a name inside the folder.
  std::string Join(const std::string& name) const { return Path_ + "\\" + name; }
  // Native path of a name inside the folder (the folder itself for an empty name).
  std::filesystem::path Native(const std::string& name = {}) const;

  // Creates a sub-folder (and its parents).
  void MakeFolder(const std::string& name) const;
  // Creates or replaces a file with exactly these bytes (parent folders are created).
  void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  // The file's whole content; fails the test (and gives nothing) when it cannot be read.
  std::vector<std::uint8_t> ReadFile(const std::string& name) const;

  // Last modification time as the file system keeps it.
  std::filesystem::file_time_type ModifiedTime(const std::string& name) const;
  void SetModifiedTime(const std::string& name, std::filesystem::file_time_type time) const;
  // Moves the modification time one hour back, whole seconds, so that any later write shows.
  // Returns the time that was set.
  std::filesystem::file_time_type AgeFile(const std::string& name) const;

 private:
  std::filesystem::path Root_;
  std::string Path_;
};

}  // namespace corvanta::test
