// Only disk files open as savegames: a pipe or a device in a savegame's place is refused at
// once, where reading it could wait for good.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/FileSystem.h"
#include "platform/win32/Win32Text.h"
#include "support/RowName.h"

namespace corvanta::platform {
namespace {

enum class Kind { NamedPipe, Device };

struct NotAFileCase {
  const char* Name;
  Kind What;
  OpenMode Mode;
  friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.Name; }
};

const NotAFileCase kNotAFileCases[] = {
    {"NamedPipeForReading", Kind::NamedPipe, OpenMode::Read},
    {"NamedPipeForReadingAndWriting", Kind::NamedPipe, OpenMode::ReadWrite},
    {"NulDevice", Kind::Device, OpenMode::Read},
};

class NotAFile : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(NotAFile, IsRefusedAtOnce) {
  std::string path = "NUL";
  HANDLE server = INVALID_HANDLE_VALUE;
  if (GetParam().What == Kind::NamedPipe) {
    path = "\\\\.\\pipe\\corvanta-test-" + std::to_string(GetCurrentProcessId());
    // Nothing is ever written to it: a read of it would wait for good.
    server = CreateNamedPipeW(win32::Wide(path).c_str(), PIPE_ACCESS_DUPLEX,
                              PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
  }

  std::string error;
  const auto file = NativeFileSystem().Open(path, GetParam().Mode, error);
  if (server != INVALID_HANDLE_VALUE) CloseHandle(server);

  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(error, win32::ErrorText(ERROR_ACCESS_DENIED));
}

INSTANTIATE_TEST_SUITE_P(Files, NotAFile, ::testing::ValuesIn(kNotAFileCases),
                         corvanta::test::RowName());

}  // namespace
}  // namespace corvanta::platform
