#include "shell/gtk/gtk_desktop.h"

#include <clocale>
#include <cstdio>
#include <utility>

#include "platform/own_process.h"
#include "shell/gtk/dialogs.h"
#include "shell/gtk/indicator_tray.h"
#include "shell/gtk/web_window.h"

// Last, because its macros take over common words.
#include <X11/Xlib.h>

namespace emberkeep {
namespace {

/// Xlib's handler takes no argument of ours.
std::function<void()> g_last_duty;

int end_without_display(Display*) {
  std::fputs("화면과의 연결이 끊어져 Emberkeep를 종료합니다.\n", stderr);
  if (const auto duty = std::exchange(g_last_duty, nullptr)) duty();
  exit_process(1);
}

class GtkDesktop : public Desktop {
 public:
  Result<std::unique_ptr<MainWindow>> open_window(WindowSetup setup) override {
    return open_web_window(std::move(setup));
  }

  Result<std::unique_ptr<TrayIcon>> create_tray(TraySetup setup) override {
    return create_indicator_tray(std::move(setup));
  }

  void show_error(const std::string& text) override {
    GtkWidget* const dialog = create_message_dialog(nullptr, GTK_MESSAGE_ERROR, text);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  }

  Result<std::optional<Path>> choose_folder(const std::string& title,
                                            const std::optional<Path>& start) override {
    GtkFileChooserNative* const dialog = gtk_file_chooser_native_new(
        title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "선택", "취소");
    if (start) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start->c_str());
    std::optional<Path> chosen;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
      g_autofree char* folder = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
      if (folder != nullptr) chosen = Path(folder);
    }
    g_object_unref(dialog);
    return chosen;
  }

  void on_disconnected(std::function<void()> last_duty) override {
    g_last_duty = std::move(last_duty);
    // GTK's own handler ends the process on the spot.
    XSetIOErrorHandler(end_without_display);
  }
};

}  // namespace

std::unique_ptr<Desktop> connect_to_desktop(const std::string& application_name) {
  g_set_prgname("emberkeep");
  g_set_application_name(application_name.c_str());
  const bool has_display = gtk_init_check(nullptr, nullptr);
  // GTK adopts the user's locale, whose decimal comma must reach neither files nor JSON.
  std::setlocale(LC_NUMERIC, "C");
  if (!has_display) return nullptr;

  // The page is dark only, and so are its frame and dialogs.
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE, nullptr);
  return std::make_unique<GtkDesktop>();
}

}  // namespace emberkeep
