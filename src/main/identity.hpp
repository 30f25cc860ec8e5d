#pragma once
// The application's identity, fixed at build time.
#include <string_view>

namespace orvane {

inline constexpr std::string_view kProductName = "Orvane";
inline constexpr std::string_view kVersion = ORVANE_VERSION;
inline constexpr std::string_view kIdentifier = "ai.orvane.desktop";
inline constexpr std::string_view kPackageName = "orvane-desktop";
inline constexpr std::string_view kPackageDescription = "Orvane Desktop - AI 메신저 데스크톱 앱";

}  // namespace orvane
