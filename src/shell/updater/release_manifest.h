#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace emberkeep {

/// The release that a manifest offers for one target.
struct ReleaseOffer {
  std::string version;
  /// As the manifest gives them; empty when absent.
  std::string date;
  std::string notes;
  /// The manifest as it was received.
  std::string raw_json;
  std::string url;
  /// The Base64 text of a minisign signature file.
  std::string signature;
};

/// Orders two release versions ("1.2.3", with an optional "-pre.release" and "+build") by semantic
/// versioning precedence: negative, zero or positive. Nothing when either is not such a version.
[[nodiscard]] std::optional<int> compare_release_versions(std::string_view a, std::string_view b);

/// Reads a release manifest: version, notes, pub_date and either `platforms` (target name to url and
/// signature) or a single target's url and signature. Nothing when its version is not greater than
/// `running_version`; a failure names "json" for an unreadable manifest and "target" when it has nothing for
/// `target`.
[[nodiscard]] Result<std::optional<ReleaseOffer>> read_release_manifest(std::string_view text,
                                                                        std::string_view target,
                                                                        std::string_view running_version);

}  // namespace emberkeep
