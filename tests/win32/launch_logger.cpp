// Stands in for rundll32.exe in the test prefix: it writes the command line it
// was started with to the file named by WEBVIEW2_DOUBLE_LAUNCH_LOG, so tests
// see which addresses the app handed to the system's URL handler without a
// browser being opened.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"WEBVIEW2_DOUBLE_LAUNCH_LOG", path, MAX_PATH) == 0) return 2;
  const HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 1;
  const wchar_t* line = GetCommandLineW();
  const int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  char* text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, static_cast<SIZE_T>(n)));
  if (text == nullptr) return 1;
  WideCharToMultiByte(CP_UTF8, 0, line, -1, text, n, nullptr, nullptr);
  text[n - 1] = '\n';  // the terminator becomes the line's end
  DWORD written = 0;
  WriteFile(log, text, static_cast<DWORD>(n), &written, nullptr);
  CloseHandle(log);
  return 0;
}
