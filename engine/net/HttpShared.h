#pragma once
#include <cstddef>
#include <string>

// What every HTTP transport of the engine (libcurl on the desktop, the
// browser's fetch) agrees on, so a request behaves the same everywhere.
namespace eng::http {

constexpr int kConnectTimeoutSeconds = 10;
constexpr int kReadTimeoutSeconds = 60;  // the whole transfer
constexpr size_t kMaxReplyBytes = size_t(8) << 20;

// http:// or https://, in any letter case; nothing else is fetched.
bool hasAllowedScheme(const std::string& url);

}  // namespace eng::http
