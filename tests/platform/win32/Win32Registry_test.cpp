// The real registry: HKLM in the 32-bit view the game writes to, lengths in the stored type's
// unit, the installation folder in every kind of value with the process's environment, and the
// program's settings under HKCU\Software.
#include <windows.h>
// After windows.h, which it builds on.
#include <sddl.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/Backends.h"
#include "platform/win32/Win32Backends.h"
#include "platform/win32/Win32Text.h"
#include "setup/modRegSubs.h"
#include "support/RowName.h"

namespace corvanta::platform {
namespace {

using Bytes = std::vector<BYTE>;

std::string UniqueName(const char* stem) {
  std::random_device seed;
  return std::string(stem) + "-" + std::to_string(seed());
}

// A key of the test's own below Software, in one view of HKLM or in HKCU; removed at the end.
class TestKey {
 public:
  TestKey(HKEY root, REGSAM view, const std::string& path) : Root_(root), View_(view) {
    Path_ = win32::Wide(path);
    EXPECT_EQ(RegCreateKeyExW(root, Path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS | view, nullptr, &Key_, nullptr),
              ERROR_SUCCESS);
  }
  ~TestKey() {
    RegDeleteTreeW(Key_, nullptr);  // its values, in its own view
    RegCloseKey(Key_);
    RegDeleteKeyExW(Root_, Path_.c_str(), View_, 0);
  }

  void Set(const wchar_t* name, DWORD type, const Bytes& data) {
    EXPECT_EQ(RegSetValueExW(Key_, name, 0, type, data.data(), static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }
  void SetText(const wchar_t* name, DWORD type, const std::wstring& text, bool terminated) {
    // The registry counts a NUL that follows the given data in as its terminator, so an
    // unterminated text is followed by something else in memory.
    const std::wstring buffer = text + (terminated ? L'\0' : L'X');
    const auto* bytes = reinterpret_cast<const BYTE*>(buffer.c_str());
    const std::size_t chars = text.size() + (terminated ? 1 : 0);
    EXPECT_EQ(
        RegSetValueExW(Key_, name, 0, type, bytes, static_cast<DWORD>(chars * sizeof(wchar_t))),
        ERROR_SUCCESS);
  }

 private:
  HKEY Root_;
  REGSAM View_;
  std::wstring Path_;
  HKEY Key_ = nullptr;
};

class Win32RegistryTest : public ::testing::Test {
 protected:
  const std::string Path = "Software\\" + UniqueName("CorvantaTest");
  std::unique_ptr<IRegistry> Registry = NativeRegistry();
};

TEST_F(Win32RegistryTest, ValuesComeBackWithTheirStoredTypeAndLength) {
  TestKey key(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Path);
  key.SetText(L"GAMEPATH", REG_SZ, L"C:\\Games\\ANNO1503\\", true);
  key.SetText(L"Bare", REG_SZ, L"abc", false);
  key.SetText(L"Umlaut", REG_SZ, L"M\u00fcller", true);
  key.SetText(L"Expand", REG_EXPAND_SZ, L"%windir%", true);
  key.Set(L"VERSION", REG_DWORD, {0xdf, 0x05, 0x00, 0x00});
  key.Set(L"Raw", REG_BINARY, {1, 2, 3, 4, 5});
  key.SetText(L"", REG_SZ, L"default", true);

  auto opened = Registry->Open(RegRoot::LocalMachine, Path);
  ASSERT_NE(opened, nullptr);
  RegData data;
  ASSERT_EQ(opened->Query("gamepath", 4096, data), QueryStatus::Ok);
  EXPECT_EQ(data.StoredType, kRegSz);
  EXPECT_EQ(data.Length, 19u);  // characters, the terminator included
  EXPECT_EQ(data.Text, std::u16string(u"C:\\Games\\ANNO1503\\\0", 19));
  ASSERT_EQ(opened->Query("Bare", 4096, data), QueryStatus::Ok);
  EXPECT_EQ(data.Length, 3u);
  EXPECT_EQ(data.Text, u"abc");
  ASSERT_EQ(opened->Query("Umlaut", 4096, data), QueryStatus::Ok);
  EXPECT_EQ(data.Text, std::u16string(u"M\u00fcller\0", 7));
  ASSERT_EQ(opened->Query("Expand", 4096, data), QueryStatus::Ok);
  EXPECT_EQ(data.StoredType, kRegExpandSz);
  EXPECT_EQ(data.Text, std::u16string(u"%windir%\0", 9));  // not expanded
  ASSERT_EQ(opened->Query("VERSION", 4, data), QueryStatus::Ok);
  EXPECT_EQ(data.StoredType, kRegDword);
  EXPECT_EQ(data.Bytes, (std::vector<std::uint8_t>{0xdf, 0x05, 0, 0}));
  ASSERT_EQ(opened->Query("Raw", 5, data), QueryStatus::Ok);
  EXPECT_EQ(data.Length, 5u);
  ASSERT_EQ(opened->Query("", 4096, data), QueryStatus::Ok);
  EXPECT_EQ(data.Text, std::u16string(u"default\0", 8));

  EXPECT_EQ(opened->Query("Raw", 4, data), QueryStatus::MoreData);
  EXPECT_EQ(opened->Query("GAMEPATH", 18, data), QueryStatus::MoreData);
  EXPECT_EQ(opened->Query("missing", 4096, data), QueryStatus::NotFound);
}

TEST_F(Win32RegistryTest, TextCapacityIsInCharacters) {
  TestKey key(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Path);
  key.SetText(L"Fits", REG_SZ, std::wstring(4095, L'x'), true);
  key.SetText(L"TooLong", REG_SZ, std::wstring(4096, L'x'), true);
  std::string result;
  EXPECT_TRUE(setup::ReadRegValue(*Registry, RegRoot::LocalMachine, Path, "Fits",
                                  setup::kRequestText, result, nullptr));
  EXPECT_EQ(result, std::string(4095, 'x'));
  result = "untouched";
  EXPECT_FALSE(setup::ReadRegValue(*Registry, RegRoot::LocalMachine, Path, "TooLong",
                                   setup::kRequestText, result, nullptr));
  EXPECT_EQ(result, "untouched");
}

// The game is a 32-bit program: what it wrote below HKLM\Software is in the 32-bit view.
TEST_F(Win32RegistryTest, HklmIsReadInThe32BitView) {
  {
    TestKey native(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, Path);
    native.SetText(L"GAMEPATH", REG_SZ, L"native", true);
    EXPECT_EQ(Registry->Open(RegRoot::LocalMachine, Path), nullptr);
    TestKey wow(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Path);
    wow.SetText(L"GAMEPATH", REG_SZ, L"C:\\Games\\ANNO1503", true);
    std::string result;
    EXPECT_TRUE(setup::ReadRegValue(*Registry, RegRoot::LocalMachine, Path, "GAMEPATH",
                                    setup::kRequestText, result, nullptr));
    EXPECT_EQ(result, "C:\\Games\\ANNO1503");
  }
  // HKCU\Software is shared by both views.
  TestKey user(HKEY_CURRENT_USER, 0, Path);
  user.SetText(L"AKTPLAYER", REG_SZ, L"Marta", true);
  std::string player;
  EXPECT_TRUE(setup::ReadRegValue(*Registry, RegRoot::CurrentUser, Path, "AKTPLAYER",
                                  setup::kRequestText, player, nullptr));
  EXPECT_EQ(player, "Marta");
  EXPECT_EQ(Registry->Open(RegRoot::LocalMachine, Path + "\\Missing"), nullptr);
}

// A user without administrator rights may read the game's key but not write it; asking for
// every right would shut the reader out.
TEST_F(Win32RegistryTest, AKeyThatMayOnlyBeReadIsRead) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:P(A;;KRSD;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));  // read and delete only
  SECURITY_ATTRIBUTES security{sizeof(security), descriptor, FALSE};
  const std::wstring path = win32::Wide(Path);
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_SET_VALUE | KEY_WOW64_32KEY, &security, &created, nullptr),
            ERROR_SUCCESS);
  const std::wstring value = L"C:\\Games\\ANNO1503";
  RegSetValueExW(created, L"GAMEPATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(created);
  LocalFree(descriptor);

  HKEY all = nullptr;
  const LSTATUS allAccess =
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &all);
  if (allAccess == ERROR_SUCCESS) RegCloseKey(all);
  std::string result;
  const bool read = setup::ReadRegValue(*Registry, RegRoot::LocalMachine, Path, "GAMEPATH",
                                        setup::kRequestText, result, nullptr);
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), KEY_WOW64_32KEY, 0);
  if (allAccess == ERROR_SUCCESS) GTEST_SKIP() << "key rights are not enforced here";
  EXPECT_EQ(allAccess, ERROR_ACCESS_DENIED);
  EXPECT_TRUE(read);
  EXPECT_EQ(result, "C:\\Games\\ANNO1503");
}

std::optional<std::string> Variable(const wchar_t* name) {
  wchar_t value[32767];
  const DWORD got = GetEnvironmentVariableW(name, value, 32767);
  if (got == 0 || got >= 32767) return std::nullopt;
  return win32::Narrow(std::wstring(value, got));
}

// The folder a 32-bit program sees as %ProgramFiles%: the (x86) one on 64-bit Windows.
std::string ProgramFiles32() {
  return Variable(L"ProgramFiles(x86)").value_or(Variable(L"ProgramFiles").value_or(""));
}

struct KindCase {
  const char* Name;
  DWORD Kind;
  std::wstring Stored;  // a text kind's text (stored with its terminator), else its bytes
  bool Read;
  std::string (*Folder)();  // what start-up takes, where it takes one
};

const KindCase kKindCases[] = {
    {"Text", REG_SZ, L"%SystemDrive%\\Games", true,
     [] { return std::string("%SystemDrive%\\Games"); }},
    {"ExpandableText", REG_EXPAND_SZ, L"%SystemDrive%\\Games\\ANNO 1503", true,
     [] { return Variable(L"SystemDrive").value() + "\\Games\\ANNO 1503"; }},
    {"ExpandableProgramFilesIsThe32BitGames", REG_EXPAND_SZ, L"%ProgramFiles%\\Max-Design", true,
     [] { return ProgramFiles32() + "\\Max-Design"; }},
    {"ExpandableNameWithoutValueStays", REG_EXPAND_SZ, L"%CorvantaNoSuchVariable%\\Games", true,
     [] { return std::string("%CorvantaNoSuchVariable%\\Games"); }},
    {"MultiText", REG_MULTI_SZ, std::wstring(L"C:\\Games\0", 9), false, nullptr},
    {"RawBytes", REG_BINARY, L"C:", false, nullptr},
    {"Number", REG_DWORD, std::wstring(L"\x05df\0", 2), false, nullptr},
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.Name;
}

class Win32FolderKinds : public Win32RegistryTest,
                         public ::testing::WithParamInterface<KindCase> {};

TEST_P(Win32FolderKinds, OnlyTextsAreFoldersAndExpandableOnesAreExpanded) {
  const KindCase& c = GetParam();
  TestKey key(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, Path);
  if (c.Kind == REG_SZ || c.Kind == REG_EXPAND_SZ || c.Kind == REG_MULTI_SZ) {
    key.SetText(L"GAMEPATH", c.Kind, c.Stored, true);
  } else {
    const auto* bytes = reinterpret_cast<const BYTE*>(c.Stored.data());
    key.Set(L"GAMEPATH", c.Kind, Bytes(bytes, bytes + c.Stored.size() * sizeof(wchar_t)));
  }
  const auto programFiles = Variable(L"ProgramFiles");
  const auto environment = NativeEnvironment(*Registry);

  std::string folder = "untouched";
  EXPECT_EQ(setup::ReadFolderValue(*Registry, *environment, RegRoot::LocalMachine, Path, "GAMEPATH",
                                   folder, nullptr),
            c.Read);
  EXPECT_EQ(folder, c.Read ? c.Folder() : "untouched");
  // The variables lent for the expansion are given back.
  EXPECT_EQ(Variable(L"ProgramFiles"), programFiles);
  // The value reader keeps giving a digit for what is no text, for the version line.
  if (!c.Read) {
    std::string digit;
    EXPECT_TRUE(setup::ReadRegValue(*Registry, RegRoot::LocalMachine, Path, "GAMEPATH",
                                    setup::kRequestText, digit, nullptr));
    EXPECT_EQ(digit, c.Kind == REG_DWORD ? "0" : "1");
  }
}

INSTANTIATE_TEST_SUITE_P(Win32Registry, Win32FolderKinds, ::testing::ValuesIn(kKindCases),
                         test::RowName());

// The rules written out for environments that are not the system's give what the system gives.
TEST(Win32Environment, TheSystemExpandsAsTheWrittenOutRulesDo) {
  SetEnvironmentVariableW(L"CORVANTA_A", L"x");
  SetEnvironmentVariableW(L"CORVANTA_B", L"%CORVANTA_A%");
  for (const std::string text : {"%CORVANTA_A%", "%corvanta_a%\\y", "%CORVANTA_NOPE%CORVANTA_A%",
                                 "%CORVANTA_A%%", "%CORVANTA_A%%CORVANTA_A%", "100%",
                                 "%CORVANTA_B%", "a%CORVANTA_NOPE%b%CORVANTA_A%c", "", "%%"}) {
    SCOPED_TRACE(text);
    const std::wstring wide = win32::Wide(text);
    wchar_t system[512];
    const DWORD size = ExpandEnvironmentStringsW(wide.c_str(), system, 512);
    ASSERT_GT(size, 0u);
    const std::string written = ExpandEnvironmentNames(
        text, [](const std::string& name) { return Variable(win32::Wide(name).c_str()); });
    EXPECT_EQ(written, win32::Narrow(std::wstring(system, size - 1)));
  }
  SetEnvironmentVariableW(L"CORVANTA_A", nullptr);
  SetEnvironmentVariableW(L"CORVANTA_B", nullptr);
}

TEST(Win32Settings, StoredAsTextsBelowHkcuSoftware) {
  const std::string app = UniqueName("CorvantaTest");
  const std::wstring key = win32::Wide("Software\\" + app + "\\Settings");
  const auto settings = NativeSettingsStore();
  EXPECT_EQ(settings->Read(app, "Settings", "ANNOPath", ""), "");
  EXPECT_EQ(settings->Read(app, "Settings", "ANNOPath", "fallback"), "fallback");

  settings->Write(app, "Settings", "ANNOPath", "C:\\Spiele\\ANNO 1503 \u00c4\\");
  settings->Write(app, "Settings", "GAMESPath", "");
  EXPECT_EQ(settings->Read(app, "Settings", "ANNOPath", "x"), "C:\\Spiele\\ANNO 1503 \u00c4\\");
  EXPECT_EQ(settings->Read(app, "Settings", "GAMESPath", "x"), "");  // stored empty, not missing
  EXPECT_EQ(settings->Read(app, "Other", "ANNOPath", "x"), "x");

  wchar_t stored[MAX_PATH] = {};
  DWORD size = sizeof(stored);
  DWORD type = 0;
  EXPECT_EQ(
      RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"ANNOPath", RRF_RT_ANY, &type, stored, &size),
      ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(std::wstring(stored), L"C:\\Spiele\\ANNO 1503 \u00c4\\");
  RegDeleteTreeW(HKEY_CURRENT_USER, win32::Wide("Software\\" + app).c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, win32::Wide("Software\\" + app).c_str());
}

}  // namespace
}  // namespace corvanta::platform
