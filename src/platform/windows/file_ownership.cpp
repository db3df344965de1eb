#include "platform/file_ownership.h"

#include <windows.h>
// After windows.h:
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <vector>

#include "platform/windows/handle.h"

// Windows has no "group or others may write" bits: a file or folder is safe when this user, the system or
// the administrators own it and its access list lets nobody else write to it, replace it or change who may.
namespace emberkeep {
namespace {

constexpr DWORD k_changing_rights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                    FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE | WRITE_DAC |
                                    WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

/// This user's account, the system's and the administrators'.
class TrustedAccounts {
 public:
  TrustedAccounts() {
    windows::Handle token;
    HANDLE raw = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) token = windows::Handle(raw);
    DWORD size = 0;
    if (token) ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    user_.resize(size);
    if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, user_.data(), size, &size)) user_.clear();
    well_known(WinLocalSystemSid, system_);
    well_known(WinBuiltinAdministratorsSid, administrators_);
  }

  [[nodiscard]] bool trusts(PSID account) const {
    if (account == nullptr || !::IsValidSid(account)) return false;
    const auto same = [&](const std::vector<BYTE>& known, PSID sid) {
      return sid != nullptr && !known.empty() && ::EqualSid(account, sid);
    };
    PSID user = user_.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(user_.data())->User.Sid;
    return (user != nullptr && ::EqualSid(account, user)) ||
           same(system_, system_.empty() ? nullptr : const_cast<BYTE*>(system_.data())) ||
           same(administrators_,
                administrators_.empty() ? nullptr : const_cast<BYTE*>(administrators_.data()));
  }

 private:
  static void well_known(WELL_KNOWN_SID_TYPE type, std::vector<BYTE>& sid) {
    DWORD size = SECURITY_MAX_SID_SIZE;
    sid.resize(size);
    if (!::CreateWellKnownSid(type, nullptr, sid.data(), &size)) sid.clear();
  }

  std::vector<BYTE> user_;
  std::vector<BYTE> system_;
  std::vector<BYTE> administrators_;
};

bool is_safe(const Path& path, const TrustedAccounts& trusted) {
  PSID owner = nullptr;
  PACL access = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                              &access, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const std::unique_ptr<void, LocalFreer> freed(descriptor);
  if (!trusted.trusts(owner) || access == nullptr) return false;  // no list: everyone may do anything
  for (DWORD index = 0; index < access->AceCount; ++index) {
    void* entry = nullptr;
    if (!::GetAce(access, index, &entry)) return false;
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;  // denials only take away
    if ((header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;  // for what is created inside, not for this
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & k_changing_rights) == 0) continue;
    if (!trusted.trusts(const_cast<DWORD*>(&allowed->SidStart))) return false;
  }
  return true;
}

}  // namespace

bool is_safe_from_other_users(const Path& file, const std::optional<Path>& home) {
  const auto real = canonical_path(file);
  const TrustedAccounts trusted;
  if (!real || !is_safe(*real, trusted)) return false;
  const auto real_home = home ? canonical_path(*home) : Result<Path>(fail(""));
  for (Path folder = real->parent_path();; folder = folder.parent_path()) {
    if (!is_safe(folder, trusted)) return false;
    if ((real_home && folder == *real_home) || folder == folder.root_path() ||
        folder == folder.parent_path()) {
      return true;
    }
  }
}

}  // namespace emberkeep
