#pragma once
// pc_save_file: writes decoded bytes to a new file inside the home folder.
#include <string>

#include "main/command.hpp"
#include "platform/environment.hpp"

namespace orvane::pc_capture {

// The path checks run before anything touches the disk. Folders are created
// one by one and each is checked again after its links are resolved, and the
// file is created exclusively, so a link inside the home folder can never
// carry the write outside it or through an existing file.
Outcome save_file(const platform::Environment& env, const std::string& path, const std::string& base64);

}  // namespace orvane::pc_capture
