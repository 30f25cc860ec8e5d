#include "pc_capture/image_pipeline.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "main/base64.hpp"

namespace orvane::pc_capture {
namespace {

// Weights of a triangle filter widened to the scale factor, one set per
// output sample, normalised to 1.
struct Taps {
  std::vector<std::size_t> first;
  std::vector<std::vector<float>> weights;
};

constexpr const char* kEmptyPicture = "빈 그림은 크기를 바꿀 수 없어요.";

Taps triangle_taps(std::uint32_t in, std::uint32_t out) {
  // Every output sample reads from [0, in - 1]: both sizes must be at least 1.
  if (in == 0 || out == 0) throw std::runtime_error(kEmptyPicture);
  Taps taps;
  taps.first.resize(out);
  taps.weights.resize(out);
  const double scale = static_cast<double>(in) / out;
  const double support = std::max(1.0, scale);
  for (std::uint32_t o = 0; o < out; ++o) {
    const double centre = (o + 0.5) * scale;
    const auto lo = static_cast<std::int64_t>(std::floor(centre - support));
    const auto hi = static_cast<std::int64_t>(std::ceil(centre + support));
    const std::size_t first = static_cast<std::size_t>(std::max<std::int64_t>(0, lo));
    const std::size_t last = static_cast<std::size_t>(std::min<std::int64_t>(in - 1, hi));
    std::vector<float> w;
    double sum = 0;
    for (std::size_t i = first; i <= last; ++i) {
      const double d = std::abs((i + 0.5 - centre) / support);
      const double v = d < 1 ? 1 - d : 0;
      w.push_back(static_cast<float>(v));
      sum += v;
    }
    if (sum <= 0) {
      w.assign(w.size(), 0.0f);
      w[std::min<std::size_t>(w.size() - 1, static_cast<std::size_t>(centre) - first)] = 1;
      sum = 1;
    }
    for (float& v : w) v = static_cast<float>(v / sum);
    taps.first[o] = first;
    taps.weights[o] = std::move(w);
  }
  return taps;
}

std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

Json to_json(const CapturedImage& image) {
  return Json{{"name", image.name},
              {"mime", image.mime},
              {"base64", image.base64},
              {"width", image.width},
              {"height", image.height}};
}

void fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t max_width, std::uint32_t& out_width,
                 std::uint32_t& out_height) {
  out_width = width;
  out_height = height;
  if (width <= max_width || width == 0) return;
  out_width = max_width;
  const double h = std::round(static_cast<double>(max_width) * height / width);
  out_height = static_cast<std::uint32_t>(std::max(1.0, h));
}

RgbImage fit_to_width(const platform::Picture& picture, std::uint32_t max_width) {
  const std::uint32_t w = picture.width;
  const std::uint32_t h = picture.height;
  RgbImage out;
  fitted_size(w, h, max_width, out.width, out.height);
  if (w == 0 || h == 0 || out.width == 0 || out.height == 0) throw std::runtime_error(kEmptyPicture);
  const std::size_t pixels = std::size_t{w} * h;
  if (picture.rgba.size() < pixels * 4) throw std::runtime_error("그림 데이터가 크기보다 작아요.");
  if (out.width == w && out.height == h) {
    out.rgb.resize(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
      out.rgb[i * 3] = picture.rgba[i * 4];
      out.rgb[i * 3 + 1] = picture.rgba[i * 4 + 1];
      out.rgb[i * 3 + 2] = picture.rgba[i * 4 + 2];
    }
    return out;
  }
  // Separable: rows first into floats, then columns.
  const Taps across = triangle_taps(w, out.width);
  const Taps down = triangle_taps(h, out.height);
  std::vector<float> rows(std::size_t{out.width} * h * 3);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* src = picture.rgba.data() + std::size_t{y} * w * 4;
    float* dst = rows.data() + std::size_t{y} * out.width * 3;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      float r = 0, g = 0, b = 0;
      const auto& weights = across.weights[x];
      const std::uint8_t* p = src + across.first[x] * 4;
      for (std::size_t k = 0; k < weights.size(); ++k, p += 4) {
        r += weights[k] * p[0];
        g += weights[k] * p[1];
        b += weights[k] * p[2];
      }
      dst[x * 3] = r;
      dst[x * 3 + 1] = g;
      dst[x * 3 + 2] = b;
    }
  }
  out.rgb.resize(std::size_t{out.width} * out.height * 3);
  const std::size_t row_len = std::size_t{out.width} * 3;
  std::vector<float> acc(row_len);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    const auto& weights = down.weights[y];
    for (std::size_t k = 0; k < weights.size(); ++k) {
      const float* src = rows.data() + (down.first[y] + k) * row_len;
      const float wk = weights[k];
      for (std::size_t i = 0; i < row_len; ++i) acc[i] += wk * src[i];
    }
    std::uint8_t* dst = out.rgb.data() + y * row_len;
    for (std::size_t i = 0; i < row_len; ++i) dst[i] = to_byte(acc[i]);
  }
  return out;
}

CapturedImage encode_picture(const std::string& file_name, const platform::Picture& picture, std::uint32_t max_width,
                             int quality) {
  const RgbImage fitted = fit_to_width(picture, max_width);
  const std::vector<std::uint8_t> jpeg = encode_jpeg(fitted, quality);
  return CapturedImage{file_name, "image/jpeg", base64_encode(jpeg), fitted.width, fitted.height};
}

}  // namespace orvane::pc_capture
