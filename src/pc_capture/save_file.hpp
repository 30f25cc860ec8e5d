#pragma once
// pc_save_file: writes decoded bytes to a new file inside the home folder.
#include <string>

#include "main/command.hpp"
#include "platform/environment.hpp"

namespace orvane::pc_capture {

// The path checks run before anything touches the disk. Below the home
// folder the walk goes from folder descriptor to folder descriptor, making
// missing folders and following no link, and the file is created exclusively
// in the last folder opened: no link and no rename racing the call can carry
// the write outside the home folder or through an existing file. When the
// name and its numbered forms up to 999 are all taken, nothing is written.
Outcome save_file(const platform::Environment& env, const std::string& path, const std::string& base64);

}  // namespace orvane::pc_capture
