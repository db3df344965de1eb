/*
 * Checks that settings files survive a save that is interrupted. One test kills a child process
 * before each disk call of a save in turn and looks at the file left behind, another refuses a
 * rename and expects the earlier writes to be undone, and the last starts from a state that such a
 * kill can leave. They steer the disk layer through the global hooks before_disk_call and
 * before_rename, which return true to let the call go on. A hook refers to local variables, so it
 * has to be cleared before they go out of scope.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "commands/settings/anti_xray_read.h"
#include "commands/settings/anti_xray_save.h"
#include "commands/settings/launch_settings.h"
#include "commands/settings/server_properties.h"
#include "fixtures/disk_calls/disk_calls.h"
#include "fixtures/support/sandbox.h"
#include "settings/paper_files.h"

namespace emberkeep::test {
namespace {

// Has to agree with k_legacy_paper_saved, the text expected after these settings are saved.
const AntiXrayConfig k_saved{.enabled = true,
                             .engine_mode = 2,
                             .max_block_height = 128,
                             .update_radius = 1,
                             .lava_obscures = true,
                             .use_permission = false,
                             .protect_nether = true,
                             .hidden_blocks = {"diamond_ore", "gold_ore"},
                             .replacement_blocks = {"stone", "deepslate"}};

// The 2000 characters of filler make the old and new texts long and different, so a file cut short
// or mixed from both equals neither.
const RuntimeConfig k_old_runtime{.ram_mb = 1024, .port = 25565, .extra_args = std::string(2000, 'o')};
const RuntimeConfig k_new_runtime{.ram_mb = 2048, .port = 25566, .extra_args = std::string(2000, 'n')};

// One command together with the file it is judged by, and that file's full text before and after.
struct Save {
  std::string name;
  std::string file;
  std::string old_text;
  std::string new_text;
  std::function<void()> save;
};

// reset picks the old texts of the second and third entry by index, so the order has to stay. The
// save functions drop their results, because the tests judge by the file.
const Save k_saves[] = {
    {"paper.yml", "servers/alpha/paper.yml", std::string(k_legacy_paper), std::string(k_legacy_paper_saved),
     [] { std::ignore = save_anti_xray_config("alpha", k_saved); }},
    {"server.properties", "servers/alpha/server.properties",
     "level-name=survival\n" + std::string(1000, '#') + "\n",
     "level-name=survival\n" + std::string(1000, '#') + "\nmotd=new\n",
     [] {
       std::ignore = save_server_properties("alpha", {.properties = {{"motd", "new"}}});
     }},
    {"runtime.json", "servers/alpha/runtime.json", serialize_runtime_config(k_old_runtime),
     serialize_runtime_config(k_new_runtime),
     [] { std::ignore = save_runtime_config("alpha", k_new_runtime); }},
};

class CrashWindow : public testing::Test {
 protected:
  // Puts the server back to its old state. Removing the whole folder also clears backups and
  // temporary files, which would otherwise change what the next save does.
  void reset() const {
    std::ignore = remove_tree(sandbox_.path("servers/alpha"));
    std::ignore = sandbox_.add_server("alpha", "paper", "1.16.5");
    sandbox_.write("servers/alpha/paper.yml", k_legacy_paper);
    sandbox_.write("servers/alpha/server.properties", k_saves[1].old_text);
    sandbox_.write("servers/alpha/runtime.json", k_saves[2].old_text);
  }

  Sandbox sandbox_;
};

TEST_F(CrashWindow, ASaveKilledAtAnyCallLeavesTheOldOrTheNewFileWhole) {
  for (const Save& save : k_saves) {
    SCOPED_TRACE(save.name);
    reset();
    size_t calls = 0;
    // A first run without a kill counts the disk calls. The hook's answer is true each time, as
    // calls is at least 1 after the increment.
    before_disk_call = [&](std::string_view) { return ++calls > 0; };
    save.save();
    // Also needed for the rest of the test: the parent saves and resets again below, and those
    // calls must not be counted.
    before_disk_call = nullptr;
    ASSERT_EQ(sandbox_.read(save.file), save.new_text);
    // Guards against a hook that is hardly reached, with which the loop below would pass without
    // testing much.
    ASSERT_GT(calls, 3u);

    bool saw_old = false;
    bool saw_new = false;
    for (size_t step = 0; step < calls; ++step) {
      SCOPED_TRACE("killed before call " + std::to_string(step));
      reset();
      // The child gets its own copy of the memory, so the hook set there does not affect the
      // parent, while both work on the same files.
      const pid_t saver = ::fork();
      ASSERT_GE(saver, 0);
      if (saver == 0) {
        size_t made = 0;
        // With step 2, calls 0 and 1 go through and the third ends the process before it is
        // carried out. SIGKILL cannot be caught, so no destructor or cleanup runs, as in a real
        // crash.
        before_disk_call = [&](std::string_view) { return made++ != step || std::raise(SIGKILL) == 0; };
        save.save();
        ::_exit(0);
      }
      int status = 0;
      ::waitpid(saver, &status, 0);
      // A child that got through its save would have exited normally, which would mean that its
      // call number was not reached.
      ASSERT_TRUE(WIFSIGNALED(status));

      const std::string text = sandbox_.read(save.file);
      EXPECT_THAT(text, testing::AnyOf(save.old_text, save.new_text));
      saw_old = saw_old || text == save.old_text;
      saw_new = saw_new || text == save.new_text;
      // Whatever was left, the next save puts the new settings in place.
      save.save();
      EXPECT_EQ(sandbox_.read(save.file), save.new_text);
    }
    // Both outcomes have to occur, or the kills would all lie on one side of the moment when the
    // new file takes its place.
    EXPECT_TRUE(saw_old && saw_new);
  }
}

TEST_F(CrashWindow, ARuntimeSaveThatFailsAtAnyFilePutsBackThoseWrittenBeforeIt) {
  const char* const files[] = {"servers/alpha/runtime.json", "servers/alpha/start.bat",
                               "servers/alpha/start.sh", "servers/alpha/server.properties",
                               "servers/servers.json"};
  // A missing file counts as "(absent)". The start scripts do not exist after a reset, so undoing
  // the save means removing them again.
  const auto contents = [&] {
    std::vector<std::string> found;
    for (const char* file : files) found.push_back(sandbox_.exists(file) ? sandbox_.read(file) : "(absent)");
    return found;
  };
  for (const char* failing : files) {
    SCOPED_TRACE(failing);
    reset();
    const std::vector<std::string> before = contents();
    const std::string name = Path(failing).filename().string();
    // Refuses the rename onto the chosen file. The "/" makes the whole file name match, so a
    // backup whose name ends in "-server.properties" is still let through.
    before_rename = [&](std::string_view to) { return !to.ends_with("/" + name); };
    const auto saved = save_runtime_config("alpha", k_new_runtime);
    // Cleared before the contents are compared and before the next reset, whose own writes must
    // not be refused.
    before_rename = nullptr;
    EXPECT_FALSE(saved);
    EXPECT_EQ(contents(), before);
  }
}

TEST_F(CrashWindow, OnlyAPreviousCopyLeftIsPutBackBeforeASave) {
  reset();
  // Recreates a save that stopped after moving the old file aside and before putting the new one
  // in its place.
  ASSERT_TRUE(rename_path(sandbox_.path("servers/alpha/paper.yml"),
                          sandbox_.path("servers/alpha/.paper.yml.emberkeep.previous")));
  must(save_anti_xray_config("alpha", k_saved));
  // The expected text is the old file with the new settings merged in, so the save must have read
  // the previous copy instead of starting from an empty file.
  EXPECT_EQ(sandbox_.read("servers/alpha/paper.yml"), k_legacy_paper_saved);
  EXPECT_FALSE(sandbox_.exists("servers/alpha/.paper.yml.emberkeep.previous"));
  // The recovered file was also backed up as the original, as in an ordinary save.
  EXPECT_THAT(sandbox_.files_in("servers/alpha/backups/config")[0],
              testing::EndsWith("paper-default-paper.yml"));
}

}  // namespace
}  // namespace emberkeep::test
