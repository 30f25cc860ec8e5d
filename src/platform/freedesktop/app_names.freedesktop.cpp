#include "platform/freedesktop/app_names.freedesktop.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace orvane::platform::freedesktop {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool same(std::string_view a, std::string_view b) { return !a.empty() && lower(a) == lower(b); }

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Desktop entry string escapes: \s \n \t \r \\.
std::string unescape(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    switch (s[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        out += s[i];
        break;
    }
  }
  return out;
}

// The file name of the program an Exec line starts, past "env VAR=value".
std::string exec_program(std::string_view exec) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == '\\' && quoted && i + 1 < exec.size()) {
      word += exec[++i];
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  std::size_t i = 0;
  if (i < words.size() && std::filesystem::path(words[i]).filename() == "env") {
    ++i;
    while (i < words.size() && (words[i].find('=') != std::string::npos || words[i].starts_with("-"))) ++i;
  }
  if (i >= words.size()) return {};
  return std::filesystem::path(words[i]).filename().string();
}

bool id_matches(std::string_view id, std::string_view key) {
  if (key.empty()) return false;
  if (same(id, key)) return true;
  // Reverse-domain ids ("org.example.Editor") also match by their last part.
  const auto dot = id.rfind('.');
  return dot != std::string_view::npos && same(id.substr(dot + 1), key);
}

}  // namespace

std::optional<DesktopEntry> parse_desktop_entry(std::string id, std::string_view text) {
  DesktopEntry entry{std::move(id), {}, {}, {}};
  std::istringstream in{std::string(text)};
  std::string line;
  bool in_main_group = false;
  std::string type;
  bool hidden = false;
  while (std::getline(in, line)) {
    const std::string_view l = trim(line);
    if (l.empty() || l.front() == '#') continue;
    if (l.front() == '[') {
      in_main_group = l == "[Desktop Entry]";
      continue;
    }
    if (!in_main_group) continue;
    const auto eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(l.substr(0, eq));
    const std::string value = unescape(trim(l.substr(eq + 1)));
    if (key == "Name")
      entry.name = value;
    else if (key == "Type")
      type = value;
    else if (key == "Hidden")
      hidden = value == "true";
    else if (key == "StartupWMClass")
      entry.startup_wm_class = value;
    else if (key == "Exec")
      entry.exec_name = exec_program(value);
  }
  if (type != "Application" || hidden || trim(entry.name).empty()) return std::nullopt;
  entry.name = std::string(trim(entry.name));
  return entry;
}

std::vector<std::filesystem::path> application_dirs(const Environment& env) {
  std::vector<std::filesystem::path> dirs;
  const auto data_home = env.get("XDG_DATA_HOME");
  if (data_home && !data_home->empty()) {
    dirs.emplace_back(std::filesystem::path(*data_home) / "applications");
  } else if (const auto home = env.get("HOME"); home && !home->empty()) {
    dirs.emplace_back(std::filesystem::path(*home) / ".local/share/applications");
  }
  std::string data_dirs = env.get("XDG_DATA_DIRS").value_or("");
  if (data_dirs.empty()) data_dirs = "/usr/local/share:/usr/share";
  std::stringstream parts(data_dirs);
  std::string part;
  while (std::getline(parts, part, ':')) {
    if (!part.empty()) dirs.emplace_back(std::filesystem::path(part) / "applications");
  }
  return dirs;
}

AppNameIndex AppNameIndex::load(const std::vector<std::filesystem::path>& dirs) {
  std::vector<DesktopEntry> entries;
  std::set<std::string> seen;
  for (const auto& dir : dirs) {
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(dir, std::filesystem::directory_options::skip_permission_denied,
                                                     ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      const auto& path = it->path();
      if (path.extension() != ".desktop" || !it->is_regular_file(ec)) continue;
      std::string id = std::filesystem::relative(path, dir, ec).replace_extension().string();
      std::replace(id.begin(), id.end(), '/', '-');
      if (!seen.insert(id).second) continue;
      std::ifstream file(path, std::ios::binary);
      std::stringstream text;
      text << file.rdbuf();
      if (auto entry = parse_desktop_entry(id, text.str())) entries.push_back(std::move(*entry));
    }
  }
  return AppNameIndex(std::move(entries));
}

std::optional<std::string> AppNameIndex::lookup(const ProgramKeys& keys) const {
  for (const auto& e : entries_) {
    if (same(e.startup_wm_class, keys.wm_class) || same(e.startup_wm_class, keys.wm_instance)) return e.name;
  }
  for (const auto& e : entries_) {
    if (id_matches(e.id, keys.wm_class) || id_matches(e.id, keys.wm_instance)) return e.name;
  }
  for (const auto& program : keys.programs) {
    for (const auto& e : entries_) {
      if (same(e.exec_name, program)) return e.name;
    }
  }
  for (const auto& program : keys.programs) {
    for (const auto& e : entries_) {
      if (id_matches(e.id, program)) return e.name;
    }
  }
  return std::nullopt;
}

std::optional<std::string> application_name(const AppNameIndex& index, const ProgramKeys& keys) {
  if (auto name = index.lookup(keys)) return name;
  for (const auto& program : keys.programs) {
    if (!program.empty()) return program;
  }
  // Without a process id the class hint's instance is the program's name.
  if (!keys.wm_instance.empty()) return keys.wm_instance;
  if (!keys.wm_class.empty()) return keys.wm_class;
  return std::nullopt;
}

}  // namespace orvane::platform::freedesktop
