#pragma once
// Application names from the desktop's application entries (*.desktop files
// under the XDG data folders), matched by a window's class or executable.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.hpp"

namespace orvane::platform::freedesktop {

struct DesktopEntry {
  std::string id;                // file id without ".desktop", "kde-foo" for kde/foo.desktop
  std::string name;              // Name of the [Desktop Entry] group
  std::string startup_wm_class;  // StartupWMClass, "" when absent
  std::string exec_name;         // file name of the program Exec starts, "" when unknown
};

// Nothing unless the text is an application entry with a name that is not hidden.
std::optional<DesktopEntry> parse_desktop_entry(std::string id, std::string_view text);

// The "applications" folders in lookup order: XDG_DATA_HOME, then XDG_DATA_DIRS.
std::vector<std::filesystem::path> application_dirs(const Environment& env);

// What identifies a window's program.
struct ProgramKeys {
  std::string wm_instance;            // first part of WM_CLASS
  std::string wm_class;               // second part of WM_CLASS
  std::vector<std::string> programs;  // executable file names, most reliable first
};

class AppNameIndex {
 public:
  AppNameIndex() = default;
  explicit AppNameIndex(std::vector<DesktopEntry> entries) : entries_(std::move(entries)) {}
  // Reads every entry; for ids present in several folders the first folder wins.
  static AppNameIndex load(const std::vector<std::filesystem::path>& dirs);

  // The entry's name for these keys: by StartupWMClass, then by the entry's
  // id against the class, then by the program Exec starts, then by the id
  // against the program. Case-insensitive.
  std::optional<std::string> lookup(const ProgramKeys& keys) const;

 private:
  std::vector<DesktopEntry> entries_;
};

// The application name shown for a window: its entry's name, else the
// executable's file name (the class hint's instance when the process is
// unknown); nothing when none is known.
std::optional<std::string> application_name(const AppNameIndex& index, const ProgramKeys& keys);

}  // namespace orvane::platform::freedesktop
