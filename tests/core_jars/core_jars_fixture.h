#pragma once

#include <gmock/gmock.h>

#include <string>

#include "commands/core/server_creation.h"
#include "fixtures/app/recording_app.h"
#include "fixtures/jars/zip_builder.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/results.h"
#include "fixtures/support/sandbox.h"

namespace emberkeep::test {

/// An empty data root, and services whose newest build (100) of every core is `first_jar`.
class CoreJarsTest : public testing::Test {
 protected:
  CoreJarsTest() { services.serve_catalogue(first_jar); }

  /// A request for a server that is named like its core.
  static CreateServerRequest request_for(const std::string& core) {
    return {.name = core,
            .minecraft_version = core == "velocity" ? "3.4.0" : "1.19.4",
            .core = core,
            .ram_mb = 4096,
            .port = 25570,
            .eula_accepted = true};
  }

  Result<ServerInstance> create(const CreateServerRequest& request) {
    return create_server(app.handle(), request);
  }
  ServerInstance created(const std::string& core) { return must(create(request_for(core))); }

  std::string jar_of(const ServerInstance& server) { return sandbox.read(Path(server.path) / "server.jar"); }

  /// Puts the server into the running-server table, without a process.
  void mark_running(const ServerInstance& server) {
    app.state().running_servers.lock()->try_emplace(server.id);
  }
  void TearDown() override { app.state().running_servers.lock()->clear(); }

  static constexpr char k_paper_jar_path[] = "/objects/paper-1.19.4-100.jar";
  const std::string first_jar = small_jar("first");
  const std::string second_jar = small_jar("second");
  Sandbox sandbox;
  RecordingApp app;
  ServiceFixture services;
};

}  // namespace emberkeep::test
