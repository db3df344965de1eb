/*
 * Puts an icon with a menu in the notification area through an AppIndicator, which finds its image
 * by name in a folder made for this run. Creation makes the folder, writes the image, creates the
 * indicator and then hands both to the tray object, which fills in the first menu. From there,
 * each content change builds a whole new menu, and a click travels back as the id stored on the
 * menu item. Whether anything displays the icon is a separate question, put to the session bus
 * first and to the X11 screen second.
 */
#include "shell/gtk/indicator_tray.h"

#include <gdk/gdkx.h>
#include <libayatana-appindicator/app-indicator.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace emberkeep {
namespace {

constexpr char k_icon_name[] = "emberkeep-tray";
constexpr int k_host_query_limit_ms = 500;

/// A folder of this run for the icon's image: below the user's runtime folder, else (when there is none, or
/// it takes no folder) the temporary one.
Result<Path> make_icon_folder() {
  const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
  std::vector<Path> parents;
  if (runtime != nullptr && *runtime != '\0') parents.emplace_back(runtime);
  parents.emplace_back(g_get_tmp_dir());
  for (const Path& parent : parents) {
    std::string pattern = (parent / "emberkeep-tray-XXXXXX").string();
    // On success the call has replaced the X's in `pattern` with the name of the folder it made,
    // so `pattern` is now the real path.
    if (g_mkdtemp(pattern.data()) != nullptr) return Path(pattern);
  }
  return fail("알림 영역 아이콘 폴더(" + parents.back().string() + ")를 만들지 못했습니다.");
}

/// A StatusNotifier host on the session bus, or an old-style tray on the screen that takes the icon in.
bool has_tray_host() {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus != nullptr) {
    // The call waits at most 500 ms. No watcher, a timeout or an error all leave `reply` null, and
    // the old-style tray is looked for instead.
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, k_host_query_limit_ms, nullptr, nullptr);
    if (reply != nullptr) {
      // The property arrives wrapped in a variant of its own, whose type the call's "(v)" does not
      // check; reading a boolean from another type would be an error.
      g_autoptr(GVariant) value = nullptr;
      g_variant_get(reply, "(v)", &value);
      if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value)) return true;
    }
  }
  GdkDisplay* const display = gdk_display_get_default();
  // The selection below exists only on X11, so on another backend the bus alone decides.
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* const x_display = gdk_x11_display_get_xdisplay(display);
  // An old-style tray owns a selection named after its screen: on screen 0 that is
  // "_NET_SYSTEM_TRAY_S0". No owner means no tray.
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x_display));
  return XGetSelectionOwner(x_display, XInternAtom(x_display, selection.c_str(), False)) != None;
}

class IndicatorTray : public TrayIcon {
 public:
  IndicatorTray(AppIndicator* indicator, Path folder, TrayHandlers handlers)
      : indicator_(indicator), folder_(std::move(folder)), handlers_(std::move(handlers)) {}

  IndicatorTray(const IndicatorTray&) = delete;

  ~IndicatorTray() override {
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
    remove_files();
  }

  void set_content(const TrayContent& content) override {
    GtkWidget* const menu = gtk_menu_new();
    GtkWidget* middle_click = nullptr;
    for (const TrayEntry& entry : content.entries) {
      GtkWidget* item = nullptr;
      if (entry.id.empty()) {
        item = gtk_separator_menu_item_new();
      } else {
        item = gtk_menu_item_new_with_label(entry.text.c_str());
        gtk_widget_set_sensitive(item, entry.enabled);
        // The item keeps its own copy of the id, freed along with the item, so a click does not
        // depend on `content` still being there.
        g_object_set_data_full(G_OBJECT(item), "emberkeep-entry", g_strdup(entry.id.c_str()), g_free);
        g_signal_connect(item, "activate", G_CALLBACK(on_activate), this);
        // Without a matching entry this stays null, and a middle click then has no target; among
        // several matches the last one wins.
        if (entry.id == content.middle_click_entry) middle_click = item;
      }
      gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    // The middle click's entry is let go while it still lives; the indicator takes its own reference of the
    // new menu, and the old one goes with its last.
    app_indicator_set_secondary_activate_target(indicator_, nullptr);
    app_indicator_set_menu(indicator_, GTK_MENU(menu));
    app_indicator_set_secondary_activate_target(indicator_, middle_click);
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
    app_indicator_set_title(indicator_, content.title.c_str());
  }

  bool is_reachable() override { return has_tray_host(); }

  void remove_files() override {
    std::error_code ignored;
    // With the error code this does not throw on a file system error, which matters in the
    // destructor. A folder that is already gone counts as success, so calling it early and again
    // on destruction does no harm.
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  static void on_activate(GtkMenuItem* item, IndicatorTray* self) {
    const auto* const id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "emberkeep-entry"));
    if (id != nullptr && self->handlers_.on_entry) self->handlers_.on_entry(id);
  }

  AppIndicator* const indicator_;
  const Path folder_;
  const TrayHandlers handlers_;
};

}  // namespace

Result<std::unique_ptr<TrayIcon>> create_indicator_tray(TraySetup setup) {
  EK_TRY_ASSIGN(const Path folder, make_icon_folder());
  // The file's name must be the icon name given to the indicator plus ".png", since the indicator
  // looks it up by that name in `folder`.
  if (const auto written = write_file(folder / (std::string(k_icon_name) + ".png"), setup.icon_png);
      !written) {
    std::error_code ignored;
    // No tray object owns the folder yet, so each failure from here on has to remove it itself.
    std::filesystem::remove_all(folder, ignored);
    return fail("알림 영역 아이콘 그림을 저장하지 못했습니다: " + written.error());
  }
  AppIndicator* const indicator = app_indicator_new_with_path(
      setup.id.c_str(), k_icon_name, APP_INDICATOR_CATEGORY_APPLICATION_STATUS, folder.c_str());
  if (indicator == nullptr) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return fail("알림 영역 아이콘을 만들지 못했습니다.");
  }
  // From here the tray's destructor releases the indicator and removes the folder. Only the
  // handlers are moved out of `setup`; its content is still needed for the first menu.
  auto tray = std::make_unique<IndicatorTray>(indicator, folder, std::move(setup.handlers));
  tray->set_content(setup.content);
  return tray;
}

}  // namespace emberkeep
