/*
 * Runs the naming and time-stamp functions over tables of inputs and exact expected results. The
 * naming tests cover two kinds of function: those that repair text until it can serve as a slug,
 * id or folder name, and those that refuse it with a message. The cases sit on the boundaries
 * where a small change of rule shows, such as byte limits, reserved names and the edges of the
 * control characters.
 */
#include "commands/storage/names.h"

#include <gmock/gmock.h>

#include <set>

#include "commands/storage/time_stamps.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using testing::MatchesRegex;
using Cases = std::vector<std::pair<std::string, std::string>>;

TEST(Names, Slugs) {
  // A run of separators is not collapsed: two spaces give two hyphens. Hyphens are trimmed at both
  // ends, and a text with nothing left falls back to "server", as when two dropped words leave
  // only the space between them. The three-byte space U+3000 gives one hyphen, so characters are
  // counted, not bytes.
  const Cases cases = {{"My  Server", "my--server"},
                       {"Paper 1.20.1", "paper-1-20-1"},
                       {"  --A_b--  ", "a_b"},
                       {"a\u3000b", "a-b"},
                       {"Ünïcode", "ncode"},
                       {"내 서버", "server"},
                       {"", "server"}};
  for (const auto& [text, slug] : cases) EXPECT_EQ(slugify(text), slug);
}

TEST(Names, IdsMadeInOneMillisecondDiffer) {
  std::set<std::string> ids;
  // Ids taken from a millisecond clock alone would repeat in a loop this quick, and the set would
  // then hold fewer than 50.
  for (int count = 0; count < 50; ++count) ids.insert(generate_id("My Server"));
  EXPECT_EQ(ids.size(), 50U);
  EXPECT_THAT(*ids.begin(), MatchesRegex("my-server-[1-9][0-9]{12}"));
}

TEST(Names, FolderNamesAreValidEverywhere) {
  // Each forbidden character becomes one underscore, so the seven after "c" give seven. Device
  // names match in either case but only as the whole name, which leaves "COM10" and "con.txt"
  // alone.
  const Cases cases = {{"a/b:c\\*?|\"<>", "a_b_c_______"},
                       {"가\n\u009F나", "가__나"},
                       {" .hidden. ", "hidden"},
                       {"..", "Minecraft 서버"},
                       {" ", "Minecraft 서버"},
                       {"x .", "x "},
                       {"con", "con_server"},
                       {"Lpt9", "Lpt9_server"},
                       {"COM0", "COM0"},
                       {"COM10", "COM10"},
                       {"con.txt", "con.txt"}};
  for (const auto& [name, folder] : cases) EXPECT_EQ(server_folder_name(name), folder);
}

TEST(Names, ALongFolderNameIsCutOnACharacterAndKeepsItsSuffix) {
  std::string korean;  // 3 bytes each
  for (int count = 0; count < 90; ++count) korean += "가";
  const std::string cut_korean = korean.substr(0, 255);
  // The suffix is paid for first, then whole characters fill the rest. With "(12)", 255 - 4 leaves
  // 251 bytes, which hold 83 characters of 3 bytes, or 249. In the row of x, the cut at 252 bytes
  // leaves " ." at the end, and this is trimmed before the suffix is added.
  const struct {
    std::string base, suffix, folder;
  } cases[] = {
      {korean, "", cut_korean},
      {"a" + korean, "", "a" + korean.substr(0, 252)},
      {korean, "(12)", korean.substr(0, 249) + "(12)"},
      {"ab" + korean, "(1)", "ab" + korean.substr(0, 249) + "(1)"},
      {std::string(250, 'x') + " . yyyyyy", "(1)", std::string(250, 'x') + "(1)"},
      {"short", "(1)", "short(1)"},
      {std::string(255, 'z'), "", std::string(255, 'z')},
  };
  for (const auto& [base, suffix, folder] : cases) {
    EXPECT_EQ(server_folder_name(base, suffix), folder) << base << suffix;
    EXPECT_LE(server_folder_name(base, suffix).size(), k_max_folder_name_bytes);
  }
  EXPECT_EQ(server_folder_name(korean), cut_korean);
}

TEST(Names, ANameWithAControlCharacterIsRefused) {
  // The explicit length keeps the NUL inside the string. U+009B is a control character of two
  // bytes, while U+00A0, just past that range, is accepted below.
  for (const std::string& name :
       std::vector<std::string>{"a\nb", "\r", std::string("a\0", 2), "\x1b[31m", "\u009B", "tab\t"}) {
    EXPECT_EQ(error_of(check_server_name(name)), "서버 이름에는 줄바꿈이나 제어 문자를 쓸 수 없습니다.")
        << name;
  }
  for (const std::string name : {"", "My Server", "서버 (1)", "a\u00A0b"})
    EXPECT_TRUE(check_server_name(name));
}

TEST(Names, OnlyOnePlainNameIsSafe) {
  for (const char* path : {"지도.jar", "지도.jar/", "지도.jar\\.//"})
    EXPECT_EQ(safe_file_name(path, "백업"), "지도.jar");
  // Backslashes and drive letters are refused on Linux too. The s suffix on the last entry keeps
  // its NUL and the text after it; a plain literal would end there and only repeat "..".
  const std::string unsafe[] = {"",
                                ".",
                                "..",
                                "./a",
                                "../a",
                                "a/..",
                                "/a",
                                "\\a",
                                "mods/a",
                                "mods\\a",
                                "C:a",
                                "c:",
                                "\\\\host\\share",
                                "..\0.jar"s};
  for (const std::string& path : unsafe) {
    EXPECT_EQ(error_of(safe_file_name(path, "백업")), "백업 이름이 안전하지 않습니다.") << path;
  }
  EXPECT_EQ(error_of(safe_file_name("\xFF.jar", "백업")), "백업 이름을 읽지 못했습니다.");
}

TEST(TimeStamps, AreLocalWithANumericOffsetAndTheFewestDigits) {
  const std::chrono::sys_seconds time(1742016330s);
  // A POSIX TZ value counts westward, so "KST-9" is nine hours ahead of UTC and "NST3:30" is
  // behind it. Fractions grow in groups of three digits: 120us needs six, 123456700ns needs nine,
  // and zero drops the point.
  const std::tuple<const char*, std::chrono::nanoseconds, const char*> cases[] = {
      {"KST-9", 123456700ns, "2025-03-15T14:25:30.123456700+09:00"},
      {"KST-9", 120us, "2025-03-15T14:25:30.000120+09:00"},
      {"NST3:30", 500ms, "2025-03-15T01:55:30.500-03:30"},
      {"UTC0", 0ns, "2025-03-15T05:25:30+00:00"},
  };
  for (const auto& [zone, fraction, text] : cases) {
    const ScopedVariable time_zone("TZ", zone);
    EXPECT_EQ(format_rfc3339(time + fraction), text);
  }
}

}  // namespace
}  // namespace emberkeep::test
