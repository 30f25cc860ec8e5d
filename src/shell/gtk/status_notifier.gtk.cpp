/*
 * Puts a tray icon with a flat menu on the D-Bus session bus and answers the tray host's questions
 * about it. StatusNotifierItem::create gathers the state in an Impl, exports it at two object
 * paths, asks for a bus name and last of all registers with the watcher; when a required step
 * fails it returns null and the Impl destructor undoes what was done. After that the host drives:
 * GDBus hands its calls to on_method and on_property, which build their answers from the stored
 * fields, and a click ends in the entry's handler. The main context that was thread-default during
 * create has to keep running.
 */
#include "shell/gtk/status_notifier.gtk.hpp"

#include <unistd.h>

#include <algorithm>

#include "platform/callback_guard.hpp"

namespace orvane::shell {
namespace {

// Serves as both the bus name and the interface name when create calls the watcher.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";

// GDBus checks incoming calls against this description, so on_method unpacks arguments without
// testing their types; a signature changed here must change in the matching g_variant_get too.
// create picks the interfaces by position, item first and menu second, so their order must stay.
constexpr const char* kIntrospection = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg type="i" name="parentId" direction="in"/><arg type="i" name="recursionDepth" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="u" name="revision" direction="out"/><arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg type="ai" name="ids" direction="in"/><arg type="as" name="propertyNames" direction="in"/>
   <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg type="i" name="id" direction="in"/><arg type="s" name="name" direction="in"/>
   <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
   <arg type="i" name="id" direction="in"/><arg type="s" name="eventId" direction="in"/>
   <arg type="v" name="data" direction="in"/><arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg type="a(isvu)" name="events" direction="in"/><arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow"><arg type="i" name="id" direction="in"/><arg type="b" name="needUpdate" direction="out"/></method>
  <method name="AboutToShowGroup">
   <arg type="ai" name="ids" direction="in"/><arg type="ai" name="updatesNeeded" direction="out"/>
   <arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})" name="updatedProps"/><arg type="a(ias)" name="removedProps"/></signal>
  <signal name="LayoutUpdated"><arg type="u" name="revision"/><arg type="i" name="parent"/></signal>
  <signal name="ItemActivationRequested"><arg type="i" name="id"/><arg type="u" name="timestamp"/></signal>
 </interface>
</node>)xml";

// Returns a floating variant that the caller's container or GDBus takes over. An empty list still
// gives a valid, empty a(iiay).
GVariant* pixmaps_variant(const std::vector<StatusPixmap>& pixmaps) {
  GVariantBuilder b;
  g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
  for (const auto& p : pixmaps) {
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, p.argb.data(), p.argb.size(), 1);
    // The @ makes the builder take the finished byte array as it is, along with its floating
    // reference.
    g_variant_builder_add(&b, "(ii@ay)", p.width, p.height, bytes);
  }
  return g_variant_builder_end(&b);
}

// Calls the bus daemon itself and blocks for up to 2 seconds. A floating `args` is consumed even
// when the call fails, and an answer of another type than `reply_type` counts as failure. On true
// the caller owns `*reply`; on false it is left untouched.
bool bus_call(GDBusConnection* bus, const char* method, GVariant* args, const char* reply_type, GVariant** reply) {
  GError* error = nullptr;
  GVariant* result =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                                  args, G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  if (result == nullptr) return false;
  if (reply != nullptr) {
    *reply = result;
  } else {
    g_variant_unref(result);
  }
  return true;
}

}  // namespace

// Stretches the picture to a square for each size without keeping its aspect ratio. A size that
// can't be scaled is left out, so the result may be shorter than `sizes`; a null picture gives an
// empty list.
std::vector<StatusPixmap> status_pixmaps(GdkPixbuf* picture, const std::vector<int>& sizes) {
  std::vector<StatusPixmap> out;
  if (picture == nullptr) return out;
  for (const int size : sizes) {
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(picture, size, size, GDK_INTERP_BILINEAR);
    if (scaled == nullptr) continue;
    // Both branches yield a reference of our own, so `scaled` can be released right after. With
    // FALSE no colour is turned transparent: a picture without alpha becomes fully opaque.
    GdkPixbuf* rgba =
        gdk_pixbuf_get_has_alpha(scaled) ? g_object_ref(scaled) : gdk_pixbuf_add_alpha(scaled, FALSE, 0, 0, 0);
    g_object_unref(scaled);
    if (rgba == nullptr) continue;
    StatusPixmap p{size, size, {}};
    p.argb.reserve(static_cast<std::size_t>(size) * size * 4);
    const int stride = gdk_pixbuf_get_rowstride(rgba);
    const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
    for (int y = 0; y < size; ++y) {
      // Rows may be padded, so they are found by the stride and not by size * 4.
      const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < size; ++x) {
        const guchar* px = row + x * 4;
        // GdkPixbuf stores R, G, B, A and the protocol wants A, R, G, B: opaque orange 255, 128,
        // 0, 255 becomes 255, 255, 128, 0.
        p.argb.insert(p.argb.end(), {px[3], px[0], px[1], px[2]});
      }
    }
    g_object_unref(rgba);
    out.push_back(std::move(p));
  }
  return out;
}

// All state behind one item. GDBus holds a raw pointer to it from registration on, so it must stay
// at one address until its destructor has unregistered both objects.
struct StatusNotifierItem::Impl {
  std::string id;
  std::string title;
  std::vector<StatusPixmap> icon;
  std::vector<StatusPixmap> overlay;
  // Menu ids are positions in this list plus one, and 0 is the menu root: id 1 means entries[0].
  // The list is set once in create, which is why the layout revision can stay constant.
  std::vector<StatusMenuEntry> entries;
  GDBusConnection* bus = nullptr;
  GDBusNodeInfo* node = nullptr;
  guint item_registration = 0;
  guint menu_registration = 0;
  std::string bus_name;
  // True only when the daemon made us the owner, so the destructor doesn't release a name that
  // another item holds.
  bool name_owned = false;

  // Also cleans up after a create that stopped halfway, so each step checks whether its part was
  // reached.
  ~Impl() {
    if (bus != nullptr) {
      if (item_registration != 0) g_dbus_connection_unregister_object(bus, item_registration);
      if (menu_registration != 0) g_dbus_connection_unregister_object(bus, menu_registration);
      // The session connection is shared within the process and outlives our reference, so the
      // name would stay taken unless it is released here.
      if (name_owned) bus_call(bus, "ReleaseName", g_variant_new("(s)", bus_name.c_str()), "(u)", nullptr);
      g_object_unref(bus);
    }
    if (node != nullptr) g_dbus_node_info_unref(node);
  }

  // `index` is a menu id and must lie in 0..entries.size(); callers check that first. Returns a
  // floating dictionary.
  GVariant* entry_properties(std::size_t index) const {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    if (index == 0) {
      g_variant_builder_add(&b, "{sv}", "children-display", g_variant_new_string("submenu"));
    } else {
      g_variant_builder_add(&b, "{sv}", "label", g_variant_new_string(entries[index - 1].label.c_str()));
      g_variant_builder_add(&b, "{sv}", "enabled", g_variant_new_boolean(TRUE));
      g_variant_builder_add(&b, "{sv}", "visible", g_variant_new_boolean(TRUE));
    }
    return g_variant_builder_end(&b);
  }

  // Answers GetLayout for one node. With two entries, parent 0 gives the root with children 1 and
  // 2, while parent 2 gives the second entry with no children, since the menu has a single level.
  GVariant* layout(gint32 parent) const {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (parent == 0) {
      for (std::size_t i = 1; i <= entries.size(); ++i) {
        GVariant* child = g_variant_new("(i@a{sv}@av)", static_cast<gint32>(i), entry_properties(i),
                                        g_variant_new_array(G_VARIANT_TYPE_VARIANT, nullptr, 0));
        g_variant_builder_add(&children, "v", child);
      }
    }
    // The id comes from the bus. One that is negative or too large falls back to 0, which keeps
    // entry_properties inside the list.
    const std::size_t index = parent >= 0 && static_cast<std::size_t>(parent) <= entries.size() ? parent : 0;
    // Passing the builder's address ends it and uses up its contents, so `children` needs no
    // separate clean-up. Revision 1 is fixed because the entries don't change after create.
    return g_variant_new("(u(i@a{sv}av))", 1u, parent, entry_properties(index), &children);
  }

  // Accepts 0, the root, because it has properties; clicked refuses it because the root has no
  // handler.
  bool known(gint32 menu_id) const { return menu_id >= 0 && static_cast<std::size_t>(menu_id) <= entries.size(); }

  // Ids outside 1..entries.size() are ignored, as they come from another process.
  void clicked(gint32 menu_id) const {
    if (menu_id < 1 || static_cast<std::size_t>(menu_id) > entries.size()) return;
    // The handler may end this item; keep it for the call.
    const auto handler = entries[static_cast<std::size_t>(menu_id) - 1].on_click;
    // An entry may have no handler, and calling an empty std::function would throw.
    if (handler) handler();
  }

  // Serves both exported objects. Each branch answers `call` exactly once, and the answer gives up
  // our hold on it, so `call` and strings borrowed from `args` must not be used afterwards.
  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar* interface, const gchar* method,
                        GVariant* args, GDBusMethodInvocation* call, gpointer self_ptr) {
    const auto* self = static_cast<const Impl*>(self_ptr);
    {
      const std::string m = method;
      if (std::string(interface) == "org.kde.StatusNotifierItem") {
        // The menu is the item: hosts open it themselves.
        g_dbus_method_invocation_return_value(call, nullptr);
      } else if (m == "GetLayout") {
        gint32 parent = 0, depth = 0;
        g_variant_get(args, "(ii^a&s)", &parent, &depth, nullptr);
        g_dbus_method_invocation_return_value(call, self->layout(parent));
      } else if (m == "GetGroupProperties") {
        GVariantIter* ids = nullptr;
        g_variant_get(args, "(aias)", &ids, nullptr);
        GVariantBuilder b;
        g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
        gint32 menu_id = 0;
        while (g_variant_iter_next(ids, "i", &menu_id)) {
          // Unknown ids are dropped from the answer instead of failing the whole request.
          if (self->known(menu_id)) {
            g_variant_builder_add(&b, "(i@a{sv})", menu_id, self->entry_properties(static_cast<std::size_t>(menu_id)));
          }
        }
        g_variant_iter_free(ids);
        g_dbus_method_invocation_return_value(call, g_variant_new("(a(ia{sv}))", &b));
      } else if (m == "GetProperty") {
        gint32 menu_id = 0;
        const gchar* name = nullptr;
        g_variant_get(args, "(i&s)", &menu_id, &name);
        GVariant* props = self->known(menu_id) ? self->entry_properties(static_cast<std::size_t>(menu_id)) : nullptr;
        GVariant* value = props != nullptr ? g_variant_lookup_value(props, name, nullptr) : nullptr;
        // Sinking and then releasing frees the floating dictionary. `value` has its own reference
        // and stays usable.
        if (props != nullptr) g_variant_unref(g_variant_ref_sink(props));
        if (value == nullptr) {
          g_dbus_method_invocation_return_dbus_error(call, "com.canonical.dbusmenu.Error.NoSuchProperty", name);
        } else {
          g_dbus_method_invocation_return_value(call, g_variant_new("(v)", value));
          g_variant_unref(value);
        }
      } else if (m == "Event") {
        gint32 menu_id = 0;
        const gchar* event = nullptr;
        g_variant_get(args, "(i&svu)", &menu_id, &event, nullptr, nullptr);
        // Worked out before the reply because `event` points into `args`.
        const bool click = std::string(event) == "clicked";
        // The reply goes out before the handler runs: the handler may destroy this item, and the
        // host needn't wait for it. For the same reason nothing touches `self` after clicked.
        g_dbus_method_invocation_return_value(call, nullptr);
        if (click) self->clicked(menu_id);
      } else if (m == "EventGroup") {
        GVariantIter* events = nullptr;
        g_variant_get(args, "(a(isvu))", &events);
        std::vector<gint32> clicks;
        gint32 menu_id = 0;
        const gchar* event = nullptr;
        GVariant* data = nullptr;
        guint32 stamp = 0;
        // g_variant_iter_loop releases `data` from the previous round by itself; leaving the loop
        // early would leak it.
        while (g_variant_iter_loop(events, "(i&svu)", &menu_id, &event, &data, &stamp)) {
          if (std::string(event) == "clicked") clicks.push_back(menu_id);
        }
        g_variant_iter_free(events);
        g_dbus_method_invocation_return_value(
            call, g_variant_new("(@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
        for (const gint32 c : clicks) self->clicked(c);
      } else if (m == "AboutToShow") {
        // FALSE tells the host that the layout it already has still holds, since the entries are
        // fixed.
        g_dbus_method_invocation_return_value(call, g_variant_new("(b)", FALSE));
      } else if (m == "AboutToShowGroup") {
        // An empty array has no children to infer its type from, so the element type is given
        // explicitly.
        g_dbus_method_invocation_return_value(
            call, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
      } else {
        g_dbus_method_invocation_return_dbus_error(call, "org.freedesktop.DBus.Error.UnknownMethod", method);
      }
    }
  }

  // Each value must have the type that kIntrospection declares for the property. It is returned
  // floating and GDBus takes it over.
  static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                               const gchar* property, GError**, gpointer self_ptr) {
    const auto* self = static_cast<const Impl*>(self_ptr);
    const std::string p = property;
    // The interface has to be checked before the name: Status and IconThemePath exist on both,
    // with different values and, for IconThemePath, different types.
    if (std::string(interface) == "com.canonical.dbusmenu") {
      if (p == "Version") return g_variant_new_uint32(3);
      if (p == "TextDirection") return g_variant_new_string("ltr");
      if (p == "Status") return g_variant_new_string("normal");
      if (p == "IconThemePath") return g_variant_new_strv(nullptr, 0);
      return nullptr;
    }
    if (p == "Category") return g_variant_new_string("ApplicationStatus");
    if (p == "Id") return g_variant_new_string(self->id.c_str());
    if (p == "Title") return g_variant_new_string(self->title.c_str());
    if (p == "Status") return g_variant_new_string("Active");
    if (p == "WindowId") return g_variant_new_int32(0);
    if (p == "IconName" || p == "IconThemePath" || p == "OverlayIconName" || p == "AttentionIconName") {
      return g_variant_new_string("");
    }
    if (p == "IconPixmap") return pixmaps_variant(self->icon);
    if (p == "OverlayIconPixmap") return pixmaps_variant(self->overlay);
    if (p == "ToolTip") {
      return g_variant_new("(s@a(iiay)ss)", "", pixmaps_variant(self->icon), self->title.c_str(), "");
    }
    // Agrees with on_method, which answers Activate and the other item calls without doing
    // anything.
    if (p == "ItemIsMenu") return g_variant_new_boolean(TRUE);
    if (p == "Menu") return g_variant_new_object_path(kMenuPath);
    return nullptr;
  }
};

StatusNotifierItem::StatusNotifierItem(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::set_overlay(std::vector<StatusPixmap> overlay) {
  // Stored before the signal, because a host that hears it reads OverlayIconPixmap again through
  // on_property. The bus is non-null here, as create hands out no item without one.
  impl_->overlay = std::move(overlay);
  g_dbus_connection_emit_signal(impl_->bus, nullptr, kItemPath, "org.kde.StatusNotifierItem", "NewOverlayIcon", nullptr,
                                nullptr);
}

// Blocks the caller while it talks to the bus. On an early return `impl` goes out of scope and its
// destructor takes back the registrations and the name.
std::unique_ptr<StatusNotifierItem> StatusNotifierItem::create(std::string id, std::string title,
                                                               std::vector<StatusPixmap> icon,
                                                               std::vector<StatusMenuEntry> entries) {
  auto impl = std::make_unique<Impl>();
  impl->id = std::move(id);
  impl->title = std::move(title);
  impl->icon = std::move(icon);
  impl->entries = std::move(entries);
  impl->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (impl->bus == nullptr) return nullptr;
  GVariant* has_owner = nullptr;
  if (!bus_call(impl->bus, "NameHasOwner", g_variant_new("(s)", kWatcherName), "(b)", &has_owner)) return nullptr;
  // GVariant writes a gboolean, which is int-sized, so a C++ bool would be overrun.
  gboolean watched = FALSE;
  g_variant_get(has_owner, "(b)", &watched);
  g_variant_unref(has_owner);
  if (!watched) return nullptr;

  impl->node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  if (impl->node == nullptr) return nullptr;
  // A failing call leaves the host without an answer; it never ends the app.
  static const GDBusInterfaceVTable vtable = {
      platform::c_callback<&Impl::on_method>, platform::c_callback<&Impl::on_property>, nullptr, {}};
  // Both objects are exported before the watcher hears of the item, since a host may start reading
  // them at once.
  impl->item_registration = g_dbus_connection_register_object(impl->bus, kItemPath, impl->node->interfaces[0], &vtable,
                                                              impl.get(), nullptr, nullptr);
  impl->menu_registration = g_dbus_connection_register_object(impl->bus, kMenuPath, impl->node->interfaces[1], &vtable,
                                                              impl.get(), nullptr, nullptr);
  if (impl->item_registration == 0 || impl->menu_registration == 0) return nullptr;

  // One fixed name per process: pid 4242 gives org.kde.StatusNotifierItem-4242-1. A second item
  // alive at the same time is refused the name.
  impl->bus_name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  GVariant* granted = nullptr;
  // 4: fail rather than queue when another item of ours still holds it.
  if (bus_call(impl->bus, "RequestName", g_variant_new("(su)", impl->bus_name.c_str(), 4u), "(u)", &granted)) {
    guint32 answer = 0;
    g_variant_get(granted, "(u)", &answer);
    g_variant_unref(granted);
    // 1 means that we became the primary owner; other answers leave the name unused.
    impl->name_owned = answer == 1;
  }
  // Missing the well-known name isn't fatal: the connection's unique name leads hosts to the same
  // objects.
  const std::string service = impl->name_owned ? impl->bus_name : g_dbus_connection_get_unique_name(impl->bus);
  GError* error = nullptr;
  // Called directly because bus_call only addresses the daemon. No reply type is required, so only
  // an error or a timeout counts as failure.
  GVariant* registered = g_dbus_connection_call_sync(
      impl->bus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", service.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  if (registered == nullptr) return nullptr;
  g_variant_unref(registered);
  // The constructor is private, which rules out make_unique. Moving the pointer leaves the Impl at
  // its address, so the one registered with GDBus stays valid.
  return std::unique_ptr<StatusNotifierItem>(new StatusNotifierItem(std::move(impl)));
}

}  // namespace orvane::shell
