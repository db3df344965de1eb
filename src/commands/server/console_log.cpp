/*
 * Keeps each server's console output in a log file with one older part, and passes new lines on to
 * the page. Writing goes through `append_with_rotation`, which moves a log aside under a mutex
 * shared by all servers; the same block of lines then becomes one JSON payload per line for the
 * shell. Readers take the older part before the current one, so text comes out in the order it was
 * written. The files keep the raw bytes, and escape sequences are stripped for the page alone.
 */
#include "commands/server/console_log.h"

#include <atomic>
#include <iterator>
#include <mutex>
#include <numeric>
#include <tuple>

#include "commands/models/events.h"
#include "commands/models/json_writer.h"
#include "commands/models/terminal_escapes.h"
#include "commands/models/text.h"
#include "commands/models/utf8.h"
#include "commands/storage/log_tail.h"
#include "commands/storage/registry.h"
#include "commands/storage/time_stamps.h"
#include "platform/utf8_path.h"

namespace emberkeep {
namespace {

constexpr uint64_t k_default_max_lines = 800;

// Atomic because the setter writes it without taking the mutex.
std::atomic<uint64_t> g_log_limit = k_default_console_log_limit;
/// Renaming and appending are one step, so that two writers never rotate one log twice.
std::mutex g_log_mutex;

// The limit is rounded up to whole units of 2^20 bytes: 64 << 20 shows as 64, and a limit of 1000
// bytes shows as 1 and not 0.
std::string rotation_notice() {
  return "Emberkeep: 콘솔 로그가 " + std::to_string((g_log_limit + (1 << 20) - 1) >> 20) +
         "MB를 넘어 이전 내용을 emberkeep-console.log.1로 옮겼습니다.\n";
}

Result<> append_with_rotation(const Path& server_folder, const std::string& bytes) {
  const Path log = console_log_path(server_folder);
  EK_TRY(create_folders(log.parent_path()));
  const std::scoped_lock lock(g_log_mutex);
  // A size that cannot be read, as for a log that does not exist yet, counts as zero and leads to
  // a plain append.
  const uint64_t size = file_size_bytes(log).value_or(0);
  // An empty log is not moved aside, so a single block larger than the limit is still written
  // whole. With a limit of 100 and 90 bytes in the log, 10 more stay in it and 11 cause the
  // rotation.
  if (size > 0 && size + bytes.size() > g_log_limit) {
    // When the rename fails the error is returned and the new bytes are not written.
    EK_TRY(rename_path(log, rotated_console_log_path(server_folder)));
    return append_to_file(log, rotation_notice() + bytes);
  }
  return append_to_file(log, bytes);
}

}  // namespace

void set_console_log_limit(uint64_t bytes) {
  g_log_limit = bytes;
}

std::string read_whole_console_log(const Path& server_folder) {
  std::string text;
  // Older part first. A file that is missing or cannot be read adds nothing, and the other one
  // still counts.
  for (const Path& file : {rotated_console_log_path(server_folder), console_log_path(server_folder)}) {
    if (is_file(file)) text += to_utf8_lossy(read_file(file).value_or(""));
  }
  return text;
}

Result<> reset_console_log(const Path& server_folder) {
  // Holding the lock keeps a writer from rotating the log between the two removals, which would
  // bring the older part back.
  const std::scoped_lock lock(g_log_mutex);
  EK_TRY(remove_file(rotated_console_log_path(server_folder)));
  return remove_file(console_log_path(server_folder));
}

void append_console_lines(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                          std::span<const std::string_view> lines) {
  if (lines.empty()) return;
  std::string bytes;
  // The sum starts at the number of lines to make room for the newlines: two lines of 3 and 5
  // bytes reserve 2 + 3 + 5 = 10.
  bytes.reserve(std::accumulate(lines.begin(), lines.end(), lines.size(),
                                [](size_t size, std::string_view line) { return size + line.size(); }));
  for (const std::string_view line : lines) bytes.append(line).append(1, '\n');
  std::ignore = append_with_rotation(server_folder, bytes);

  // The payloads are `ConsoleLine`s, written into one text: a block of lines costs a few allocations, not a
  // few per line.
  static_assert(ConsoleLine::k_field_names == "server_id, line, at");
  const auto& keys = record_keys<ConsoleLine>();
  // `head` and `tail` are the same for the whole block, so they are built once; each payload is
  // `head`, the line's text, `tail`. All lines of a block therefore share one time stamp.
  std::string head = "{";
  append_json_text(head, keys[0]);
  head += ':';
  append_json_text(head, server_id);
  head += ',';
  append_json_text(head, keys[1]);
  head += ':';
  std::string tail = ",";
  append_json_text(tail, keys[2]);
  tail += ':';
  append_json_text(tail, now_rfc3339());
  tail += '}';

  // An estimate for the reservation; more escapes than this just make the string grow.
  constexpr size_t k_quotes_and_some_escapes = 8;
  std::string payloads;
  payloads.reserve(bytes.size() + lines.size() * (head.size() + tail.size() + k_quotes_and_some_escapes));
  // End offsets are kept instead of views, because `payloads` may move while it grows. The views
  // are cut once it is complete: ends 40 and 95 give the ranges 0 to 40 and 40 to 95.
  std::vector<size_t> ends;
  ends.reserve(lines.size());
  for (const std::string_view line : lines) {
    payloads += head;
    // The page shows text; the file keeps what the server wrote.
    append_json_text(payloads, line.contains('\x1b') ? strip_ansi_escapes(line) : line);
    payloads += tail;
    ends.push_back(payloads.size());
  }
  std::vector<std::string_view> events;
  events.reserve(lines.size());
  size_t start = 0;
  for (const size_t end : ends) {
    events.emplace_back(payloads.data() + start, end - start);
    start = end;
  }
  // The views point into `payloads`, which lives until this function returns.
  app.emit_each("server-log", events);
}

void append_console_line(const AppHandle& app, const std::string& server_id, const Path& server_folder,
                         std::string_view line) {
  append_console_lines(app, server_id, server_folder, {&line, 1});
}

Result<std::vector<std::string>> read_console_log(const std::string& server_id,
                                                  std::optional<uint64_t> max_lines) {
  EK_TRY_ASSIGN(const ServerInstance server, find_server(server_id));
  const Path log = console_log_path(path_from_utf8(server.path));
  const Path older = rotated_console_log_path(path_from_utf8(server.path));
  const uint64_t wanted = max_lines.value_or(k_default_max_lines);
  std::vector<std::string> lines;
  if (path_exists(log)) {
    EK_TRY_ASSIGN(lines, read_last_lines(log, wanted));
  }
  // The older part supplies just what is lacking: with 800 wanted and 300 in the current log, its
  // last 500 lines are read and put in front.
  if (lines.size() < wanted && path_exists(older)) {
    EK_TRY_ASSIGN(std::vector<std::string> earlier, read_last_lines(older, wanted - lines.size()));
    lines.insert(lines.begin(), std::make_move_iterator(earlier.begin()),
                 std::make_move_iterator(earlier.end()));
  }
  // A line that is being written may end in the middle of a character.
  for (std::string& line : lines) line = strip_ansi_escapes(to_utf8_lossy(line));
  return lines;
}

}  // namespace emberkeep
