#pragma once
// A scripted stand-in for the WebView2 loader and runtime, loaded by the real
// orvane.exe from its test folder in place of WebView2Loader.dll. It records
// what the shell asks of the web view and lets the tests inside it raise the
// web view's events. Everything runs on the shell's UI thread.
#include <windows.h>
// After windows.h.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WebView2.h"

namespace webview2_double {

struct SchemeSeen {
  std::wstring name;
  BOOL secure = FALSE;
  BOOL authority = FALSE;
  std::vector<std::wstring> allowed_origins;
  bool operator==(const SchemeSeen&) const = default;
};

struct Served {
  bool answered = false;
  int status = 0;
  std::wstring reason;
  std::wstring headers;
  std::string body;
  // The value of header `name` ("Content-Type"), empty when absent.
  std::wstring header(const std::wstring& name) const;
};

// What the shell did, in order where order matters.
struct Record {
  int environments = 0;
  bool browser_folder_given = false;
  std::wstring user_data_folder;
  std::vector<std::vector<SchemeSeen>> schemes;  // per environment, read twice: see double.cpp
  std::vector<std::vector<SchemeSeen>> schemes_again;
  HWND parent = nullptr;
  std::vector<std::string> steps;  // "script", "filter", "navigate" in call order
  std::vector<std::wstring> document_scripts;
  std::vector<std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters;
  std::vector<std::wstring> navigations;
  int reloads = 0;
  std::vector<std::wstring> executed_scripts;
  // Per executed script: whether the web view's window was still there.
  std::vector<bool> executed_with_window;
  // Whether ExecuteScript completes (a page that hangs never answers).
  bool scripts_answer = true;
  bool view_closed = false;  // the controller was closed or released
  std::vector<std::wstring> posted_json;
  std::vector<COREWEBVIEW2_MOVE_FOCUS_REASON> focus_moves;
  std::vector<RECT> bounds;
  std::optional<BOOL> dev_tools;
  std::optional<BOOL> status_bar;
  int loads_completed = 0;
  int frame_subscriptions = 0;  // FrameCreated handlers ever added
};

Record& record();

// --- the web view's events, raised as the runtime would ---

// A request the web view makes of our filter.
Served request(const std::wstring& uri);
// A navigation of the main frame; returns true when the shell cancelled it.
// When it goes on, it commits: the source changes, content loads, it completes.
bool navigate(const std::wstring& uri, bool user_initiated,
              COREWEBVIEW2_NAVIGATION_KIND kind = COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT);
// window.open or a link with a new-window target; true when the shell handled it.
bool new_window(const std::wstring& uri);
COREWEBVIEW2_PERMISSION_STATE permission(const std::wstring& uri, COREWEBVIEW2_PERMISSION_KIND kind);
// chrome.webview.postMessage from the top frame showing `source`.
void message(const std::wstring& source, const std::wstring& json);
// The same from a sub-frame: only frame handlers would hear it.
void frame_message(const std::wstring& source, const std::wstring& json);
void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
// The main frame's address now.
std::wstring source();
// Sets the main frame's address without events (a page that moved elsewhere).
void set_source(const std::wstring& uri);

// Runs the thread's messages (the shell's loop) until `done` or the time is up.
bool pump_until(const std::function<bool()>& done, DWORD timeout_ms = 15000);

// How the runtime behaves this run, from the environment (test-windows.sh sets it).
std::wstring scenario();

}  // namespace webview2_double
