# The Windows app: Win32 facilities, the WebView2 shell and their tests.
# Cross-built on Debian (cmake/mingw-w64.cmake) or built natively with MSVC or
# mingw from the same project.
set(ORVANE_JSON_INCLUDE_DIR "" CACHE PATH "Folder holding nlohmann/json.hpp (when no package config is found)")
set(ORVANE_GTEST_SOURCE_DIR "" CACHE PATH "GoogleTest sources to build (when no installed package is found)")

add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# JSON: the installed package, else the header folder of the build machine.
find_package(nlohmann_json 3 CONFIG QUIET)
if(NOT TARGET nlohmann_json::nlohmann_json)
  if(NOT EXISTS "${ORVANE_JSON_INCLUDE_DIR}/nlohmann/json.hpp")
    message(FATAL_ERROR "nlohmann/json.hpp not found: set ORVANE_JSON_INCLUDE_DIR")
  endif()
  # Only that one folder: the build machine's other headers must not leak in.
  set(ORVANE_JSON_SHIM ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${ORVANE_JSON_SHIM})
  file(CREATE_LINK ${ORVANE_JSON_INCLUDE_DIR}/nlohmann ${ORVANE_JSON_SHIM}/nlohmann COPY_ON_ERROR SYMBOLIC)
  add_library(orvane_json INTERFACE)
  target_include_directories(orvane_json SYSTEM INTERFACE ${ORVANE_JSON_SHIM})
  add_library(nlohmann_json::nlohmann_json ALIAS orvane_json)
endif()
find_package(Threads REQUIRED)

# Host logic without a window: commands, capture, recorder, Win32 facilities.
file(GLOB ORVANE_HOST_SOURCES CONFIGURE_DEPENDS
  src/main/*.cpp src/pc_capture/*.cpp src/pc_capture/win32/*.cpp src/platform/*.cpp src/platform/win32/*.cpp)
list(FILTER ORVANE_HOST_SOURCES EXCLUDE REGEX "/(main|orvane_call)\\.cpp$")
add_library(orvane_host STATIC ${ORVANE_HOST_SOURCES})
target_include_directories(orvane_host PUBLIC src)
target_compile_definitions(orvane_host PUBLIC ORVANE_VERSION="${ORVANE_APP_VERSION}")
target_link_libraries(orvane_host PUBLIC nlohmann_json::nlohmann_json Threads::Threads
  user32 gdi32 dwmapi version psapi shell32 ole32 oleaut32 windowscodecs bcrypt)

# The shell's platform-free decisions, and the tray.
add_library(orvane_shell_rules STATIC
  src/shell/navigation_policy.cpp src/shell/permission_policy.cpp src/shell/crash_reload.cpp
  src/shell/shell_operations.cpp src/shell/shell_operation_router.cpp src/shell/process_service.cpp)
target_link_libraries(orvane_shell_rules PUBLIC orvane_host)
add_library(orvane_tray STATIC src/shell/win32/tray.win32.cpp)
target_link_libraries(orvane_tray PUBLIC orvane_host)

if(ORVANE_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/win32)
endif()
