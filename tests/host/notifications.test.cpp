#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_harness.hpp"
#include "main/notification_commands.hpp"
#include "platform/notice_text.hpp"

namespace orvane {
namespace {

using platform::Notice;
using platform::NoticeSlots;

TEST(NoticeText, ClipsByCharactersAndEscapesForMarkup) {
  struct Case {
    std::string text;
    std::size_t max;
    std::string clipped;
  };
  const Case cases[] = {
      {"짧은 글", 10, "짧은 글"},
      {"abcdef", 4, "abc…"},
      {"승인이 필요해요", 4, "승인이…"},
      {"\xff\xfe", 10, ""},  // not UTF-8: nothing rather than broken text on the bus
  };
  for (const auto& c : cases) EXPECT_EQ(platform::clip_text(c.text, c.max), c.clipped) << c.text;

  EXPECT_EQ(platform::escape_body_markup("<b>a</b> & \"b\" 'c'"),
            "&lt;b&gt;a&lt;/b&gt; &amp; &quot;b&quot; &apos;c&apos;");
  EXPECT_EQ(platform::escape_body_markup("메일 보내기"), "메일 보내기");

  EXPECT_EQ(platform::badge_label(0), "");
  EXPECT_EQ(platform::badge_label(7), "7");
  EXPECT_EQ(platform::badge_label(99), "99");
  EXPECT_EQ(platform::badge_label(100), "99+");
}

TEST(NoticeSlots, ReplaceTheRoomsNotificationAndNeverShowABurstTwice) {
  NoticeSlots slots;
  const auto first = slots.show({"r1", "방", "1"});
  ASSERT_TRUE(first);
  EXPECT_EQ(first->replaces, 0u);
  // While the first is on its way only the newest of the burst waits.
  EXPECT_FALSE(slots.show({"r1", "방", "2"}));
  EXPECT_FALSE(slots.show({"r1", "방", "3"}));
  const auto other = slots.show({"r2", "다른 방", "x"});
  ASSERT_TRUE(other);
  EXPECT_EQ(other->replaces, 0u);

  const auto next = slots.answered("r1", 7);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->notice.body, "3");
  EXPECT_EQ(next->replaces, 7u);
  // A failed call keeps the id the service gave before.
  EXPECT_FALSE(slots.answered("r1", 0));
  const auto later = slots.show({"r1", "방", "4"});
  ASSERT_TRUE(later);
  EXPECT_EQ(later->replaces, 7u);
  EXPECT_FALSE(slots.answered("r1", 7));

  EXPECT_EQ(slots.tag_of(7), "r1");
  EXPECT_FALSE(slots.tag_of(0));
  EXPECT_FALSE(slots.tag_of(8));
  slots.closed(7);
  EXPECT_FALSE(slots.tag_of(7));
  EXPECT_EQ(slots.show({"r1", "방", "5"})->replaces, 0u);
}

TEST(NoticeSlots, ForgetTheOldestIdleTags) {
  NoticeSlots slots;
  for (std::size_t i = 0; i < NoticeSlots::kMaxTags + 5; ++i) {
    const std::string tag = "r" + std::to_string(i);
    ASSERT_TRUE(slots.show({tag, "", ""}));
    slots.answered(tag, static_cast<std::uint32_t>(i + 1));
  }
  EXPECT_FALSE(slots.tag_of(1));
  EXPECT_EQ(slots.tag_of(NoticeSlots::kMaxTags + 5), "r" + std::to_string(NoticeSlots::kMaxTags + 4));
}

// The notification commands run on the main thread, beside the window.
struct NotificationHarness : testing::CommandHarness {
  NotificationHarness() : CommandHarness(RunsOn::MainThread) {}
};

TEST(NotificationCommands, ShowSetTheBadgeAndReportAClickAfterBringingTheWindowBack) {
  NotificationHarness h;
  EXPECT_TRUE(h.call("notification_show", {{"tag", "c-hana"}, {"title", "하나"}, {"body", "승인이 필요해요"}}).ok());
  ASSERT_EQ(h.host.notifier.shown.size(), 1u);
  EXPECT_EQ(h.host.notifier.shown[0].title, "하나");
  EXPECT_TRUE(h.call("notification_badge", {{"count", 3}}).ok());
  EXPECT_EQ(h.host.notifier.badges, std::vector<std::uint32_t>{3});
  EXPECT_EQ(h.host.tray.count, 3u) << "the tray icon carries the count too";

  h.host.notifier.click("c-hana", "orvane-token_TIME1234");
  EXPECT_EQ(h.host.main_window.brought_back, 1);
  EXPECT_EQ(h.host.main_window.tokens, std::vector<std::string>{"orvane-token_TIME1234"})
      << "the desktop's activation token goes to the window";
  const auto sent = h.host.events.snapshot();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "notification-clicked");
  EXPECT_EQ(sent[0].second, (Json{{"tag", "c-hana"}}));
}

TEST(NotificationCommands, RefuseWhatIsNotANotification) {
  NotificationHarness h;
  const std::pair<const char*, Json> bad[] = {
      {"notification_show", {{"tag", ""}, {"title", "t"}, {"body", "b"}}},
      {"notification_show", {{"tag", "a b"}, {"title", "t"}, {"body", "b"}}},
      {"notification_show", {{"tag", std::string(201, 'r')}, {"title", "t"}, {"body", "b"}}},
      {"notification_show", {{"tag", "r"}, {"title", "t"}, {"body", std::string(16 * 1024 + 1, 'b')}}},
      {"notification_show", {{"tag", "r"}, {"body", "b"}}},
      {"notification_badge", Json::object()},
      {"notification_badge", {{"count", -1}}},
      {"notification_badge", {{"count", "3"}}},
  };
  for (const auto& [name, args] : bad) EXPECT_FALSE(h.call(name, args).ok()) << name << " " << args.dump();
  EXPECT_TRUE(h.host.notifier.shown.empty());
  EXPECT_TRUE(h.host.notifier.badges.empty());
}

}  // namespace
}  // namespace orvane
