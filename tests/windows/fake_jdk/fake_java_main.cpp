// A stand-in for a JDK's java.exe, for the Windows server tests: bin\java.exe of a fake JDK folder.
//   java -version            answers on standard error as a JDK does, with the JAVA_VERSION and IMPLEMENTOR
//                            of the folder's `release` file (21.0.2 by Eclipse Adoptium without one)
//   java [options] -jar X    behaves like the console of a Minecraft server, as the fake server jar of the
//                            Linux tests does: "list", "say", "save-all", "save-off", "save-on", "stop", and
//                            "fake join|leave NAME" (with the offline UUID line), "fake log TEXT", "fake
//                            burst N", "fake crash", "fake exit CODE", "fake stdout HEX", "fake stderr HEX",
//                            "fake save-reply LINE" (from then on "save-all" gets exactly that line).
//                            The file fake-server.properties in the working folder may set ignore=stop,list
//                            (no reaction), stop-delay-ms=N and on-start=A;B (commands run right after
//                            "Done"). Each run leaves its process id in fake-server.pid and what it received
//                            in fake-server.stdin; Ctrl+C makes it log "Saving worlds on a signal to end" and
//                            end with 130, as a Java runtime's shutdown hooks do. Its lines end in CRLF, as a
//                            server's on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::mutex output;
std::ofstream latest_log;
bool is_exiting_by_itself = false;

std::map<std::string, std::string> read_properties(const std::filesystem::path& file) {
  std::map<std::string, std::string> properties;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    std::string value = line.substr(equals + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    properties[line.substr(0, equals)] = value;
  }
  return properties;
}

void write_out(const std::string& bytes, FILE* stream = stdout) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

/// Lines wait in buffers until the command that wrote them is done, as a server's logger writes them.
void log(const std::string& level, const std::string& message) {
  const std::scoped_lock lock(output);
  const std::string line = "[12:00:00] [Server thread/" + level + "]: " + message + "\r\n";
  latest_log << line;
  std::fwrite(line.data(), 1, line.size(), stdout);
}

/// The file goes first, so that whoever has seen a line on the console finds it there too.
void flush_log() {
  const std::scoped_lock lock(output);
  latest_log.flush();
  std::fflush(stdout);
}

/// Writes `line` as it is, without the format's prefix.
void log_line(const std::string& line) {
  const std::scoped_lock lock(output);
  latest_log << line << "\r\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
}

void info(const std::string& message) {
  log("INFO", message);
}

/// The UUID that an offline-mode server gives a player: version 3, from MD5 of "OfflinePlayer:" and the name.
std::string offline_uuid(const std::string& name) {
  const std::string text = "OfflinePlayer:" + name;
  unsigned char digest[16] = {};
  BCRYPT_ALG_HANDLE md5 = nullptr;
  if (::BCryptOpenAlgorithmProvider(&md5, BCRYPT_MD5_ALGORITHM, nullptr, 0) == 0) {
    ::BCryptHash(md5, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char*>(text.data())),
                 static_cast<ULONG>(text.size()), digest, sizeof(digest));
    ::BCryptCloseAlgorithmProvider(md5, 0);
  }
  digest[6] = (digest[6] & 0x0f) | 0x30;
  digest[8] = (digest[8] & 0x3f) | 0x80;
  std::string uuid;
  for (int index = 0; index < 16; ++index) {
    char pair[3];
    std::snprintf(pair, sizeof(pair), "%02x", digest[index]);
    uuid += pair;
    if (index == 3 || index == 5 || index == 7 || index == 9) uuid += '-';
  }
  return uuid;
}

[[noreturn]] void exit_with(int code) {
  is_exiting_by_itself = true;
  flush_log();
  std::fflush(nullptr);
  ::ExitProcess(static_cast<UINT>(code));
}

BOOL WINAPI on_signal(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (!is_exiting_by_itself) info("Saving worlds on a signal to end");
  flush_log();
  std::fflush(nullptr);
  ::ExitProcess(130);
}

int answer_version(const std::filesystem::path& program) {
  auto release = read_properties(program.parent_path().parent_path() / "release");
  const std::string version = release.contains("JAVA_VERSION") ? release["JAVA_VERSION"] : "21.0.2";
  const std::string vendor = release.contains("IMPLEMENTOR") ? release["IMPLEMENTOR"] : "Eclipse Adoptium";
  const std::string runtime = vendor == "Eclipse Adoptium" ? "Temurin-" + version : vendor + "-" + version;
  write_out("openjdk version \"" + version + "\" 2024-01-16 LTS\r\nOpenJDK Runtime Environment " + runtime +
                " (build " + version + "+13-LTS)\r\nOpenJDK 64-Bit Server VM " + runtime + " (build " +
                version + "+13-LTS, mixed mode, sharing)\r\n",
            stderr);
  return 0;
}

std::pair<std::string, std::string> split_command(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  line.erase(0, line.find_first_not_of(' '));
  const size_t space = line.find(' ');
  if (space == std::string::npos) return {line, ""};
  return {line.substr(0, space), line.substr(space + 1)};
}

class FakeServer {
 public:
  FakeServer()
      : options_(read_properties("fake-server.properties")),
        properties_(read_properties("server.properties")) {
    std::stringstream ignored(options_["ignore"]);
    for (std::string name; std::getline(ignored, name, ',');) ignored_.insert(name);
  }

  void start() {
    info("Starting minecraft server version 1.19.4");
    info("Loading properties");
    info("Starting Minecraft server on *:" +
         (properties_.contains("server-port") ? properties_["server-port"] : std::string("25565")));
    info("Preparing level \"world\"");
    info("Done (0.123s)! For help, type \"help\"");
    flush_log();
    std::stringstream commands(options_["on-start"]);
    for (std::string command; std::getline(commands, command, ';');) run(command);
    flush_log();
  }

  void run(const std::string& line) {
    const auto [name, rest] = split_command(line);
    if (name.empty() || ignored_.contains(name)) return;
    if (name == "list") {
      std::string names;
      for (const std::string& player : players_) names += (names.empty() ? "" : ", ") + player;
      const std::string limit = properties_.contains("max-players") ? properties_["max-players"] : "20";
      info("There are " + std::to_string(players_.size()) + " of a max of " + limit +
           " players online: " + names);
    } else if (name == "say") {
      info("[Server] " + rest);
    } else if (name == "save-all" && save_reply_) {
      log_line(*save_reply_);
    } else if (name == "save-all") {
      info("Saving the game (this may take a moment!)");
      info("Saved the game");
    } else if (name == "save-off") {
      info("Automatic saving is now disabled");
    } else if (name == "save-on") {
      info("Automatic saving is now enabled");
    } else if (name == "stop") {
      info("Stopping the server");
      info("Saving players");
      info("Saving worlds");
      flush_log();
      ::Sleep(static_cast<DWORD>(std::stoul("0" + options_["stop-delay-ms"])));
      info("ThreadedAnvilChunkStorage: All dimensions are saved");
      exit_with(0);
    } else if (name == "fake") {
      pretend(rest);
    } else {
      info("Unknown or incomplete command, see below for error");
    }
  }

 private:
  void pretend(const std::string& line) {
    const auto [name, rest] = split_command(line);
    if (name == "join") {
      players_.push_back(rest);
      info("UUID of player " + rest + " is " + offline_uuid(rest));
      info(rest + " joined the game");
    } else if (name == "leave") {
      std::erase(players_, rest);
      info(rest + " lost connection: Disconnected");
      info(rest + " left the game");
    } else if (name == "log") {
      log("ERROR", rest);
    } else if (name == "save-reply") {
      save_reply_ = rest;
    } else if (name == "burst") {
      for (int number = 0; number < std::stoi(rest); ++number) info("burst " + std::to_string(number));
      info("burst done");
    } else if (name == "crash") {
      std::filesystem::create_directories("crash-reports");
      const auto report = std::filesystem::absolute("crash-reports/crash-2024-01-01_12.00.00-server.txt");
      std::ofstream(report) << "---- Minecraft Crash Report ----\n\nDescription: Exception in server tick "
                               "loop\n\njava.lang.OutOfMemoryError: Java heap space\n";
      log("ERROR", "Encountered an unexpected exception");
      log("ERROR", "java.lang.OutOfMemoryError: Java heap space");
      log("ERROR", "This crash report has been saved to: " + report.string());
      exit_with(1);
    } else if (name == "stdout" || name == "stderr") {
      std::string bytes;
      for (size_t index = 0; index + 1 < rest.size(); index += 2) {
        bytes += static_cast<char>(std::stoi(rest.substr(index, 2), nullptr, 16));
      }
      flush_log();
      write_out(bytes, name == "stdout" ? stdout : stderr);
    } else if (name == "exit") {
      exit_with(std::stoi(rest));
    }
  }

  std::map<std::string, std::string> options_;
  std::map<std::string, std::string> properties_;
  std::set<std::string> ignored_;
  std::vector<std::string> players_;
  std::optional<std::string> save_reply_;
};

}  // namespace

int wmain(int count, wchar_t** arguments) {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  ::_setmode(::_fileno(stdin), _O_BINARY);
  wchar_t self[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  bool has_jar = false;
  for (int index = 1; index < count; ++index) {
    if (std::wstring(arguments[index]) == L"-version") return answer_version(self);
    if (std::wstring(arguments[index]) == L"-jar" && index + 1 < count) has_jar = true;
  }
  if (!has_jar) {
    write_out("Usage: java [options] -jar <jarfile> [args...]\r\n", stderr);
    return 1;
  }
  std::ofstream("fake-server.pid") << ::GetCurrentProcessId();
  std::filesystem::create_directories("logs");
  latest_log.open("logs/latest.log", std::ios::binary);
  ::SetConsoleCtrlHandler(on_signal, TRUE);
  FakeServer server;
  server.start();
  std::ofstream received("fake-server.stdin", std::ios::binary);
  std::string line;
  for (int next; (next = std::getchar()) != EOF;) {
    received.put(static_cast<char>(next)).flush();
    if (next == '\n') {
      server.run(line);
      flush_log();
      line.clear();
    } else {
      line += static_cast<char>(next);
    }
  }
  // A real server outlives its console; this one does so only long enough for a test to notice.
  ::Sleep(60'000);
  return 0;
}
