#include "pc_capture/recorder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <tuple>

#include "capture_fakes.hpp"
#include "jpeg_decode.hpp"
#include "pc_capture/click_marker.hpp"

namespace orvane::pc_capture {
namespace {

using platform::Frame;
using testing::PointerScript;
using testing::window;

constexpr std::uint32_t kOwnPid = 4242;

// ---- click marker ----

double distance(int x, int y, int cx, int cy) { return std::hypot(x - cx, y - cy); }

TEST(ClickMarker, RingAndTintedDiscAtScaleOne) {
  platform::Picture p = testing::solid_picture(100, 100, 255, 255, 255);
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 77;
  // Window at (1000, 500) shown 1:1; the click lands at picture (50, 50).
  draw_click_marker(p, Frame{1000, 500, 100, 100}, 1050, 550);
  const auto px = [&](int x, int y) { return p.rgba.data() + (std::size_t(y) * 100 + x) * 4; };
  const std::uint8_t ring[3] = {137, 78, 239};   // 0.9 of (124, 58, 237) over white
  const std::uint8_t fill[3] = {231, 220, 252};  // 0.18 over white
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const double d = distance(x, y, 50, 50);
      const std::uint8_t* v = px(x, y);
      ASSERT_EQ(v[3], 77) << "alpha kept";
      if (d >= 18 && d <= 22) {
        ASSERT_EQ(std::vector<int>(v, v + 3), std::vector<int>(ring, ring + 3)) << x << "," << y;
      } else if (d < 18) {
        ASSERT_EQ(std::vector<int>(v, v + 3), std::vector<int>(fill, fill + 3)) << x << "," << y;
      } else {
        ASSERT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{255, 255, 255})) << x << "," << y;
      }
    }
  }
}

TEST(ClickMarker, ScalesWithThePictureAndClipsAtTheEdges) {
  // A picture twice the frame's width: radius 44, ring 8 wide.
  platform::Picture big = testing::solid_picture(200, 120, 0, 0, 0);
  draw_click_marker(big, Frame{0, 0, 100, 60}, 50, 30);
  const auto red = [&](int x, int y) { return big.rgba[(std::size_t(y) * 200 + x) * 4]; };
  EXPECT_EQ(red(100 + 40, 60), 112);  // ring: round(0.9 × 124)
  EXPECT_EQ(red(100 + 30, 60), 22);   // fill: round(0.18 × 124)
  EXPECT_EQ(red(100 + 45, 60), 0);

  // A click at the corner draws only the quarter inside; nothing is written outside.
  platform::Picture corner = testing::solid_picture(30, 30, 0, 0, 0);
  draw_click_marker(corner, Frame{0, 0, 30, 30}, 0, 0);
  EXPECT_EQ(corner.rgba.size(), 30u * 30 * 4);
  EXPECT_EQ(corner.rgba[0], 22);
  EXPECT_EQ(corner.rgba[(20 * 30 + 0) * 4], 112);
  EXPECT_EQ(corner.rgba[(29 * 30 + 29) * 4], 0);
}

// ---- recorder loop ----

struct RecorderHarness {
  WorkflowState state;
  testing::FakeCapture capture;
  testing::FakeClock clock;
  testing::RecordingEvents events;
  RecorderServices services{state, capture, clock, events, kOwnPid};

  RecorderHarness() {
    capture.window_list = {window(1, "Editor", "report.txt", Frame{100, 100, 400, 300}),
                           window(2, "Browser", "Search", Frame{0, 0, 1600, 1000})};
    capture.pictures[1] = testing::solid_picture(400, 300);
    capture.pictures[2] = testing::solid_picture(1600, 1000);
  }

  // Runs the loop on this thread over the script; the script's end ends it.
  void run(const PointerScript& script) {
    state.recording = true;
    testing::ScriptedPointer pointer(script.samples, &state.recording);
    run_recorder_loop(services, pointer);
  }
  std::vector<TimelineEvent> events_of(const std::string& kind) {
    std::vector<TimelineEvent> out;
    for (const auto& e : state.data.events) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }
};

TEST(RecorderLoop, HeldButtonIsOneClickAndReleaseNothing) {
  RecorderHarness h;
  h.run(PointerScript().up(2).down(150, 180, 100).up(5));
  const auto clicks = h.events_of("click");
  ASSERT_EQ(clicks.size(), 1u);
  const Json e = to_json(clicks[0]);
  EXPECT_EQ(e, Json::parse(R"({"at":)" + std::to_string(e["at"].get<std::uint64_t>()) +
                           R"(,"kind":"click","action":"클릭","app":"Editor","window":"report.txt","url":null,)"
                           R"("x":50,"y":80,"shotIndex":0})"));
  ASSERT_EQ(h.state.data.shots.size(), 1u);
  EXPECT_EQ(h.state.data.shots[0].name, "단계 1.jpg");
  // The marker is on the picture: the click point's surroundings are tinted.
  const auto jpeg = testing::decode_jpeg_base64(h.state.data.shots[0].base64);
  EXPECT_GT(jpeg.at(50 + 20, 80)[2], jpeg.at(50 + 20, 80)[1] + 100);
  EXPECT_NEAR(jpeg.at(5, 5)[0], 200, 4);
}

TEST(RecorderLoop, SecondClickHalfASecondLaterHasNoPicture) {
  RecorderHarness h;
  h.run(PointerScript().click(120, 120).up(11).click(130, 130));
  const auto clicks = h.events_of("click");
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].shot_index, 0u);
  EXPECT_EQ(clicks[1].shot_index, std::nullopt);
  EXPECT_EQ(clicks[1].x, 30);
  EXPECT_EQ(h.state.data.shots.size(), 1u);
}

TEST(RecorderLoop, PressesJudgedByTheSourceAreOneClickEachOnTheirWindow) {
  RecorderHarness h;
  // A small menu of the editor, over the browser: judged at the press it is
  // the editor's, although the browser is what lies there by the next sample.
  auto menu = window(7, "Editor", "report.txt", Frame{500, 500, 90, 40});
  auto own_menu = window(8, "Orvane", "", Frame{500, 500, 90, 40}, kOwnPid);
  auto excluded = window(5, "Dock", "", Frame{500, 500, 90, 40});
  const auto press = [](std::int32_t x, std::int32_t y, std::optional<platform::WindowInfo> w, bool popup) {
    return platform::PointerPress{x, y, true, std::move(w), popup};
  };
  PointerScript script;
  script.presses({press(510, 520, menu, true)})
      .down(510, 520, 10)  // the same press seen held: no second click
      .presses({press(510, 520, own_menu, true), press(510, 520, excluded, true), press(10, 10, std::nullopt, false)})
      // The menu's size reported for an ordinary window is below the listing rule.
      .presses({press(550, 550, h.capture.window_list[1], false), press(520, 510, menu, false)})
      // A source that leaves the look-up to the recorder: the list at the press position.
      .presses({platform::PointerPress{150, 150, false, std::nullopt, false}});
  for (auto& sample : script.samples) sample.reports_presses = true;
  h.run(script);
  const auto clicks = h.events_of("click");
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[0].app, "Editor");
  EXPECT_EQ(clicks[0].window, "report.txt");
  EXPECT_EQ(std::pair(*clicks[0].x, *clicks[0].y), std::pair(10, 20));
  EXPECT_EQ(clicks[1].app, "Browser");
  EXPECT_EQ(clicks[1].x, 550);
  EXPECT_EQ(clicks[2].app, "Editor");
  EXPECT_EQ(clicks[2].x, 50);
}

TEST(RecorderLoop, ClicksThatRecordNothing) {
  RecorderHarness h;
  h.capture.window_list.insert(h.capture.window_list.begin(),
                               window(9, "Orvane", "Orvane", Frame{1000, 600, 300, 200}, kOwnPid));
  h.capture.window_list.push_back(window(3, "Program Manager", "", Frame{0, 0, 1600, 1000}));
  h.capture.window_list[2].frame = Frame{0, 0, 100, 60};  // the browser is now too small to list
  PointerScript script;
  script
      .click(1100, 700)    // own window
      .click(50, 50)       // unlisted window on top of an excluded one
      .click(3000, 3000);  // no window there
  h.run(script);
  EXPECT_TRUE(h.events_of("click").empty());
}

TEST(RecorderLoop, FocusSwitchesBetweenSameTitlesAreOneEvent) {
  RecorderHarness h;
  // Two editor windows with one title, focus moving between them, then a new title.
  h.capture.window_list = {window(1, "Editor", "same", Frame{0, 0, 400, 300}, 100, true),
                           window(2, "Editor", "same", Frame{500, 0, 400, 300}, 101, false)};
  h.capture.pictures[1] = testing::solid_picture(400, 300);
  h.capture.pictures[2] = testing::solid_picture(400, 300);
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> changes;
  auto set_focus = [&h](std::size_t i, const char* title) {
    std::lock_guard lock(h.capture.mutex);
    for (std::size_t k = 0; k < h.capture.window_list.size(); ++k) h.capture.window_list[k].focused = k == i;
    h.capture.window_list[i].title = title;
  };
  struct Step : platform::PointerSource {
    std::function<void(int)> at;
    int n = 0;
    std::atomic<bool>* end;
    std::optional<platform::PointerSample> sample() override {
      if (n == 200) end->store(false);
      at(n++);
      return platform::PointerSample{};
    }
  } pointer;
  pointer.end = &h.state.recording;
  pointer.at = [&](int n) {
    if (n == 40) set_focus(1, "same");
    if (n == 80) set_focus(0, "same");
    if (n == 120) set_focus(1, "other");
  };
  h.state.recording = true;
  run_recorder_loop(h.services, pointer);
  const auto focus = h.events_of("focus");
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_EQ(focus[0].window, "same");
  EXPECT_EQ(focus[0].shot_index, 0u);
  EXPECT_EQ(focus[1].window, "other");
  EXPECT_EQ(to_json(focus[1])["x"], nullptr);
}

TEST(RecorderLoop, FortyPicturesAndSixHundredEvents) {
  RecorderHarness h;
  PointerScript script;
  // 41 clicks 1.36 s apart: each could have a picture, the 41st may not.
  for (int i = 0; i < 41; ++i) script.click(150, 150).up(32);
  h.run(script);
  ASSERT_EQ(h.state.data.shots.size(), 40u);
  EXPECT_EQ(h.state.data.shots.back().name, "단계 40.jpg");
  const auto clicks = h.events_of("click");
  ASSERT_EQ(clicks.size(), 41u);
  EXPECT_EQ(clicks[39].shot_index, 39u);
  EXPECT_EQ(clicks[40].shot_index, std::nullopt);

  RecorderHarness many;
  PointerScript fast;
  for (int i = 0; i < 601; ++i) fast.click(150, 150);
  many.run(fast);
  EXPECT_EQ(many.state.data.events.size(), 600u);
}

TEST(RecorderLoop, HourLimitSendsLimitOnceAndKeepsRecording) {
  RecorderHarness h;
  h.state.recording = true;
  testing::ScriptedPointer idle({}, nullptr);
  run_recorder_loop(h.services, idle);
  EXPECT_TRUE(h.state.recording.load());
  EXPECT_GT(h.clock.elapsed(), std::chrono::seconds(3600));
  EXPECT_LT(h.clock.elapsed(), std::chrono::seconds(3601));
  const auto sent = h.events.snapshot();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "workflow-stop-requested");
  EXPECT_EQ(sent[0].second, "limit");
}

// Samples from a function of the sample's number; the recording ends after `count`.
class StepPointer final : public platform::PointerSource {
 public:
  StepPointer(std::atomic<bool>& recording, int count, std::function<platform::PointerSample(int)> at)
      : recording_(recording), count_(count), at_(std::move(at)) {}
  std::optional<platform::PointerSample> sample() override {
    if (n_ == count_) recording_.store(false);
    return at_(n_++);
  }

 private:
  std::atomic<bool>& recording_;
  int count_;
  std::function<platform::PointerSample(int)> at_;
  int n_ = 0;
};

platform::PointerSample pressed_at(std::int32_t x, std::int32_t y) { return {true, x, y, false, {}}; }

TEST(RecorderLoop, TheTopmostWindowUnderThePointerIsClickedAndFrameEdgesCount) {
  RecorderHarness h;
  platform::WindowInfo no_frame = window(7, "Ghost", "g", Frame{});
  no_frame.frame.reset();
  h.capture.window_list.insert(h.capture.window_list.begin(), no_frame);
  h.capture.window_list[1].title = "";  // the editor, untitled
  h.run(PointerScript()
            .click(100, 100)     // the editor's top-left pixel
            .click(499, 399)     // its bottom-right pixel
            .click(500, 399)     // just right of it: the browser below
            .click(1599, 999)    // the browser's last pixel
            .click(1600, 999));  // outside every window
  const auto clicks = h.events_of("click");
  ASSERT_EQ(clicks.size(), 4u);
  const std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> expected = {
      {"Editor", 0, 0}, {"Editor", 399, 299}, {"Browser", 500, 399}, {"Browser", 1599, 999}};
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    EXPECT_EQ(std::tuple(*clicks[i].app, *clicks[i].x, *clicks[i].y), expected[i]) << i;
  }
  EXPECT_EQ(clicks[0].window, std::nullopt) << "an empty title is null";
  EXPECT_EQ(clicks[2].window, "Search");
}

TEST(RecorderLoop, FailedPicturesCostOnlyThePictureAndStillUseTheInterval) {
  RecorderHarness h;
  h.capture.window_list.insert(h.capture.window_list.begin(), window(3, "Viewer", "v", Frame{1000, 800, 200, 100}));
  h.capture.window_list.insert(h.capture.window_list.begin(), window(4, "Blank", "b", Frame{1300, 800, 200, 100}));
  h.capture.pictures[4] = platform::Picture{0, 100, {}};  // no pixels; the viewer has no picture at all
  h.run(PointerScript()
            .click(1100, 850)  // the capture fails
            .up(10)
            .click(150, 150)  // 0.48 s later: no new attempt yet
            .up(30)
            .click(1400, 850)  // an empty picture
            .up(30)
            .click(150, 150));  // at last a picture
  const auto clicks = h.events_of("click");
  ASSERT_EQ(clicks.size(), 4u);
  EXPECT_EQ(clicks[0].shot_index, std::nullopt);
  EXPECT_EQ(clicks[1].shot_index, std::nullopt);
  EXPECT_EQ(clicks[2].shot_index, std::nullopt);
  EXPECT_EQ(clicks[3].shot_index, 0u);
  ASSERT_EQ(h.state.data.shots.size(), 1u);
  EXPECT_EQ(h.state.data.shots[0].name, "단계 1.jpg");
  EXPECT_EQ(h.capture.window_pictures_taken, 3) << "the click within the interval tried no picture";
}

TEST(RecorderLoop, AFailedEnumerationRecordsNothingAndTheLoopGoesOn) {
  RecorderHarness h;
  h.capture.fail_enumeration = "창 목록을 읽지 못했어요.";
  h.state.recording = true;
  StepPointer pointer(h.state.recording, 40, [&](int n) {
    if (n == 20) {
      std::lock_guard lock(h.capture.mutex);
      h.capture.fail_enumeration.reset();
    }
    return (n == 5 || n == 25) ? pressed_at(150, 150) : platform::PointerSample{};
  });
  run_recorder_loop(h.services, pointer);
  const auto clicks = h.events_of("click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].app, "Editor");
}

TEST(RecorderLoop, OwnWindowInFocusKeepsTheLastFocusKey) {
  RecorderHarness h;
  h.capture.window_list = {window(1, "Editor", "a", Frame{0, 0, 400, 300}, 100, true),
                           window(9, "Orvane", "Orvane", Frame{500, 0, 400, 300}, kOwnPid, false),
                           window(2, "Browser", "b", Frame{0, 400, 400, 300}, 101, false)};
  const auto focus_on = [&h](std::size_t i) {
    std::lock_guard lock(h.capture.mutex);
    for (std::size_t k = 0; k < h.capture.window_list.size(); ++k) h.capture.window_list[k].focused = k == i;
  };
  h.state.recording = true;
  // Editor, then our own window, the editor again, then the browser: two events.
  StepPointer pointer(h.state.recording, 200, [&](int n) {
    if (n == 40) focus_on(1);
    if (n == 80) focus_on(0);
    if (n == 120) focus_on(2);
    return platform::PointerSample{};
  });
  run_recorder_loop(h.services, pointer);
  const auto focus = h.events_of("focus");
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_EQ(focus[0].app, "Editor");
  EXPECT_EQ(focus[1].app, "Browser");
  EXPECT_EQ(focus[1].action, "창으로 이동");
  EXPECT_EQ(focus[1].shot_index, 1u);
  EXPECT_EQ(focus[1].url, std::nullopt);
}

TEST(RecorderLoop, APictureTakenForADroppedEventStaysInShots) {
  RecorderHarness h;
  h.state.data.events.resize(600);
  h.run(PointerScript().click(150, 150));
  EXPECT_EQ(h.state.data.events.size(), 600u);
  ASSERT_EQ(h.state.data.shots.size(), 1u);
  EXPECT_EQ(h.state.data.shots[0].name, "단계 1.jpg");
}

TEST(RecorderLoop, AnHourExactlyIsStillRecorded) {
  RecorderHarness h;
  h.state.recording = true;
  StepPointer pointer(h.state.recording, 1'000'000, [&](int) {
    return h.clock.elapsed() == std::chrono::seconds(3600) ? pressed_at(150, 150) : platform::PointerSample{};
  });
  run_recorder_loop(h.services, pointer);
  ASSERT_EQ(h.events_of("click").size(), 1u);
  EXPECT_EQ(h.events_of("click")[0].at, 1'700'000'000'000ULL + 3'600'000ULL);
  ASSERT_EQ(h.events.snapshot().size(), 1u);
  EXPECT_EQ(h.events.snapshot()[0].second, "limit");
}

// ---- commands ----

struct CommandHarness {
  WorkflowState state;
  testing::FakeCapture capture;
  testing::FakeClock clock;
  testing::RecordingEvents events;
  testing::FakeTray tray;
  testing::FakeMainWindow main_window;
  Recorder recorder{RecorderServices{state, capture, clock, events, kOwnPid}, tray, main_window};
};

TEST(RecorderCommands, StopWhileIdleReturnsAnEmptyRecording) {
  CommandHarness h;
  const Outcome out = h.recorder.stop();
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value()["startedAt"], 0);
  EXPECT_GT(out.value()["endedAt"].get<std::uint64_t>(), 0u);
  EXPECT_EQ(out.value()["timeline"], Json::array());
  EXPECT_EQ(out.value()["shots"], Json::array());
  EXPECT_EQ(h.recorder.status().value(), Json::parse(R"({"recording":false,"seconds":0,"events":0,"shots":0})"));
}

TEST(RecorderCommands, StartTwiceStatusTrayAndStop) {
  CommandHarness h;
  ASSERT_TRUE(h.recorder.start().ok());
  EXPECT_TRUE(h.tray.shown);
  const Outcome again = h.recorder.start();
  EXPECT_EQ(again.error(), "이미 기록하고 있어요.");
  EXPECT_TRUE(h.state.recording.load());

  h.tray.handler(TrayChoice::Open);
  h.tray.handler(TrayChoice::Stop);
  EXPECT_EQ(h.main_window.brought_back, 2);
  // With the fake clock the idle loop soon reaches the hour and asks to stop too.
  bool asked_by_tray = false;
  for (const auto& [event, payload] : h.events.snapshot()) {
    EXPECT_EQ(event, "workflow-stop-requested");
    asked_by_tray = asked_by_tray || payload == "tray";
  }
  EXPECT_TRUE(asked_by_tray);

  const Json status = h.recorder.status().value();
  EXPECT_EQ(status["recording"], true);
  const Outcome stopped = h.recorder.stop();
  ASSERT_TRUE(stopped.ok());
  EXPECT_FALSE(h.tray.shown);
  EXPECT_GT(stopped.value()["startedAt"].get<std::uint64_t>(), 0u);
  EXPECT_FALSE(h.state.recording.load());
  EXPECT_EQ(h.recorder.status().value()["seconds"], 0);
  // A new recording may start right after.
  EXPECT_TRUE(h.recorder.start().ok());
  EXPECT_TRUE(h.recorder.stop().ok());
}

// Waits in real time for the recorder thread, which runs on the fake clock.
bool limit_sent(testing::RecordingEvents& events) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    for (const auto& [event, payload] : events.snapshot()) {
      if (payload == "limit") return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

TEST(RecorderCommands, AfterTheHourTheRecordingWaitsForStopAndKeepsItsFirstHour) {
  CommandHarness h;
  h.capture.window_list = {window(1, "Editor", "a", Frame{0, 0, 400, 300}, 100, true)};
  h.capture.pictures[1] = testing::solid_picture(400, 300);
  ASSERT_TRUE(h.recorder.start().ok());
  ASSERT_TRUE(limit_sent(h.events));

  const Json at_limit = h.recorder.status().value();
  EXPECT_EQ(at_limit["recording"], true);
  EXPECT_EQ(at_limit["events"], 1);
  EXPECT_EQ(at_limit["shots"], 1);
  EXPECT_GE(at_limit["seconds"].get<std::uint64_t>(), 3600u);
  h.clock.sleep(std::chrono::seconds(30));
  EXPECT_EQ(h.recorder.status().value()["seconds"].get<std::uint64_t>(), at_limit["seconds"].get<std::uint64_t>() + 30);
  EXPECT_EQ(h.recorder.start().error(), "이미 기록하고 있어요.");
  EXPECT_TRUE(h.tray.shown);

  const auto before_stop = h.clock.elapsed();
  const Json recording = h.recorder.stop().value();
  EXPECT_EQ(h.clock.elapsed() - before_stop, std::chrono::milliseconds(120)) << "the pause before taking the data";
  ASSERT_EQ(recording["timeline"].size(), 1u);
  EXPECT_EQ(recording["timeline"][0]["kind"], "focus");
  EXPECT_EQ(recording["timeline"][0]["shotIndex"], 0);
  ASSERT_EQ(recording["shots"].size(), 1u);
  EXPECT_EQ(recording["shots"][0]["name"], "단계 1.jpg");
  EXPECT_EQ(
      recording["endedAt"].get<std::uint64_t>() - recording["startedAt"].get<std::uint64_t>(),
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(h.clock.elapsed()).count()));
  EXPECT_EQ(h.events.snapshot().size(), 1u) << "the limit is sent once";
}

class BrokenTray final : public RecordingTray {
 public:
  bool throws = true;
  bool show(std::function<void(TrayChoice)>) override {
    if (throws) throw std::runtime_error("no tray host");
    return false;
  }
  void hide() override {}
};

TEST(RecorderCommands, NoTrayStillRecordsAndANewStartDiscardsLeftovers) {
  for (const bool throws : {true, false}) {
    WorkflowState state;
    testing::FakeCapture capture;
    testing::FakeClock clock;
    testing::RecordingEvents events;
    BrokenTray tray;
    tray.throws = throws;
    testing::FakeMainWindow main_window;
    Recorder recorder(RecorderServices{state, capture, clock, events, kOwnPid}, tray, main_window);
    ASSERT_TRUE(recorder.start().ok());
    EXPECT_TRUE(state.recording.load());
    ASSERT_TRUE(recorder.stop().ok());
    {
      // What a late recorder turn may append after a stop took the data.
      std::lock_guard lock(state.lock);
      state.data.events.push_back(TimelineEvent{});
    }
    ASSERT_TRUE(recorder.start().ok());
    EXPECT_EQ(recorder.status().value()["events"], 0);
    EXPECT_TRUE(recorder.stop().ok());
  }
}

}  // namespace
}  // namespace orvane::pc_capture
