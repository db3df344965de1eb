/*
 * Puts a named pipe, a socket or a folder where a file is expected and checks that every listed
 * way of reading fails at once with the system's error text. Two tables are crossed, what stands
 * at the path and how it is read, and each pair gets a path of its own. A last test makes sure
 * that a symbolic link to a regular file is still followed.
 */
#include <gmock/gmock.h>

#include <functional>

#include "fixtures/support/bound_socket.h"
#include "fixtures/support/idle_pipe.h"
#include "fixtures/support/sandbox.h"
#include "platform/zip_reader.h"

// Reading a file that the application reads, when something else than a regular file stands at its path.
namespace emberkeep::test {
namespace {

namespace fs = std::filesystem;

// Drops the value but keeps the error, so that reads with different result types fit the one
// signature in the table below.
template <typename T>
Result<> without_value(const Result<T>& result) {
  if (!result) return fail(result.error());
  return {};
}

TEST(FileReads, APipeASocketOrAFolderAtTheFilesPathFailsAtOnceWithTheSystemsText) {
  Sandbox sandbox;
  const struct {
    const char* entry;
    // Returns the pipe when it makes one, and null for a socket or a folder. The caller must keep
    // the pipe while the read runs, to be able to release a read that waits on it.
    std::function<std::unique_ptr<IdlePipe>(const Path&)> make;
    std::string error;
  } entries[] = {
      {"named pipe", [](const Path& path) { return std::make_unique<IdlePipe>(path); },
       "Invalid argument (os error 22)"},
      {"socket",
       [](const Path& path) {
         make_socket(path);
         return nullptr;
       },
       "No such device or address (os error 6)"},
      {"folder",
       [](const Path& path) {
         fs::create_directory(path);
         return nullptr;
       },
       "Is a directory (os error 21)"},
  };
  const auto first_chunk = [](std::string_view) -> Result<> { return {}; };
  const struct {
    const char* read;
    std::function<Result<>(const Path&)> call;
  } reads[] = {
      {"read_file", [](const Path& path) { return without_value(read_file(path)); }},
      {"read_file_if_present",
       [](const Path& path) { return without_value(read_file_if_present(path)); }},
      {"read_file_end", [](const Path& path) { return without_value(read_file_end(path, 10)); }},
      {"read_file_in_chunks", [&](const Path& path) { return read_file_in_chunks(path, first_chunk); }},
      {"read_file_backwards",
       [](const Path& path) { return read_file_backwards(path, [](std::string_view) { return true; }); }},
      {"ZipReader::open_file",
       [](const Path& path) { return without_value(ZipReader::open_file(path)); }},
  };
  // Let go when a read of no pipe waits, which ends it with a failure rather than a crash.
  const IdlePipe spare("spare");
  int made = 0;
  for (const auto& entry : entries) {
    for (const auto& read : reads) {
      SCOPED_TRACE(std::string(entry.entry) + ", " + read.read);
      // Relative, as a socket's path is short.
      const Path path = Path(std::to_string(++made)) / "server.properties";
      fs::create_directory(sandbox.path(path.parent_path()));
      const std::unique_ptr<IdlePipe> pipe = entry.make(path);
      // Opening a pipe for reading normally blocks until a writer comes. An empty outcome means
      // that the read did wait, which fails the test instead of hanging it.
      const auto outcome = without_waiting_on({pipe ? pipe.get() : &spare}, [&] { return read.call(path); });
      ASSERT_TRUE(outcome.has_value()) << "the read waited for a writer";
      EXPECT_EQ(error_of(*outcome), entry.error);
    }
  }
}

TEST(FileReads, AFileIsStillReadThroughALinkToIt) {
  Sandbox sandbox;
  sandbox.write("elsewhere/server.jar", "jar bytes");
  fs::create_symlink(sandbox.path("elsewhere/server.jar"), sandbox.path("server.jar"));
  EXPECT_EQ(must(read_file(sandbox.path("server.jar"))), "jar bytes");
  // The last 5 of the 9 bytes behind the link; the length of the link itself plays no part.
  EXPECT_EQ(must(read_file_end(sandbox.path("server.jar"), 5)), "bytes");
}

}  // namespace
}  // namespace emberkeep::test
