/*
 * Checks the JSON form of the records that are exchanged with the page. Most tests start from one
 * valid text and apply one edit per row: the part to replace, its replacement, and a piece of
 * either the resulting JSON or the error. An empty first part replaces the whole text. The
 * remaining tests compare the key names of the result records and the writing of nested ones.
 */
#include <gmock/gmock.h>

#include "commands/models/announcement_settings.h"
#include "commands/models/core_metadata.h"
#include "commands/models/events.h"
#include "commands/models/requests.h"
#include "commands/models/results.h"
#include "commands/models/runtime_config.h"
#include "commands/models/server_instance.h"
#include "commands/models/text.h"
#include "commands/mods/mod_info.h"
#include "commands/plugins/plugin_file.h"
#include "fixtures/support/record_edits.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

// The name contains escaped quotes and Korean letters, so each row that expects the valid text
// back also checks that they survive reading and writing.
TEST(Records, ServerInstance) {
  const std::string valid =
      R"({"id":"a-1","name":"\"서버\"","path":"/s","minecraftVersion":"1.19.4","core":"paper",)"
      R"("coreDisplayName":"Paper","ramMb":4096,"port":25565,"status":"starting","javaPath":null,)"
      R"("createdAt":"t","lastStartedAt":null,"autoUpdate":false,"updateNotifications":true})";
  // Left without its closing bracket, so that the rows can add the fourteenth value, stop too
  // early or go one too far.
  const std::string thirteen =
      R"(["a-1","\"서버\"","/s","1.19.4","paper","Paper",4096,25565,"starting",null,"t",null,false)";
  // A missing nullable field reads as null, but a missing boolean is an error. Unknown keys are
  // skipped, even twice, while a repeated known key is refused. Numbers must fit their field and
  // are never converted: ramMb takes 4294967295 and refuses one more, port refuses 65536, and
  // 25565.0 or a number in quotes has the wrong type.
  check_edits<ServerInstance>(
      valid, {
                 {R"("javaPath":null,)", "", valid},
                 {R"("javaPath":null)", R"("javaPath":"")", R"("javaPath":"",)"},
                 {R"("ramMb":4096,"port":25565)", R"("port":25565,"x":{"id":[1]},"x":2,"ramMb":4096)", valid},
                 {"4096", "4294967295", R"("ramMb":4294967295,)"},
                 {"25565", "0", R"("port":0,)"},
                 {"", thirteen + ",true]", valid},
                 {"", thirteen + "]", "invalid length 13, expected struct ServerInstance with 14 elements"},
                 {"", thirteen + ",true,1]", "invalid length 15, expected fewer elements in array"},
                 {"", "7", "invalid type: integer `7`, expected struct ServerInstance at line 1 column 1"},
                 {"", R"({"id":"a"})", "missing field `name`"},
                 {"", R"({"id":"a","id":"a"})", "duplicate field `id`"},
                 {R"("id")", R"("ID")", "missing field `id`"},
                 {R"(,"updateNotifications":true)", "", "missing field `updateNotifications`"},
                 {R"("javaPath":null)", R"("javaPath":null,"javaPath":"java")", "duplicate field `javaPath`"},
                 {"4096", "4294967296", "invalid value"},
                 {"25565", "65536", "invalid value"},
                 {"25565", "-1", "invalid value"},
                 {"25565", "25565.0", "invalid type"},
                 {"25565", "1e3", "invalid type"},
                 {"25565", R"("25565")", "invalid type"},
                 {"false", "null", "invalid type"},
                 {R"("/s")", "null", "invalid type"},
             });
}

TEST(Records, CoreMetadata) {
  // The build may be any JSON value, and a string or an object comes back as it was given. Left
  // out, it is written as null. The booleans are strict, so "true" in quotes is refused.
  check_edits<CoreMetadata>(
      R"({"core":"paper","displayName":"Paper","minecraftVersion":"1.19.4","build":1234,"channel":null,)"
      R"("installMode":"auto_download","jarName":"server.jar","managedByEmberkeep":true,"autoUpdate":false,)"
      R"("backupBeforeUpdate":true,"lastCheckedAt":null})",
      {
          {"1234", R"("1234")", R"("build":"1234",)"},
          {"1234", R"({"b":[1,2.5],"a":true})", R"("build":{"b":[1,2.5],"a":true},)"},
          {R"("build":1234,"channel":null,)", "", R"("build":null,"channel":null,)"},
          {"false", R"("true")", "invalid type: string, expected a boolean"},
      });
}

TEST(Records, RuntimeConfig) {
  // Holds the values up to nogui and stays open, so a row can add extraArgs or end the array
  // there.
  const std::string six = R"([null,2048,25565,"UTF-8","server.jar",true)";
  // preTouchMemory becomes true when it is missing, in the object as well as in the array form, so
  // seven values are enough. An explicit null is not the same as missing and is refused, and so
  // are six values, because extraArgs has no value then.
  check_edits<RuntimeConfig>(
      R"({"javaPath":null,"ramMb":2048,"port":25565,"encoding":"UTF-8","jarName":"server.jar","nogui":true,)"
      R"("extraArgs":"","preTouchMemory":false})",
      {
          {R"(,"preTouchMemory":false)", "", R"("preTouchMemory":true})"},
          {"false", "null", "invalid type"},
          {R"("encoding":"UTF-8",)", "", "missing field `encoding`"},
          {"", six + R"(,"-Da"])", R"("extraArgs":"-Da","preTouchMemory":true})"},
          {"", six + "]", "invalid length 6, expected struct RuntimeConfig with 8 elements"},
      });
}

TEST(Records, AntiXrayConfig) {
  // The height is a signed 32-bit number, so -2147483648 passes and one less is refused, as is
  // 2147483648. Renaming a key leaves an unknown key, which is ignored, and the error names the
  // key that is now missing.
  check_edits<AntiXrayConfig>(
      R"({"enabled":true,"engineMode":2,"maxBlockHeight":-64,"updateRadius":3,"lavaObscures":false,)"
      R"("usePermission":false,"protectNether":true,"hiddenBlocks":[],"replacementBlocks":["stone","dirt"]})",
      {
          {":2,", ":256,", "invalid value"},
          {"-64", "-2147483648", R"("maxBlockHeight":-2147483648,)"},
          {"-64", "-2147483649", "invalid value"},
          {"-64", "2147483648", "invalid value"},
          {R"("dirt")", "1", "invalid type"},
          {"replacementBlocks", "other", "missing field `replacementBlocks`"},
      });
}

TEST(Records, CreateServerRequest) {
  // Missing bytes become null, but an empty array stays an empty array, so "no jar given" and "a
  // jar without content" remain apart. Bytes are accepted as numbers up to 255 and not as encoded
  // text. The last field may be missing from the object, yet the array form needs all eleven
  // values.
  check_edits<CreateServerRequest>(
      R"({"name":"a","folderPath":null,"minecraftVersion":"1.19.4","core":"custom","ramMb":4096,"port":0,)"
      R"("eulaAccepted":false,"installRecommendedMods":true,"externalJarPath":null,"externalJarFileName":null,)"
      R"("externalJarBytes":[80,75,3,4]})",
      {
          {R"(,"externalJarBytes":[80,75,3,4])", "", R"("externalJarBytes":null})"},
          {"80,75,3,4", "", R"("externalJarBytes":[]})"},
          {"80", "256", "invalid value"},
          {"[80,75,3,4]", R"("UEsDBA==")", "invalid type"},
          {"", R"(["a",null,"1.19.4","paper",1,1,true,true,null,null])",
           "invalid length 10, expected struct CreateServerRequest with 11 elements"},
      });
}

TEST(Records, ServerPropertiesPayload) {
  // The properties come back sorted by key, so "difficulty" moves before "motd". Their values must
  // be strings: 20 is refused where "20" would be needed. An empty array does not stand for an
  // empty map.
  check_edits<ServerPropertiesPayload>(
      R"({"properties":{}})",
      {
          {"{}", R"({"motd":"x","difficulty":"easy"})", R"({"difficulty":"easy","motd":"x"})"},
          {"{}", R"({"max-players":20})", "invalid type"},
          {"{}", "[]", "invalid type"},
          {"", "[]", "expected struct ServerPropertiesPayload with 1 element at"},
      });
}

// Limited to records, since the keys are taken from the type itself and no value is needed.
template <Record T>
std::string keys() {
  // In the order of the fields, which makes the order part of each comparison below.
  return join(record_keys<T>(), " ");
}

// The keys follow from the names of the fields, so renaming a field would silently break the page.
TEST(Records, ResultsKeepTheKeysThatThePageReads) {
  // Each text lists the JSON keys with spaces between them. Adding, removing, renaming or moving a
  // field fails the row of its record, and such a change has to be made together with the code
  // that reads the keys.
  const std::pair<std::string, const char*> cases[] = {
      {keys<ConsoleLine>(), "serverId line at"},
      {keys<ServerStatusChange>(), "serverId status at"},
      {keys<DownloadProgress>(), "serverId label progress"},
      {keys<PlayerOverview>(), "known ops whitelist banned"},
      {keys<CoreUpdateCheck>(), "available current latest message"},
      {keys<CoreVersionList>(), "versions latest source message"},
      {keys<PortCheck>(), "port available message suggestedPort lanIp address"},
      {keys<MapPluginStatus>(),
       "installed supportedServer kind pluginName pluginFile configPath port enabled localUrl lanUrl "
       "message"},
      {keys<AntiXrayStatus>(),
       "supported layout configPath exists supportsEngineMode3 backupPath config message"},
      {keys<WorldImportResult>(), "worldName backupPath sizeBytes importedDimensions message"},
      {keys<ServerLogFile>(), "name path sizeBytes modifiedAt kind"},
      {keys<DiagnosticIssue>(), "id severity type summary cause impact solution recommendation relatedLines"},
      {keys<WorldInfo>(), "name path sizeBytes dimension modifiedAt"},
      {keys<WorldFolderCandidate>(), "sourcePath name sizeBytes hasNether hasEnd playerDataCount"},
      {keys<PluginFile>(), "name fileName path sizeBytes"},
      {keys<BackupInfo>(), "id serverId kind path createdAt sizeBytes leftOut"},
      {keys<JavaInstall>(), "path version majorVersion vendor recommended"},
      {keys<ModInfo>(), "name projectId version fileName side required"},
      {keys<PlayerEntry>(), "name uuid"},
      {keys<AnnouncementSettings>(), "enabled offsetsSeconds messageTemplate"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

// Members without a value are written as null and not left out, so a reader finds the same keys
// for every player.
TEST(Records, NestedRecordsAreWrittenInPlaceWithEveryMember) {
  // Only some members are set, and the rest keep their defaults: maxPlayers and y come out as
  // null, source and message as empty strings. The coordinate 64.0 keeps its fraction in the
  // output.
  const OnlinePlayers online{
      .known = true, .online = 1, .players = {{.name = "Alex", .x = 64.0, .z = -12.5}}};
  EXPECT_EQ(
      to_compact_json(online),
      R"({"known":true,"online":1,"maxPlayers":null,"players":[{"name":"Alex","uuid":null,"world":null,)"
      R"("x":64.0,"y":null,"z":-12.5}],"source":"","checkedAt":"","message":""})");
}

}  // namespace
}  // namespace emberkeep::test
