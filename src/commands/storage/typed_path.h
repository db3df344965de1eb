#pragma once

#include <string_view>

#include "platform/files.h"
#include "platform/result.h"

namespace emberkeep {

/// The path that the user typed as `text`, when it is whole. A relative one would name a place below
/// whatever the working folder happens to be: it fails with `topic` ("서버 폴더는" and the like), the
/// running system's whole form ("/로 시작하는 전체 경로로 입력하세요: ", or the drive-letter one) and
/// `text`.
[[nodiscard]] Result<Path> whole_typed_path(std::string_view topic, std::string_view text);

}  // namespace emberkeep
