/*
 * Runs an Xvfb server and acts on its windows as a user would. The server chooses its display
 * number and prints it, and that number becomes the DISPLAY value. Searches, key presses and
 * screenshots pass this value to outside programs through `run`, while a close request goes to the
 * window directly over Xlib.
 */
#include "window/virtual_display.h"

#include <csignal>
#include <stdexcept>
#include <utility>

#include "commands/models/text.h"
#include "platform/spawn.h"

// Last, because its macros take over common words.
#include <X11/Xlib.h>

namespace emberkeep::test {

// "-displayfd 1" makes the server print the number it took on standard output. "-noreset" keeps it
// from resetting when its last client leaves, which matters because the helper programs come and
// go as clients.
VirtualDisplay::VirtualDisplay(const Sandbox& sandbox)
    : server_(sandbox,
              {"Xvfb", {"-displayfd", "1", "-screen", "0", "1280x820x24", "-nolisten", "tcp", "-noreset"}}),
      name_(":" + server_.output_line(0)) {}

std::vector<std::string> VirtualDisplay::windows() const {
  const std::string found = run("xdotool", {"search", "--onlyvisible", "--name", "^Emberkeep$"});
  const auto ids = split_lines(found);
  return {ids.begin(), ids.end()};
}

std::string VirtualDisplay::wait_for_window(const std::string& known) const {
  std::vector<std::string> others;
  const bool appeared = wait_for([&] {
    others = windows();
    // An empty `known` equals no id, so nothing is removed and the first visible window will do.
    std::erase(others, known);
    return !others.empty();
  });
  if (!appeared) throw std::runtime_error("no window appeared");
  return others.front();
}

void VirtualDisplay::request_close(const std::string& window) const {
  Display* const display = XOpenDisplay(name_.c_str());
  if (display == nullptr) throw std::runtime_error("cannot open the display");
  // Xlib's default handler ends the process on an error such as a window that no longer exists.
  // The replacement holds for the whole process, not just for this display.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  // This pair of atoms asks the application to close its window, so it can still put a question or
  // refuse.
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
  // Closing flushes the queued event to the server and takes in its errors, so a missing window is
  // reported while the handler above is in place.
  XCloseDisplay(display);
}

void VirtualDisplay::press_key(const std::string& window, const std::string& key) const {
  // --sync waits until the window has the focus, so the key does not go to another one.
  run("xdotool", {"windowfocus", "--sync", window, "key", key});
}

Path VirtualDisplay::save_screenshot(const std::string& name) const {
  must(create_folders(EMBERKEEP_SCREENSHOTS));
  const Path file = Path(EMBERKEEP_SCREENSHOTS) / (name + ".png");
  run("import", {"-window", "root", file.string()});
  return file;
}

std::string VirtualDisplay::run(const std::string& program, std::vector<std::string> arguments) const {
  const Launch launch{program, std::move(arguments), {{"DISPLAY", name_}}};
  return must(run_and_capture(launch, std::chrono::seconds(30))).standard_output;
}

void VirtualDisplay::shut_down() const {
  server_.send_signal(SIGTERM);
}

}  // namespace emberkeep::test
