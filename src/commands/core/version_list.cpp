/*
 * Turns raw version texts into the sorted list shown for a core. Every builder ends in
 * `build_product_version_list`; the Minecraft ones first drop what is too old, so the latest entry
 * is picked from supported versions only.
 */
#include "commands/core/version_list.h"

#include <algorithm>
#include <functional>

#include "commands/models/text.h"

namespace emberkeep {
namespace {

bool is_supported(std::string_view version) {
  const MinecraftVersionKey key = parse_minecraft_version(version);
  // "1.17.1" gives (1, 17, 1) and is dropped, "1.18" and "26.1" stay, and "25.1" is dropped
  // because its major is neither 1 nor at least 26.
  return key.major >= 26 || (key.major == 1 && key.minor >= 18);
}

}  // namespace

MinecraftVersionKey parse_minecraft_version(std::string_view text) {
  const auto pieces = split(text, ".");
  const auto number = [&](size_t index) {
    return index < pieces.size() ? parse_integer<std::uint32_t>(pieces[index]).value_or(0) : 0;
  };
  return {number(0), number(1), number(2)};
}

CoreVersionList build_product_version_list(std::vector<std::string> versions, std::string_view source,
                                           std::string_view message) {
  std::ranges::stable_sort(versions, std::greater{}, parse_minecraft_version);
  // Only neighbours are merged, which relies on the sort. Different texts with one key, such as
  // "1.21" and "1.21.0", both stay, and a repeat separated by such a text stays too.
  versions.erase(std::unique(versions.begin(), versions.end()), versions.end());

  CoreVersionList list{
      .versions = std::move(versions), .source = std::string(source), .message = std::string(message)};
  // An empty list leaves `latest` unset.
  if (!list.versions.empty()) list.latest = list.versions.front();
  return list;
}

CoreVersionList build_version_list(std::vector<std::string> versions, std::string_view source,
                                   std::string_view message) {
  std::erase_if(versions, std::not_fn(is_supported));
  return build_product_version_list(std::move(versions), source, message);
}

CoreVersionList static_version_list(std::initializer_list<std::string_view> versions, std::string_view source,
                                    std::string_view message) {
  return build_version_list(std::vector<std::string>(versions.begin(), versions.end()), source, message);
}

}  // namespace emberkeep
