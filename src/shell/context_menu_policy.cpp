/*
 * Filters the engine's menu by a fixed list of editing and copying actions, then decides whether
 * the app's own link entry joins them. The plan's keep flags match the offered list index by
 * index, so refused entries get a false instead of being left out.
 */
#include "shell/context_menu_policy.hpp"

#include <algorithm>

#include "main/open_external.hpp"

namespace orvane::shell {

namespace {

bool stays(ContextMenuAction action) {
  switch (action) {
    case ContextMenuAction::Copy:
    case ContextMenuAction::Cut:
    case ContextMenuAction::Paste:
    case ContextMenuAction::SelectAll:
    case ContextMenuAction::CopyLinkAddress:
      return true;
    case ContextMenuAction::OpenLink:
    case ContextMenuAction::Other:
      return false;
  }
  return false;
}

}  // namespace

bool ContextMenuPlan::empty() const {
  return !open_link_outside && std::ranges::none_of(keep, [](bool k) { return k; });
}

ContextMenuPlan plan_context_menu(const std::vector<ContextMenuAction>& offered, std::string_view link_uri) {
  ContextMenuPlan plan;
  plan.open_link_outside = !link_uri.empty() && is_allowed_external_url(link_uri);
  std::vector<ContextMenuAction> seen;
  for (const auto action : offered) {
    // Copy, OpenLink, Copy gives true, false, false: the repeat is dropped.
    const bool keep = stays(action) && std::ranges::find(seen, action) == seen.end();
    if (keep) seen.push_back(action);
    plan.keep.push_back(keep);
  }
  return plan;
}

}  // namespace orvane::shell
