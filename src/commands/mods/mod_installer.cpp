/*
 * Works through a queue of wanted mods: an entry is resolved to one version, checked for server
 * support, downloaded, verified and written before the next one starts. A version appends its
 * required dependencies to the same queue, so the run ends when no entry is left, and a set of
 * project ids keeps a mod that several others need from being installed twice. The first failure
 * ends the run with earlier jars still in place; the lock file is written only after the last mod.
 */
#include "commands/mods/mod_installer.h"

#include <set>

#include "commands/core/jar_validation.h"
#include "commands/models/json_lookup.h"
#include "commands/models/text.h"
#include "commands/mods/modrinth_api.h"
#include "commands/storage/atomic_write.h"
#include "platform/digest.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

/// A digest the file must have, in hexadecimal of either letter case.
struct ExpectedDigest {
  DigestAlgorithm algorithm;
  std::string hex;
  /// Its name in the refusal.
  const char* label;
};

/// What a version record says of its file, checked.
struct ModFile {
  std::string url;
  std::string file_name;
  /// "sha512" when the record has it, else "sha1"; a file without either is taken as it comes.
  std::optional<ExpectedDigest> digest;
};

std::optional<ExpectedDigest> expected_digest(const Json& file) {
  if (auto sha512 = text_of(member(file, "hashes", "sha512")))
    return ExpectedDigest{DigestAlgorithm::Sha512, std::move(*sha512), "SHA-512"};
  if (auto sha1 = text_of(member(file, "hashes", "sha1")))
    return ExpectedDigest{DigestAlgorithm::Sha1, std::move(*sha1), "SHA-1"};
  return std::nullopt;
}

/// A text member, or none when it is missing or of another type.
std::optional<std::string> text_member(const Json& value, std::string_view key) {
  return text_of(member(value, key));
}

// A version id settles the choice at once, whatever the game version; only without it is the
// project's list asked for and searched.
Result<Json> version_of(ModrinthApi& api, const PendingMod& entry, const std::string& game_version) {
  if (entry.version_id) return api.version(*entry.version_id);
  if (!entry.project_id) return fail("Modrinth 프로젝트 ID가 없습니다.");
  EK_TRY_ASSIGN(const Json versions, api.fabric_versions(*entry.project_id, game_version));
  return pick_fabric_version(versions, entry.name);
}

void queue_required_dependencies(const Json& version, std::deque<PendingMod>& queue) {
  for (const Json& dependency : elements_of(member(version, "dependencies"))) {
    // Any other type is left out, and so is a dependency without one, since an empty optional
    // never equals a text.
    if (text_member(dependency, "dependency_type") != "required") continue;
    PendingMod pending{.project_id = text_member(dependency, "project_id"),
                       .version_id = text_member(dependency, "version_id"),
                       .required = true};
    // The id doubles as the name, since only ids are read from a dependency; with neither id the
    // fixed text stands in, and version_of refuses the entry.
    pending.name = pending.project_id.value_or(pending.version_id.value_or("필수 의존성"));
    queue.push_back(std::move(pending));
  }
}

Result<ModFile> file_of(const Json& version, const std::string& name) {
  const auto files = elements_of(member(version, "files"));
  if (files.empty()) return fail(name + " 다운로드 파일이 없습니다.");
  const auto primary =
      std::ranges::find_if(files, [](const Json& file) { return member(file, "primary") == true; });
  // Without a file marked primary the first one is taken; the list is known not to be empty here.
  const Json& file = primary == files.end() ? files.front() : *primary;

  ModFile chosen;
  const auto url = text_member(file, "url");
  if (!url) return fail(name + " 다운로드 URL이 없습니다.");
  const auto file_name = text_member(file, "filename");
  if (!file_name) return fail(name + " 파일 이름이 없습니다.");
  // Checked here because install_recommended_mods later joins this name to the path of the mods
  // folder.
  EK_TRY_ASSIGN(chosen.file_name, require_jar_file_name(*file_name));
  if (!url->starts_with("https://")) {
    return fail(name + " 다운로드에 실패했습니다: https:// 주소가 아닙니다: " + *url);
  }
  chosen.url = *url;
  chosen.digest = expected_digest(file);
  return chosen;
}

/// The whole file, refused as soon as it is announced or seen to be larger than the limit.
Result<std::string> download_mod_file(ModrinthApi& api, const ModFile& file, const std::string& name) {
  const std::string too_large = name + " 파일이 허용 크기(256MB)를 초과합니다.";
  std::string bytes;
  const HttpReceiver receiver{.on_head = [&](uint64_t announced) -> Result<> {
                                if (announced > MAX_MOD_FILE_BYTES) return fail(too_large);
                                // Reserving comes after the check, so an oversized announcement
                                // costs no memory.
                                bytes.reserve(announced);
                                return {};
                              },
                              .on_chunk = [&](std::string_view chunk) -> Result<> {
                                // Written as a subtraction, which cannot wrap because bytes never
                                // grows past the limit: with 268,435,000 bytes held, a chunk of
                                // 456 still fits and one of 457 is refused.
                                if (chunk.size() > MAX_MOD_FILE_BYTES - bytes.size()) return fail(too_large);
                                bytes.append(chunk);
                                return {};
                              }};
  if (auto done = api.client().download(file.url, receiver); !done) {
    return fail(modrinth_failure(name + " 다운로드에 실패했습니다", done.error()));
  }
  EK_TRY(validate_jar_bytes(bytes));
  if (file.digest &&
      !equals_ignoring_ascii_case(hex_digest(file.digest->algorithm, bytes), file.digest->hex)) {
    return fail(name + " " + file.digest->label + " 검증에 실패해 파일을 설치하지 않았습니다.");
  }
  return bytes;
}

}  // namespace

std::deque<PendingMod> initial_mod_queue() {
  std::deque<PendingMod> queue;
  for (const RecommendedMod& mod : RECOMMENDED_MODS)
    queue.push_back({.name = mod.name, .project_id = mod.slug});
  return queue;
}

Result<Json> pick_fabric_version(const Json& versions, const std::string& name) {
  for (const Json& version : elements_of(versions)) {
    const auto loaders = elements_of(member(version, "loaders"));
    if (std::ranges::find(loaders, Json("fabric")) != loaders.end()) return version;
  }
  return fail(name + "의 서버용 Fabric 파일을 찾지 못했습니다.");
}

std::string mod_side_from_server_side(const std::string& server_side) {
  if (server_side == "required") return "server_only";
  if (server_side == "optional") return "client_and_server";
  return server_side;
}

Result<std::vector<ModInfo>> install_recommended_mods(const ServerInstance& server) {
  const Path folder = path_from_utf8(server.path);
  const Path mods_folder = folder / "mods";
  EK_TRY(create_folders(mods_folder));
  EK_TRY_ASSIGN(ModrinthApi api, ModrinthApi::open());

  std::deque<PendingMod> queue = initial_mod_queue();
  std::set<std::string> taken_projects;
  // Lower case: where the file system ignores letter case, "A.jar" would overwrite "a.jar".
  std::set<std::string> written_files;
  std::vector<ModInfo> installed;
  for (; !queue.empty(); queue.pop_front()) {
    // This reference stays good while queue_required_dependencies appends, because push_back on a
    // deque moves no existing element; the entry goes only at pop_front, after its last use.
    const PendingMod& entry = queue.front();
    EK_TRY_ASSIGN(const Json version, version_of(api, entry, server.minecraft_version));
    // The version's own project id comes first because the entry may hold a slug: "fabric-api"
    // from the recommended list and the same mod's id from a dependency must count as one project.
    const auto project_id = text_member(version, "project_id").or_else([&] { return entry.project_id; });
    if (!project_id) return fail(entry.name + " 프로젝트 ID를 읽지 못했습니다.");
    // The continue still runs pop_front in the loop header, so a repeated project is dropped and
    // the loop moves on.
    if (!taken_projects.insert(*project_id).second) continue;

    EK_TRY_ASSIGN(const Json project, api.project(*project_id));
    const std::string server_side = text_member(project, "server_side").value_or("unknown");
    if (server_side == "unsupported") {
      return fail(entry.name + "은(는) 서버에서 지원하지 않는 클라이언트 전용 모드라 설치하지 않았습니다.");
    }
    // Dependencies join the end of the queue, so the recommended mods are handled first, and one
    // that is also a dependency is recorded as not required.
    queue_required_dependencies(version, queue);

    EK_TRY_ASSIGN(const ModFile file, file_of(version, entry.name));
    if (!written_files.insert(to_ascii_lower(file.file_name)).second) {
      return fail(entry.name + " 파일 이름이 다른 모드와 같아 설치하지 않았습니다.");
    }
    EK_TRY_ASSIGN(const std::string bytes, download_mod_file(api, file, entry.name));
    EK_TRY(write_jar_atomic(mods_folder / path_from_utf8(file.file_name), bytes));
    installed.push_back({.name = text_member(version, "name").value_or(entry.name),
                         .project_id = text_member(version, "project_id").value_or(entry.name),
                         .version = text_member(version, "version_number").value_or("unknown"),
                         .file_name = file.file_name,
                         .side = mod_side_from_server_side(server_side),
                         .required = entry.required});
  }
  EK_TRY(write_file_atomic(folder / k_modpack_lock_file,
                           modpack_lock_text(server.minecraft_version, installed)));
  return installed;
}

}  // namespace emberkeep
