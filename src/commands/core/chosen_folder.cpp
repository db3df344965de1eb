#include "commands/core/chosen_folder.h"

#include <algorithm>
#include <string>

#include "commands/storage/data_root.h"
#include "commands/storage/typed_path.h"
#include "platform/path_relations.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

bool is_new_or_empty(const Path& folder) {
  if (!path_exists(folder)) return true;
  const auto entries = list_folder(folder);
  return entries && entries->empty();
}

}  // namespace

Result<Path> chosen_folder_path(std::string_view text) {
  EK_TRY_ASSIGN(const Path path, whole_typed_path("서버 폴더는", text));
  Path normal = path.lexically_normal();
  if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
    normal = normal.parent_path();
  }
  return normal;
}

bool folders_overlap(const Path& first, const Path& second) {
  return is_at_or_below(first, second) || is_at_or_below(second, first);
}

Result<> check_chosen_folder(const Path& folder, const std::vector<ServerInstance>& servers) {
  EK_TRY_ASSIGN(const Path root, data_root());
  EK_TRY_ASSIGN(const Path servers_folder, servers_dir());
  if (is_at_or_below(root, folder) || is_at_or_below(servers_folder, folder)) {
    return fail("Emberkeep 데이터 폴더나 그 상위 폴더는 서버 폴더로 사용할 수 없습니다.");
  }
  for (const ServerInstance& server : servers) {
    if (folders_overlap(folder, path_from_utf8(server.path))) {
      return fail("다른 서버의 폴더와 겹치는 위치는 서버 폴더로 사용할 수 없습니다: " + server.name);
    }
  }
  if (!is_new_or_empty(folder))
    return fail("서버 폴더는 새 폴더이거나 비어 있는 폴더여야 합니다: " + folder.string());
  return {};
}

}  // namespace emberkeep
