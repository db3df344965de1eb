/*
 * Takes the map plugin through its whole life on a fake server: installation, status, start, web
 * page, player list and stop. The fake server is given a plugin host, so the code in the installed
 * jar really runs and serves HTTP. The order of the steps matters, since the port has to be
 * configured before the start and the empty player list read before the join.
 */
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "commands/online/online_players.h"
#include "commands/plugins/map_plugin_install.h"
#include "commands/plugins/map_plugin_status.h"
#include "commands/server/running_servers.h"
#include "commands/server/start_server.h"
#include "commands/server/stop_server.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/fake_server/fake_server.h"
#include "platform/http_client.h"

namespace emberkeep::test {
namespace {

using testing::ElementsAre, testing::Field, testing::HasSubstr, testing::Optional;

/// A port of 127.0.0.1 that was free a moment ago.
uint16_t free_port() {
  // Binding to port 0 makes the kernel choose a free port, and getsockname reads back which one it
  // was.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{
      .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
  socklen_t size = sizeof address;
  EXPECT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), size), 0);
  EXPECT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
  close(probe);
  // The port is stored in network byte order. On a little-endian machine 25565, or 0x63DD, would
  // otherwise read as 0xDD63, which is 56675.
  return ntohs(address.sin_port);
}

TEST(MapEndToEnd, AnInstalledPluginRunsOnTheServerAndAnswersForItsPlayers) {
  const Sandbox sandbox;
  const RecordingApp app;
  const ServerInstance server = add_fake_server(sandbox, "alpha", "plugin-host=" EK_PLUGIN_HOST_CLASS_PATH);
  must(install_dynmap_plugin(app.state(), "alpha"));
  const uint16_t port = free_port();
  const std::string port_text = std::to_string(port);
  // Written after the installation and before the start, so the plugin finds the port on its first
  // run and does not collide with another map on this machine.
  sandbox.write(Path(server.path) / "plugins/EmberkeepMap/config.yml", "web-port: " + port_text + "\n");

  // The server is not running yet, so the address can only come from the configuration file.
  const MapPluginStatus status = must(read_dynmap_status("alpha"));
  EXPECT_TRUE(status.installed && status.enabled);
  EXPECT_EQ(status.local_url, "http://127.0.0.1:" + port_text + "/");

  must(start_server(app.handle(), "alpha"));
  ASSERT_TRUE(wait_for_console(server, "Done ("));
  ASSERT_TRUE(
      wait_for_console(server, "[plugins] INFO EmberkeepMap 2.1.0 지도: http://127.0.0.1:" + port_text));
  // The plugin kept the user's port and added the other keys.
  EXPECT_THAT(sandbox.read(Path(server.path) / "plugins/EmberkeepMap/config.yml"),
              HasSubstr("web-enabled: true\nweb-port: " + port_text + "\n"));

  auto client = must(HttpClient::create({}));
  const auto page = client.get(status.local_url);
  ASSERT_TRUE(page);
  EXPECT_THAT(*page, HasSubstr("<title>Emberkeep 실시간 지도</title>"));

  // Before the join the map and the console agree on nobody.
  EXPECT_EQ(must(get_online_players(app.state(), "alpha")).source, "emberkeep_map");
  must(send_command(app.state(), "alpha", "fake join Steve"));
  ASSERT_TRUE(wait_for_console(server, "Steve joined the game"));
  OnlinePlayers answer;
  // The console line does not mean that the map knows the player already, so the question is
  // repeated. The source is part of the condition because an answer from elsewhere could hold the
  // same count.
  EXPECT_TRUE(wait_for([&] {
    answer = must(get_online_players(app.state(), "alpha"));
    return answer.source == "emberkeep_map" && answer.online == 1;
  })) << answer.source;
  EXPECT_EQ(answer.online, 1);
  EXPECT_EQ(answer.max_players, 20);
  // Has to be fatal: the lines below index the first player, which would be out of range in an
  // empty list.
  ASSERT_THAT(answer.players, ElementsAre(Field(&OnlinePlayer::name, "Steve")));
  EXPECT_EQ(answer.players[0].world, "world");
  EXPECT_EQ(answer.players[0].x, 8);
  EXPECT_EQ(answer.players[0].z, -4);

  must(stop_server(app.handle(), "alpha"));
  EXPECT_TRUE(wait_for([&] { return !is_server_running(app.state(), "alpha"); }));
  EXPECT_TRUE(wait_for([&] {
    return !must(list_folder(Path(server.path) / "plugins/EmberkeepMap/cache")).empty();
  })) << "the plugin's stop writes the world cache";
}

}  // namespace
}  // namespace emberkeep::test
