/*
 * Records a workflow as a timeline of clicks and window changes, some with a JPEG picture.
 * Starting launches a background thread that polls the pointer and the focused window and adds to
 * the shared workflow state, while the commands read or empty that state under its lock. The
 * recording flag tells the loop when to end. Stopping clears the flag but doesn't join the thread;
 * the next start or the destructor does. The tray and the length limit only emit a stop request,
 * so the data stay in place until stop() collects them.
 */
#include "pc_capture/recorder.hpp"

#include <algorithm>

#include "pc_capture/click_marker.hpp"
#include "pc_capture/window_filter.hpp"
#include "platform/callback_guard.hpp"

namespace orvane::pc_capture {
namespace {

using Instant = platform::Clock::Instant;

constexpr const char* kAlreadyRecording = "이미 기록하고 있어요.";
constexpr auto kStopPause = std::chrono::milliseconds(120);

// What the recorder reads about one window; no application name, no record.
struct TrackedWindow {
  std::string app;
  std::string title;
  platform::Frame frame;
};

// Windows without an application name or frame are dropped. A missing title becomes empty here,
// and title_or_null turns it back into null for the event.
std::optional<TrackedWindow> tracked(const platform::WindowInfo& w) {
  if (!w.app || !w.frame) return std::nullopt;
  return TrackedWindow{*w.app, w.title.value_or(""), *w.frame};
}

std::optional<std::string> title_or_null(const std::string& title) {
  if (title.empty()) return std::nullopt;
  return title;
}

class RecorderLoop {
 public:
  RecorderLoop(const RecorderServices& s, platform::PointerSource& pointer) : s_(s), pointer_(pointer) {}

  void run() {
    const Instant t0 = s_.clock.now();
    // Starting both timers five seconds in the past makes the first focus check and the first
    // picture due at once under the default limits.
    focus_timer_ = t0 - std::chrono::seconds(5);
    picture_timer_ = t0 - std::chrono::seconds(5);
    bool was_pressed = false;
    while (s_.state.recording.load()) {
      if (s_.clock.now() - t0 > s_.limits.max_length) {
        // The flag stays set after this return, so start() keeps refusing until stop() has cleared
        // it.
        s_.events.emit(kStopRequestedEvent, "limit");
        return;
      }
      const auto sample = pointer_.sample();
      const bool pressed = sample && sample->left_pressed;
      // A source that reports presses lists each one since it can see clicks between samples. For
      // others a click is the change from released to pressed, so holding the button over ten
      // samples counts once.
      if (sample && sample->reports_presses) {
        for (const auto& press : sample->presses) click(press);
      } else if (sample && pressed && !was_pressed) {
        click_at(sample->x, sample->y);
      }
      // Runs after the clicks: a click that has just taken a picture leaves the focus event of the
      // same turn without one, unless picture_interval has passed.
      if (s_.clock.now() - focus_timer_ >= s_.limits.focus_interval) {
        focus_timer_ = s_.clock.now();
        focus_check();
      }
      was_pressed = pressed;
      s_.clock.sleep(s_.limits.sample_interval);
    }
  }

 private:
  // A failed listing gives an empty list, so this turn finds no window and the loop carries on.
  std::vector<platform::WindowInfo> windows() {
    try {
      return s_.capture.windows();
    } catch (const std::exception&) {
      return {};
    }
  }

  bool is_own(const platform::WindowInfo& w) const { return w.process_id && *w.process_id == s_.own_process_id; }

  // A press as the source saw it: with the window it found at that moment.
  void click(const platform::PointerPress& press) {
    // Without the source's own verdict, the window is looked up now, at the press position. A
    // judged press with no window is ignored.
    if (!press.judged) return click_at(press.x, press.y);
    if (!press.window || is_own(*press.window)) return;
    // Menus are small by nature; only their application has to qualify.
    const bool qualifies =
        press.popup ? press.window->app && !is_excluded_app_name(*press.window->app) : is_listable(*press.window);
    if (qualifies) record_click(*press.window, press.x, press.y);
  }

  void click_at(std::int32_t cx, std::int32_t cy) {
    const auto all = windows();
    const platform::WindowInfo* hit = platform::window_at(all, cx, cy);
    if (hit == nullptr || is_own(*hit) || !is_listable(*hit)) return;
    record_click(*hit, cx, cy);
  }

  void record_click(const platform::WindowInfo& hit, std::int32_t cx, std::int32_t cy) {
    const auto window = tracked(hit);
    if (!window) return;
    // The picture comes first because the event stores its index. A click without a picture is
    // still recorded, with a null index.
    const auto shot = take_picture(hit.handle, *window, std::pair{cx, cy});
    // Positions are relative to the window's frame: a click at x 500 in a window starting at 420
    // is stored as 80.
    append(TimelineEvent{s_.clock.wall_ms(), "click", "클릭", window->app, title_or_null(window->title), std::nullopt,
                         cx - window->frame.x, cy - window->frame.y, shot});
  }

  void focus_check() {
    const auto all = windows();
    const auto it = std::find_if(all.begin(), all.end(), [](const platform::WindowInfo& w) {
      return w.focused.value_or(false) && is_listable(w);
    });
    if (it == all.end()) return;
    const auto window = tracked(*it);
    if (!window) return;
    // The separator keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise give the
    // same key.
    std::string key = window->app + '\x01' + window->title;
    // Our own window doesn't replace the last key, so going from an editor to this app and back
    // adds no second event for the editor. A changed title does count as a new focus.
    if (is_own(*it) || key == last_focus_key_) return;
    last_focus_key_ = std::move(key);
    const auto shot = take_picture(it->handle, *window, std::nullopt);
    append(TimelineEvent{s_.clock.wall_ms(), "focus", "창으로 이동", window->app, title_or_null(window->title),
                         std::nullopt, std::nullopt, std::nullopt, shot});
  }

  // Gives the index of the stored shot, or nothing when it is too soon, the limit is reached, or
  // capture or encoding fails. Callers record their event either way.
  std::optional<std::size_t> take_picture(std::uint64_t handle, const TrackedWindow& window,
                                          std::optional<std::pair<std::int32_t, std::int32_t>> click_at) {
    const Instant now = s_.clock.now();
    if (now - picture_timer_ < s_.limits.picture_interval) return std::nullopt;
    // Set before the capture, so a failed attempt also waits out the interval before the next.
    picture_timer_ = now;
    {
      // Checked early to spare a useless capture. The lock is released again so that a slow
      // capture doesn't block status() or stop().
      std::lock_guard lock(s_.state.lock);
      if (s_.state.data.shots.size() >= s_.limits.max_shots) return std::nullopt;
    }
    platform::Picture picture;
    try {
      picture = s_.capture.window_picture(handle);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    if (picture.width == 0 || picture.height == 0) return std::nullopt;
    // Drawn before encoding, while the picture still has its captured size.
    if (click_at) draw_click_marker(picture, window.frame, click_at->first, click_at->second);
    std::lock_guard lock(s_.state.lock);
    auto& shots = s_.state.data.shots;
    // A stop and a new start may have come in while the picture was taken.
    if (shots.size() >= s_.limits.max_shots) return std::nullopt;
    try {
      // Name and index come from the same count under one lock: with three shots stored, the next
      // is named with 4 and has index 3. If encoding throws, nothing has been added and the number
      // is used again.
      const std::string name = "단계 " + std::to_string(shots.size() + 1) + ".jpg";
      shots.push_back(encode_picture(name, picture, s_.limits.picture_max_width, s_.limits.picture_quality));
    } catch (const std::exception&) {
      return std::nullopt;
    }
    return shots.size() - 1;
  }

  // Events beyond max_events are dropped silently; the loop goes on.
  void append(TimelineEvent event) {
    std::lock_guard lock(s_.state.lock);
    if (s_.state.data.events.size() < s_.limits.max_events) s_.state.data.events.push_back(std::move(event));
  }

  // Held by reference, so the services must outlive the loop. Recorder ensures this by joining in
  // its destructor.
  const RecorderServices& s_;
  platform::PointerSource& pointer_;
  Instant focus_timer_;
  Instant picture_timer_;
  std::string last_focus_key_;
};

}  // namespace

Json to_json(const TimelineEvent& e) {
  // Absent optionals are written as explicit nulls, so the record has the same keys for each
  // event.
  auto or_null = [](const auto& v) { return v ? Json(*v) : Json(nullptr); };
  return Json{{"at", e.at},
              {"kind", e.kind},
              {"action", e.action},
              {"app", or_null(e.app)},
              {"window", or_null(e.window)},
              {"url", or_null(e.url)},
              {"x", or_null(e.x)},
              {"y", or_null(e.y)},
              {"shotIndex", or_null(e.shot_index)}};
}

void run_recorder_loop(const RecorderServices& services, platform::PointerSource& pointer) {
  RecorderLoop(services, pointer).run();
}

Recorder::Recorder(RecorderServices services, RecordingTray& tray, MainWindow& window)
    : services_(services), tray_(tray), window_(window) {}

Recorder::~Recorder() {
  // The flag must be cleared before the join, or the join would wait for the length limit.
  services_.state.recording.store(false);
  if (thread_.joinable()) thread_.join();
}

Outcome Recorder::start() {
  auto& state = services_.state;
  if (state.recording.load()) return Outcome::failure(kAlreadyRecording);
  // The previous loop has seen the cleared flag or will at its next turn;
  // waiting for it keeps two loops from ever sharing one recording.
  if (thread_.joinable()) thread_.join();
  std::unique_ptr<platform::PointerSource> pointer;
  try {
    // Opened before the flag is set or old data cleared, so a failure here leaves the state as it
    // was.
    pointer = services_.capture.open_pointer();
  } catch (const std::exception& e) {
    return Outcome::failure(e.what());
  }
  // The exchange is what claims the recording: if two starts pass the first check, only one sees
  // false here.
  if (state.recording.exchange(true)) return Outcome::failure(kAlreadyRecording);
  {
    // Reset before the thread exists, so the new loop can't add to old data.
    std::lock_guard lock(state.lock);
    state.data.events.clear();
    state.data.shots.clear();
    state.data.started = services_.clock.now();
    state.data.started_at = services_.clock.wall_ms();
  }
  try {
    thread_ = std::thread([this, pointer = std::move(pointer)] {
      // A loop that fails ends the sampling, not the app.
      platform::guarded([&] { run_recorder_loop(services_, *pointer); }, [] {});
    });
  } catch (const std::system_error& e) {
    // Undoes the claim, or later starts would be refused although no loop runs.
    state.recording.store(false);
    std::lock_guard lock(state.lock);
    state.data.started.reset();
    state.data.started_at = 0;
    return Outcome::failure(std::string("기록을 시작하지 못했어요: ") + e.what());
  }
  try {
    tray_.show([this](TrayChoice choice) { on_tray(choice); });
  } catch (const std::exception&) {
    // Recording goes on without the icon.
  }
  return Outcome::success();
}

Outcome Recorder::status() {
  auto& state = services_.state;
  std::lock_guard lock(state.lock);
  std::uint64_t seconds = 0;
  if (state.data.started) {
    const auto elapsed = services_.clock.now() - *state.data.started;
    // Whole seconds, rounded down, so 1900 ms gives 1. The floor of zero keeps a negative span
    // from becoming a huge unsigned number.
    seconds = static_cast<std::uint64_t>(
        std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
  }
  return Outcome::success(Json{{"recording", state.recording.load()},
                               {"seconds", seconds},
                               {"events", state.data.events.size()},
                               {"shots", state.data.shots.size()}});
}

Outcome Recorder::stop() {
  auto& state = services_.state;
  state.recording.store(false);
  tray_.hide();
  // Three default sample intervals, giving the loop time to see the flag and finish its turn
  // before the data are taken.
  services_.clock.sleep(kStopPause);
  std::vector<TimelineEvent> events;
  std::vector<CapturedImage> shots;
  std::uint64_t started_at = 0;
  {
    std::lock_guard lock(state.lock);
    // Swapping empties the shared lists quickly; the JSON with its large base64 texts is built
    // after the lock is released. With nothing recorded, both arrays are empty and startedAt is 0.
    events.swap(state.data.events);
    shots.swap(state.data.shots);
    started_at = state.data.started_at;
    state.data.started_at = 0;
    state.data.started.reset();
  }
  Json timeline = Json::array();
  for (const auto& e : events) timeline.push_back(to_json(e));
  Json pictures = Json::array();
  for (const auto& s : shots) pictures.push_back(to_json(s));
  return Outcome::success(Json{{"startedAt", started_at},
                               {"endedAt", services_.clock.wall_ms()},
                               {"timeline", std::move(timeline)},
                               {"shots", std::move(pictures)}});
}

void Recorder::on_tray(TrayChoice choice) {
  if (choice == TrayChoice::Stop) {
    try {
      services_.events.emit(kStopRequestedEvent, "tray");
    } catch (const std::exception&) {
      // The window is brought back all the same.
    }
  }
  // Both menu choices bring the window back; the empty string means no activation token.
  window_.bring_back({});
}

}  // namespace orvane::pc_capture
