/*
 * Checks reading and saving of a server's server.properties: how lines become entries, which lines
 * a save rewrites, and when it makes a backup or refuses. A save validates the payload, reads the
 * old text, keeps a copy of it, writes the merged text and passes a valid port on to the registry.
 * The tests therefore compare three things: the exact file text, the contents of the backup folder
 * and the registry entry. The fixture's sandbox has to exist before a command is called, as
 * commands know the server by its id alone.
 */
#include "commands/settings/server_properties.h"

#include <gmock/gmock.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>

#include "commands/storage/registry.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

// Relative to the sandbox's root, which is how the sandbox's own methods take paths.
constexpr std::string_view k_file = "servers/alpha/server.properties";

/// What a server leaves, as edited by hand on Windows.
constexpr std::string_view k_hand_edited =
    "#Minecraft server properties\r\n"
    "#Sun Mar 16 10:00:00 KST 2025\r\n"
    "\r\n"
    "  motd  =  My  server  \r\n"
    "level-name=world\r\n"
    "spawn-protection=16\r\n"
    "not an entry\r\n"
    "! bang=stays\r\n"
    "level-name=second\r\n"
    "path=C:\\games\\x=y\r\n"
    "=orphan\r\n";

// Holds one registered server, "alpha", that has no server.properties until a test writes or saves
// one.
class ServerProperties : public testing::Test {
 protected:
  ServerProperties() { std::ignore = sandbox_.add_server(); }

  // Hands the result back unchecked, so a test can either require success with must or look at the
  // error.
  Result<> save(PropertiesMap properties) {
    return save_server_properties("alpha", {.properties = std::move(properties)});
  }

  // Gives the contents of the backups, not their names, as the first part of a name varies between
  // runs.
  [[nodiscard]] std::vector<std::string> backups() const {
    std::vector<std::string> contents;
    for (const std::string& name : sandbox_.files_in("servers/alpha/backups/properties")) {
      contents.push_back(sandbox_.read("servers/alpha/backups/properties/" + name));
    }
    return contents;
  }

  Sandbox sandbox_;
};

TEST_F(ServerProperties, AnswersTheDefaultsOfANewServerUntilTheFileExists) {
  const PropertiesMap defaults = must(read_server_properties("alpha"));
  EXPECT_THAT(defaults, SizeIs(15));
  EXPECT_EQ(defaults.at("server-port"), "25565");
  EXPECT_EQ(defaults.at("motd"), "Emberkeep 서버");
  // The defaults are just an answer; reading must not write them to disk.
  EXPECT_FALSE(sandbox_.exists(k_file));

  must(save({{"pvp", "false"}, {"motd", "a"}}));
  // The first save writes the two entries of the payload, sorted by key, and does not fill in the
  // other defaults.
  EXPECT_EQ(sandbox_.read(k_file), "# Minecraft server properties\nmotd=a\npvp=false\n");
  // There was no earlier file, hence nothing to back up.
  EXPECT_FALSE(sandbox_.exists("servers/alpha/backups"));
}

TEST_F(ServerProperties, ReadsEntriesAsTheyStandWithTheLastOfARepeatedKey) {
  sandbox_.write(k_file, k_hand_edited);
  // A line splits at its first "=", so the path keeps "x=y" in its value. Blanks around key and
  // value go and those inside stay, as in "My  server". A line without "=" is skipped, "=orphan"
  // has an empty key, and "!" does not start a comment here.
  EXPECT_EQ(must(read_server_properties("alpha")), (PropertiesMap{{"", "orphan"},
                                                                  {"! bang", "stays"},
                                                                  {"level-name", "second"},
                                                                  {"motd", "My  server"},
                                                                  {"path", "C:\\games\\x=y"},
                                                                  {"spawn-protection", "16"}}));
}

TEST_F(ServerProperties, RewritesOnlyThePayloadsLinesAndBacksUpTheOriginal) {
  sandbox_.write(k_file, k_hand_edited);
  // The payload covers a key that occurs once, one that occurs twice, and two that the file lacks,
  // one of them with an empty value.
  must(save({{"motd", "새 서버 = 1"}, {"level-name", "w2"}, {"pvp", "true"}, {"gamemode", ""}}));
  // Both level-name lines change, because the last one wins on reading and would otherwise bring
  // "second" back. Lines that the payload does not name keep their text and place, and new keys
  // follow at the end in key order.
  EXPECT_EQ(sandbox_.read(k_file),
            "#Minecraft server properties\n"
            "#Sun Mar 16 10:00:00 KST 2025\n"
            "\n"
            "motd=새 서버 = 1\n"
            "level-name=w2\n"
            "spawn-protection=16\n"
            "not an entry\n"
            "! bang=stays\n"
            "level-name=w2\n"
            "path=C:\\games\\x=y\n"
            "=orphan\n"
            "gamemode=\n"
            "pvp=true\n");
  // The backup is an exact copy, with the CRLF line ends that the saved file has lost.
  EXPECT_THAT(backups(), ElementsAre(k_hand_edited));
  EXPECT_THAT(sandbox_.files_in("servers/alpha/backups/properties")[0],
              testing::EndsWith("-server.properties"));
}

TEST_F(ServerProperties, AnEmptyPayloadOnlyNormalisesLineEndsAndStillBacksUp) {
  sandbox_.write(k_file, "a=1\r\n# c\r\nb=2");
  must(save({}));
  // The last line had no line end and gets one.
  EXPECT_EQ(sandbox_.read(k_file), "a=1\n# c\nb=2\n");
  EXPECT_THAT(backups(), ElementsAre("a=1\r\n# c\r\nb=2"));
}

TEST_F(ServerProperties, SavesInOneSecondKeepEveryOriginal) {
  sandbox_.write(k_file, "motd=first\n");
  must(save({{"motd", "second"}}));
  must(save({{"motd", "third"}}));
  // Two quick saves can share a timestamp, so the backup names must differ in some other way or
  // the second would replace the first. The order of the names is not part of the check.
  EXPECT_THAT(backups(), testing::UnorderedElementsAre("motd=first\n", "motd=second\n"));
}

TEST_F(ServerProperties, RefusesAnUnsafeEntryBeforeWritingAnything) {
  // A rewrite would turn the CRLF into LF, so this text reveals a save that changes no entry at
  // all.
  sandbox_.write(k_file, "motd=old\r\n");
  // The keys fail on a blank, ":", "/", letters outside ASCII or being empty; the values fail on
  // line breaks, since "a\nb=c" would add an entry b of its own.
  const std::pair<std::string, std::string> cases[] = {
      {"a b", "x"}, {"a:b", "x"}, {"a/b", "x"}, {"월드", "x"}, {"", "x"}, {"motd", "a\nb=c"}, {"motd", "a\r"},
  };
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    // A valid entry goes along with the bad one, to show that the payload is refused as a whole.
    EXPECT_EQ(error_of(save({{"allow-flight", "true"}, {key, value}})),
              "server.properties 항목이 안전하지 않습니다: " + key);
    EXPECT_EQ(sandbox_.read(k_file), "motd=old\r\n");
    EXPECT_FALSE(sandbox_.exists("servers/alpha/backups"));
  }
}

TEST_F(ServerProperties, MirrorsOnlyADecimalPortIntoTheRegistry) {
  // The cases build on one another in the same sandbox. "+25571" moves the port, and the four
  // values after it, with a trailing blank, a sign, 70000 above the 16-bit range or a hexadecimal
  // form, leave 25571 in place. "0" is a decimal number in range and is copied.
  const std::pair<std::string, uint16_t> cases[] = {
      {"25570", 25570}, {"+25571", 25571}, {"25572 ", 25571}, {"-1", 25571},
      {"70000", 25571}, {"0x10", 25571},   {"0", 0},
  };
  for (const auto& [value, port] : cases) {
    SCOPED_TRACE(value);
    must(save({{"server-port", value}}));
    // The file takes the value as sent, even where the registry ignores it.
    EXPECT_EQ(sandbox_.read(k_file), "# Minecraft server properties\nserver-port=" + value + "\n");
    EXPECT_EQ(must(find_server("alpha")).port, port);
  }
  EXPECT_EQ(error_of(save_server_properties("nobody", {})), "서버를 찾을 수 없습니다.");
}

TEST_F(ServerProperties, TextThatIsNotUtf8FailsBothCommandsAndChangesNothing) {
  // The byte E9 opens a multi-byte sequence in UTF-8, and the line end after it cannot continue
  // one.
  sandbox_.write(k_file, "motd=caf\xe9\n");
  const std::string read_error = error_of(read_server_properties("alpha"));
  EXPECT_NE(read_error, "(no error)");
  // The save has to read the old text before it can merge, so it fails with the read's message
  // behind its own.
  EXPECT_EQ(error_of(save({{"pvp", "false"}})), "server.properties를 저장하지 못했습니다: " + read_error);
  EXPECT_EQ(sandbox_.read(k_file), "motd=caf\xe9\n");
  EXPECT_FALSE(sandbox_.exists("servers/alpha/backups"));
}

#ifndef _WIN32  // Windows has no mode bits
TEST_F(ServerProperties, ALinkedFileStaysLinkedAndKeepsItsPermissions) {
  // The real file lies outside the server's folder, so the two places can be told apart.
  const Path real = sandbox_.write("shared/game.properties", "motd=old\n");
  ::chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, sandbox_.path(k_file));
  must(save({{"motd", "new"}}));

  // Renaming a new file over the link would turn it into a plain file and leave the shared one at
  // its old text. The save has to follow the link and give the new file the old one's mode, here
  // 0640.
  EXPECT_TRUE(is_link(sandbox_.path(k_file)));
  EXPECT_EQ(sandbox_.read(real), "motd=new\n");
  EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms(0640));
  EXPECT_THAT(backups(), ElementsAre("motd=old\n"));
}
#endif

}  // namespace
}  // namespace emberkeep::test
