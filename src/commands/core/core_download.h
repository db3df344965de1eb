#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "commands/dispatch/app_handle.h"
#include "commands/models/server_instance.h"
#include "platform/digest.h"
#include "platform/http_client.h"
#include "platform/result.h"

namespace emberkeep {

inline constexpr std::uint64_t MAX_CORE_DOWNLOAD_BYTES = 512 * 1024 * 1024;

/// The checksum that a download service publishes for a jar.
struct ExpectedChecksum {
  DigestAlgorithm algorithm;
  /// Hexadecimal, in either letter case.
  std::string hex;
};

struct CoreDownload {
  std::string url;
  /// The core id, as progress events and error texts show it.
  std::string label;
  std::optional<ExpectedChecksum> expected;
};

/// What must have passed before a new jar replaces server.jar; its failure is the download's.
using BeforeJarSwap = std::function<Result<>()>;

/// Streams a jar from an https:// address into a hidden file in the server folder, sending
/// "download-progress" on the way, and makes it the server's server.jar once it has passed JAR validation and
/// the checksum, and `before_swap` when given. Until then, and when the server has been started meanwhile,
/// server.jar is not touched. The replaced jar is not kept.
[[nodiscard]] Result<> download_core_jar(const AppHandle& app, HttpClient& client,
                                         const ServerInstance& server, const CoreDownload& download,
                                         const BeforeJarSwap& before_swap = {});

}  // namespace emberkeep
