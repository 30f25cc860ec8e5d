// Baseline JPEG with the Windows Imaging Component.
#include <windows.h>
// After windows.h.
#include <objbase.h>
#include <wincodec.h>

#include <stdexcept>
#include <string>

#include "pc_capture/image_pipeline.hpp"

namespace orvane::pc_capture {
namespace {

// Holds one COM reference and releases it on destruction. It can't be copied, as a copy would
// release the same reference twice.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  // For out parameters: the old reference is released first, because the callee overwrites the
  // pointer.
  T** put() {
    reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  void reset() {
    if (p_ != nullptr) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// COM for this thread while encoding; a thread that has it already keeps its own.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    // Each successful CoInitializeEx, including S_FALSE for a thread already initialised, needs
    // one CoUninitialize. A failure, such as a different apartment model, must not be balanced.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

// Turns a failed HRESULT into an exception naming the step; E_FAIL appears as 0x80004005.
void check(HRESULT hr, const char* step) {
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(hr));
    throw std::runtime_error(std::string("JPEG로 바꾸지 못했어요: ") + step + " " + code);
  }
}

}  // namespace

std::vector<std::uint8_t> encode_jpeg(const RgbImage& image, int quality) {
  if (image.width == 0 || image.height == 0) throw std::runtime_error("JPEG로 바꾸지 못했어요: 빈 그림");
  // Declared before the COM pointers so that it is destroyed after them: they must be released
  // before CoUninitialize.
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(factory.put())),
        "factory");
  ComPtr<IStream> stream;
  // TRUE makes the stream own its memory block and free it on the final release.
  check(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), "stream");
  ComPtr<IWICBitmapEncoder> encoder;
  check(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.put()), "encoder");
  check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "initialize");
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  check(encoder->CreateNewFrame(frame.put(), options.put()), "frame");
  PROPBAG2 option{};
  option.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_R4;
  // WIC takes the quality as a fraction from 0 to 1, so 72 becomes 0.72.
  value.fltVal = static_cast<float>(quality) / 100.0f;
  // The option must be in the bag before frame->Initialize reads it.
  check(options->Write(1, &option, &value), "quality");
  check(frame->Initialize(options.get()), "frame options");
  check(frame->SetSize(image.width, image.height), "size");
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  // The encoder may replace format with the nearest one it supports, hence the comparison that
  // follows.
  check(frame->SetPixelFormat(&format), "pixel format");
  if (!IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) throw std::runtime_error("JPEG로 바꾸지 못했어요: 픽셀 형식");
  std::vector<BYTE> bgr(image.rgb.size());
  // Swaps red and blue for WIC's byte order: 10, 20, 30 becomes 30, 20, 10.
  for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
    bgr[i] = image.rgb[i + 2];
    bgr[i + 1] = image.rgb[i + 1];
    bgr[i + 2] = image.rgb[i];
  }
  // Rows are packed, so a width of 1600 gives a stride of 4800.
  const UINT stride = image.width * 3;
  check(frame->WritePixels(image.height, stride, static_cast<UINT>(bgr.size()), bgr.data()), "pixels");
  // The frame has to be committed before the encoder, which then completes the file in the stream.
  check(frame->Commit(), "frame commit");
  check(encoder->Commit(), "commit");

  HGLOBAL memory = nullptr;
  check(GetHGlobalFromStream(stream.get(), &memory), "memory");
  STATSTG stat{};
  // The length comes from the stream, since the memory block may be larger than the data written.
  check(stream->Stat(&stat, STATFLAG_NONAME), "size");
  const auto size = static_cast<std::size_t>(stat.cbSize.QuadPart);
  const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
  if (bytes == nullptr) throw std::runtime_error("JPEG로 바꾸지 못했어요: memory");
  // Copied while the block is locked; the pointer isn't valid after the stream is released.
  std::vector<std::uint8_t> out(bytes, bytes + size);
  GlobalUnlock(memory);
  return out;
}

}  // namespace orvane::pc_capture
