#include "shell/gtk/web_window.h"

#include <webkit2/webkit2.h>

#include <chrono>
#include <optional>
#include <utility>

#include "shell/crash_allowance.h"
#include "shell/gtk/dialogs.h"
#include "shell/gtk/navigation_guard.h"
#include "shell/gtk/page_dialogs.h"

namespace emberkeep {
namespace {

using Clock = std::chrono::steady_clock;

/// A page that has not run a trivial script for this long after a close request is taken to hang.
constexpr std::chrono::seconds k_hang_limit{3};
constexpr char k_page_down[] =
    "화면이 1분 안에 여러 번 비정상 종료되어 더 이상 다시 불러오지 않습니다. 서버는 계속 실행 중입니다. "
    "창을 닫은 뒤 Emberkeep을 다시 시작하세요.";
/// The page's own background, so that nothing flashes white while it loads.
constexpr char k_background_colour[] = "#0b0f14";

Result<> set_default_icon(const std::string& png) {
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_data(png.data(), std::ssize(png), nullptr);
  g_autoptr(GError) error = nullptr;
  g_autoptr(GdkPixbuf) icon = gdk_pixbuf_new_from_stream(stream, nullptr, &error);
  if (icon == nullptr) return fail(std::string("창 아이콘을 읽지 못했습니다: ") + error->message);
  gtk_window_set_default_icon(icon);
  return {};
}

WebKitWebView* create_view(const WindowSetup& setup) {
  g_autoptr(WebKitWebsiteDataManager) storage = webkit_website_data_manager_new(
      "base-data-directory", (setup.storage_folder / "data").c_str(), "base-cache-directory",
      (setup.storage_folder / "cache").c_str(), nullptr);
  // The page talks only to loopback, and a proxy would see the secret.
  webkit_website_data_manager_set_network_proxy_settings(storage, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY,
                                                         nullptr);
  g_autoptr(WebKitWebContext) context = webkit_web_context_new_with_website_data_manager(storage);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  auto* const view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));

  g_autoptr(WebKitUserScript) script =
      webkit_user_script_new(setup.startup_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);

  GdkRGBA background;
  gdk_rgba_parse(&background, k_background_colour);
  webkit_web_view_set_background_color(view, &background);
  return view;
}

class WebWindow : public MainWindow {
 public:
  explicit WebWindow(WindowSetup setup)
      : setup_(std::move(setup)),
        window_(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
        view_(create_view(setup_)),
        probe_cancellation_(g_cancellable_new()) {
    const WindowConfig& config = setup_.config;
    gtk_window_set_title(window_, config.title.c_str());
    gtk_window_set_role(window_, config.label.c_str());
    gtk_window_set_default_size(window_, config.width, config.height);
    gtk_widget_set_size_request(GTK_WIDGET(view_), config.min_width, config.min_height);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

    guard_navigation(view_, setup_.origin);
    show_page_dialogs_natively(view_, window_);
    g_signal_connect_swapped(window_, "delete-event", G_CALLBACK(on_delete_event), this);
    g_signal_connect_swapped(view_, "load-changed", G_CALLBACK(on_load_changed), this);
    g_signal_connect_swapped(view_, "web-process-terminated", G_CALLBACK(on_page_crashed), this);

    gtk_widget_show_all(GTK_WIDGET(window_));
    gtk_widget_grab_focus(GTK_WIDGET(view_));
  }

  WebWindow(const WebWindow&) = delete;

  ~WebWindow() override {
    g_cancellable_cancel(probe_cancellation_);
    g_object_unref(probe_cancellation_);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
    // The loop has ended, and the window should not linger while the servers stop.
    gdk_display_flush(gdk_display_get_default());
  }

  void load_page() override { webkit_web_view_load_uri(view_, (setup_.origin + "/index.html").c_str()); }

  void hide() override { gtk_widget_hide(GTK_WIDGET(window_)); }
  void show() override { gtk_widget_show(GTK_WIDGET(window_)); }
  void unminimize() override { gtk_window_deiconify(window_); }
  void focus() override { gtk_window_present(window_); }

 private:
  static gboolean on_delete_event(WebWindow* self) {
    if (self->page_hangs()) {
      webkit_web_view_terminate_web_process(self->view_);
    } else {
      self->probe_page();
    }
    self->setup_.on_close_requested();
    return GDK_EVENT_STOP;
  }

  static void on_load_changed(WebWindow* self, WebKitLoadEvent event) {
    if (event == WEBKIT_LOAD_COMMITTED) self->setup_.on_page_lost();
  }

  /// A page that crashed or ran out of memory is loaded again, with the start-up script that holds the
  /// secret; the servers go on running. One that keeps crashing stays down, and the user is told.
  static void on_page_crashed(WebWindow* self, WebKitWebProcessTerminationReason reason) {
    self->setup_.on_page_lost();
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // ended on purpose, for a close
    if (self->crashes_.allows_reload(Clock::now())) {
      self->load_page();
    } else {
      self->tell_page_is_down();
    }
  }

  /// Not modal, so that the window can still be closed as usual.
  void tell_page_is_down() {
    GtkWidget* const dialog = create_message_dialog(window_, GTK_MESSAGE_ERROR, k_page_down);
    gtk_window_set_modal(GTK_WINDOW(dialog), FALSE);
    g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
    gtk_widget_show_all(dialog);
  }

  bool page_hangs() const { return unanswered_probe_ && Clock::now() - *unanswered_probe_ > k_hang_limit; }

  /// A page stuck in a script keeps its event stream open, so only asking it tells that it hangs.
  void probe_page() {
    if (unanswered_probe_) return;
    unanswered_probe_ = Clock::now();
    const GAsyncReadyCallback on_answer = [](GObject* view, GAsyncResult* result, gpointer self) {
      g_autoptr(GError) error = nullptr;
      g_autoptr(JSCValue) value =
          webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
      if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
      static_cast<WebWindow*>(self)->unanswered_probe_.reset();
    };
    webkit_web_view_evaluate_javascript(view_, "0", -1, nullptr, nullptr, probe_cancellation_, on_answer,
                                        this);
  }

  const WindowSetup setup_;
  GtkWindow* const window_;
  WebKitWebView* const view_;
  GCancellable* const probe_cancellation_;
  /// When the page was asked to run a script that it has not run yet.
  std::optional<Clock::time_point> unanswered_probe_;
  CrashAllowance crashes_;
};

}  // namespace

Result<std::unique_ptr<MainWindow>> open_web_window(WindowSetup setup) {
  if (const auto created = create_folders(setup.storage_folder); !created) {
    return fail("화면 설정 폴더(" + setup.storage_folder.string() +
                ")를 만들지 못했습니다: " + created.error());
  }
  EK_TRY(set_default_icon(setup.icon_png));
  return std::make_unique<WebWindow>(std::move(setup));
}

}  // namespace emberkeep
