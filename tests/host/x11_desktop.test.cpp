// Against a real X server with a window manager (skipped without DISPLAY).
// gtest first: Xlib's macros (None) clash with its names.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "jpeg_decode.hpp"
#include "pc_capture/capture_commands.hpp"
#include "platform/capture.hpp"
#include "platform/freedesktop/app_names.freedesktop.hpp"
#include "platform/process_id.hpp"
#include "platform/x11/connection.x11.hpp"

// POSIX leaves this declaration to the program. It is passed to the spawned programs so that they
// inherit DISPLAY and PATH.
extern char** environ;

namespace orvane {
namespace {

using namespace std::chrono_literals;

// An empty DISPLAY counts as unset.
bool has_display() {
  const char* d = std::getenv("DISPLAY");
  return d != nullptr && *d != '\0';
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper function it
// would not end the test.
#define REQUIRE_DISPLAY() \
  if (!has_display()) GTEST_SKIP() << "DISPLAY is not set: these tests need an X server with a window manager"

// A program started for the test and ended with it.
class Child {
 public:
  // The argument vector points into argv's own strings and ends with a null pointer, as the spawn
  // call requires. argv is taken by value so that the strings are writable and live until the
  // spawn returns.
  explicit Child(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // The spawn call returns an error number instead of setting errno, and pid_ is not reliable
    // after a failure, so it is reset for started and the destructor.
    if (posix_spawnp(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) pid_ = -1;
  }
  // Waiting after the signal reaps the child, so no zombie remains and its windows do not leak
  // into the next test. The wait lasts until the program has ended.
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

// Gives the exit code, or -1 if the program could not be started or was ended by a signal.
int run_and_wait(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Compares the whole title and returns the first match, or nothing.
std::optional<platform::WindowInfo> find_titled(platform::CaptureFacility& f, const std::string& title) {
  for (const auto& w : f.windows()) {
    if (w.title == title) return w;
  }
  return std::nullopt;
}

// Polls for up to 100 times 50 ms, about 5 s. A window counts only once its frame is known and has
// a width, so callers may use frame without checking it; a timeout throws and fails the test.
platform::WindowInfo wait_for(platform::CaptureFacility& f, const std::string& title) {
  for (int i = 0; i < 100; ++i) {
    if (auto w = find_titled(f, title); w && w->frame && w->frame->width > 0) return *w;
    std::this_thread::sleep_for(50ms);
  }
  throw std::runtime_error("window did not appear: " + title);
}

// A window of this very process, as the app's own window would be.
class OwnWindow {
 public:
  explicit OwnWindow(const std::string& title) {
    display_ = XOpenDisplay(nullptr);
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 40, 40, 320, 240, 0, 0,
                                  WhitePixel(display_, screen));
    // Xlib reads format 32 property data as an array of long, even where long has 64 bits, so the
    // pid must be widened before its address is passed.
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // The length is in bytes, not characters, which matters for titles outside ASCII.
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XClassHint hint{const_cast<char*>("orvane"), const_cast<char*>("Orvane")};
    XSetClassHint(display_, window_, &hint);
    XMapWindow(display_, window_);
    // Xlib buffers requests and no event loop runs here, so without the flush the window might
    // never reach the server.
    XFlush(display_);
  }
  ~OwnWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

 private:
  Display* display_;
  Window window_;
};

// The process id keeps titles and folder names apart from those of another run on the same
// machine.
std::string unique(const std::string& what) { return what + " " + std::to_string(getpid()); }

TEST(X11Desktop, ListsCapturesCoveredWindowsAndLeavesOutOurOwn) {
  REQUIRE_DISPLAY();
  auto facility = platform::make_system_capture_facility();
  const std::string blue = unique("파란 창"), red = unique("red window"), own = unique("own window");
  // Blue spans x 60 to 420 and y 80 to 320, red x 120 to 480 and y 120 to 360. They overlap in 300
  // by 200 pixels, about 69% of blue, and blue's centre at (240, 200) lies under red. The pixel
  // check below depends on that.
  Child a({"xmessage", "-geometry", "360x240+60+80", "-title", blue, "-bg", "#2040e0", " "});
  Child b({"xmessage", "-geometry", "360x240+120+120", "-title", red, "-bg", "#e02020", " "});
  ASSERT_TRUE(a.started() && b.started()) << "xmessage (x11-utils) is needed";
  OwnWindow mine(own);
  const auto blue_window = wait_for(*facility, blue);
  const auto red_window = wait_for(*facility, red);
  // Seeing our window in the raw list first proves that its absence from the later list is due to
  // filtering and not to a window that had not appeared yet.
  wait_for(*facility, own);
  // Red on top of blue, covering most of it.
  run_and_wait({"xdotool", "windowactivate", "--sync", std::to_string(red_window.handle)});
  // Leaves the window manager time to restack and the windows time to repaint.
  std::this_thread::sleep_for(200ms);

  const auto listed = facility->windows();
  EXPECT_EQ(blue_window.app, "xmessage");
  // At least and not exactly, because the frame may include the window manager's decorations.
  EXPECT_GE(blue_window.frame->width, 360u);
  EXPECT_GE(blue_window.frame->height, 240u);
  EXPECT_EQ(blue_window.minimized, false);

  const Outcome list = pc_capture::list_windows(*facility, platform::current_process_id());
  ASSERT_TRUE(list.ok()) << list.error();
  std::vector<std::string> titles;
  bool red_focused = false;
  for (const auto& w : list.value()) {
    titles.push_back(w["title"]);
    if (w["title"] == red) red_focused = w["focused"];
  }
  EXPECT_NE(std::find(titles.begin(), titles.end(), blue), titles.end());
  EXPECT_NE(std::find(titles.begin(), titles.end(), red), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), own), titles.end()) << "our own window is never listed";
  EXPECT_TRUE(red_focused);
  // Topmost first: red before blue.
  EXPECT_LT(std::find(titles.begin(), titles.end(), red), std::find(titles.begin(), titles.end(), blue));

  // The covered blue window comes out whole, and blue, under the red one.
  const Outcome shot = pc_capture::capture(*facility, static_cast<std::uint32_t>(blue_window.handle));
  ASSERT_TRUE(shot.ok()) << shot.error();
  EXPECT_EQ(shot.value()["name"], "xmessage.jpg");
  const auto jpeg = testing::decode_jpeg_base64(shot.value()["base64"]);
  // A window of this size is not scaled down, so the picture has the frame's exact size.
  EXPECT_EQ(jpeg.width, blue_window.frame->width);
  EXPECT_EQ(jpeg.height, blue_window.frame->height);
  const std::uint8_t* centre = jpeg.at(jpeg.width / 2, jpeg.height / 2);
  // Blue's background is (32, 64, 224) and red's is (224, 32, 32). The limits leave room for JPEG
  // loss, and a red pixel from the covering window would fail both.
  EXPECT_LT(centre[0], 90);
  EXPECT_GT(centre[2], 180);

  // The screen: the primary monitor.
  const Outcome screen = pc_capture::capture(*facility, std::nullopt);
  ASSERT_TRUE(screen.ok()) << screen.error();
  EXPECT_EQ(screen.value()["name"], "전체 화면.jpg");
  const auto monitors = facility->monitors();
  ASSERT_FALSE(monitors.empty());
  const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; });
  // If no monitor is marked as primary, the first one is expected.
  const auto& chosen = primary != monitors.end() ? *primary : monitors.front();
  // Wide screens are scaled to 2400 pixels: a 3840 pixel monitor gives 2400, a 1920 pixel one
  // stays at 1920.
  EXPECT_EQ(screen.value()["width"], std::min(chosen.area.width, 2400u));
  const auto screen_jpeg = testing::decode_jpeg_base64(screen.value()["base64"]);
  EXPECT_EQ(screen_jpeg.height, screen.value()["height"].get<std::uint32_t>());

  // A minimised window is not listed and its picture fails with a message.
  ASSERT_EQ(run_and_wait({"xdotool", "windowminimize", "--sync", std::to_string(red_window.handle)}), 0);
  std::optional<platform::WindowInfo> hidden;
  // Up to 2 s for the state to arrive. The facility itself still reports minimised windows; it is
  // list_windows that leaves them out.
  for (int i = 0; i < 40 && !(hidden && hidden->minimized == true); ++i) {
    std::this_thread::sleep_for(50ms);
    hidden = find_titled(*facility, red);
  }
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->minimized, true);
  EXPECT_THROW(facility->window_picture(red_window.handle), platform::CaptureError);
  const Outcome after = pc_capture::list_windows(*facility, platform::current_process_id());
  for (const auto& w : after.value()) EXPECT_NE(w["title"], red);
}

TEST(X11Desktop, ClosedWindowAndBadIdsFailWithoutEndingTheProcess) {
  REQUIRE_DISPLAY();
  auto facility = platform::make_system_capture_facility();
  // Xlib's default error handler ends the process on an error such as a bad window id, so getting
  // an exception here shows that the error was caught.
  EXPECT_THROW(facility->window_picture(0x7fffffff), platform::CaptureError);
  // The facility throws, while capture turns the same failure into an Outcome with a message for
  // the user.
  EXPECT_EQ(pc_capture::capture(*facility, 0x7ffffffe).error(), "창을 찾지 못했어요. 창 목록을 새로 고쳐 주세요.");
}

TEST(X11Desktop, OurConnectionsStillSeeTheirErrorsOnceTheToolkitHasStarted) {
  REQUIRE_DISPLAY();
  platform::prepare_capture_threads();
  // The toolkit puts its own X error handler in place while it starts.
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  platform::x11::Connection c;
  // Xlib sends this without waiting for a reply, so the error for the unknown id arrives only
  // later; sync_error has to collect it.
  XFreePixmap(c.display(), 0x7ffffff0);
  EXPECT_EQ(c.sync_error(), BadPixmap);
  // Reading the error clears it, so it is not blamed on the next request.
  EXPECT_EQ(c.sync_error(), 0);
}

TEST(X11Desktop, PointerSeesPositionAndShortClicks) {
  REQUIRE_DISPLAY();
  auto facility = platform::make_system_capture_facility();
  auto pointer = facility->open_pointer();
  ASSERT_EQ(run_and_wait({"xdotool", "mousemove", "--sync", "123", "45"}), 0);
  auto s = pointer->sample();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->x, 123);
  EXPECT_EQ(s->y, 45);
  EXPECT_TRUE(s->presses.empty());
  // A press and release well inside one sampling interval is seen once.
  ASSERT_EQ(run_and_wait({"xdotool", "click", "1"}), 0);
  std::vector<platform::PointerPress> presses;
  // Samples for up to 1 s, as the click may reach the pointer's connection a little after xdotool
  // has ended.
  for (int i = 0; i < 40 && presses.empty(); ++i) {
    std::this_thread::sleep_for(25ms);
    s = pointer->sample();
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->reports_presses);
    presses = s->presses;
  }
  std::this_thread::sleep_for(200ms);
  // One more sample after a pause: the press must not be reported again, and the button must read
  // as released.
  s = pointer->sample();
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(std::pair(presses[0].x, presses[0].y), std::pair(123, 45));
  EXPECT_TRUE(s->presses.empty());
  EXPECT_FALSE(s->left_pressed);
}

// ---- application names from desktop entries ----

TEST(AppNames, DesktopEntriesByClassThenProgram) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / unique("orvane-apps");
  fs::create_directories(dir / "apps" / "kde");
  // The temporary stream closes at the end of the statement, so each file is complete before the
  // index loads it.
  const auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  // A Korean name is present as well, but the lookups below expect the plain Name.
  write(dir / "apps" / "org.example.Editor.desktop",
        "[Desktop Entry]\nType=Application\nName=Example Editor\nName[ko]=예제 편집기\nExec=/opt/ex/bin/exedit %F\n");
  // The Exec line starts with env and an assignment, which must be skipped to reach myterm.
  write(dir / "apps" / "term.desktop",
        "[Desktop Entry]\nType=Application\nName=My Terminal\nStartupWMClass=XTermLike\nExec=env A=1 myterm\n");
  // The file holds \s, the desktop entry escape for a space, and a quoted program name that
  // contains one.
  write(dir / "apps" / "kde" / "viewer.desktop",
        "[Desktop Entry]\nType=Application\nName=Viewer\\sPro\nExec=\"view er\"\n");
  write(dir / "apps" / "hidden.desktop", "[Desktop Entry]\nType=Application\nName=Hidden\nHidden=true\nExec=hid\n");
  // A link is not an application, so the index should have no use for it.
  write(dir / "apps" / "link.desktop", "[Desktop Entry]\nType=Link\nName=A link\n");
  // Name in a foreign group comes first and must be ignored in favour of the one under [Desktop
  // Entry].
  write(dir / "apps" / "other.desktop", "[Other Group]\nName=Wrong\n[Desktop Entry]\nType=Application\nName=Right\n");
  const auto index = platform::freedesktop::AppNameIndex::load({dir / "apps"});
  struct Case {
    platform::freedesktop::ProgramKeys keys;
    std::optional<std::string> name;
  };
  // The window's instance and class are tried before the program names: xtermlike finds My
  // Terminal although the program is bash. Without a matching entry the first program name is
  // used, then the class instance, and with no keys at all there is no name.
  const std::vector<Case> cases = {
      {{"editor", "Editor", {}}, "Example Editor"},   // id's last part against the class
      {{"x", "xtermlike", {"bash"}}, "My Terminal"},  // StartupWMClass, case-insensitive
      {{"", "", {"myterm"}}, "My Terminal"},          // Exec past env
      {{"", "", {"exedit"}}, "Example Editor"},       // Exec's file name
      {{"", "", {"view er"}}, "Viewer Pro"},          // quoted Exec, escaped name
      {{"kde-viewer", "", {}}, "Viewer Pro"},         // id of an entry in a subfolder
      {{"", "", {"hid"}}, "hid"},                     // hidden entries do not count
      {{"other", "", {}}, "Right"},
      {{"", "", {"python3.11", "python3"}}, "python3.11"},  // no entry: the executable
      {{"xmessage", "Xmessage", {}}, "xmessage"},           // no process known: the class instance
      {{"", "", {}}, std::nullopt},
  };
  // These checks do not stop the test when they fail, so the folder is still removed afterwards.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::freedesktop::application_name(index, c.keys), c.name)
        << c.keys.wm_instance << "/" << c.keys.wm_class;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orvane
