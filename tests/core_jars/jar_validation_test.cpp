/*
 * Builds ZIP archives in memory, many with a planted fault, and compares the validator's message
 * with the expected one. An archive can be judged from bytes, from a file, or from a file together
 * with the facts that ZipStreamCheck gathered while its bytes came in. The three ways must agree
 * on the verdict and, where a jar has several faults, on which one is named. The tests also pin
 * down what the third way may skip: data already checked on arrival is not inflated again, unless
 * the archive's end is ambiguous.
 */
#include "commands/core/jar_validation.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <limits>

#include "fixtures/jars/zip_builder.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using namespace std::string_literals;
using testing::StartsWith;

// What `error_of` gives for a success, so that passes and refusals can be compared as plain text.
constexpr char k_passes[] = "(no error)";
constexpr char k_unsafe_path[] = "JAR 안에 안전하지 않은 경로가 포함되어 있습니다.";
constexpr char k_no_component[] = "ZIP 파일은 열리지만 Java JAR 구성 요소를 찾지 못했습니다.";
constexpr char k_bad_data[] = "JAR 항목 데이터 검증에 실패했습니다: ";
// One class entry is enough for an archive to count as a jar. Tests for other faults include it so
// that they are not refused for lacking a Java component. Its 4 bytes of data also count in the
// size limit cases.
const ZipMember k_class{"Main.class", "code"};

std::string verdict(const std::vector<ZipMember>& members) {
  return error_of(validate_jar_bytes(build_zip(members)));
}

/// What reading `archive` on its way in, `piece` bytes at a time, finds.
std::vector<ZipEntryFacts> streamed(std::string_view archive, std::size_t piece = 7, unsigned helpers = 2) {
  ZipStreamCheck check(max_jar_inflated_bytes(), helpers);
  // The last piece may be shorter: 20 bytes in pieces of 7 arrive as 7, 7 and 6. `piece` must not
  // be 0, or the loop would never end. The default of 7 is less than the 30 fixed bytes of a local
  // header, so headers arrive split.
  for (std::size_t at = 0; at < archive.size(); at += piece) check.add(archive.substr(at, piece));
  return check.finish();
}

/// The verdict on `archive` written to a file, after it was read on its way in.
std::string received_verdict(const Sandbox& sandbox, const std::string& archive) {
  return error_of(validate_received_jar_file(sandbox.write("received.jar", archive), streamed(archive)));
}

// The ending is compared without regard to case, the name is returned unchanged, and a backslash
// counts as a separator on every platform.
TEST(JarFileName, MustBeOnePlainNameEndingInJar) {
  EXPECT_EQ(must(require_jar_file_name("Server.JAR")), "Server.JAR");
  EXPECT_EQ(must(require_jar_file_name(".jar")), ".jar");
  EXPECT_EQ(error_of(require_jar_file_name("server.jar.txt")), "JAR 파일만 사용할 수 있습니다.");
  EXPECT_EQ(error_of(require_jar_file_name("mods\\x.jar")), "JAR 파일 이름이 안전하지 않습니다.");
}

TEST(JarValidation, RefusesEntriesThatWouldLeaveTheFolder) {
  // A path is refused once its parts lead above the start: "a/../../x" goes down one and up two,
  // and in ".//../x" the "." and the empty part add no depth. The last name contains a null
  // character; as a const char* it would end at "a.txt" and pass, hence the std::string literals.
  for (const std::string& name : {"../evil"s, "a/../../x"s, "a\\..\\..\\x"s, ".//../x"s, "/etc/x"s, "\\x"s,
                                  "C:/x"s, "c:x"s, "\\\\host\\share\\x"s, "a.txt\0.class"s}) {
    EXPECT_EQ(verdict({k_class, {name}}), k_unsafe_path) << name;
  }
  // "a/../b" goes down, back and down again without leaving the folder, and "..a" is an ordinary
  // name. Bytes that are not UTF-8 are allowed.
  for (const char* name : {"a/../b", "./b", "a//b", "..a", "a b", "한글/\xff"}) {
    EXPECT_EQ(verdict({k_class, {name}}), k_passes) << name;
  }
}

TEST(JarValidation, NeedsAJavaComponent) {
  // Names match in any case and with either separator.
  for (const char* name : {"META-INF\\MANIFEST.MF", "Plugin.YML", "paper-plugin.yml", "velocity-plugin.json",
                           "fabric.mod.json", "lib/Foo.CLASS"}) {
    EXPECT_EQ(verdict({{name}, {"readme.txt"}}), k_passes) << name;
  }
  // A plugin.yml counts only at the top level, a folder is no class even if its name ends in
  // .class, and META-INF without a manifest proves nothing.
  for (const char* name : {"sub/plugin.yml", "readme.txt", "Foo.class/", "META-INF/"}) {
    EXPECT_EQ(verdict({{name}}), k_no_component) << name;
  }
}

TEST(JarValidation, FindsDamageInFilesAndInBytesAlike) {
  constexpr std::uint64_t k_limit = std::uint64_t{1} << 31;
  // Puts the faulty entry behind a good one, so that errors which give a number must say #1.
  const auto with_second = [](ZipMember member) {
    member.name = "second";
    return build_zip({k_class, member});
  };
  const std::string jar = small_jar();
  // The limit applies to the sum of the declared sizes. With the 4 bytes of `k_class`, a second
  // entry declaring 2^31 - 4 comes to exactly 2^31 and is still read, failing only because its
  // data is shorter than declared; one byte more is refused for size. The largest 64-bit value
  // plus 4 would wrap around to 3, so overflow has to be noticed while adding and has its own
  // message.
  const struct {
    const char* what;
    std::string archive;
    const char* error;
  } cases[] = {
      {"no bytes", "", "JAR ZIP 구조를 읽지 못했습니다: "},
      {"a web page", "<html><body>Not found</body></html>", "JAR ZIP 구조를 읽지 못했습니다: "},
      {"cut short", jar.substr(0, jar.size() - 30), "JAR ZIP 구조를 읽지 못했습니다: "},
      {"no entries", build_zip({}), "JAR 압축 파일에 항목이 없습니다."},
      {"damaged local header", "XX" + jar.substr(2), "JAR 항목 #0을 읽지 못했습니다: "},
      {"encrypted", with_second({.flags = 1}), "JAR 항목 #1을 읽지 못했습니다: "},
      {"unknown compression", with_second({.data = "x", .method = 77}), "JAR 항목 #1을 읽지 못했습니다: "},
      {"wrong CRC", with_second({.data = "x", .declared_crc = 1}), k_bad_data},
      {"not deflate data", with_second({.data = "\xff\xff", .method = 8}), k_bad_data},
      {"longer than declared", with_second({.data = "xy", .declared_size = 1}), k_bad_data},
      {"at the size limit, so it is read", with_second({.declared_size = k_limit - k_class.data.size()}),
       k_bad_data},
      {"over the size limit", with_second({.declared_size = k_limit - k_class.data.size() + 1}),
       "JAR 압축 해제 크기가 안전 한도(2GB)를 초과합니다."},
      {"sizes overflow", with_second({.declared_size = std::numeric_limits<std::uint64_t>::max()}),
       "JAR 압축 해제 크기가 안전 한도를 초과합니다."},
      {"intact", jar, k_passes},
  };
  const Sandbox sandbox;
  for (const auto& [what, archive, error] : cases) {
    EXPECT_THAT(error_of(validate_jar_bytes(archive)), StartsWith(error)) << what;
    EXPECT_THAT(error_of(validate_jar_file(sandbox.write("x.jar", archive))), StartsWith(error)) << what;
    EXPECT_THAT(received_verdict(sandbox, archive), StartsWith(error)) << what;
  }
  // A folder is reported like a file that does not exist.
  EXPECT_EQ(error_of(validate_jar_file(sandbox.root())), "선택한 JAR 파일을 찾을 수 없습니다.");
}

/// A jar of 64 deflated entries, with the given faults put in at their places.
std::string jar_with_faults(const std::vector<std::pair<std::size_t, ZipMember>>& faults) {
  std::vector<ZipMember> members{k_class};
  for (int index = 1; index < 64; ++index) {
    // Each entry gets its own length and a letter by its index: entry 27 is 20,027 times "b".
    members.push_back(
        deflated_member(std::to_string(index) + ".txt", std::string(20'000 + index, 'a' + index % 26)));
  }
  // Faults replace the members at their index, so the order in which they are listed makes no
  // difference. An index must be below 64.
  for (const auto& [index, fault] : faults) members[index] = fault;
  return build_zip(members);
}

TEST(JarValidation, AJarWithSeveralFaultsIsRefusedForItsFirstAsIfReadEntryByEntry) {
  const Sandbox sandbox;
  const ZipMember wrong_crc{.name = "crc", .data = "x", .declared_crc = 1};
  const ZipMember too_long{.name = "long", .data = "xy", .declared_size = 1};
  const ZipMember encrypted{.name = "locked", .flags = 1};
  const ZipMember unsafe{.name = "../evil"};
  // The faults lie in names, headers and data. A validator that checked all names before any data
  // would name entry 50 in the fifth case, where entry 10 is the right answer.
  const std::vector<std::vector<std::pair<std::size_t, ZipMember>>> cases = {
      {{63, wrong_crc}},
      {{1, wrong_crc}, {62, too_long}},
      {{5, too_long}, {6, wrong_crc}},
      {{10, unsafe}, {50, wrong_crc}},
      {{10, wrong_crc}, {50, unsafe}},
      {{30, encrypted}, {40, too_long}},
      {{40, too_long}, {30, encrypted}},
      {{20, too_long}, {21, encrypted}, {2, unsafe}},
  };
  for (const auto& faults : cases) {
    // First by place in the archive, not in the list: in the last case that is entry 2, listed
    // third.
    const auto first = std::ranges::min(faults, {}, [](const auto& fault) { return fault.first; });
    // The same jar with only that fault gives the expected message, which the other faults must
    // not change.
    const std::string expected = error_of(validate_jar_bytes(jar_with_faults({first})));
    ASSERT_NE(expected, k_passes);
    const std::string jar = jar_with_faults(faults);
    // The entries are read on several threads, so the same jar is judged a few times.
    for (int round = 0; round < 10; ++round) {
      EXPECT_EQ(error_of(validate_jar_bytes(jar)), expected) << first.first << " " << first.second.name;
    }
    EXPECT_EQ(received_verdict(sandbox, jar), expected) << first.first << " " << first.second.name;
  }
  EXPECT_EQ(error_of(validate_jar_bytes(jar_with_faults({}))), k_passes);
}

TEST(JarValidation, EntriesReadOnTheWayInAreNotInflatedAgain) {
  const std::string text(50'000, 'x');
  // With a descriptor, CRC and sizes come after the data, and its signature is optional. The extra
  // "y" gives the two entries different lengths and checksums.
  ZipMember signed_descriptor = deflated_member("signed.txt", text);
  signed_descriptor.descriptor_signature = true;
  ZipMember bare_descriptor = deflated_member("bare.txt", text + "y");
  bare_descriptor.descriptor_signature = false;
  // Deflate marks its own end, but stored data does not. With the length given only after the
  // data, a reader going forward cannot tell where this entry stops, so it gives up here and
  // leaves the rest to the later check.
  ZipMember stored_descriptor{.name = "stored-later.txt", .data = "z", .descriptor_signature = true};
  const ZipMember empty{.name = "empty/"};
  const struct {
    const char* what;
    std::vector<ZipMember> members;
    std::size_t read_on_the_way;
  } cases[] = {
      {"deflated and stored", {k_class, deflated_member("a.txt", text), empty}, 3},
      {"descriptors with and without a signature", {signed_descriptor, bare_descriptor, k_class}, 3},
      {"stored data of unknown length ends the reading", {k_class, stored_descriptor, signed_descriptor}, 1},
      {"an encrypted entry ends the reading",
       {k_class, {.name = "locked", .flags = 1}, signed_descriptor},
       1},
  };
  const Sandbox sandbox;
  for (const auto& [what, members, read_on_the_way] : cases) {
    const std::string archive = build_zip(members);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, archive.size()}) {
      if (piece < 4096 && archive.size() > (1 << 20)) continue;
      for (const unsigned helpers : {0U, 3U}) {
        const std::vector<ZipEntryFacts> entries = streamed(archive, piece, helpers);
        EXPECT_EQ(entries.size(), read_on_the_way) << what << ", " << piece << ", " << helpers;
        // The facts must come in archive order, whichever helper finishes first.
        EXPECT_TRUE(std::ranges::is_sorted(entries, {}, &ZipEntryFacts::local_header_offset)) << what;
      }
    }
  }

  // Damage that came after the bytes were read on their way in is not looked for again.
  const std::string jar = build_zip({k_class, deflated_member("a.txt", text)});
  std::string damaged = jar;
  // The first "a.txt" is in the local header. Its name has 5 letters, so 8 bytes on lies within
  // the compressed data that follows.
  damaged[jar.find("a.txt") + 8] ^= 1;
  const Path file = sandbox.write("damaged.jar", damaged);
  EXPECT_THAT(error_of(validate_jar_file(file)), StartsWith(k_bad_data));
  // The facts come from the intact jar and the file is the damaged one. That it passes proves that
  // the data was not inflated a second time.
  EXPECT_EQ(error_of(validate_received_jar_file(file, streamed(jar))), k_passes);
  EXPECT_THAT(error_of(validate_received_jar_file(file, streamed(damaged))), StartsWith(k_bad_data));

  // An end that could be read as two directories leaves nothing to what was read on the way in.
  const ZipMember signature{.name = "end.bin", .data = "PK\5\6"};
  const std::string two_ends = build_zip({k_class, deflated_member("a.txt", text), signature});
  std::string two_ends_damaged = two_ends;
  two_ends_damaged[two_ends.find("a.txt") + 8] ^= 1;
  EXPECT_THAT(error_of(validate_received_jar_file(sandbox.write("two-ends.jar", two_ends_damaged),
                                                  streamed(two_ends))),
              StartsWith(k_bad_data));
}

TEST(JarValidation, LimitsTheNumberOfEntries) {
  std::vector<ZipMember> members;
  // Exactly 100,000 entries are still allowed; the one added below makes it 100,001.
  for (int index = 0; index < 100'000; ++index) members.push_back({std::to_string(index) + ".class"});
  EXPECT_EQ(verdict(members), k_passes);
  members.push_back(k_class);
  EXPECT_EQ(verdict(members), "JAR 압축 파일의 항목 수가 안전 한도를 초과합니다.");
}

}  // namespace
}  // namespace emberkeep::test
