/*
 * Plays a notification area on a private session bus: it asks for the watcher's name, records the
 * icon that registers, and then calls that icon's objects. Registrations and property reads are
 * answered on the service's own thread, while reading the title or menu and clicking block the
 * caller's thread. The registered icon is the state that crosses between the two, guarded by a
 * mutex. A caller waits for an icon first, since the title, the menu and clicks need one.
 */
#include "window/tray_host.h"

#include <gio/gio.h>

#include <mutex>
#include <stdexcept>
#include <thread>

#include "fixtures/support/wait_for.h"

namespace emberkeep::test {
namespace {

// GIO checks incoming calls against this description and turns away undeclared methods and wrong
// argument types, so `on_call` can unpack its one string without a check of its own.
constexpr char k_watcher_xml[] = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>)";

// Bounds the synchronous calls, so an icon that does not answer fails the test with an error
// instead of holding it up.
constexpr int k_call_limit_ms = 5000;

}  // namespace

// --nofork keeps the daemon in the process that was started, and --print-address=1 writes the
// address to standard output, where its first line is read. `daemon_` has to be declared before
// `address_`, because members are initialised in that order.
SessionBus::SessionBus(const Sandbox& sandbox)
    : daemon_(sandbox, {"dbus-daemon",
                        {"--session", "--nofork", "--nopidfile", "--print-address=1",
                         "--address=unix:path=" + sandbox.path("bus").string()}}),
      address_(daemon_.output_line(0)) {}

/// The watcher's object on a connection of its own, answered by a thread of its own.
class TrayHost::Service {
 public:
  explicit Service(const std::string& address) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, false);
    // GIO dispatches an object's calls on the context that is the thread's default when the object
    // is registered. Pushing the new context here ties them to `context_`, which the service's
    // thread runs later.
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    // MESSAGE_BUS_CONNECTION makes GIO greet the bus, which gives the connection the unique name
    // it needs before it can ask for another.
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection_ == nullptr) throw std::runtime_error(error->message);
    GDBusNodeInfo* const node = g_dbus_node_info_new_for_xml(k_watcher_xml, nullptr);
    static const GDBusInterfaceVTable vtable = {&Service::on_call, &Service::on_get_property, nullptr, {}};
    g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", node->interfaces[0], &vtable,
                                      this, nullptr, nullptr);
    // The registration holds its own reference to the interface description, so the parsed node
    // can go.
    g_dbus_node_info_unref(node);
    // The name is requested after the object is registered, so an icon that sees the name appear
    // finds the object behind it.
    g_autoptr(GVariant) owned = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE,
        k_call_limit_ms, nullptr, &error);
    if (owned == nullptr) throw std::runtime_error(error->message);
    g_main_context_pop_thread_default(context_);
    // Started after the steps above that can throw: destroying a `std::thread` that is still
    // joinable would end the program.
    thread_ = std::thread([this] {
      g_main_context_push_thread_default(context_);
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
  }

  ~Service() {
    g_main_loop_quit(loop_);
    // The thread's callbacks use the connection and this object, so it has to end before anything
    // is released.
    thread_.join();
    g_object_unref(connection_);
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }

  std::optional<std::pair<std::string, std::string>> item() {
    // Gives a copy, so the lock is released before a caller starts a call on the bus.
    const std::lock_guard lock(mutex_);
    return item_;
  }

  /// Calls synchronously; the answer does not need this service's thread.
  GVariant* call(const std::string& path, const char* interface, const char* method, GVariant* arguments) {
    const auto found = item();
    if (!found) throw std::runtime_error("no icon has registered");
    GError* error = nullptr;
    GVariant* const answer = g_dbus_connection_call_sync(
        connection_, found->first.c_str(), path.c_str(), interface, method, arguments, nullptr,
        G_DBUS_CALL_FLAGS_NONE, k_call_limit_ms, nullptr, &error);
    if (answer == nullptr) {
      // The text is copied out first, because freeing the error frees its message too.
      const std::string text = error->message;
      g_error_free(error);
      throw std::runtime_error(text);
    }
    // The caller owns this reference.
    return answer;
  }

  GVariant* item_property(const char* name) {
    // `Get` answers with a tuple around a variant. Unpacking "(v)" gives the inner value a
    // reference of its own, so it outlives `answer` and belongs to the caller.
    g_autoptr(GVariant) answer = call(item()->second, "org.freedesktop.DBus.Properties", "Get",
                                      g_variant_new("(ss)", "org.kde.StatusNotifierItem", name));
    GVariant* value = nullptr;
    g_variant_get(answer, "(v)", &value);
    return value;
  }

 private:
  static void on_call(GDBusConnection* connection, const char* sender, const char*, const char*,
                      const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                      void* data) {
    auto* const self = static_cast<Service*>(data);
    if (std::string_view(method) == "RegisterStatusNotifierItem") {
      const char* given = nullptr;
      // "&s" lends a pointer into `parameters`; the pair below copies the text.
      g_variant_get(parameters, "(&s)", &given);
      // An icon names either its object path on its own connection, or a bus name with the usual path.
      std::pair<std::string, std::string> found =
          given[0] == '/' ? std::pair{std::string(sender), std::string(given)}
                          : std::pair{std::string(given), std::string("/StatusNotifierItem")};
      {
        // A later registration replaces an earlier one. The block ends the lock before the signal
        // goes out.
        const std::lock_guard lock(self->mutex_);
        self->item_ = found;
      }
      // Name and path are joined without a separator: the icon /StatusNotifierItem of :1.5 is
      // announced as :1.5/StatusNotifierItem. The property below lists it in the same form.
      g_dbus_connection_emit_signal(connection, nullptr, "/StatusNotifierWatcher",
                                    "org.kde.StatusNotifierWatcher", "StatusNotifierItemRegistered",
                                    g_variant_new("(s)", (found.first + found.second).c_str()), nullptr);
    }
    // Registering a host also ends here: it changes nothing and gets the empty answer that both
    // declared methods have.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* on_get_property(GDBusConnection*, const char*, const char*, const char*, const char* name,
                                   GError**, void* data) {
    auto* const self = static_cast<Service*>(data);
    const std::string_view property = name;
    // True from the start, so an icon finds a host although none has registered by the method.
    if (property == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(true);
    if (property == "ProtocolVersion") return g_variant_new_int32(0);
    // What remains is the list of items. The builder is given its type, so the list is a valid
    // empty array while no icon has registered.
    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    if (const auto found = self->item())
      g_variant_builder_add(&items, "s", (found->first + found->second).c_str());
    return g_variant_builder_end(&items);
  }

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  GDBusConnection* connection_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  // The bus name and the object path of the icon that registered last; guarded by `mutex_`.
  std::optional<std::pair<std::string, std::string>> item_;
};

// The service connects and asks for the watcher's name before this returns, so an application
// started afterwards can register.
TrayHost::TrayHost(const SessionBus& bus) : service_(std::make_unique<Service>(bus.address())) {}

// Defined here because `unique_ptr` needs the complete `Service` to delete it.
TrayHost::~TrayHost() = default;

bool TrayHost::wait_for_item() const {
  return wait_for([&] { return service_->item().has_value(); });
}

std::string TrayHost::title() const {
  g_autoptr(GVariant) value = service_->item_property("Title");
  return g_variant_get_string(value, nullptr);
}

std::vector<HostedEntry> TrayHost::menu() const {
  // The icon's "Menu" property is the path of a second object on the same connection, which speaks
  // the menu protocol.
  g_autoptr(GVariant) path = service_->item_property("Menu");
  g_autoptr(GVariant) layout =
      service_->call(g_variant_get_string(path, nullptr), "com.canonical.dbusmenu", "GetLayout",
                     g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  // The layout is a revision followed by the root entry; an entry is its id, its properties and
  // its children. So child 1 is the root, and the root's child 2 holds the top level.
  g_autoptr(GVariant) root = g_variant_get_child_value(layout, 1);
  g_autoptr(GVariant) children = g_variant_get_child_value(root, 2);
  std::vector<HostedEntry> entries;
  for (size_t index = 0; index < g_variant_n_children(children); ++index) {
    g_autoptr(GVariant) boxed = g_variant_get_child_value(children, index);
    // The children come as an array of variants, so each has to be unboxed before its fields can
    // be read.
    g_autoptr(GVariant) child = g_variant_get_variant(boxed);
    g_autoptr(GVariant) properties = g_variant_get_child_value(child, 1);
    HostedEntry entry;
    g_variant_get_child(child, 0, "i", &entry.id);
    const char* text = nullptr;
    // A menu may leave out properties that have their default value. A lookup that finds nothing
    // leaves the field as `HostedEntry` sets it: no label, enabled, not a separator.
    if (g_variant_lookup(properties, "label", "&s", &text)) entry.label = text;
    if (g_variant_lookup(properties, "type", "&s", &text))
      entry.separator = std::string_view(text) == "separator";
    // The lookup writes a `gboolean`, which is an int and wider than `bool`, so it cannot write
    // into the entry directly.
    gboolean enabled = true;
    if (g_variant_lookup(properties, "enabled", "b", &enabled)) entry.enabled = enabled;
    entries.push_back(entry);
  }
  return entries;
}

bool TrayHost::click(const std::string& label) const {
  // Reads the menu afresh, so the id belongs to the current layout. The label must match exactly,
  // and the first match is clicked.
  for (const HostedEntry& entry : menu()) {
    if (entry.label != label) continue;
    g_autoptr(GVariant) path = service_->item_property("Menu");
    g_autoptr(GVariant) answer =
        service_->call(g_variant_get_string(path, nullptr), "com.canonical.dbusmenu", "Event",
                       g_variant_new("(isvu)", entry.id, "clicked", g_variant_new_int32(0), 0u));
    // Reached once the icon has answered the event; a failed call throws instead.
    return true;
  }
  return false;
}

}  // namespace emberkeep::test
