#include "platform/program_lookup.h"

#include <gmock/gmock.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "fixtures/support/scoped_variable.h"
#include "platform/windows/wide_text.h"
#include "windows/scratch_folder.h"

// Programs by name on Windows: ";" between folders, ".exe" for names without an extension, the launch's own
// PATH (in whichever case it is spelled) before the folder of this executable, the system's folders and
// this process's PATH.
namespace emberkeep {
namespace {

using testing::HasSubstr;

TEST(WindowsProgramLookup, FindsNamesInTheLaunchsPathThenTheSystemsThenThisProcesssAndAddsExe) {
  const test::ScratchFolder scratch;
  const Path first = scratch.path() / L"first";
  const Path second = scratch.path() / L"second;folder";
  const Path own = scratch.path() / L"own";
  for (const Path& folder : {first, second, own, first / L"dir.exe", scratch.path() / L"sub"}) {
    std::filesystem::create_directories(folder);
  }
  for (const Path& file :
       {first / L"tool.bat", own / L"tool.exe", own / L"only-own.exe", second / L"dir.exe",
        second / L"data.txt", scratch.path() / L"sub" / L"x.exe", own / L"cmd.exe", first / L"script.cmd"}) {
    std::ofstream(file).put('x');
  }
  const test::ScopedVariable process_path("PATH", windows::utf8_of_path(own));
  const test::ScopedVariable extensions("PATHEXT", ".COM;.EXE;.BAT;.CMD");
  wchar_t system_folder[MAX_PATH + 1] = {};
  ASSERT_GT(::GetSystemDirectoryW(system_folder, MAX_PATH + 1), 0U);
  ASSERT_TRUE(::SetCurrentDirectoryW(scratch.path().c_str()));
  const std::string launch_path = windows::utf8_of_path(first) + ";\"" + windows::utf8_of_path(second) + "\"";

  struct Case {
    std::string program;
    std::string path_name;
    std::optional<Path> expected;  // none: not found
  };
  const std::vector<Case> cases = {
      {"tool", "PATH", own / L"tool.exe"},  // a script is not run in its stead
      {"tool.bat", "Path", first / L"tool.bat"},
      {"script", "PATH", std::nullopt},
      {"cmd", "PATH", Path(system_folder) / L"cmd.exe"},
      {"tool.exe", "PATH", own / L"tool.exe"},
      {"only-own", "PATH", own / L"only-own.exe"},
      {"dir", "PATH", second / L"dir.exe"},  // a folder of that name is no program
      {"data.txt", "PATH", second / L"data.txt"},
      {"sub\\x.exe", "PATH", scratch.path() / L"sub" / L"x.exe"},
      {"sub/x.exe", "PATH", scratch.path() / L"sub" / L"x.exe"},
      {"missing", "PATH", std::nullopt},
      {"data", "PATH", std::nullopt},
  };
  for (const Case& item : cases) {
    const Result<Path> found =
        resolve_program({.program = item.program, .environment = {{item.path_name, launch_path}}});
    if (item.expected) {
      ASSERT_TRUE(found) << item.program << ": " << found.error();
      // Names are the same whatever their case.
      EXPECT_EQ(::_wcsicmp(found->c_str(), item.expected->c_str()), 0)
          << item.program << ": " << windows::utf8_of_path(*found);
    } else {
      ASSERT_FALSE(found) << item.program;
      EXPECT_THAT(found.error(), HasSubstr("(os error 2)")) << item.program;
    }
  }
  ::SetCurrentDirectoryW(L"C:\\");
}

}  // namespace
}  // namespace emberkeep
