// The Win32 facilities for real, on the test's own windows: listing and its
// order, names from version information, pictures of covered windows, clicks
// sent with SendInput, focus changes and the tray icon with its menu.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h.
#include <dwmapi.h>
#include <shellapi.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "capture_fakes.hpp"
#include "main/dispatcher.hpp"
#include "pc_capture/capture_commands.hpp"
#include "pc_capture/recorder.hpp"
#include "platform/capture.hpp"
#include "platform/notifier.hpp"
#include "platform/process_id.hpp"
#include "platform/win32/text.win32.hpp"
#include "shell/tray.hpp"

namespace orvane {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kClass[] = L"OrvaneTestWindow";
// The name is shared by two processes: WindowServer creates the event before it starts the child,
// and serve_windows opens it there by this same name.
constexpr wchar_t kQuitEvent[] = L"OrvaneDesktopTestQuit";

// One test window as plain data; make_solid turns it into a real one. The rectangle is in screen
// coordinates with right and bottom exclusive, so {300, 250, 700, 550} is a window of 400 by 300.
struct Solid {
  const wchar_t* title;
  COLORREF colour;
  RECT at;  // left, top, right, bottom
  DWORD ex_style = 0;
};

// Red below, green over its lower right, a blue one too small to list, and
// an untitled tool window that is never enumerated.
const Solid kServed[] = {
    {L"Orvane 빨강", RGB(220, 30, 30), {100, 100, 500, 400}},
    {L"Orvane 초록", RGB(30, 200, 60), {300, 250, 700, 550}},
    {L"Orvane 작은 창", RGB(30, 30, 220), {900, 100, 1000, 150}},
    {L"", RGB(200, 200, 0), {900, 300, 1100, 500}, WS_EX_TOOLWINDOW},
};

// Fills the client area with the colour kept in the window's user data. Both messages carry the
// device context in wParam, so one branch serves ordinary painting and a request to draw into
// somebody else's bitmap.
LRESULT CALLBACK solid_procedure(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_ERASEBKGND || message == WM_PRINTCLIENT) {
    RECT r;
    GetClientRect(w, &r);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(w, GWLP_USERDATA)));
    FillRect(reinterpret_cast<HDC>(wp), &r, brush);
    DeleteObject(brush);
    // Nonzero tells Windows that the background is done, so it does not erase again.
    return 1;
  }
  // WM_PAINT ends up here too: the default handling begins and ends the paint, which sends
  // WM_ERASEBKGND and so reaches the fill above.
  return DefWindowProcW(w, message, wp, lp);
}

HWND make_solid(const Solid& s) {
  // A function-local static registers the class once per process; a second registration of the
  // same name would fail.
  static const ATOM registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = solid_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassExW(&wc);
  }();
  (void)registered;
  // WS_POPUP gives no caption or border, so the client area is the whole rectangle and the tests
  // can compute pixels and clicks straight from it. WS_VISIBLE is left out on purpose: the window
  // must not paint yet.
  HWND w = CreateWindowExW(s.ex_style, kClass, s.title, WS_POPUP, s.at.left, s.at.top, s.at.right - s.at.left,
                           s.at.bottom - s.at.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  // The colour has to be stored before ShowWindow and UpdateWindow, because user data starts as
  // zero and an earlier paint would come out black.
  SetWindowLongPtrW(w, GWLP_USERDATA, static_cast<LONG_PTR>(s.colour));
  ShowWindow(w, SW_SHOWNORMAL);
  UpdateWindow(w);
  return w;
}

// Keeps this thread's windows alive while a test waits: painting, timers and posted messages are
// handled here or not at all. The do-while guarantees one pass over the queue even for a zero
// duration.
void pump_for(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::this_thread::sleep_for(10ms);
  } while (std::chrono::steady_clock::now() < end);
}

// Polls a condition and pumps messages for about 20 ms between tries, so a condition that depends
// on a window of this thread can come true. The last call after the deadline catches a change made
// during the final pump.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    pump_for(20ms);
  }
  return done();
}

// Another process's windows: this executable started with --serve-windows.
class WindowServer {
 public:
  WindowServer() {
    // Manual reset and initially unsignalled: once set it stays set, so the child sees it whenever
    // it next waits. It must exist before CreateProcessW, since the child opens it rather than
    // creating it.
    quit_ = CreateEventW(nullptr, TRUE, FALSE, kQuitEvent);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --serve-windows";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write into the command line buffer, which is why it gets line.data() of a
    // local string and not a literal.
    started_ = CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_);
    if (started_) {
      // Green is made after red, so finding green means that red exists as well. A timeout is not
      // reported here; ready() looks again and the tests assert on that.
      wait_until([] { return FindWindowW(kClass, L"Orvane 초록") != nullptr; });
    }
  }
  ~WindowServer() {
    SetEvent(quit_);
    if (started_) {
      // The child gets five seconds to leave its loop before it is ended by force, so its windows
      // do not stay on the desktop and disturb the next test.
      if (WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(info_.hProcess, 1);
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
    CloseHandle(quit_);
  }
  bool ready() const { return started_ && FindWindowW(kClass, L"Orvane 초록") != nullptr; }
  DWORD pid() const { return info_.dwProcessId; }

 private:
  HANDLE quit_ = nullptr;
  BOOL started_ = FALSE;
  PROCESS_INFORMATION info_{};
};

// The child's side of WindowServer. It makes the windows in table order, which puts later ones
// above earlier ones, and serves their messages until the quit event is set.
int serve_windows() {
  HANDLE quit = OpenEventW(SYNCHRONIZE, FALSE, kQuitEvent);
  for (const auto& s : kServed) make_solid(s);
  // With one handle, WAIT_OBJECT_0 is the quit event and WAIT_OBJECT_0 + 1 means messages are
  // waiting. Thirty seconds without a message also end the loop, so a child whose parent died does
  // not linger. The queue must be emptied on each round, because the wait reacts to newly arrived
  // messages.
  while (quit != nullptr && MsgWaitForMultipleObjects(1, &quit, FALSE, 30'000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return 0;
}

// The capture facility names windows by a 64-bit number; this gives the same number for a handle
// the test already holds.
std::uint64_t id_of(HWND w) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(w)); }

// Sends a real left click. The button events carry no position of their own and land where
// SetCursorPos has just put the cursor. The calling thread sleeps for the held time and pumps
// nothing meanwhile.
void click_at(int x, int y, std::chrono::milliseconds held = 5ms) {
  SetCursorPos(x, y);
  INPUT input[1] = {};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, input, sizeof(INPUT));
  std::this_thread::sleep_for(held);
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, input, sizeof(INPUT));
}

bool dwm_frame_bounds_work(HWND w) {
  RECT r{};
  return SUCCEEDED(DwmGetWindowAttribute(w, DWMWA_EXTENDED_FRAME_BOUNDS, &r, sizeof r));
}

TEST(Win32Desktop, ListsOtherProcessesWindowsTopmostFirstWithTheirNames) {
  WindowServer server;
  ASSERT_TRUE(server.ready());
  HWND red = FindWindowW(kClass, L"Orvane 빨강");
  HWND green = FindWindowW(kClass, L"Orvane 초록");
  if (!dwm_frame_bounds_work(green)) {
    std::cout << "[ NOTE     ] DwmGetWindowAttribute cannot give frame bounds here: frames come from GetWindowRect\n";
  }
  const auto capture = platform::make_system_capture_facility();
  const auto all = capture->windows();
  // Position in the listing, where a smaller number is nearer the top, or -1 when the window is
  // absent. The signed result is why the two checks below come before it is used as an index.
  auto index_of = [&](HWND w) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].handle == id_of(w)) return static_cast<int>(i);
    }
    return -1;
  };
  ASSERT_GE(index_of(red), 0);
  ASSERT_GE(index_of(green), 0);
  EXPECT_LT(index_of(green), index_of(red)) << "shown later, so above";
  EXPECT_EQ(index_of(FindWindowW(kClass, L"")), -1) << "an untitled tool window is not enumerated";
  const auto& info = all[static_cast<std::size_t>(index_of(green))];
  EXPECT_EQ(info.process_id, server.pid());
  EXPECT_EQ(info.title, "Orvane 초록");
  ASSERT_TRUE(info.frame);
  // Taken from the green entry of kServed: 700 - 300 = 400 wide and 550 - 250 = 300 high.
  EXPECT_EQ(info.frame->x, 300);
  EXPECT_EQ(info.frame->y, 250);
  EXPECT_EQ(info.frame->width, 400u);
  EXPECT_EQ(info.frame->height, 300u);
  EXPECT_EQ(info.minimized, false);

  // The listing as the page gets it: names from our version information,
  // the small window left out.
  const auto listed = pc_capture::list_windows(*capture, platform::current_process_id());
  std::vector<std::string> titles;
  for (const auto& w : listed.value()) {
    // The desktop may hold windows of other programs, so the comparison is limited to our titles.
    // The blue window's title has this prefix too; its 100 by 50 size is what must keep it out of
    // the result.
    if (w["title"].get<std::string>().starts_with("Orvane ")) {
      titles.push_back(w["title"]);
      EXPECT_EQ(w["app"], "Orvane Window Test") << w.dump();
    }
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Orvane 초록", "Orvane 빨강"}));
}

TEST(Win32Desktop, CapturesACoveredWindowAndTheScreen) {
  // Own windows: the picture is asked of the window on the thread that owns it.
  HWND red = make_solid({L"Orvane 가려진 창", RGB(220, 30, 30), {100, 600, 400, 800}});
  HWND cover = make_solid({L"Orvane 덮개", RGB(30, 200, 60), {250, 650, 500, 900}});
  // Both windows belong to this thread, so they need this pump to be painted before the pictures
  // are taken.
  pump_for(300ms);
  const auto capture = platform::make_system_capture_facility();
  const platform::Picture picture = capture->window_picture(id_of(red));
  ASSERT_EQ(picture.width, 300u);
  ASSERT_EQ(picture.height, 200u);
  auto pixel = [&](const platform::Picture& p, std::uint32_t x, std::uint32_t y) {
    // Four bytes per pixel, rows from the top without padding: (10, 10) in a picture 300 wide is
    // at (10 * 300 + 10) * 4 = 12040. Widening y first keeps the product out of 32-bit arithmetic.
    const std::size_t i = (std::size_t{y} * p.width + x) * 4;
    return std::array<int, 4>{p.rgba[i], p.rgba[i + 1], p.rgba[i + 2], p.rgba[i + 3]};
  };
  EXPECT_EQ(pixel(picture, 10, 10), (std::array<int, 4>{220, 30, 30, 255}));
  // Picture point (250, 150) is screen point (350, 750), which lies inside the green cover. Red
  // here proves that the window itself was drawn and not the screen copied.
  EXPECT_EQ(pixel(picture, 250, 150), (std::array<int, 4>{220, 30, 30, 255}))
      << "the covered corner is the window's own";

  const auto monitors = capture->monitors();
  ASSERT_FALSE(monitors.empty());
  const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; });
  ASSERT_NE(primary, monitors.end());
  const platform::Picture screen = capture->monitor_picture(*primary);
  EXPECT_EQ(screen.width, primary->area.width);
  // Screen point (300, 800) is in the cover and just below the red window, whose bottom edge 800
  // is exclusive. Subtracting the monitor's origin turns screen coordinates into picture
  // coordinates.
  EXPECT_EQ(pixel(screen, 300 - primary->area.x, 800 - primary->area.y), (std::array<int, 4>{30, 200, 60, 255}));

  EXPECT_THROW(capture->window_picture(0x7ffffff0), platform::CaptureError);
  DestroyWindow(cover);
  DestroyWindow(red);
}

TEST(Win32Desktop, PointerSeesAQuickClickBetweenSamples) {
  const auto capture = platform::make_system_capture_facility();
  const auto pointer = capture->open_pointer();
  // The first sample sets the starting point, so the click below falls between two samples.
  ASSERT_TRUE(pointer->sample());
  click_at(1200, 700, 1ms);
  // A plain sleep, not pump_for: the press has to be noticed without help from this thread's
  // message queue.
  std::this_thread::sleep_for(100ms);
  const auto after = pointer->sample();
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->reports_presses);
  ASSERT_EQ(after->presses.size(), 1u);
  EXPECT_EQ(std::pair(after->presses[0].x, after->presses[0].y), std::pair(1200, 700));
  // The button is up again by now, so a reader of the current state alone would have missed the
  // click; the press list is what keeps it.
  EXPECT_FALSE(after->left_pressed);
  EXPECT_EQ(after->x, 1200);
  EXPECT_EQ(after->y, 700);
  const auto again = pointer->sample();
  EXPECT_TRUE(again->presses.empty()) << "each press is reported once";
}

TEST(Win32Desktop, RecorderTakesClicksAndFocusChangesOfOtherApplications) {
  WindowServer server;
  ASSERT_TRUE(server.ready());
  HWND red = FindWindowW(kClass, L"Orvane 빨강");
  HWND green = FindWindowW(kClass, L"Orvane 초록");
  const auto capture = platform::make_system_capture_facility();
  platform::SystemClock clock;
  testing::RecordingEvents events;
  testing::FakeTray tray;
  testing::FakeMainWindow main_window;
  pc_capture::WorkflowState state;
  pc_capture::Recorder recorder(
      pc_capture::RecorderServices{state, *capture, clock, events, platform::current_process_id()}, tray, main_window);
  // Red is brought to the front before recording starts, so that the later switch to green is a
  // change the recorder can notice.
  SetForegroundWindow(red);
  ASSERT_TRUE(recorder.start().ok());
  // The waits leave the recorder time to take in one step before the next one happens, and they
  // keep this thread's messages moving.
  pump_for(900ms);
  click_at(150, 130);  // the red window's uncovered part
  pump_for(300ms);
  SetForegroundWindow(green);
  pump_for(1000ms);
  const Outcome stopped = recorder.stop();
  ASSERT_TRUE(stopped.ok());
  const Json& timeline = stopped.value()["timeline"];
  int clicks = 0;
  bool focus_green = false;
  for (const auto& e : timeline) {
    EXPECT_EQ(e["app"], "Orvane Window Test") << e.dump();
    if (e["kind"] == "click") {
      ++clicks;
      EXPECT_EQ(e["window"], "Orvane 빨강");
      // Clicks are reported relative to the window: 150 - 100 = 50 and 130 - 100 = 30.
      EXPECT_EQ(e["x"], 50);
      EXPECT_EQ(e["y"], 30);
    }
    // A flag and not a count, because the number of focus entries is not part of what is promised
    // here.
    if (e["kind"] == "focus" && e["window"] == "Orvane 초록") focus_green = true;
  }
  EXPECT_EQ(clicks, 1) << timeline.dump();
  EXPECT_TRUE(focus_green) << timeline.dump();
  EXPECT_FALSE(stopped.value()["shots"].empty());
}

TEST(Win32Desktop, TrayIconWhileRecordingAndItsStopEntry) {
  const auto capture = platform::make_system_capture_facility();
  platform::SystemClock clock;
  testing::RecordingEvents events;
  testing::FakeMainWindow main_window;
  const auto tray = shell::make_recording_tray();
  pc_capture::WorkflowState state;
  pc_capture::Recorder recorder(
      pc_capture::RecorderServices{state, *capture, clock, events, platform::current_process_id()}, *tray, main_window);
  ASSERT_TRUE(recorder.start().ok());
  HWND owner = FindWindowW(L"OrvaneRecordingTray", nullptr);
  // Without a tray window there is nothing to click. The recorder is already running, so it is
  // stopped before the test is skipped.
  if (owner == nullptr) {
    recorder.stop();
    GTEST_SKIP() << "this desktop has no notification area";
  }
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = 1;
  data.uFlags = NIF_TIP;
  wcscpy_s(data.szTip, L"Orvane — PC 작업 기록 중");
  // NIM_MODIFY succeeds only for an icon that was added with this window and id, which makes it a
  // usable test for existence.
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "the icon exists";

  // As the notification area reports a right click: the menu opens; its
  // first entry is chosen with a real click.
  std::thread user([] {
    HWND menu = nullptr;
    for (int i = 0; i < 200 && menu == nullptr; ++i) {
      std::this_thread::sleep_for(20ms);
      // #32768 is the window class Windows itself uses for menus.
      menu = FindWindowW(L"#32768", nullptr);
    }
    if (menu == nullptr) return;
    RECT item{};
    HMENU handle = reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0));
    if (!GetMenuItemRect(nullptr, handle, 0, &item)) return;
    click_at((item.left + item.right) / 2, (item.top + item.bottom) / 2, 30ms);
  });
  SetCursorPos(1400, 900);
  // The low word of lParam is the event and the high word the icon's id. The message is posted, so
  // the menu opens inside wait_until's pump and this call returns at once.
  PostMessageW(owner, WM_APP + 1, 0, MAKELPARAM(WM_CONTEXTMENU, 1));
  const auto asked = [&] {
    for (const auto& [event, payload] : events.snapshot()) {
      if (event == "workflow-stop-requested" && payload == "tray") return true;
    }
    return false;
  };
  // An EXPECT, not an ASSERT: the test must go on to join the thread, because destroying a
  // joinable std::thread ends the process.
  EXPECT_TRUE(wait_until(asked, 5s)) << "no workflow-stop-requested from the tray";
  user.join();
  EXPECT_EQ(main_window.brought_back, 1);
  // The menu entry only asks for a stop. The recording goes on until somebody calls stop(), which
  // the test does next.
  EXPECT_TRUE(state.recording) << "the host does not stop by itself";
  ASSERT_TRUE(recorder.stop().ok());
  EXPECT_EQ(FindWindowW(L"OrvaneRecordingTray", nullptr), nullptr) << "the icon goes with the recording";
}

TEST(Win32Desktop, NotificationBalloonReportsTheClickedRoom) {
  const auto notifier = platform::make_system_notifier();
  std::vector<std::string> clicked;
  notifier->on_click([&clicked](const platform::NoticeClick& click) { clicked.push_back(click.tag); });
  notifier->show({"c-dal", "달 · 주간 업무", "승인이 필요해요 · 메일 <b>보내기</b>"});
  HWND owner = FindWindowW(L"OrvaneNotifications", nullptr);
  if (owner == nullptr) GTEST_SKIP() << "this desktop has no notification area";
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = 1;
  data.uFlags = NIF_TIP;
  wcscpy_s(data.szTip, L"Orvane");
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &data)) << "the icon exists";

  // A newer one takes the balloon's place: the click belongs to it.
  notifier->show({"c-team", "프로젝트 팀", std::string(600, 'x')});
  // No taskbar button in this test: the badge is kept for the tooltip and nothing fails.
  notifier->set_badge(120);
  // The click message names the icon and the event but no room, so the notifier itself has to know
  // which notice was shown last.
  PostMessageW(owner, WM_APP + 2, 0, MAKELPARAM(NIN_BALLOONUSERCLICK, 1));
  EXPECT_TRUE(wait_until([&clicked] { return !clicked.empty(); }, 5s)) << "no click reported";
  EXPECT_EQ(clicked, std::vector<std::string>{"c-team"});
}

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  // Decided before GoogleTest starts, so the child started by WindowServer shows its windows and
  // never runs tests or starts further children.
  if (argc > 1 && std::string_view(argv[1]) == "--serve-windows") return orvane::serve_windows();
  orvane::platform::prepare_capture_threads();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
