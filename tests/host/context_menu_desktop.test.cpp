// The web view's own context menu, trimmed by the real WebKitGTK menu objects.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/gtk/context_menu.gtk.hpp"

namespace orvane::shell::gtk {
namespace {

// The menu WebKitGTK offers on a link inside a selection, as it builds it.
WebKitContextMenu* engine_link_menu() {
  WebKitContextMenu* menu = webkit_context_menu_new();
  for (const auto action :
       {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
        WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
        WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT}) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(action));
  }
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_PASTE));
  return menu;
}

std::string label_of(WebKitContextMenuItem* item) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = webkit_context_menu_item_get_action(item);
  const char* label = action != nullptr ? gtk_action_get_label(action) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return label != nullptr ? label : "";
}

std::vector<WebKitContextMenuItem*> items_of(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> out;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    out.push_back(WEBKIT_CONTEXT_MENU_ITEM(node->data));
  }
  return out;
}

class ContextMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set";
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
};

TEST_F(ContextMenu, OnALinkKeepsCopyingAndOpensThroughTheAppsRules) {
  WebKitContextMenu* menu = engine_link_menu();
  std::vector<std::string> opened;
  ASSERT_TRUE(
      limit_context_menu(menu, "https://a.example/report.zip", [&](const std::string& uri) { opened.push_back(uri); }));
  const auto items = items_of(menu);
  ASSERT_EQ(items.size(), 5u);
  // Ours first, then the engine's own entries that stay, in their order.
  EXPECT_EQ(webkit_context_menu_item_get_stock_action(items[0]), WEBKIT_CONTEXT_MENU_ACTION_CUSTOM);
  const std::vector<WebKitContextMenuAction> rest = {
      WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, WEBKIT_CONTEXT_MENU_ACTION_COPY,
      WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, WEBKIT_CONTEXT_MENU_ACTION_PASTE};
  for (std::size_t i = 0; i < rest.size(); ++i) {
    EXPECT_EQ(webkit_context_menu_item_get_stock_action(items[i + 1]), rest[i]) << i;
  }
  std::vector<std::string> labels;
  for (auto* item : items) labels.push_back(label_of(item));
  EXPECT_EQ(labels, (std::vector<std::string>{"링크 열기", "링크 주소 복사", "복사", "모두 선택", "붙여넣기"}));
  GAction* open = webkit_context_menu_item_get_gaction(items[0]);
  ASSERT_NE(open, nullptr);
  g_action_activate(open, nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/report.zip"});
  g_object_unref(menu);
}

TEST_F(ContextMenu, ALinkTheRulesRefuseGetsNoOpenerAndAnImageAloneGetsNoMenu) {
  WebKitContextMenu* menu = engine_link_menu();
  ASSERT_TRUE(limit_context_menu(menu, "file:///etc/passwd", [](const std::string&) { FAIL() << "opened"; }));
  for (auto* item : items_of(menu)) {
    EXPECT_NE(webkit_context_menu_item_get_stock_action(item), WEBKIT_CONTEXT_MENU_ACTION_CUSTOM);
  }
  g_object_unref(menu);

  WebKitContextMenu* image = webkit_context_menu_new();
  webkit_context_menu_append(
      image, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK));
  webkit_context_menu_append(
      image, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD));
  EXPECT_FALSE(limit_context_menu(image, nullptr, [](const std::string&) {}));
  EXPECT_EQ(webkit_context_menu_get_n_items(image), 0u);
  g_object_unref(image);
}

}  // namespace
}  // namespace orvane::shell::gtk
