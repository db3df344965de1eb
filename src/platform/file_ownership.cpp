/*
 * Judges a file by its owner and mode, then each folder above it in turn. The walk climbs while
 * the verdict is safe_so_far and ends at the first other verdict, at the home folder or at the
 * root.
 */
#include "platform/file_ownership.h"

#include <sys/stat.h>
#include <unistd.h>

namespace emberkeep {
namespace {

enum class Verdict { unsafe, safe_so_far, safe };

Verdict judge(const Path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Verdict::unsafe;
  const bool is_root = status.st_uid == 0;
  if (!is_root && status.st_uid != ::getuid()) return Verdict::unsafe;
  // Comes before the write-bit test: a root folder with mode 1777 is writable by everyone and
  // would otherwise be judged unsafe.
  if (is_root && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0) return Verdict::safe;
  return (status.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? Verdict::unsafe : Verdict::safe_so_far;
}

}  // namespace

bool is_safe_from_other_users(const Path& file, const std::optional<Path>& home) {
  const auto real = canonical_path(file);
  if (!real || judge(*real) != Verdict::safe_so_far) return false;
  // A home that is absent or cannot be resolved fails nothing; the walk then goes on to the root.
  const auto real_home = home ? canonical_path(*home) : Result<Path>(fail(""));
  for (Path folder = real->parent_path();; folder = folder.parent_path()) {
    const Verdict verdict = judge(folder);
    if (verdict != Verdict::safe_so_far) return verdict == Verdict::safe;
    if ((real_home && folder == *real_home) || folder == folder.root_path()) return true;
  }
}

}  // namespace emberkeep
