#include "shell/permission_policy.hpp"

#include "shell/navigation_policy.hpp"

namespace orvane::shell {

bool allow_permission(std::string_view page_uri, PermissionRequest request) {
  if (!is_our_uri(page_uri)) return false;
  return request == PermissionRequest::Microphone || request == PermissionRequest::DeviceList;
}

}  // namespace orvane::shell
