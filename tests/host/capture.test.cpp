/*
 * Runs the window filter, the window list, the capture command and the picture scaling on made-up
 * windows and flat or striped pictures. Tests that need a desktop fill a FakeCapture with windows,
 * monitors and pictures, call the command with it, and compare the Outcome's value or its exact
 * error text. Encoded pictures are decoded again, so sizes and colours are checked in the JPEG
 * itself. Several tests alter the same fake step by step, so the order of their statements
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "capture_fakes.hpp"
#include "jpeg_decode.hpp"
#include "pc_capture/capture_commands.hpp"
#include "pc_capture/image_pipeline.hpp"
#include "pc_capture/window_filter.hpp"

namespace orvane::pc_capture {
namespace {

using platform::Frame;
using platform::WindowInfo;
using testing::window;

// Given to list_windows as the process whose windows are left out.
constexpr std::uint32_t kOwnPid = 4242;

TEST(WindowFilter, ListableRules) {
  struct Case {
    const char* what;
    std::function<void(WindowInfo&)> change;
    bool listable;
  };
  // Each case changes one property of a window that is otherwise listable. The size limits are
  // inclusive and apply separately: 119 x 500 fails on width alone, 500 x 79 on height alone. An
  // unreadable frame or app name drops the window, but an unreadable minimised state does not.
  const std::vector<Case> cases = {
      {"ordinary", [](WindowInfo&) {}, true},
      {"exactly 120 x 80",
       [](WindowInfo& w) {
         w.frame = Frame{0, 0, 120, 80};
       },
       true},
      {"119 wide",
       [](WindowInfo& w) {
         w.frame = Frame{0, 0, 119, 500};
       },
       false},
      {"79 high",
       [](WindowInfo& w) {
         w.frame = Frame{0, 0, 500, 79};
       },
       false},
      {"frame unreadable", [](WindowInfo& w) { w.frame.reset(); }, false},
      {"minimised", [](WindowInfo& w) { w.minimized = true; }, false},
      {"minimised state unreadable", [](WindowInfo& w) { w.minimized.reset(); }, true},
      {"app unreadable", [](WindowInfo& w) { w.app.reset(); }, false},
      {"app empty", [](WindowInfo& w) { w.app = ""; }, false},
      {"input experience", [](WindowInfo& w) { w.app = "Windows Input Experience"; }, false},
      {"Korean input experience", [](WindowInfo& w) { w.app = "Windows 입력 환경"; }, false},
      {"program manager", [](WindowInfo& w) { w.app = "Program Manager"; }, false},
      {"notification centre", [](WindowInfo& w) { w.app = "알림 센터"; }, false},
      {"exclusion is case-sensitive", [](WindowInfo& w) { w.app = "dock"; }, true},
      {"exclusion is whole-name", [](WindowInfo& w) { w.app = "Dock "; }, true},
  };
  for (const auto& c : cases) {
    WindowInfo w = window(1, "Editor", "t", Frame{10, 10, 800, 600});
    c.change(w);
    EXPECT_EQ(is_listable(w), c.listable) << c.what;
  }
}

TEST(ListWindows, KeepsOrderDropsOwnAndUnlistableAndFillsFallbacks) {
  testing::FakeCapture capture;
  WindowInfo own = window(1, "Orvane", "Orvane", Frame{0, 0, 1200, 800}, kOwnPid, true);
  WindowInfo tiny = window(2, "Tool", "tip", Frame{0, 0, 100, 40});
  // The id is wider than 32 bits; the list reports its low half, 3.
  WindowInfo bare = window(0x1'0000'0003ULL, "Terminal", "", Frame{5, 5, 640, 480});
  bare.title.reset();
  bare.focused.reset();
  // Without a process id the window cannot be recognised as the app's own, so it stays listed.
  WindowInfo no_pid = window(4, "Editor", "notes.txt", Frame{0, 0, 900, 700});
  no_pid.process_id.reset();
  capture.window_list = {own, tiny, bare, no_pid};

  const Outcome out = list_windows(capture, kOwnPid);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value(), Json::parse(R"([
    {"id":3,"app":"Terminal","title":"","width":640,"height":480,"focused":false},
    {"id":4,"app":"Editor","title":"notes.txt","width":900,"height":700,"focused":false}])"));
  // Pins the key order: sorted by name, "app" would come first.
  EXPECT_EQ(out.value()[0].begin().key(), "id");

  capture.fail_enumeration = "창 목록을 읽지 못했어요.";
  EXPECT_EQ(list_windows(capture, kOwnPid).error(), "창 목록을 읽지 못했어요.");
}

// The first window's id has 7 as its low 32 bits, while its picture is stored under the full id. A
// capture of 7 therefore succeeds only if the window is matched by the short id and its picture
// fetched by the long one. The second window belongs to kOwnPid and has no app name, so
// list_windows would drop it.
struct CaptureFixture : ::testing::Test {
  testing::FakeCapture capture;
  void SetUp() override {
    capture.window_list = {window(0x2'0000'0007ULL, "Editor", "a", Frame{0, 0, 300, 200}),
                           window(8, "Viewer", "b", Frame{0, 0, 300, 200}, kOwnPid)};
    capture.window_list[1].app.reset();
    capture.pictures[0x2'0000'0007ULL] = testing::solid_picture(300, 200, 10, 120, 240);
    capture.pictures[8] = testing::solid_picture(40, 30);
  }
};

TEST_F(CaptureFixture, ByIdTruncatedTo32BitsAnyWindowOfTheEnumeration) {
  const Outcome editor = pc_capture::capture(capture, 7u);
  ASSERT_TRUE(editor.ok()) << editor.error();
  EXPECT_EQ(editor.value()["name"], "Editor.jpg");
  EXPECT_EQ(editor.value()["mime"], "image/jpeg");
  const auto jpeg = testing::decode_jpeg_base64(editor.value()["base64"]);
  EXPECT_EQ(jpeg.width, 300u);
  EXPECT_EQ(jpeg.height, 200u);
  EXPECT_TRUE(jpeg.baseline);
  // The centre of a flat picture; the tolerance of 6 allows for JPEG loss.
  const std::uint8_t* p = jpeg.at(150, 100);
  EXPECT_NEAR(p[0], 10, 6);
  EXPECT_NEAR(p[1], 120, 6);
  EXPECT_NEAR(p[2], 240, 6);

  // Own and unnamed windows can still be captured by id.
  const Outcome own = pc_capture::capture(capture, 8u);
  ASSERT_TRUE(own.ok());
  // With no app name to use, the file name falls back to a fixed one.
  EXPECT_EQ(own.value()["name"], "화면.jpg");
}

TEST_F(CaptureFixture, Failures) {
  EXPECT_EQ(pc_capture::capture(capture, 9u).error(), "창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.");
  // The window is still listed but has no picture, which is a different error from an unknown id.
  capture.pictures.erase(8);
  EXPECT_EQ(pc_capture::capture(capture, 8u).error(), "창 그림을 가져오지 못했어요.");
  // A picture that arrives with no width is reported as an empty screen, not as a missing picture.
  capture.pictures[8] = testing::solid_picture(0, 30);
  EXPECT_EQ(pc_capture::capture(capture, 8u).error(), "빈 화면이 찍혔어요. 화면 기록 권한을 확인해 주세요.");
  capture.fail_enumeration = "연결 끊김";
  EXPECT_EQ(pc_capture::capture(capture, 7u).error(), "연결 끊김");
  // fail_enumeration is still set, yet the full-screen path must report the missing monitor, not
  // the window list's error.
  EXPECT_EQ(pc_capture::capture(capture, std::nullopt).error(), "화면을 찾지 못했어요.");
}

TEST_F(CaptureFixture, ScreenIsThePrimaryMonitorElseTheFirst) {
  // The widths differ, so 32 or 64 in the result tells which monitor was captured.
  capture.monitor_list = {{"left", Frame{0, 0, 64, 48}, false}, {"right", Frame{64, 0, 32, 24}, true}};
  capture.monitor_pictures["left"] = testing::solid_picture(64, 48);
  capture.monitor_pictures["right"] = testing::solid_picture(32, 24);
  Outcome out = pc_capture::capture(capture, std::nullopt);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(out.value()["name"], "전체 화면.jpg");
  EXPECT_EQ(out.value()["width"], 32);

  capture.monitor_list[1].primary = false;
  EXPECT_EQ(pc_capture::capture(capture, std::nullopt).value()["width"], 64);

  capture.monitor_pictures["left"] = testing::solid_picture(64, 0);
  EXPECT_EQ(pc_capture::capture(capture, std::nullopt).error(), "빈 화면이 찍혔어요. 화면 기록 권한을 확인해 주세요.");
}

TEST(ImagePipeline, FitsToTheMaximumWidthOnly) {
  struct Case {
    std::uint32_t w, h, max, want_w, want_h;
  };
  // The height follows the width's ratio: 2160 * 2400 / 3840 = 1350. It is rounded, 2000 * 1600 /
  // 3000 = 1066.67 giving 1067, and never falls below 1, as 5000 x 1 shows. A picture 1600 wide
  // keeps its 2400 rows because height has no limit.
  for (const Case c :
       {Case{3840, 2160, 2400, 2400, 1350}, Case{1600, 2400, 2400, 1600, 2400}, Case{2400, 100, 2400, 2400, 100},
        Case{5000, 1, 1600, 1600, 1}, Case{3000, 2000, 1600, 1600, 1067}}) {
    std::uint32_t w = 0, h = 0;
    fitted_size(c.w, c.h, c.max, w, h);
    EXPECT_EQ(w, c.want_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.want_h) << c.w << "x" << c.h;
  }
  const CapturedImage big = encode_picture("전체 화면.jpg", testing::solid_picture(3840, 2160), 2400, 88);
  EXPECT_EQ(big.width, 2400u);
  EXPECT_EQ(big.height, 1350u);
  const auto jpeg = testing::decode_jpeg_base64(big.base64);
  EXPECT_EQ(jpeg.width, 2400u);
  EXPECT_EQ(jpeg.height, 1350u);
}

TEST(ImagePipeline, ZeroSizesAreRefusedNotRead) {
  for (const auto& [w, h, max] : std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>>{
           {3000, 0, 2400}, {0, 3000, 2400}, {0, 0, 2400}, {10, 10, 0}}) {
    // With a zero side the buffer is empty, so reading any pixel would run past it. The 10 x 10
    // case has all its 400 bytes and fails only on the zero maximum.
    const platform::Picture empty{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 7)};
    EXPECT_THROW(fit_to_width(empty, max), std::runtime_error) << w << "x" << h << " max " << max;
    EXPECT_THROW(encode_picture("a.jpg", empty, max, 88), std::runtime_error) << w << "x" << h << " max " << max;
  }
}

TEST(ImagePipeline, TriangleFilterAveragesAndKeepsFlatColour) {
  // Alternating black and white columns halve to grey; alpha plays no part.
  platform::Picture stripes{8, 2, {}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint8_t v = x % 2 ? 255 : 0;
      stripes.rgba.insert(stripes.rgba.end(), {v, v, v, static_cast<std::uint8_t>(x * 30)});
    }
  }
  const RgbImage half = fit_to_width(stripes, 4);
  ASSERT_EQ(half.width, 4u);
  ASSERT_EQ(half.height, 1u);
  // Only the inner columns are checked. For column 1 a triangle filter weighs source columns 1 to
  // 4 as 1, 3, 3, 1, giving 255 * 4 / 8 = 127.5. At the edges part of the filter falls outside the
  // picture, so the balance is lost.
  for (std::uint32_t x = 1; x < 3; ++x) EXPECT_NEAR(half.rgb[x * 3], 128, 2) << x;

  // 1000 to 333 is not a whole ratio, so the weights differ between columns; a flat colour stays
  // exact only if they are normalised for each one.
  const RgbImage flat = fit_to_width(testing::solid_picture(1000, 10, 30, 60, 90), 333);
  for (std::size_t i = 0; i < flat.rgb.size(); i += 3) {
    ASSERT_EQ(flat.rgb[i], 30);
    ASSERT_EQ(flat.rgb[i + 1], 60);
    ASSERT_EQ(flat.rgb[i + 2], 90);
  }
}

TEST(Permissions, ReportTheRealPlatform) {
  // Holds only where the build reports its platform as "linux".
  EXPECT_EQ(permissions().value(), Json::parse(R"({"screen":true,"platform":"linux"})"));
  EXPECT_EQ(request_screen_permission().value(), true);
}

}  // namespace
}  // namespace orvane::pc_capture
