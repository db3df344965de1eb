/*
 * Takes an updater through check, download and install against a local web service, with keys and
 * signatures made by the minisign program. A check yields a release with an id, and download,
 * install and close then work on that id, so each test keeps this order unless it tests a break in
 * it. Apart from the returned errors, the evidence is the app folder: it shows whether the
 * executable was replaced and whether a download was left behind. A replaced rename function makes
 * chosen renames fail, which is how the recovery steps of install are reached.
 */
#include "shell/updater/updater.h"

#include <gmock/gmock.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "commands/models/json.h"
#include "fixtures/services/service_fixture.h"
#include "fixtures/support/sandbox.h"
#include "shell/updater/minisign.h"
#include "shell/updater/updater_facility.h"

namespace {

// The rename with this number (1 = the next) fails, and only it; 0 fails none.
std::atomic<int> failing_rename = 0;

}  // namespace

extern "C" {
// These two names belong to the linker option --wrap=rename: calls to rename from the linked
// objects go to __wrap_rename, and __real_rename is the library's own function. Calls made inside
// shared libraries are not redirected.
decltype(rename) __real_rename;

int __wrap_rename(const char* from, const char* to) {
  // The counter runs down with each call. Set to 2, the first rename lowers it to 1 and goes
  // through, the second lowers it to 0 and fails, and from then on the first test lets calls pass
  // without counting.
  if (failing_rename == 0 || --failing_rename != 0) return __real_rename(from, to);
  errno = EIO;
  return -1;
}
}

namespace emberkeep::test {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char k_manifest_path[] = "/updates/stable/latest.json";
constexpr char k_release_path[] = "/files/emberkeep-2.2.0";
const std::string k_release_bytes = "#!/bin/sh\necho new emberkeep\n" + std::string(300'000, 'x');

std::string encode_base64(std::string_view bytes) {
  // Base64 gives 4 characters for each started group of 3 bytes, so 4 bytes need 8.
  // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  return text;
}

void run(const std::string& command) {
  // A fatal assertion leaves only this function, which must return void for it; the caller carries
  // on and would work with missing files.
  ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

/// A key pair that minisign made, in `folder`.
struct KeyPair {
  // The sandbox is kept by reference for later signing, so it has to outlive the key pair.
  KeyPair(const Sandbox& sandbox, const std::string& name)
      : secret(sandbox.path(name + ".key")), sandbox_(sandbox) {
    const Path public_file = sandbox.path(name + ".pub");
    // -W makes a key without a password. Otherwise minisign would ask for one and the test could
    // not run unattended.
    run("minisign -G -f -W -p '" + public_file.string() + "' -s '" + secret.string() + "'");
    // The updater takes the whole public key file in Base64, comment line included, and not just
    // the key line.
    public_key = encode_base64(sandbox.read(public_file));
  }

  /// The Base64 text of the signature file of `bytes`; legacy signatures sign the file itself.
  [[nodiscard]] std::string sign(std::string_view bytes, bool legacy = false) const {
    // Each call overwrites the same two files. Earlier signatures stay usable because they are
    // returned as text.
    const Path file = sandbox_.write("signed/release", bytes);
    const Path signature = sandbox_.path("signed/release.minisig");
    // The text after -t becomes the trusted comment, which minisign signs as well; a later test
    // alters it to see that it is checked.
    run(std::string("minisign -S -W") + (legacy ? " -l" : "") + " -s '" + secret.string() + "' -m '" +
        file.string() + "' -x '" + signature.string() + "' -t 'emberkeep 2.2.0'");
    return encode_base64(sandbox_.read(signature));
  }

  Path secret;
  std::string public_key;

 private:
  const Sandbox& sandbox_;
};

/// The signature file's lines after `change`, encoded again.
std::string altered(const std::string& signature,
                    const std::function<void(std::vector<std::string>&)>& change) {
  const std::string text = decode_base64(signature).value();
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  change(lines);
  std::string joined;
  for (const auto& line : lines) joined += line + "\n";
  return encode_base64(joined);
}

/// Flips one bit of the signature itself, after its algorithm and key id.
void flip_signature_bit(std::vector<std::string>& lines) {
  std::string bytes = decode_base64(lines[1]).value();
  // Decoded, the line holds 2 bytes of algorithm, 8 of key id and 64 of signature, so byte 40 lies
  // within the signature. The key id still matches, and only the signature check itself can refuse
  // the result.
  bytes[40] ^= 1;
  lines[1] = encode_base64(bytes);
}

Json manifest_for(const std::string& version, const Json& entry) {
  // The Windows entry comes first and leads to an address that does not serve the release, so
  // taking the wrong platform, or simply the first, makes the download fail.
  return {{"version", version},
          {"notes", "## 새 기능\n- 더 빠른 시작"},
          {"pub_date", "2026-12-01T09:00:00Z"},
          {"platforms",
           {{"windows-x86_64", {{"url", "https://127.0.0.1:9/other"}, {"signature", "c2ln"}}},
            {"linux-x86_64", entry}}}};
}

class UpdaterTest : public testing::Test {
 protected:
  // The members below are ready before this body runs, so the service and the keys can be used
  // here. By default a test therefore finds a correctly signed 2.2.0 on offer.
  UpdaterTest() {
    site.route(k_release_path, {.body = k_release_bytes, .content_type = "application/octet-stream"});
    serve(manifest_for("2.2.0", entry(keys.sign(k_release_bytes))));
  }

  Json entry(const std::string& signature) const {
    return {{"url", site.url(k_release_path)}, {"signature", signature}};
  }

  // Tests call this again to change what the next check sees.
  void serve(const Json& manifest) { site.route(k_manifest_path, {.body = manifest.dump()}); }

  Updater updater(std::string public_key = "") {
    // An empty key stands for the fixture's own. Offers in these tests are judged against the
    // running version 2.1.6.
    return Updater({.endpoint = site.url(k_manifest_path),
                    .public_key = public_key.empty() ? keys.public_key : public_key,
                    .running_version = "2.1.6",
                    .executable = executable});
  }

  /// Checks and downloads with `updater`; the download's outcome.
  Result<> check_and_download(Updater& updater, std::vector<Json>* events = nullptr) {
    // A check has three outcomes: a failure, success without a release, and success with one. The
    // second becomes a failure here, so that a test which expects a download cannot pass without
    // one.
    auto release = updater.check(5s);
    if (!release) return fail(release.error());
    if (!*release) return fail("no release");
    return updater.download((**release)["id"].get<std::uint64_t>(), 20s, [&](const Json& event) {
      if (events != nullptr) events->push_back(event);
    });
  }

  std::vector<std::string> app_folder() const { return sandbox.files_in("app"); }

  // Declaration order matters: the key pair and the executable are made inside the sandbox, so it
  // has to come first and is destroyed last.
  Sandbox sandbox;
  ServiceFixture site;
  KeyPair keys{sandbox, "release"};
  Path executable = sandbox.write_script("app/emberkeep", "echo old emberkeep");
};

TEST_F(UpdaterTest, OffersOnlyAGreaterVersionForThisPlatform) {
  struct Case {
    std::string name;
    std::string manifest;
    /// The offered version, "" for none, or the failure's words.
    std::string expected;
    bool fails = false;
  };
  const Json signed_entry = entry(keys.sign(k_release_bytes));
  Json windows_only = manifest_for("2.2.0", signed_entry);
  windows_only["platforms"].erase("linux-x86_64");
  // This form has no platforms table. Its signature was not made by the fixture's key and the
  // version is still offered, because a check leaves verification to the download.
  Json single_target = {{"version", "2.1.7"}, {"url", site.url(k_release_path)}, {"signature", "c2ln"}};
  // Versions compare field by field from the left, so 1.99.99 is older than 2.1.6, and a
  // pre-release ranks below its own release, so 2.1.6-rc.1 is older too. The last version is
  // refused because the version becomes part of the download's file name.
  const std::vector<Case> cases = {
      {"newer stable", manifest_for("2.2.0", signed_entry).dump(), "2.2.0"},
      {"newer patch, single target", single_target.dump(), "2.1.7"},
      {"equal", manifest_for("2.1.6", signed_entry).dump(), ""},
      {"older", manifest_for("2.0.9", signed_entry).dump(), ""},
      {"older with a greater minor than patch", manifest_for("1.99.99", signed_entry).dump(), ""},
      {"pre-release of the running version", manifest_for("2.1.6-rc.1", signed_entry).dump(), ""},
      {"greater pre-release", manifest_for("2.2.0-beta.1", signed_entry).dump(), "2.2.0-beta.1"},
      {"no linux entry", windows_only.dump(), "target", true},
      {"not json", "<html>maintenance</html>", "json", true},
      {"version with a path in it", manifest_for("3.0.0/../../x", signed_entry).dump(), "parse", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.route(k_manifest_path, {.body = c.manifest});
    Updater tested = updater();
    const auto release = tested.check(5s);
    if (c.fails) {
      EXPECT_THAT(error_of(release), HasSubstr(c.expected));
    } else if (c.expected.empty()) {
      // Having nothing to offer is a success with an empty value, not an error.
      EXPECT_EQ(must(release), std::nullopt);
    } else {
      const Json handle = must(release).value();
      EXPECT_EQ(handle["version"], c.expected);
      EXPECT_EQ(handle["currentVersion"], "2.1.6");
      // The manifest is handed on exactly as it was served, not written anew from the parsed
      // values.
      EXPECT_EQ(handle["rawJson"], c.manifest);
    }
  }
}

TEST_F(UpdaterTest, ACheckThatGetsNoAnswerInTimeTimesOut) {
  // The answer comes ten times later than the limit given to the check, so a slow machine does not
  // blur the result.
  site.route(k_manifest_path, {.body = "{}", .delay = 3s});
  Updater tested = updater();
  EXPECT_THAT(error_of(tested.check(300ms)), HasSubstr("timed out"));
}

TEST_F(UpdaterTest, BothSignatureFormsOfMinisignAreAcceptedAndProgressAddsUp) {
  // A legacy signature covers the file's own bytes, the other form a hash of them, so the verifier
  // has to choose by the algorithm named in the signature.
  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy Ed" : "prehashed ED");
    serve(manifest_for("2.2.0", entry(keys.sign(k_release_bytes, legacy))));
    Updater tested = updater();
    std::vector<Json> events;
    must(check_and_download(tested, &events));

    // The least possible is one start, one piece of progress and one finish. How many pieces
    // arrive depends on the transfer, so only their sum is compared.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), Json({{"event", "started"}, {"contentLength", k_release_bytes.size()}}));
    EXPECT_EQ(events.back(), Json({{"event", "finished"}}));
    size_t received = 0;
    for (const Json& event : events)
      if (event["event"] == "progress") received += event["chunkLength"].get<size_t>();
    EXPECT_EQ(received, k_release_bytes.size());
    EXPECT_EQ(sandbox.read(tested.download_path("2.2.0")), k_release_bytes);
    // With the first download gone, the file read in the second round can only come from that
    // round.
    must(remove_file(tested.download_path("2.2.0")));
  }
}

TEST_F(UpdaterTest, AnythingButAGoodSignatureOfThisKeyIsRefusedAndLeavesNoFile) {
  const KeyPair stranger(sandbox, "stranger");
  const std::string good = keys.sign(k_release_bytes);
  struct Case {
    std::string name;
    std::string signature;
    std::string public_key = "";
    std::string served = k_release_bytes;
  };
  // Each case breaks one link in the chain: the signature bytes, the signing key, the key id, the
  // signed comment, the file, the public key or the signature format. Cases without their own key
  // or file use the fixture's key and the unchanged release.
  const std::vector<Case> cases = {
      {"a wrong signature", altered(good, flip_signature_bit)},
      {"a wrong legacy signature", altered(keys.sign(k_release_bytes, true), flip_signature_bit)},
      {"another key", stranger.sign(k_release_bytes)},
      {"another key's id on this key's signature", altered(good,
                                                           [&](std::vector<std::string>& lines) {
                                                             std::string bytes =
                                                                 decode_base64(lines[1]).value();
                                                             // Byte 2 is the first of the key id. The signature
                                                             // still fits the file and the key, so only a
                                                             // comparison of the ids can refuse this one.
                                                             bytes[2] ^= 0x55;
                                                             lines[1] = encode_base64(bytes);
                                                           })},
      {"a tampered trusted comment",
       altered(good, [](std::vector<std::string>& lines) { lines[2] = "trusted comment: emberkeep 9.9.9"; })},
      {"a file changed after signing", good, "", k_release_bytes + "!"},
      {"an unparsable key", good, encode_base64("untrusted comment: key\nnot a key\n")},
      {"a signature that is not minisign", encode_base64("hello")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serve(manifest_for("2.2.0", entry(c.signature)));
    site.route(k_release_path, {.body = c.served, .content_type = "application/octet-stream"});
    Updater tested = updater(c.public_key);
    EXPECT_THAT(error_of(check_and_download(tested)), HasSubstr("signature"));
    // The bytes may already have reached the disk when verification fails, so the partial file has
    // to be removed as well.
    EXPECT_THAT(app_folder(), ElementsAre("emberkeep"));
  }
}

TEST_F(UpdaterTest, ADownloadOverTheSizeLimitIsRefused) {
  // The release has 300,029 bytes, far above this limit of 1000, and its signature is good, so the
  // size alone causes the refusal.
  Updater tested({.endpoint = site.url(k_manifest_path),
                  .public_key = keys.public_key,
                  .running_version = "2.1.6",
                  .executable = executable,
                  .size_limit = 1000});
  EXPECT_THAT(error_of(check_and_download(tested)), HasSubstr("larger than"));
  EXPECT_THAT(app_folder(), ElementsAre("emberkeep"));
}

TEST_F(UpdaterTest, InstallReplacesTheExecutableInOneRenameAndAFailedRenameKeepsTheOldOne) {
  Updater tested = updater();
  const std::string old_bytes = sandbox.read(executable);
  auto release = must(tested.check(5s)).value();
  const auto id = release["id"].get<std::uint64_t>();
  // The id is known from the check, but nothing has been downloaded for it yet.
  EXPECT_THAT(error_of(tested.install(id)), HasSubstr("준비되지 않았습니다"));
  must(tested.download(id, 20s, [](const Json&) {}));

  failing_rename = 1;
  EXPECT_THAT(error_of(tested.install(id)), HasSubstr("바꾸지 못했습니다"));
  EXPECT_EQ(sandbox.read(executable), old_bytes);

  // The verified download survives the failure.
  must(tested.install(id));
  EXPECT_EQ(sandbox.read(executable), k_release_bytes);
  struct stat status {};
  ASSERT_EQ(::stat(executable.c_str(), &status), 0);
  // The mask includes the special bits above the permissions, so the installed file must have
  // exactly 0755 and can be run.
  EXPECT_EQ(status.st_mode & 07777, 0755u);
  EXPECT_THAT(app_folder(), ElementsAre("emberkeep"));
}

// As on Windows, where a running executable cannot be replaced, only renamed.
TEST_F(UpdaterTest, InstallCanMoveTheRunningExecutableAsideAndPutsItBackWhenTheNewOneFails) {
  const std::string old_bytes = sandbox.read(executable);
  Updater tested({.endpoint = site.url(k_manifest_path),
                  .public_key = keys.public_key,
                  .running_version = "2.1.6",
                  .executable = executable,
                  .move_running_aside = true});
  const auto id = must(tested.check(5s)).value()["id"].get<std::uint64_t>();
  must(tested.download(id, 20s, [](const Json&) {}));

  // Installing takes two renames here: the running executable goes aside, then the download takes
  // its place. If the first fails, nothing has moved; if the second fails, a further rename must
  // bring the old executable back.
  for (const int failing : {1, 2}) {
    failing_rename = failing;
    EXPECT_THAT(error_of(tested.install(id)), HasSubstr("바꾸지 못했습니다")) << failing;
    // Cleared in case an install stopped before the counter ran out, which would leave a later
    // rename set to fail.
    failing_rename = 0;
    EXPECT_EQ(sandbox.read(executable), old_bytes) << failing;
    EXPECT_EQ(app_folder().size(), 2u) << failing;  // the executable and the verified download
  }

  must(tested.install(id));
  EXPECT_EQ(sandbox.read(executable), k_release_bytes);
  // The old executable stays under this name after a successful install, since it may still be
  // running. The next updater's cleanup removes it.
  EXPECT_THAT(app_folder(), ElementsAre(".emberkeep-update-replaced-emberkeep", "emberkeep"));
  EXPECT_EQ(sandbox.read(sandbox.path("app/.emberkeep-update-replaced-emberkeep")), old_bytes);
  updater().remove_leftover_downloads();
  EXPECT_THAT(app_folder(), ElementsAre("emberkeep"));
}

TEST_F(UpdaterTest, CloseTheEndOfTheRunAndTheNextStartDeleteDownloads) {
  Updater tested = updater();
  auto release = must(tested.check(5s)).value();
  const auto id = release["id"].get<std::uint64_t>();
  must(tested.download(id, 20s, [](const Json&) {}));
  EXPECT_EQ(app_folder().size(), 2u);
  must(tested.close(id));
  EXPECT_THAT(app_folder(), ElementsAre("emberkeep"));
  // Closing forgets the release along with its file, so the id is no longer valid and the message
  // asks for a new check.
  EXPECT_THAT(error_of(tested.install(id)), HasSubstr("다시 확인"));

  must(check_and_download(tested));
  EXPECT_EQ(app_folder().size(), 2u);
  tested.discard_downloads();
  EXPECT_THAT(app_folder(), ElementsAre("emberkeep"));

  // Cleanup at the start knows nothing of earlier ids and goes by file name: a partial download
  // with the update prefix is deleted, while the unrelated notes stay.
  sandbox.write("app/.emberkeep-update-2.2.0", "half a download");
  sandbox.write("app/notes.txt", "kept");
  updater().remove_leftover_downloads();
  EXPECT_THAT(app_folder(), ElementsAre("emberkeep", "notes.txt"));
}

}  // namespace
}  // namespace emberkeep::test

namespace emberkeep::test {
namespace {

TEST_F(UpdaterTest, ThePageReachesTheUpdaterThroughItsFacility) {
  Updater tested = updater();
  std::vector<std::pair<std::string, Json>> events;
  // Events cross this border as JSON text. Parsing them here also fails the test if a payload is
  // malformed.
  const EmitEvent emit = [&](std::string_view event, std::string_view payload) {
    events.emplace_back(event, must(parse_json(payload)));
  };
  const auto call = [&](std::string_view operation, std::string_view arguments) {
    // The parsed arguments live in a local variable that lasts for the whole of the synchronous
    // call.
    Arguments parsed = must(Arguments::from_json(arguments));
    return serve_updater(tested, operation, parsed, emit);
  };

  const Json release = must(parse_json(must(call("check", R"({"timeoutMs":5000})"))));
  EXPECT_EQ(release["version"], "2.2.0");
  EXPECT_EQ(release["date"], "2026-12-01T09:00:00Z");
  EXPECT_EQ(release["body"], "## 새 기능\n- 더 빠른 시작");
  // The id is kept as JSON text so that it can be pasted into the arguments of the next calls.
  const std::string id = release["id"].dump();

  EXPECT_EQ(must(call("download", R"({"id":)" + id + "}")), "true");
  ASSERT_GE(events.size(), 3u);
  for (const auto& [name, payload] : events) {
    EXPECT_EQ(name, "shell-update-progress");
    // Each progress event carries the release id, so the page can tell which download it belongs
    // to.
    EXPECT_EQ(payload["id"], release["id"]);
  }
  EXPECT_EQ(events.front().second["event"], "started");
  EXPECT_EQ(events.back().second["event"], "finished");

  EXPECT_EQ(must(call("install", R"({"id":)" + id + "}")), "true");
  EXPECT_EQ(sandbox.read(executable), k_release_bytes);
  // A missing argument is reported by its name, and an unknown operation is an error and not
  // silently ignored.
  EXPECT_THAT(error_of(call("install", "{}")), HasSubstr("id"));
  EXPECT_THAT(error_of(call("replace", "{}")), HasSubstr("not found"));

  serve(manifest_for("2.1.6", entry("c2ln")));
  // No timeout is given this time, so that argument is optional. A manifest with the running
  // version answers "null", which the page can tell from a failure.
  EXPECT_EQ(must(call("check", "{}")), "null");
}

}  // namespace
}  // namespace emberkeep::test
