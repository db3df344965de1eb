#include "platform/file_ownership.h"

#include <gmock/gmock.h>
#include <windows.h>
// After windows.h:
#include <aclapi.h>

#include <fstream>

#include "windows/scratch_folder.h"

// Whether a file could have been written or put in place by another user, judged from owners and access
// lists, since Windows has no permission bits.
namespace emberkeep {
namespace {

enum class Grant { none, read_to_everyone, write_to_everyone, everything_to_everyone };

/// Gives the place an access list of only this user's full control, plus the grant.
void give_access(const Path& place, Grant grant) {
  if (grant == Grant::everything_to_everyone) {
    ASSERT_EQ(::SetNamedSecurityInfoW(const_cast<wchar_t*>(place.c_str()), SE_FILE_OBJECT,
                                      DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    return;
  }
  wchar_t user[] = L"CURRENT_USER";
  wchar_t everyone[] = L"EVERYONE";
  EXPLICIT_ACCESS_W entries[2] = {};
  entries[0].grfAccessPermissions = GENERIC_ALL;
  entries[0].grfAccessMode = SET_ACCESS;
  entries[0].Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  entries[0].Trustee.ptstrName = user;
  entries[1] = entries[0];
  entries[1].grfAccessPermissions =
      grant == Grant::write_to_everyone ? FILE_GENERIC_WRITE : FILE_GENERIC_READ;
  entries[1].Trustee.ptstrName = everyone;
  PACL list = nullptr;
  ASSERT_EQ(::SetEntriesInAclW(grant == Grant::none ? 1 : 2, entries, nullptr, &list), ERROR_SUCCESS);
  const DWORD set = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(place.c_str()), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, list, nullptr);
  ::LocalFree(list);
  ASSERT_EQ(set, ERROR_SUCCESS);
}

TEST(WindowsFileOwnership, AnyoneElsesRightToChangeTheFileOrAFolderUpToHomeMakesItUnsafe) {
  struct Case {
    const char* name;
    Grant file;
    Grant folder;  // the folder between the file and the home folder
    Grant above;   // the home folder's parent, which the walk never reaches
    bool safe;
  };
  const Case cases[] = {
      {"only this user", Grant::none, Grant::none, Grant::none, true},
      {"everyone may read", Grant::read_to_everyone, Grant::read_to_everyone, Grant::none, true},
      {"everyone may write the file", Grant::write_to_everyone, Grant::none, Grant::none, false},
      {"the file has no access list", Grant::everything_to_everyone, Grant::none, Grant::none, false},
      {"everyone may write the folder", Grant::none, Grant::write_to_everyone, Grant::none, false},
      {"above the home folder does not count", Grant::none, Grant::none, Grant::write_to_everyone, true},
  };
  for (const Case& c : cases) {
    const test::ScratchFolder scratch;
    const Path home = scratch.path() / L"home";
    const Path folder = home / L"\xc11c\xbc84";  // "서버"
    const Path file = folder / L"servers.json";
    std::filesystem::create_directories(folder);
    std::ofstream(file) << "[]";
    give_access(file, c.file);
    give_access(folder, c.folder);
    give_access(home, Grant::none);
    give_access(scratch.path(), c.above);
    EXPECT_EQ(is_safe_from_other_users(file, home), c.safe) << c.name;
    give_access(scratch.path(), Grant::none);
  }
}

TEST(WindowsFileOwnership, WhatCannotBeExaminedIsUnsafe) {
  const test::ScratchFolder scratch;
  EXPECT_FALSE(is_safe_from_other_users(scratch.path() / L"missing.json", scratch.path()));
}

}  // namespace
}  // namespace emberkeep
