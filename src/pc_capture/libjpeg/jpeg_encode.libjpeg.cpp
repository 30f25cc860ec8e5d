// Baseline JPEG with libjpeg.
#include <cstdio>  // jpeglib.h needs FILE and size_t first
// After cstdio.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "pc_capture/image_pipeline.hpp"

namespace orvane::pc_capture {
namespace {

// on_jpeg_error casts the jpeg_error_mgr pointer back to this struct, which works only while
// manager stays the first member.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires its error_exit hook not to return. The text is formatted into the struct first,
// then longjmp resumes at the setjmp in encode_jpeg_c.
void on_jpeg_error(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// Only C objects live here, so leaving through longjmp skips no destructor.
bool encode_jpeg_c(const std::uint8_t* rgb, std::uint32_t width, std::uint32_t height, int quality, unsigned char** out,
                   unsigned long* out_size, char* message) {
  // Zeroed so that the error branch can call jpeg_destroy_compress even when creation itself
  // fails.
  jpeg_compress_struct info{};
  JpegError error{};
  // jpeg_std_error fills in every handler, so the override of error_exit must follow it.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = on_jpeg_error;
  // Must be set before the first compressor call that can fail; a jump to an unset buffer is
  // undefined.
  if (setjmp(error.jump) != 0) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, out_size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE limits the quantiser values to 8 bits, as baseline JPEG demands.
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // Rows are packed without padding: a width of 1600 gives 4800 bytes.
  const std::size_t stride = std::size_t{width} * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + stride * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const RgbImage& image, int quality) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  const bool ok = encode_jpeg_c(image.rgb.data(), image.width, image.height, quality, &buffer, &size, message);
  std::vector<std::uint8_t> bytes;
  if (ok && buffer != nullptr) bytes.assign(buffer, buffer + size);
  std::free(buffer);
  if (!ok) throw std::runtime_error(std::string("JPEG로 바꾸지 못했어요: ") + message);
  return bytes;
}

}  // namespace orvane::pc_capture
