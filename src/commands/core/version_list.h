#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "commands/models/results.h"

namespace emberkeep {

/// A version text in comparable form: a newer version has the greater key.
struct MinecraftVersionKey {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;

  auto operator<=>(const MinecraftVersionKey&) const = default;
};

/// The first three dot-separated pieces of `text`. A piece that is missing or is not, as a whole, an unsigned
/// 32-bit number counts as 0: "1.21.4-pre1" gives (1, 21, 0).
[[nodiscard]] MinecraftVersionKey parse_minecraft_version(std::string_view text);

/// `versions` newest first (equal keys keep their order), with runs of one text merged and the first entry as
/// `latest`. Nothing is filtered, so this suits versions of other products than Minecraft.
[[nodiscard]] CoreVersionList build_product_version_list(std::vector<std::string> versions,
                                                         std::string_view source, std::string_view message);

/// Like `build_product_version_list`, keeping only the supported Minecraft versions: 1.18 and later of
/// the 1.x line, and 26 and later of the versions numbered by year.
[[nodiscard]] CoreVersionList build_version_list(std::vector<std::string> versions, std::string_view source,
                                                 std::string_view message);

/// `build_version_list` of a fixed list.
[[nodiscard]] CoreVersionList static_version_list(std::initializer_list<std::string_view> versions,
                                                  std::string_view source, std::string_view message);

}  // namespace emberkeep
