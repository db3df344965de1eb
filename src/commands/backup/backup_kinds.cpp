/*
 * Translates between a backup kind, its text and its folder through one table. Parsing accepts
 * exact texts only, while the listing also gives an answer for folders that the table does not
 * know.
 */
#include "commands/backup/backup_kinds.h"

#include <array>
#include <utility>

namespace emberkeep {
namespace {

struct KindNames {
  BackupKind kind;
  std::string_view text;
  std::string_view folder;
};

// The rows must stand in the order of the enumerators, because the lookup by kind uses the
// enumerator's value as index: World is 3 and finds "world" and "worlds".
constexpr std::array<KindNames, 5> k_kinds{{
    {BackupKind::Jar, "jar", "jars"},
    {BackupKind::Mods, "mods", "mods"},
    {BackupKind::Plugins, "plugins", "plugins"},
    {BackupKind::World, "world", "worlds"},
    {BackupKind::Full, "full", "full"},
}};

const KindNames& names_of(BackupKind kind) {
  return k_kinds[static_cast<size_t>(std::to_underlying(kind))];
}

}  // namespace

std::optional<BackupKind> parse_backup_kind(std::string_view text) {
  for (const KindNames& names : k_kinds) {
    if (names.text == text) return names.kind;
  }
  return std::nullopt;
}

std::string_view backup_kind_text(BackupKind kind) {
  return names_of(kind).text;
}

std::string_view backup_kind_folder(BackupKind kind) {
  return names_of(kind).folder;
}

std::string listed_backup_kind(std::string_view folder_name) {
  // Safety copies have no row in the table, so their folder is matched first.
  if (folder_name == "pre-restore") return "full";
  for (const KindNames& names : k_kinds) {
    if (names.folder == folder_name) return std::string(names.text);
  }
  return std::string(folder_name);
}

}  // namespace emberkeep
