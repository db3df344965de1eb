/*
 * Maps a core id to the source of its jar, and derives from that whether a download service serves
 * it. An id in none of the fixed lists yields None, as does "Paper" with its capital letter.
 */
#include "commands/core/jar_source.h"

#include <algorithm>
#include <array>

namespace emberkeep {
namespace {

constexpr std::array k_paper_family_cores{"paper", "folia", "velocity"};
constexpr std::array INSTALLER_CORES{"forge", "neoforge"};
constexpr std::array EXTERNAL_JAR_CORES{"youer", "mohist", "arclight", "spongevanilla", "custom"};

}  // namespace

JarSource jar_source_of(std::string_view core) {
  const auto is_among = [core](const auto& cores) { return std::ranges::find(cores, core) != cores.end(); };
  if (is_among(k_paper_family_cores)) return JarSource::PaperService;
  if (core == "purpur") return JarSource::PurpurService;
  if (core == "fabric") return JarSource::FabricService;
  if (is_among(INSTALLER_CORES)) return JarSource::Installer;
  if (is_among(EXTERNAL_JAR_CORES)) return JarSource::External;
  return JarSource::None;
}

bool has_download_service(std::string_view core) {
  const JarSource source = jar_source_of(core);
  // update_core depends on this: for "forge" the answer is false, so the update is refused even if
  // core.json calls the core managed.
  return source == JarSource::PaperService || source == JarSource::PurpurService ||
         source == JarSource::FabricService;
}

}  // namespace emberkeep
