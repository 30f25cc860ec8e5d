// Addresses go to the system's URL handler through rundll32; settings pages
// open through cmd's "start", both named by their full path.
#include "platform/system_pages.hpp"

#include "platform/win32/system_folders.win32.hpp"
#include "platform/win32/text.win32.hpp"

namespace orvane::platform {

Launch url_handler_launch(const std::string& url, const Environment& env) {
  const auto program = win32::windows_folder(env) / L"System32" / L"rundll32.exe";
  return Launch{win32::narrow_lossy(program.wstring()), {"url.dll,FileProtocolHandler", url}};
}

Launch settings_page_launch(std::string_view kind) {
  const auto cmd = win32::system_folder() / L"cmd.exe";
  // The empty argument is start's window title, so the page is not taken for one.
  return Launch{win32::narrow_lossy(cmd.wstring()),
                {"/C", "start", "", kind == "microphone" ? "ms-settings:privacy-microphone" : "ms-settings:privacy"}};
}

}  // namespace orvane::platform
