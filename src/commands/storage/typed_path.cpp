#include "commands/storage/typed_path.h"

#include <string>

#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

#ifdef _WIN32
constexpr std::string_view k_whole_form = " D:\\처럼 드라이브 문자로 시작하는 전체 경로로 입력하세요: ";
#else
constexpr std::string_view k_whole_form = " /로 시작하는 전체 경로로 입력하세요: ";
#endif

}  // namespace

Result<Path> whole_typed_path(std::string_view topic, std::string_view text) {
  Path path = path_from_utf8(text);
  if (!path.is_absolute()) return fail(std::string(topic) + std::string(k_whole_form) + std::string(text));
  return path;
}

}  // namespace emberkeep
