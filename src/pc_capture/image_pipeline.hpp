#pragma once
// From a captured RGBA picture to the JPEG record the interface receives.
#include <cstdint>
#include <string>
#include <vector>

#include "main/command.hpp"
#include "platform/capture.hpp"

namespace orvane::pc_capture {

struct CapturedImage {
  std::string name;
  std::string mime;
  std::string base64;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

Json to_json(const CapturedImage& image);

struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
};

// The size after fitting to max_width: pictures wider than it are scaled to
// exactly max_width, keeping the aspect ratio; others keep their size.
void fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t max_width, std::uint32_t& out_width,
                 std::uint32_t& out_height);

// Drops alpha and scales down with a triangle filter when wider than max_width.
// Throws std::runtime_error for a picture or a maximum width of zero.
RgbImage fit_to_width(const platform::Picture& picture, std::uint32_t max_width);

// Baseline JPEG; throws std::runtime_error with the encoder's message.
std::vector<std::uint8_t> encode_jpeg(const RgbImage& image, int quality);

// The whole pipeline. Throws std::runtime_error with the encoder's message.
CapturedImage encode_picture(const std::string& file_name, const platform::Picture& picture, std::uint32_t max_width,
                             int quality);

}  // namespace orvane::pc_capture
