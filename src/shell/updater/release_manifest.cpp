/*
 * Turns a manifest's JSON text into an offer for one target, or into nothing when its version does
 * not exceed the running one. Both versions go through parse_version, which splits them into
 * numbers and pre-release identifiers and rejects other text, and are then compared part by part.
 * The version is judged before the target is looked up, so an old release gives no error even if
 * it lacks the target.
 */
#include "shell/updater/release_manifest.h"

#include <charconv>
#include <vector>

#include "commands/models/json.h"

namespace emberkeep {
namespace {

// A parsed version: three numbers on success, and pre-release identifiers that are views into the
// parsed text, which must stay alive as long as they are used.
struct ReleaseVersion {
  std::vector<unsigned long long> numbers;
  std::vector<std::string_view> pre_release;
};

bool is_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_identifier(std::string_view text) {
  return !text.empty() &&
         text.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-") ==
             std::string_view::npos;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  // The result has at least one part, and neighbouring separators give empty ones: "1..2" becomes
  // "1", "" and "2". The callers' checks refuse the empty parts.
  for (size_t start = 0;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<ReleaseVersion> parse_version(std::string_view text) {
  // The build part is cut off first because it may contain hyphens: in "1.2.3+a-b" the dash starts
  // no pre-release. It is checked but not kept, so it has no effect on the order.
  if (const size_t plus = text.find('+'); plus != std::string_view::npos) {
    for (const auto part : split(text.substr(plus + 1), '.'))
      if (!is_identifier(part)) return std::nullopt;
    text = text.substr(0, plus);
  }
  ReleaseVersion version;
  if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = split(text.substr(dash + 1), '.');
    for (const auto part : version.pre_release)
      if (!is_identifier(part)) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto numbers = split(text, '.');
  if (numbers.size() != 3) return std::nullopt;
  for (const auto part : numbers) {
    unsigned long long number = 0;
    // from_chars stops without an error at a later non-digit, so is_digits must come first; a
    // number too large for the type is refused.
    if (!is_digits(part) || std::from_chars(part.data(), part.data() + part.size(), number).ec != std::errc{})
      return std::nullopt;
    version.numbers.push_back(number);
  }
  return version;
}

int compare_identifiers(std::string_view a, std::string_view b) {
  const bool a_number = is_digits(a);
  const bool b_number = is_digits(b);
  if (a_number && b_number) {
    // Digit runs of different length are ordered by length, so 9 comes before 10 and no run is too
    // long to compare.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  } else if (a_number != b_number) {
    return a_number ? -1 : 1;
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

std::string text_member(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::unexpected<std::string> malformed(std::string_view why) {
  return fail("the release manifest is not valid json: " + std::string(why));
}

}  // namespace

std::optional<int> compare_release_versions(std::string_view a, std::string_view b) {
  const auto left = parse_version(a);
  const auto right = parse_version(b);
  if (!left || !right) return std::nullopt;
  for (size_t i = 0; i < 3; ++i)
    if (left->numbers[i] != right->numbers[i]) return left->numbers[i] < right->numbers[i] ? -1 : 1;
  // A pre-release comes before its release.
  if (left->pre_release.empty() || right->pre_release.empty())
    return left->pre_release.empty() == right->pre_release.empty() ? 0 : left->pre_release.empty() ? 1 : -1;
  for (size_t i = 0; i < left->pre_release.size() && i < right->pre_release.size(); ++i)
    if (const int order = compare_identifiers(left->pre_release[i], right->pre_release[i]); order != 0)
      return order;
  // When all shared identifiers are equal the shorter list comes first: "1.0.0-rc" before
  // "1.0.0-rc.1".
  return left->pre_release.size() == right->pre_release.size()  ? 0
         : left->pre_release.size() < right->pre_release.size() ? -1
                                                                : 1;
}

Result<std::optional<ReleaseOffer>> read_release_manifest(std::string_view text, std::string_view target,
                                                          std::string_view running_version) {
  auto parsed = parse_json(text);
  if (!parsed) return malformed(parsed.error());
  const Json& manifest = *parsed;
  if (!manifest.is_object()) return malformed("it is not an object");

  ReleaseOffer offer{.version = text_member(manifest, "version"),
                     .date = text_member(manifest, "pub_date"),
                     .notes = text_member(manifest, "notes"),
                     .raw_json = std::string(text)};
  // The version also names the download's file, so nothing but a plain version may pass.
  const std::optional<int> order = compare_release_versions(offer.version, running_version);
  if (!order) return malformed("cannot parse the release version \"" + offer.version + "\"");
  if (*order <= 0) return std::nullopt;

  // Without platforms the manifest itself serves as the entry; with platforms, a url and signature
  // at the top level are ignored.
  const Json* entry = &manifest;
  if (const auto platforms = manifest.find("platforms"); platforms != manifest.end()) {
    if (!platforms->is_object()) return malformed("platforms is not an object");
    const auto found = platforms->find(std::string(target));
    entry = found != platforms->end() && found->is_object() ? &*found : nullptr;
  }
  if (entry != nullptr) {
    offer.url = text_member(*entry, "url");
    offer.signature = text_member(*entry, "signature");
  }
  // A missing target, an entry that is no object and a missing or non-string member all end here,
  // because the fields then stay empty.
  if (offer.url.empty() || offer.signature.empty())
    return fail("the release has no update for the target " + std::string(target));
  return offer;
}

}  // namespace emberkeep
