/*
 * Sets real process variables through the wide Windows call and reads them back through the
 * lookups under test, which speak UTF-8, then measures the volume that holds a scratch folder.
 * Each variable exists only while its guard object does, so no test variable outlasts the test
 * that set it.
 */
#include "platform/environment.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/volume_space.h"
#include "windows/scratch_folder.h"

namespace emberkeep {
namespace {

/// Sets a variable through the wide call for the length of a test.
class WideVariable {
 public:
  // Keeps the pointer, not a copy: the name must outlive this object, as a string literal does.
  WideVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    ::SetEnvironmentVariableW(name, value);
  }
  // A copy would remove the variable while the other object still counts on it.
  WideVariable(const WideVariable&) = delete;
  WideVariable& operator=(const WideVariable&) = delete;
  ~WideVariable() { ::SetEnvironmentVariableW(name_, nullptr); }

 private:
  const wchar_t* name_;
};

TEST(WindowsEnvironment, ReadsVariablesAsUtf8) {
  const WideVariable korean(L"EK_TEST_\xd3f4\xb354", L"C:\\Users\\\xae40\xcca0\xc218");
  const WideVariable empty(L"EK_TEST_EMPTY", L"");
  // One UTF-16 unit of this character takes three bytes in UTF-8, so 5000 units must come back as
  // 15000 bytes, uncut.
  const std::wstring long_value(5000, L'\xac00');
  const WideVariable long_one(L"EK_TEST_LONG", long_value.c_str());
  EXPECT_EQ(environment_variable("EK_TEST_\xed\x8f\xb4\xeb\x8d\x94"),
            "C:\\Users\\\xea\xb9\x80\xec\xb2\xa0\xec\x88\x98");
  EXPECT_EQ(environment_variable("EK_TEST_EMPTY"), "") << "set but empty is not missing";
  EXPECT_EQ(environment_variable("EK_TEST_LONG").value_or("").size(), 5000u * 3);
  EXPECT_EQ(environment_variable("EK_TEST_MISSING"), std::nullopt);
  // The byte 0xFF never occurs in UTF-8; such a name counts as missing.
  EXPECT_EQ(environment_variable("\xff"), std::nullopt);
}

TEST(WindowsEnvironment, FindsTheHomeFolderAndTheProgram) {
  const WideVariable profile(L"USERPROFILE", L"C:\\Users\\\xae40\xcca0\xc218");
  EXPECT_EQ(home_folder(), Path(L"C:\\Users\\\xae40\xcca0\xc218"));
  const Result<Path> program = executable_path();
  ASSERT_TRUE(program) << program.error();
  EXPECT_TRUE(program->is_absolute());
  EXPECT_EQ(program->extension(), L".exe");
  EXPECT_TRUE(is_file(*program));
}

TEST(WindowsEnvironment, MeasuresTheVolumeOfAFolderOrAFile) {
  const test::ScratchFolder scratch;
  ASSERT_TRUE(write_file(scratch.path() / L"level.dat", "x"));
  for (const Path& path : {scratch.path(), scratch.path() / L"level.dat"}) {
    const Result<VolumeSpace> space = volume_space(path);
    ASSERT_TRUE(space) << space.error();
    EXPECT_GT(space->total_bytes, 0u);
    EXPECT_LE(space->available_bytes, space->total_bytes);
  }
  EXPECT_FALSE(volume_space(scratch.path() / L"none" / L"deeper"));
}

}  // namespace
}  // namespace emberkeep
