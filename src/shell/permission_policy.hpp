#pragma once
// Which device permissions the page gets: the microphone (and the list of
// devices to pick it from) for our own origin only; nothing else, ever.
#include <string_view>

namespace orvane::shell {

enum class PermissionRequest { Microphone, Camera, MicrophoneAndCamera, DeviceList, Other };

bool allow_permission(std::string_view page_uri, PermissionRequest request);

}  // namespace orvane::shell
