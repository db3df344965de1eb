/*
 * Makes slugs, ids and folder names out of free text, and checks names that must be taken as they
 * are. Folder names are repaired: unusable characters become "_", and an empty or reserved name is
 * replaced or extended. File names are not repaired but refused with a reason. Text is walked by
 * whole UTF-8 characters, through `map_characters` or a loop of the same shape, so that no
 * multi-byte character is split. The one state shared between calls is the last time in
 * `generate_id`, which a mutex guards.
 */
#include "commands/storage/names.h"

#include <algorithm>
#include <chrono>
#include <mutex>

#include "commands/models/text.h"
#include "commands/models/utf8.h"

namespace emberkeep {
namespace {

constexpr std::string_view k_default_server_name = "Minecraft 서버";

bool is_control(char32_t character) {
  // Covers the controls below the space, DEL (0x7F) and the C1 controls up to 0x9F.
  return character < 0x20 || (character >= 0x7F && character <= 0x9F);
}

/// At most `limit` bytes of `text`, ending on a character's boundary, and without the dots and white space
/// that no folder name may end in.
std::string cut_folder_name(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // When the byte at `limit` lies inside a character, the cut moves back to that character's
  // start. The trim comes after the cut, since the cut can bring a dot or a space to the end.
  return std::string(trim_characters(text.substr(0, character_start(text, limit)), ". \t"));
}

bool is_ascii_letter(char32_t character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
}

/// `text` with each character replaced by what `replacement` gives for its value and its bytes.
std::string map_characters(std::string_view text,
                           std::string_view (*replacement)(char32_t, std::string_view)) {
  std::string mapped;
  while (!text.empty()) {
    const Utf8Character character = first_character(text);
    mapped += replacement(character.value, text.substr(0, character.size));
    text.remove_prefix(character.size);
  }
  return mapped;
}

std::string_view slug_character(char32_t character, std::string_view bytes) {
  if (is_ascii_letter(character) || std::u32string_view(U"0123456789-_").contains(character)) return bytes;
  // An empty replacement drops the character, so "My 서버.1" becomes "My--1" before it is put in
  // lower case.
  return is_white_space(character) || character == '.' ? "-" : "";
}

std::string_view folder_name_character(char32_t character, std::string_view bytes) {
  // Both separators are in the set, so "a/b" becomes the single name "a_b" and cannot reach into
  // another folder.
  return is_control(character) || std::u32string_view(U"*?\\|\"/:<>").contains(character) ? "_" : bytes;
}

bool is_windows_device_name(std::string_view name) {
  const std::string lower = to_ascii_lower(name);
  if (lower == "con" || lower == "prn" || lower == "aux" || lower == "nul") return true;
  // Takes "com1" to "com9" and "lpt1" to "lpt9"; "com0" and "com10" are ordinary names.
  return lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt")) && lower[3] >= '1' &&
         lower[3] <= '9';
}

#ifdef _WIN32
/// Windows 10 takes a name whose part before the first dot is a device name ("LPT1.txt", "con .jar") for
/// the device itself, and no file or folder by it can be made.
bool names_a_windows_device(std::string_view name) {
  const std::string_view stem = name.substr(0, name.find('.'));
  return is_windows_device_name(trim_characters(stem, " "));
}

std::string reserved_name_refusal(std::string_view label) {
  return std::string(label) +
         " 이름에 Windows 예약 이름(CON, PRN, AUX, NUL, COM1~COM9, LPT1~LPT9)은 쓸 수 없습니다. 다른 이름을 "
         "사용하세요.";
}
#endif

std::string uncut_folder_name(std::string_view name) {
  const std::string replaced = map_characters(server_name_or_default(name), folder_name_character);
  // Dots at the ends go too, so "..." ends up empty and gets the default name, and ".." can never
  // come out as a folder.
  std::string folder(trim_characters(trim(replaced), "."));
  if (folder.empty()) return std::string(k_default_server_name);
  // The test is for the whole name: "con" becomes "con_server", but "con.txt" passes through
  // unchanged.
  return is_windows_device_name(folder) ? folder + "_server" : folder;
}

}  // namespace

std::string slugify(std::string_view text) {
  // Hyphens are trimmed after the mapping, because spaces and dots at the ends have become hyphens
  // by then.
  const std::string slug = to_ascii_lower(trim_characters(map_characters(text, slug_character), "-"));
  return slug.empty() ? "server" : slug;
}

std::string generate_id(std::string_view prefix) {
  using std::chrono::milliseconds;
  static std::mutex mutex;
  // Starts below zero so that the first call simply gets the current time.
  static milliseconds last(-1);

  const std::scoped_lock lock(mutex);
  const auto now = std::chrono::floor<milliseconds>(std::chrono::system_clock::now()).time_since_epoch();
  // Takes the clock's time unless that was already given out. With the last id at 1000, a call at
  // 1000 gets 1001 and another at 1000 gets 1002; a clock set back is handled the same way.
  last = std::max(now, last + milliseconds(1));
  return slugify(prefix) + "-" + std::to_string(last.count());
}

std::string server_name_or_default(std::string_view name) {
  return std::string(is_blank(name) ? k_default_server_name : trim(name));
}

Result<> check_server_name(std::string_view name) {
  for (std::string_view rest = name; !rest.empty();) {
    const Utf8Character character = first_character(rest);
    if (is_control(character.value)) return fail("서버 이름에는 줄바꿈이나 제어 문자를 쓸 수 없습니다.");
    rest.remove_prefix(character.size);
  }
#ifdef _WIN32
  // Tests the folder name, not the name as typed: "con" has become "con_server" and passes, while
  // "con.txt" keeps the stem "con" and is refused.
  if (names_a_windows_device(server_folder_name(name))) return fail(reserved_name_refusal("서버"));
#endif
  return {};
}

std::string server_folder_name(std::string_view name) {
  return cut_folder_name(uncut_folder_name(name), k_max_folder_name_bytes);
}

std::string server_folder_name(std::string_view base, std::string_view suffix) {
  // Base and suffix are first repaired as one name, so "con" with "_2" gives "con_2" and not
  // "con_server_2".
  std::string whole = uncut_folder_name(std::string(base) + std::string(suffix));
  if (whole.size() <= k_max_folder_name_bytes || suffix.empty()) {
    return cut_folder_name(whole, k_max_folder_name_bytes);
  }
  // Shortens the base alone, so that the suffix which tells two folders apart survives. Were the
  // limit 10 bytes, "abcdefghij" with "_2" would give "abcdefgh_2". The suffix is added as it is,
  // so it must be fit for a folder name and shorter than the limit.
  return cut_folder_name(uncut_folder_name(base), k_max_folder_name_bytes - suffix.size()) +
         std::string(suffix);
}

Result<std::string> safe_file_name(std::string_view path, std::string_view label) {
  const std::string slashed = replace_all(path, "\\", "/");
  const std::vector<std::string_view> pieces = split(slashed, "/");
  // A view into `slashed`, which therefore has to outlive it; the return makes a copy.
  const std::string_view name = pieces.front();

  // Pieces after the first may be empty or ".", so "a.jar/" gives "a.jar". A leading separator
  // makes the first piece empty and is refused.
  const auto names_nothing = [](std::string_view piece) { return piece.empty() || piece == "."; };
  // Catches "C:a.jar", which has no separator but still names a drive.
  const bool has_drive = name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':';
  // The operating system would cut the name off at a NUL.
  if (names_nothing(name) || name == ".." || has_drive || name.contains('\0') ||
      !std::all_of(pieces.begin() + 1, pieces.end(), names_nothing)) {
    return fail(std::string(label) + " 이름이 안전하지 않습니다.");
  }
  if (!is_valid_utf8(name)) return fail(std::string(label) + " 이름을 읽지 못했습니다.");
#ifdef _WIN32
  if (names_a_windows_device(name)) return fail(reserved_name_refusal(label));
#endif
  return std::string(name);
}

Result<std::string> require_jar_file_name(std::string_view path) {
  EK_TRY_ASSIGN(std::string name, safe_file_name(path, "JAR 파일"));
  // The ending may be in any case, unlike in `jar_display_name`, so "Foo.JAR" is accepted and
  // keeps its spelling.
  if (!to_ascii_lower(name).ends_with(".jar")) return fail("JAR 파일만 사용할 수 있습니다.");
  return name;
}

std::string jar_display_name(std::string_view file_name) {
  while (file_name.ends_with(".jar")) file_name.remove_suffix(4);
  return std::string(file_name);
}

}  // namespace emberkeep
