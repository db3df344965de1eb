/*
 * Runs the storage functions and the HTTP client's setup against a sandbox whose data root has
 * Hangul in its path. The fixture creates that root and names it in EMBERKEEP_DATA_ROOT as UTF-8,
 * so the functions under test learn of it only through text. What they return or leave on disk is
 * then compared with paths built separately from wide literals. A conversion through a code page
 * anywhere on the way would give another name and fail the comparison.
 */
#include <gmock/gmock.h>

#include "commands/http/client.h"
#include "commands/storage/core_metadata_file.h"
#include "commands/storage/data_root.h"
#include "commands/storage/file_helpers.h"
#include "commands/storage/registry.h"
#include "commands/storage/server_allocation.h"
#include "fixtures/services/loopback_server.h"
#include "fixtures/support/sandbox.h"
#include "platform/utf8_path.h"

// The storage in the data root of a Korean user, C:\Users\홍길동\AppData\Roaming\Emberkeep, whose server
// folders have Hangul names too: the records and the environment hold these paths as UTF-8 text.
namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

const std::wstring k_user = L"\xd64d\xae38\xb3d9";  // "홍길동"
// The same name stands here as UTF-8 bytes and below as UTF-16 units: its first syllable, U+B9C8,
// is eb a7 88 here and \xb9c8 there.
const std::string k_server_name =
    "\xeb\xa7\x88\xec\x9d\xb8\xed\x81\xac\xeb\x9e\x98\xed\x94\x84\xed\x8a\xb8";  // "마인크래프트"
const std::wstring k_server_folder = L"\xb9c8\xc778\xd06c\xb798\xd504\xd2b8";    // "마인크래프트"

class HangulDataRoot : public testing::Test {
 protected:
  // The order of these members matters: root_ is built from sandbox_ and variable_ from root_.
  // Destruction runs in reverse, so variable_ goes while the sandbox still exists.
  const Sandbox sandbox_;
  const Path root_ = sandbox_.root() / L"Users" / k_user / L"AppData" / L"Roaming" / L"Emberkeep";
  // As the application finds it: text in the environment.
  const ScopedVariable variable_{"EMBERKEEP_DATA_ROOT", utf8_of_path(root_)};
  // create_directories gives true only when it made the folder, so this also shows that no earlier
  // run left one.
  void SetUp() override { ASSERT_TRUE(fs::create_directories(root_)); }
};

TEST_F(HangulDataRoot, TheDataRootAndTheServersFolderAreTheUsersFolders) {
  const Result<Path> root = data_root();
  ASSERT_TRUE(root) << root.error();
  EXPECT_EQ(root->native(), root_.native());
  const Result<Path> servers = servers_dir();
  ASSERT_TRUE(servers) << servers.error();
  EXPECT_EQ(servers->native(), (root_ / L"servers").native());
  // SetUp made only the root, so the folder must come from the calls above.
  EXPECT_TRUE(fs::is_directory(root_ / L"servers"));
}

TEST_F(HangulDataRoot, AServerWithAHangulFolderIsRegisteredFoundAndFilled) {
  const Result<AllocatedServerFolder> allocated = allocate_server_folder(k_server_name);
  ASSERT_TRUE(allocated) << allocated.error();
  const Path folder = root_ / L"servers" / k_server_folder;
  EXPECT_EQ(allocated->folder.native(), folder.native());
  ASSERT_TRUE(create_server_folders(allocated->folder, "paper"));
  EXPECT_TRUE(fs::is_directory(folder / L"backups" / L"jars"));

  // The record keeps the folder as text; everything that reaches the folder through it finds the same one.
  ASSERT_TRUE(upsert_server(sample_server("alpha", allocated->folder)));
  const Result<ServerInstance> server = find_server("alpha");
  ASSERT_TRUE(server) << server.error();
  EXPECT_EQ(server->path, utf8_of_path(folder));
  ASSERT_TRUE(write_core_metadata(*server, CoreMetadata{.core = "paper", .jar_name = "server.jar"}));
  // Looked up through the separately built path: a write and a read that garbled the name in the
  // same way would still agree with each other.
  EXPECT_TRUE(fs::is_regular_file(folder / L"core.json"));
  const Result<CoreMetadata> metadata = read_core_metadata(*server);
  ASSERT_TRUE(metadata) << metadata.error();
  EXPECT_EQ(metadata->jar_name, "server.jar");
  // A failed listing becomes an empty vector, which fails the match too.
  EXPECT_THAT(list_folder(sandbox_.root() / L"Users").value_or(std::vector<Path>()),
              testing::ElementsAre(sandbox_.root() / L"Users" / k_user))
      << "no folder of another name beside the user's";
}

TEST_F(HangulDataRoot, CopiesAndNewFoldersKeepTheirHangulNames) {
  const Path folder = root_ / L"servers" / k_server_folder;
  const std::string settings = "\xec\x84\xa4\xec\xa0\x95";  // "설정"
  ASSERT_TRUE(create_folders(folder));
  ASSERT_TRUE(write_file(folder / L"\xc124\xc815.txt", "motd"));

  // The result wraps an optional: an error is a failed backup, an empty optional a file that was
  // not there. Hence the two assertions.
  const auto copy = backup_server_file(folder, settings + ".txt", settings);
  ASSERT_TRUE(copy) << copy.error();
  ASSERT_TRUE(copy->has_value()) << "the file to back up was not found";
  EXPECT_EQ((*copy)->parent_path().native(), (folder / L"backups" / L"\xc124\xc815").native());
  EXPECT_TRUE((*copy)->filename().native().ends_with(L"-\xc124\xc815.txt")) << utf8_of_path(**copy);
  EXPECT_EQ(read_file(**copy).value_or(""), "motd");

  // Relies on the backup above, which left backups/설정 behind; without it the new folder would have
  // no reason to be called 설정_2.
  const Result<Path> made = create_new_folder(folder / L"backups", settings);
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(made->native(), (folder / L"backups" / L"\xc124\xc815_2").native()) << "the first name is taken";
}

TEST_F(HangulDataRoot, FurtherAuthoritiesComeFromAFileInTheUsersFolder) {
  LoopbackServer site(Scheme::Https);
  site.route("/a", {.body = "answer"});
  const Path authorities = root_ / L"\xc778\xc99d\xc11c.pem";  // "인증서.pem"
  fs::copy_file(site.ca_file(), authorities);
  // build_http_client() takes no arguments, so the file must be named in the environment before
  // the call. The "*" keeps a proxy configured on the host away from the loopback request.
  const ScopedVariable ca_file{"EMBERKEEP_CA_FILE", utf8_of_path(authorities)};
  const ScopedVariable no_proxy{"NO_PROXY", "*"};

  Result<HttpClient> client = build_http_client();
  ASSERT_TRUE(client) << client.error();
  const HttpResult<std::string> answer = client->get(site.url("/a"));
  ASSERT_TRUE(answer) << answer.error().text;
  EXPECT_EQ(*answer, "answer");
}

}  // namespace
}  // namespace emberkeep::test
