#pragma once
// What the web view's own context menu may offer. Both web-view backends map
// their engine's entries to these actions and rebuild the menu from the plan.
#include <string_view>
#include <vector>

namespace orvane::shell {

// One entry of the engine's menu, as far as the app tells them apart.
enum class ContextMenuAction { Copy, Cut, Paste, SelectAll, CopyLinkAddress, OpenLink, Other };

// The label of the app's own link entry, which hands the link to open_external's rules.
inline constexpr std::string_view kOpenLinkLabel = "링크 열기";

struct ContextMenuPlan {
  // Our link entry first, when there is a link open_external would accept.
  bool open_link_outside = false;
  // For each offered entry, in order, whether it stays. Each kept action stays once.
  std::vector<bool> keep;
  bool empty() const;
};

// Editing and copying stay; downloads, new windows, inspection, media, spelling
// and the engine's own link openers never do.
ContextMenuPlan plan_context_menu(const std::vector<ContextMenuAction>& offered, std::string_view link_uri);

}  // namespace orvane::shell
