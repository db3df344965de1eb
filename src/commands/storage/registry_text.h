#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/models/server_instance.h"
#include "platform/result.h"

// The content of servers.json, read.
namespace emberkeep {

/// The list that `bytes` hold. Content that is not a list of stored servers fails with
/// "서버 목록 파일을 읽지 못했습니다 (servers.json, L번째 줄 C번째 글자): <the reader's cause>", where C
/// counts characters, not bytes.
[[nodiscard]] Result<std::vector<ServerInstance>> read_registry_text(std::string_view bytes);

}  // namespace emberkeep
