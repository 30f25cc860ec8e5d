/*
 * Cuts the web view's context menu down to the entries the menu policy keeps and can add one of
 * our own that opens a link outside. install_context_menu_rules hooks the menu event, and each
 * request then goes through limit. There the engine's entries are translated to actions,
 * plan_context_menu decides on them, and the decision is applied to the live menu. The plan speaks
 * in positions, so the list given to it must match the engine's entries index for index. A runtime
 * without the menu event gets no context menu at all.
 */
#include "shell/webview2/context_menu.webview2.hpp"

#include <string_view>
#include <vector>

#include "platform/win32/text.win32.hpp"
#include "shell/context_menu_policy.hpp"
#include "shell/webview2/com.webview2.hpp"

namespace orvane::shell::webview2 {

namespace {

using platform::win32::narrow_lossy;
using platform::win32::widen;

// The engine names its entries by their English label in lower camel case.
ContextMenuAction action_of(std::string_view name, COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind) {
  // Only plain commands can match a name; separators, submenus and the like become Other whatever
  // they are called.
  if (kind != COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND) return ContextMenuAction::Other;
  if (name == "copy") return ContextMenuAction::Copy;
  if (name == "cut") return ContextMenuAction::Cut;
  if (name == "paste") return ContextMenuAction::Paste;
  if (name == "selectAll") return ContextMenuAction::SelectAll;
  if (name == "copyLinkLocation" || name == "copyLink") return ContextMenuAction::CopyLinkAddress;
  if (name == "openLinkInNewWindow" || name == "openLink") return ContextMenuAction::OpenLink;
  return ContextMenuAction::Other;
}

// Gives the address of the link under the pointer, or an empty string when there is none or the
// target cannot be read.
std::string link_of(ICoreWebView2ContextMenuRequestedEventArgs* args) {
  ComPtr<ICoreWebView2ContextMenuTarget> target;
  if (FAILED(args->get_ContextMenuTarget(target.put())) || !target) return {};
  BOOL has_link = FALSE;
  target->get_HasLinkUri(&has_link);
  if (!has_link) return {};
  TaskString uri;
  target->get_LinkUri(uri.put());
  return narrow_lossy(uri.get());
}

HRESULT limit(ICoreWebView2ContextMenuRequestedEventArgs* args, ICoreWebView2Environment9* environment,
              const OpenOutside& open_outside) {
  ComPtr<ICoreWebView2ContextMenuItemCollection> items;
  // If the entries cannot be read they cannot be limited, so the menu is suppressed altogether.
  if (FAILED(args->get_MenuItems(items.put())) || !items) return args->put_Handled(TRUE);
  UINT32 count = 0;
  items->get_Count(&count);
  std::vector<ContextMenuAction> offered;
  for (UINT32 i = 0; i < count; ++i) {
    ComPtr<ICoreWebView2ContextMenuItem> item;
    TaskString name;
    // These defaults stand when an entry cannot be read. It is still pushed, as Other, so that
    // offered and plan.keep stay in step with the menu.
    COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND kind = COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_SEPARATOR;
    if (SUCCEEDED(items->GetValueAtIndex(i, item.put())) && item) {
      item->get_Name(name.put());
      item->get_Kind(&kind);
    }
    offered.push_back(action_of(narrow_lossy(name.get()), kind));
  }
  const std::string link = link_of(args);
  ContextMenuPlan plan = plan_context_menu(offered, link);
  // From the end, so the indices of the rest stay.
  for (UINT32 i = count; i-- > 0;) {
    if (!plan.keep[i]) items->RemoveValueAtIndex(i);
  }
  if (plan.open_link_outside && environment != nullptr) {
    ComPtr<ICoreWebView2ContextMenuItem> ours;
    const std::wstring label = widen(std::string(kOpenLinkLabel));
    if (SUCCEEDED(environment->CreateContextMenuItem(label.c_str(), nullptr,
                                                     COREWEBVIEW2_CONTEXT_MENU_ITEM_KIND_COMMAND, ours.put())) &&
        ours) {
      EventRegistrationToken token{};
      ours->add_CustomItemSelected(
          handler<ICoreWebView2CustomItemSelectedEventHandler, ICoreWebView2ContextMenuItem*, IUnknown*>(
              IID_ICoreWebView2CustomItemSelectedEventHandler,
              [open_outside, link](ICoreWebView2ContextMenuItem*, IUnknown*) -> HRESULT {
                open_outside(link);
                return S_OK;
              })
              .get(),
          &token);
      items->InsertValueAtIndex(0, ours.get());
    } else {
      // The entry could not be made, so the plan must not count it when empty() is asked below.
      plan.open_link_outside = false;
    }
  }
  // Handled: the view shows no menu of its own.
  if (plan.empty()) args->put_Handled(TRUE);
  return S_OK;
}

}  // namespace

void install_context_menu_rules(ICoreWebView2* view, ICoreWebView2Environment* environment, OpenOutside open_outside) {
  const auto shared = ComPtr<ICoreWebView2>::share(view);
  const auto view11 = shared.query<ICoreWebView2_11>(IID_ICoreWebView2_11);
  // Without this interface the menu cannot be filtered, so the default menus are turned off, which
  // overrides the setting made earlier by the caller.
  if (!view11) {
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view->get_Settings(settings.put())) && settings) settings->put_AreDefaultContextMenusEnabled(FALSE);
    return;
  }
  // Null on a runtime that lacks it; limit then still removes entries but adds none. The handler
  // keeps its own reference.
  const auto environment9 = ComPtr<ICoreWebView2Environment>::share(environment)
                                .query<ICoreWebView2Environment9>(IID_ICoreWebView2Environment9);
  EventRegistrationToken token{};
  view11->add_ContextMenuRequested(
      handler<ICoreWebView2ContextMenuRequestedEventHandler, ICoreWebView2*,
              ICoreWebView2ContextMenuRequestedEventArgs*>(
          IID_ICoreWebView2ContextMenuRequestedEventHandler,
          [environment9, open = std::move(open_outside)](ICoreWebView2*,
                                                         ICoreWebView2ContextMenuRequestedEventArgs* args) -> HRESULT {
            return limit(args, environment9.get(), open);
          })
          .get(),
      &token);
}

}  // namespace orvane::shell::webview2
