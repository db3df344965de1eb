#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/models/json_fwd.h"
#include "commands/models/record.h"

namespace emberkeep {

/// One file of a server's log folders.
struct ServerLogFile {
  std::string name;
  std::string path;
  uint64_t size_bytes = 0;
  std::optional<std::string> modified_at;
  /// "log" or "crash".
  std::string kind;

  EK_RECORD(ServerLogFile, name, path, size_bytes, modified_at, kind);
};

/// One finding of a log or crash-report analysis.
struct DiagnosticIssue {
  std::string id;
  std::string severity;
  std::string type;
  std::string summary;
  std::string cause;
  std::string impact;
  std::string solution;
  std::string recommendation;
  std::vector<std::string> related_lines;

  EK_RECORD(DiagnosticIssue, id, severity, type, summary, cause, impact, solution, recommendation,
            related_lines);
};

/// One world folder of a server.
struct WorldInfo {
  std::string name;
  std::string path;
  uint64_t size_bytes = 0;
  std::string dimension;
  std::optional<std::string> modified_at;

  EK_RECORD(WorldInfo, name, path, size_bytes, dimension, modified_at);
};

/// The world folder that the user picked for an import.
struct WorldFolderCandidate {
  std::string source_path;
  std::string name;
  uint64_t size_bytes = 0;
  bool has_nether = false;
  bool has_end = false;
  uint64_t player_data_count = 0;

  EK_RECORD(WorldFolderCandidate, source_path, name, size_bytes, has_nether, has_end, player_data_count);
};

/// One backup of a server.
struct BackupInfo {
  std::string id;
  std::string server_id;
  /// "jar", "mods", "plugins", "world" or "full".
  std::string kind;
  std::string path;
  std::string created_at;
  uint64_t size_bytes = 0;
  /// One line for each entry that the copy left out ("복사하지 않은 항목 (…): …"); empty in listings.
  std::vector<std::string> left_out;

  EK_RECORD(BackupInfo, id, server_id, kind, path, created_at, size_bytes, left_out);
};

/// One Java runtime found on this computer.
struct JavaInstall {
  std::string path;
  std::string version;
  uint32_t major_version = 0;
  std::optional<std::string> vendor;
  bool recommended = false;

  EK_RECORD(JavaInstall, path, version, major_version, vendor, recommended);
};

/// One player known to a server.
struct PlayerEntry {
  std::string name;
  std::optional<std::string> uuid;

  EK_RECORD(PlayerEntry, name, uuid);
};

}  // namespace emberkeep
