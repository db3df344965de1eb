#include "platform/open_with_default.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/windows/wide_text.h"
#include "windows/scratch_folder.h"

// Opening with the user's default application: the fake server beside this test program is registered for
// the current user as the application of a file type of this test's own and of web addresses, and records
// what it is handed.
namespace emberkeep {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

std::wstring fake_application() {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return (Path(self).parent_path() / L"windows_fake_server.exe").native();
}

/// The default value of a class key, set for the current user and (where this may, as under wine, whose
/// classes are the machine's alone) for the machine; at the end the earlier value comes back, or the keys
/// this made go away again.
class ScopedClassKey {
 public:
  ScopedClassKey(const std::wstring& key, const std::wstring& subkey, const std::wstring& value) {
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      Place place{.root = root, .key = L"Software\\Classes\\" + key};
      place.full = subkey.empty() ? place.key : place.key + L"\\" + subkey;
      HKEY existing = nullptr;
      place.existed = ::RegOpenKeyExW(root, place.key.c_str(), 0, KEY_READ, &existing) == ERROR_SUCCESS;
      if (place.existed) ::RegCloseKey(existing);
      place.earlier = default_value(root, place.full);
      const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
      if (::RegSetKeyValueW(root, place.full.c_str(), nullptr, REG_SZ, value.c_str(), bytes) ==
          ERROR_SUCCESS) {
        places_.push_back(std::move(place));
      }
    }
    EXPECT_FALSE(places_.empty());
  }
  ScopedClassKey(const ScopedClassKey&) = delete;
  ScopedClassKey& operator=(const ScopedClassKey&) = delete;
  ~ScopedClassKey() {
    for (const Place& place : places_) {
      if (!place.existed) {
        ::RegDeleteTreeW(place.root, place.key.c_str());
      } else if (place.earlier) {
        const auto bytes = static_cast<DWORD>((place.earlier->size() + 1) * sizeof(wchar_t));
        ::RegSetKeyValueW(place.root, place.full.c_str(), nullptr, REG_SZ, place.earlier->c_str(), bytes);
      }
    }
  }

 private:
  struct Place {
    HKEY root;
    std::wstring key;
    std::wstring full;
    bool existed = false;
    std::optional<std::wstring> earlier;
  };

  static std::optional<std::wstring> default_value(HKEY root, const std::wstring& key) {
    wchar_t text[2048] = {};
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    if (::RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                       nullptr, text, &bytes) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::wstring(text);
  }

  std::vector<Place> places_;
};

/// The command line that makes the fake application record its argument in `record`, or end with `code`.
std::wstring recording_command(const Path& record) {
  return L"\"" + fake_application() + L"\" record \"" + record.native() + L"\" \"%1\"";
}
std::wstring refusing_command(int code) {
  return L"\"" + fake_application() + L"\" refuse " + std::to_wstring(code) + L" \"%1\"";
}

/// The lines recorded so far.
std::vector<std::string> recorded(const Path& record) {
  std::ifstream file(record, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

/// Waits (bounded) until `count` lines are recorded, and gives them.
std::vector<std::string> await_recorded(const Path& record, size_t count) {
  for (int round = 0; round < 200 && recorded(record).size() < count; ++round)
    std::this_thread::sleep_for(25ms);
  return recorded(record);
}

std::string error_of(const Result<>& result) {
  return result ? std::string() : result.error();
}

/// A file type of this test process alone (tests run side by side in one wine prefix).
std::wstring own_extension() {
  return L".ektest" + std::to_wstring(::GetCurrentProcessId());
}

TEST(WindowsOpenWithDefault, HandsTheApplicationTheAbsolutePathOfAFile) {
  const test::ScratchFolder folder;
  const Path record = folder.path() / L"record.txt";
  const std::wstring type = L"EmberkeepTest" + std::to_wstring(::GetCurrentProcessId());
  const ScopedClassKey extension(own_extension(), L"", type);
  const ScopedClassKey command(type, L"shell\\open\\command", recording_command(record));

  // A name that looks like an option and has Hangul and spaces, opened by a relative path.
  const std::wstring name = L"--help \xc11c\xbc84 $(x)" + own_extension();
  std::ofstream(folder.path() / name).put('x');
  ASSERT_TRUE(::SetCurrentDirectoryW(folder.path().c_str()));
  const Result<> opened = open_path_with_default(Path(name));
  ASSERT_TRUE(opened) << opened.error();

  EXPECT_THAT(await_recorded(record, 1), ElementsAre(windows::utf8_of_path(folder.path() / name)));
  ::SetCurrentDirectoryW(L"C:\\");
}

TEST(WindowsOpenWithDefault, RefusesMissingPathsAndReportsAnApplicationThatFails) {
  const test::ScratchFolder folder;
  EXPECT_THAT(error_of(open_path_with_default(folder.path() / L"missing.txt")), HasSubstr("(os error 2)"));

  const std::wstring type = L"EmberkeepRefusing" + std::to_wstring(::GetCurrentProcessId());
  const ScopedClassKey extension(own_extension(), L"", type);
  const ScopedClassKey command(type, L"shell\\open\\command", refusing_command(3));
  const Path file = folder.path() / (L"a" + own_extension());
  std::ofstream(file).put('x');
  EXPECT_THAT(error_of(open_path_with_default(file)), HasSubstr("종료 코드 3"));

  // A type no application is registered for.
  const Path unknown = folder.path() / (L"b" + own_extension() + L"x");
  std::ofstream(unknown).put('x');
  EXPECT_THAT(error_of(open_path_with_default(unknown)), HasSubstr("기본 프로그램을 실행하지 못했습니다"));
}

TEST(WindowsOpenWithDefault, HandsOverWebAddressesOnlyAndUnchanged) {
  // The user's choice of browser comes before the classes; where it names another program (on a real
  // Windows), the recording one cannot stand in for it.
  wchar_t choice[256] = {};
  DWORD bytes = sizeof(choice) - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_CURRENT_USER,
                     L"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\http\\UserChoice",
                     L"ProgId", RRF_RT_REG_SZ, nullptr, choice, &bytes) == ERROR_SUCCESS &&
      std::wstring(choice) != L"http") {
    GTEST_SKIP() << "the user chose a browser";
  }
  const test::ScratchFolder folder;
  const Path record = folder.path() / L"record.txt";
  const ScopedClassKey http(L"http", L"shell\\open\\command", recording_command(record));
  const ScopedClassKey https(L"https", L"shell\\open\\command", recording_command(record));

  const std::vector<std::string> refused = {"file:///C:/Windows/win.ini", "javascript:alert(1)",
                                            "C:\\Windows\\notepad.exe", "HTTP//127.0.0.1"};
  for (const std::string& address : refused) {
    EXPECT_THAT(error_of(open_url_with_default(address)), HasSubstr("웹 주소가 아니어서")) << address;
  }
  const std::vector<std::string> addresses = {"http://127.0.0.1:1/?a=1&b=2#key=abc",
                                              "https://127.0.0.1:2/%ED%95%9C?q=a%20b"};
  for (const std::string& address : addresses) {
    const Result<> opened = open_url_with_default(address);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(await_recorded(record, 1).back(), address);
    std::filesystem::remove(record);
  }
}

}  // namespace
}  // namespace emberkeep
