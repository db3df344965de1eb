#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace emberkeep::windows {

/// `bytes` read in the code page `code_page`, as UTF-8; none when they are not text in it.
[[nodiscard]] std::optional<std::string> utf8_of_code_page_text(std::string_view bytes, unsigned code_page);

/// `text` (UTF-8) in the code page `code_page`; none when it is not UTF-8 or when one of its characters has
/// no form of its own there (none is replaced by a look-alike or a default character).
[[nodiscard]] std::optional<std::string> code_page_text_of(std::string_view text, unsigned code_page);

/// `bytes` read in the first of `code_pages` in which they are text (UTF-8 itself is passed over).
[[nodiscard]] std::optional<std::string> utf8_of_text_in_one_of(std::string_view bytes,
                                                                std::initializer_list<unsigned> code_pages);

}  // namespace emberkeep::windows
