/*
 * Rebuilds WebKit's context menu so that only planned entries remain, the stock ones with Korean
 * labels. The "context-menu" signal reaches on_context_menu(), which hands the menu and any link
 * under the pointer to limit_context_menu(). That translates the entries into ContextMenuAction
 * values, asks plan_context_menu() which to keep and refills the emptied menu. The opener is
 * stored with the signal connection and copied into each open-link entry.
 */
#include "shell/gtk/context_menu.gtk.hpp"

#include <memory>
#include <vector>

#include "shell/context_menu_policy.hpp"

namespace orvane::shell::gtk {

namespace {

ContextMenuAction action_of(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return ContextMenuAction::Other;
  switch (webkit_context_menu_item_get_stock_action(item)) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      return ContextMenuAction::Copy;
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      return ContextMenuAction::Cut;
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return ContextMenuAction::Paste;
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return ContextMenuAction::SelectAll;
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return ContextMenuAction::CopyLinkAddress;
    // Both ways of opening a link count as one action, so a menu with both offers OpenLink twice.
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
    case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
      return ContextMenuAction::OpenLink;
    default:
      return ContextMenuAction::Other;
  }
}

// The engine labels its entries in the system's language; the app speaks Korean.
const char* korean_label(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
      return "복사";
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
      return "잘라내기";
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
      return "붙여넣기";
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
      return "모두 선택";
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return "링크 주소 복사";
    default:
      return nullptr;
  }
}

// What an open-link entry needs when it is chosen. The signal connection owns it and deletes it
// when the action goes away.
struct OpenRequest {
  OpenOutside open;
  std::string uri;
};

void on_open_link(GSimpleAction*, GVariant*, gpointer data) {
  const auto* request = static_cast<const OpenRequest*>(data);
  request->open(request->uri);
}

WebKitContextMenuItem* open_link_item(const std::string& uri, const OpenOutside& open_outside) {
  GSimpleAction* action = g_simple_action_new("open-link-outside", nullptr);
  g_signal_connect_data(
      action, "activate", G_CALLBACK(on_open_link), new OpenRequest{open_outside, uri},
      [](gpointer data, GClosure*) { delete static_cast<OpenRequest*>(data); }, GConnectFlags{});
  const std::string label(kOpenLinkLabel);
  WebKitContextMenuItem* item = webkit_context_menu_item_new_from_gaction(G_ACTION(action), label.c_str(), nullptr);
  g_object_unref(action);  // the item holds it
  return item;
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit, gpointer data) {
  const char* link = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
  // TRUE: the view shows no menu at all.
  return limit_context_menu(menu, link, *static_cast<const OpenOutside*>(data)) ? FALSE : TRUE;
}

}  // namespace

bool limit_context_menu(WebKitContextMenu* menu, const char* link_uri, const OpenOutside& open_outside) {
  std::vector<WebKitContextMenuItem*> items;
  std::vector<ContextMenuAction> offered;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    g_object_ref(item);  // kept across remove_all
    items.push_back(item);
    offered.push_back(action_of(item));
  }
  const ContextMenuPlan plan = plan_context_menu(offered, link_uri != nullptr ? link_uri : "");
  webkit_context_menu_remove_all(menu);
  // link_uri becomes a std::string here, so the plan may set this flag only when there is a link.
  // The entry comes first because the menu has just been emptied.
  if (plan.open_link_outside) webkit_context_menu_append(menu, open_link_item(link_uri, open_outside));
  for (std::size_t i = 0; i < items.size(); ++i) {
    // keep runs parallel to items: for Copy, Other, Paste and a keep of true, false, true, the
    // first and third entries return in their old order.
    if (plan.keep[i]) {
      const auto stock = webkit_context_menu_item_get_stock_action(items[i]);
      const char* label = korean_label(stock);
      // A stock action with a Korean label gets a new item; without one, the engine's own item
      // goes back in. The release below drops only the reference taken before remove_all.
      webkit_context_menu_append(
          menu, label != nullptr ? webkit_context_menu_item_new_from_stock_action_with_label(stock, label) : items[i]);
    }
    g_object_unref(items[i]);
  }
  return !plan.empty();
}

// The connection owns this copy of the opener and deletes it when the view goes away.
void install_context_menu_rules(WebKitWebView* view, OpenOutside open_outside) {
  g_signal_connect_data(
      view, "context-menu", G_CALLBACK(on_context_menu), new OpenOutside(std::move(open_outside)),
      [](gpointer data, GClosure*) { delete static_cast<OpenOutside*>(data); }, GConnectFlags{});
}

}  // namespace orvane::shell::gtk
