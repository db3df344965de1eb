#include "commands/server/java_detection.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "fixtures/support/scoped_variable.h"
#include "platform/windows/wide_text.h"

// Java runtimes on Windows: the java.exe on PATH, JAVA_HOME's, those the registry names (faked here in the
// prefix's registry and put back afterwards) and those below the search roots, probed with the fake JDK.
namespace emberkeep {
namespace {

using testing::ElementsAre;

Path fake_java() {
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  return Path(self).parent_path() / L"fake-jdk" / L"bin" / L"java.exe";
}

/// A folder below the temporary folder, removed at the end. (Its name is plain ASCII: a JAVA_HOME or
/// registry entry with Hangul in it reaches the detection as UTF-8 text.)
class JdkFolder {
 public:
  JdkFolder() {
    wchar_t temporary[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH + 1, temporary);
    path_ = Path(temporary) / (L"ek-jdks-" + std::to_wstring(::GetCurrentProcessId()));
    std::filesystem::create_directories(path_);
  }
  ~JdkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  /// A JDK at `home` (below this folder) whose java.exe answers `version`; gives its java.exe as text.
  std::string add(const std::wstring& home, const std::string& version,
                  const std::string& vendor = "Eclipse Adoptium") const {
    std::filesystem::create_directories(path_ / home / L"bin");
    std::filesystem::copy_file(fake_java(), path_ / home / L"bin" / L"java.exe");
    std::ofstream(path_ / home / L"release")
        << "IMPLEMENTOR=\"" << vendor << "\"\nJAVA_VERSION=\"" << version << "\"\n";
    return windows::utf8_of_path(path_ / home / L"bin" / L"java.exe");
  }
  [[nodiscard]] std::string text(const std::wstring& below) const {
    return windows::utf8_of_path(path_ / below);
  }
  [[nodiscard]] const Path& path() const { return path_; }

 private:
  Path path_;
};

/// A subkey with the value JavaHome, below `root\key`, removed again at the end with whatever this test
/// created above it.
class RegisteredJava {
 public:
  RegisteredJava(HKEY root, const std::wstring& key, const std::wstring& version, const std::string& home)
      : root_(root) {
    // The first part of the key that does not exist yet goes at the end, with everything below it.
    std::wstring path;
    for (size_t start = 0; start != std::wstring::npos;) {
      const size_t end = key.find(L'\\', start);
      path = key.substr(0, end);
      HKEY existing = nullptr;
      if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &existing) != ERROR_SUCCESS)
        break;
      ::RegCloseKey(existing);
      start = end == std::wstring::npos ? end : end + 1;
      path.clear();
    }
    created_ = path.empty() ? key + L"\\" + version : path;
    HKEY subkey = nullptr;
    is_set_ = ::RegCreateKeyExW(root, (key + L"\\" + version).c_str(), 0, nullptr, 0,
                                KEY_WRITE | KEY_WOW64_64KEY, nullptr, &subkey, nullptr) == ERROR_SUCCESS;
    if (!is_set_) return;
    const std::wstring value = windows::path_from_utf8(home).native();
    is_set_ = ::RegSetValueExW(subkey, L"JavaHome", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    ::RegCloseKey(subkey);
  }
  RegisteredJava(const RegisteredJava&) = delete;
  RegisteredJava& operator=(const RegisteredJava&) = delete;
  ~RegisteredJava() {
    ::RegDeleteTreeW(root_, created_.c_str()), ::RegDeleteKeyExW(root_, created_.c_str(), KEY_WOW64_64KEY, 0);
  }

  [[nodiscard]] bool is_set() const { return is_set_; }

 private:
  HKEY root_;
  std::wstring created_;
  bool is_set_ = false;
};

std::vector<std::string> paths_of(const std::vector<JavaInstall>& installs) {
  std::vector<std::string> paths;
  for (const JavaInstall& install : installs) paths.push_back(install.path);
  return paths;
}

TEST(WindowsJavaDetection, FindsPathJavaHomeRegisteredAndRootJavasHighestVersionFirst) {
  const JdkFolder jdks;
  const std::string on_path = jdks.add(L"on-path", "17.0.2");
  const std::string in_home = jdks.add(L"home", "11.0.22");
  const std::string registered_user = jdks.add(L"registered-user", "21.0.2");
  const std::string registered_machine = jdks.add(L"registered-machine", "1.8.0_392", "Oracle Corporation");
  const std::string in_root = jdks.add(L"root\\jdk-17.0.9", "17.0.9");
  const std::string in_other_root = jdks.add(L"other\\zulu-25", "25.0.1", "Azul Systems, Inc.");
  std::filesystem::create_directories(jdks.path() / L"root" / L"not-a-jdk");
  // A second name of the home that JAVA_HOME names counts once.
  const RegisteredJava home_again(HKEY_CURRENT_USER, L"SOFTWARE\\JavaSoft\\JDK", L"11", jdks.text(L"home"));
  const RegisteredJava user(HKEY_CURRENT_USER, L"SOFTWARE\\JavaSoft\\JDK", L"21",
                            jdks.text(L"registered-user"));
  const RegisteredJava machine(HKEY_LOCAL_MACHINE, L"SOFTWARE\\JavaSoft\\Java Runtime Environment", L"1.8",
                               jdks.text(L"registered-machine"));
  ASSERT_TRUE(user.is_set() && home_again.is_set());
  const test::ScopedVariable search_path("PATH", jdks.text(L"on-path\\bin"));
  const test::ScopedVariable java_home("JAVA_HOME", jdks.text(L"home"));

  const auto installs =
      detect_java_versions({jdks.path() / L"root", jdks.path() / L"missing", jdks.path() / L"other"});
  if (machine.is_set()) {
    EXPECT_THAT(paths_of(installs),
                ElementsAre(in_other_root, registered_user, "java", in_root, in_home, registered_machine));
  } else {  // a Windows where this user may not write below HKEY_LOCAL_MACHINE
    EXPECT_THAT(paths_of(installs), ElementsAre(in_other_root, registered_user, "java", in_root, in_home));
  }
  ASSERT_FALSE(installs.empty());
  EXPECT_EQ(installs[0].version, "25.0.1");
  EXPECT_EQ(installs[0].major_version, 25U);
  EXPECT_EQ(installs[1].vendor, std::optional<std::string>("Temurin"));
  EXPECT_TRUE(installs[1].recommended);
  EXPECT_EQ(installs.back().major_version, machine.is_set() ? 8U : 11U);
}

TEST(WindowsJavaDetection, WithNoJavaAnywhereTheListIsEmpty) {
  const JdkFolder jdks;
  const test::ScopedVariable search_path("PATH", jdks.text(L"nothing"));
  const test::ScopedVariable java_home("JAVA_HOME", std::nullopt);
  EXPECT_THAT(detect_java_versions({jdks.path()}), testing::IsEmpty());
}

}  // namespace
}  // namespace emberkeep
