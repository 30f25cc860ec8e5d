#pragma once
// Decodes the JPEG of a CapturedImage so tests can look at its pixels.
#include <jpeglib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/base64.hpp"

namespace orvane::testing {

struct DecodedJpeg {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
  bool baseline = false;
  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const {
    return rgb.data() + (std::size_t{y} * width + x) * 3;
  }
};

inline DecodedJpeg decode_jpeg_base64(const std::string& text) {
  const std::vector<std::uint8_t> bytes = base64_decode(text);
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), bytes.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  DecodedJpeg out;
  out.width = info.output_width;
  out.height = info.output_height;
  out.baseline = info.progressive_mode == 0;
  out.rgb.resize(std::size_t{out.width} * out.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + std::size_t{info.output_scanline} * out.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

}  // namespace orvane::testing
