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
  user32 gdi32 dwmapi version shell32 ole32 oleaut32 uuid windowscodecs advapi32)

set(ORVANE_SODIUM_DLL "" CACHE FILEPATH "libsodium.dll for Windows x64")
set(ORVANE_SODIUM_INCLUDE_DIR "" CACHE PATH "Folder holding sodium.h")
# libsodium: its Windows DLL, with the build machine's headers when none are given.
if(NOT ORVANE_SODIUM_INCLUDE_DIR)
  set(ORVANE_SODIUM_SHIM ${CMAKE_BINARY_DIR}/sodium-include)
  file(MAKE_DIRECTORY ${ORVANE_SODIUM_SHIM})
  file(CREATE_LINK /usr/include/sodium.h ${ORVANE_SODIUM_SHIM}/sodium.h COPY_ON_ERROR SYMBOLIC)
  file(CREATE_LINK /usr/include/sodium ${ORVANE_SODIUM_SHIM}/sodium COPY_ON_ERROR SYMBOLIC)
  set(ORVANE_SODIUM_INCLUDE_DIR ${ORVANE_SODIUM_SHIM})
endif()
if(MSVC)
  # MSVC links through an import library: take the package manager's libsodium.
  find_package(unofficial-sodium CONFIG REQUIRED)
  add_library(orvane_sodium ALIAS unofficial-sodium::sodium)
else()
  if(NOT EXISTS "${ORVANE_SODIUM_DLL}")
    message(FATAL_ERROR "libsodium.dll not found: set ORVANE_SODIUM_DLL (scripts/windows-sdk.sh restores it)")
  endif()
  # GNU ld links against the DLL itself.
  add_library(orvane_sodium SHARED IMPORTED)
  set_target_properties(orvane_sodium PROPERTIES IMPORTED_LOCATION ${ORVANE_SODIUM_DLL}
    IMPORTED_IMPLIB ${ORVANE_SODIUM_DLL} INTERFACE_INCLUDE_DIRECTORIES ${ORVANE_SODIUM_INCLUDE_DIR})
endif()

# The shell without its window: bridge, embedded files, the shared policies,
# the updater (WinHTTP transfers, MSI installer step) and the tray.
file(GLOB ORVANE_SHELL_COMMON_SOURCES CONFIGURE_DEPENDS src/shell/*.cpp src/shell/win32/*.cpp)
# The application facade goes with the backend it drives.
list(FILTER ORVANE_SHELL_COMMON_SOURCES EXCLUDE REGEX "/src/shell/application\\.cpp$")
add_library(orvane_shell_common STATIC ${ORVANE_SHELL_COMMON_SOURCES})
target_compile_definitions(orvane_shell_common PUBLIC ORVANE_ASSETS_STORED=1
  ORVANE_UPDATE_ENDPOINT="${ORVANE_UPDATE_ENDPOINT}" ORVANE_UPDATE_PUBKEY="${ORVANE_UPDATE_PUBKEY}"
  ORVANE_AUTOMATION=$<BOOL:${ORVANE_AUTOMATION}>)
target_link_libraries(orvane_shell_common PUBLIC orvane_host orvane_sodium winhttp shlwapi advapi32)

# --- the app ---
set(ORVANE_WEBVIEW2_SDK_DIR "" CACHE PATH "The restored Microsoft.Web.WebView2 package (scripts/windows-sdk.sh)")
set(ORVANE_EMBED_TOOL "" CACHE FILEPATH "orvane-embed built for the build machine (cross builds)")

# The pinned SDK version is the one the restore project names.
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/windows-sdk/windows-sdk.csproj ORVANE_WEBVIEW2_LINE
  REGEX "Microsoft.Web.WebView2\" Version=")
string(REGEX REPLACE ".*Version=\"([^\"]+)\".*" "\\1" ORVANE_WEBVIEW2_VERSION "${ORVANE_WEBVIEW2_LINE}")
set(ORVANE_WEBVIEW2_NATIVE ${ORVANE_WEBVIEW2_SDK_DIR}/${ORVANE_WEBVIEW2_VERSION}/build/native)
if(NOT EXISTS ${ORVANE_WEBVIEW2_NATIVE}/include/WebView2.h)
  message(STATUS "WebView2 SDK ${ORVANE_WEBVIEW2_VERSION} not found under '${ORVANE_WEBVIEW2_SDK_DIR}': orvane.exe is not built")
else()
  # mingw's header is eventtoken.h; the SDK asks for EventToken.h.
  set(ORVANE_WIN_SHIMS ${CMAKE_BINARY_DIR}/win-shims)
  file(WRITE ${ORVANE_WIN_SHIMS}/EventToken.h "#include <eventtoken.h>\n")

  # The interface, embedded as it is: this build has no zstd.
  set(ORVANE_EMBEDDED_ASSETS_CPP ${CMAKE_BINARY_DIR}/embedded_assets.cpp)
  if(NOT ORVANE_RENDERER_DIST)
    message(FATAL_ERROR "set ORVANE_RENDERER_DIST to the built interface (build/renderer-dist)")
  endif()
  if(ORVANE_EMBED_TOOL)
    set(ORVANE_EMBED ${ORVANE_EMBED_TOOL})
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
    add_executable(orvane-embed tools/embed_assets.cpp)
    target_link_libraries(orvane-embed PRIVATE PkgConfig::ZSTD)
    set(ORVANE_EMBED orvane-embed)
  endif()
  file(GLOB ORVANE_DIST_FILES CONFIGURE_DEPENDS ${ORVANE_RENDERER_DIST}/*)
  add_custom_command(
    OUTPUT ${ORVANE_EMBEDDED_ASSETS_CPP}
    COMMAND ${ORVANE_EMBED} ${ORVANE_RENDERER_DIST} ${ORVANE_EMBEDDED_ASSETS_CPP} --stored
    DEPENDS ${ORVANE_DIST_FILES}
    COMMENT "Embedding the interface into the executable"
    VERBATIM)

  file(GLOB ORVANE_WEBVIEW2_SOURCES CONFIGURE_DEPENDS src/shell/webview2/*.cpp)
  add_library(orvane_shell STATIC ${CMAKE_SOURCE_DIR}/src/shell/application.cpp ${ORVANE_WEBVIEW2_SOURCES})
  target_include_directories(orvane_shell SYSTEM PUBLIC ${ORVANE_WIN_SHIMS} ${ORVANE_WEBVIEW2_NATIVE}/include)
  target_link_libraries(orvane_shell PUBLIC orvane_shell_common)

  set(ORVANE_WIN32_DIR ${CMAKE_SOURCE_DIR}/src/shell/win32)
  string(REPLACE "." "," ORVANE_RC_VERSION "${ORVANE_APP_VERSION}.0")
  set(ORVANE_RC_VERSION_TEXT "${ORVANE_APP_VERSION}.0")
  set(ORVANE_MANIFEST ${CMAKE_BINARY_DIR}/orvane.manifest)
  configure_file(src/shell/win32/orvane.manifest.in ${ORVANE_MANIFEST} @ONLY)
  configure_file(src/shell/win32/orvane.rc.in ${CMAKE_BINARY_DIR}/orvane.rc @ONLY)

  add_executable(orvane WIN32 src/main/main.cpp ${ORVANE_EMBEDDED_ASSETS_CPP} ${CMAKE_BINARY_DIR}/orvane.rc)
  target_link_libraries(orvane PRIVATE orvane_shell)
  set_target_properties(orvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  # The loader and libsodium go beside the executable.
  add_custom_command(TARGET orvane POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVANE_WEBVIEW2_NATIVE}/x64/WebView2Loader.dll
            $<TARGET_FILE:orvane_sodium> ${CMAKE_BINARY_DIR}
    VERBATIM)

  # The installer (src/shell/win32/orvane.wxs), with Debian's wixl where it is there.
  find_program(ORVANE_WIXL wixl)
  # orvane_msi(<target> <version> <folder with the app's files> <output folder> <target building them>)
  function(orvane_msi target version app_dir out_dir app_target)
    set(msi ${out_dir}/Orvane-${version}-x64.msi)
    # wixl finds the files it packs by paths relative to where it runs.
    file(RELATIVE_PATH icon ${app_dir} ${ORVANE_WIN32_DIR}/orvane.ico)
    add_custom_command(
      OUTPUT ${msi}
      COMMAND ${ORVANE_WIXL} -a x64 -D Version=${version} -D AppDir=. -D IconFile=${icon} -o ${msi}
              ${ORVANE_WIN32_DIR}/orvane.wxs
      WORKING_DIRECTORY ${app_dir}
      DEPENDS ${app_target} ${ORVANE_WIN32_DIR}/orvane.wxs
      COMMENT "Building the installer ${msi}"
      VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${msi})
  endfunction()
  if(ORVANE_WIXL)
    orvane_msi(orvane-msi ${ORVANE_APP_VERSION} ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR} orvane)
  else()
    message(STATUS "wixl not found: the installer is not built")
  endif()
endif()

if(ORVANE_BUILD_TESTS)
  enable_testing()
  add_subdirectory(tests/win32)
endif()
