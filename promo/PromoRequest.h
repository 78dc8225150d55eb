#pragma once
#include <functional>
#include <string>

namespace eng {
class HttpResponse;
}

// The one way both promotion screens talk to the promotion server: an HTTP
// POST to the configured base address plus a fixed path, the host's parameter
// string as its body, the current scene tag as its label.
namespace promo {

constexpr const char* kAdPath = "/product/index.php/global_advertise/get_android_ad";
constexpr const char* kMoreAppsPath = "/product/index.php/global_advertise/get_more_app";

// GlobalConfig's promoServerUrl followed by path.
std::string serverUrl(const char* path);

// Sends the request through the engine's HTTP client. onReply runs on the main
// thread with the response only when the transfer succeeded and the scene tag
// is still the one it was sent under; whatever it captures lives until then.
void postPromoRequest(const std::string& url, std::function<void(eng::HttpResponse*)> onReply);

// The reply body as text, logged ("%s", made safe for the log).
std::string takeReplyText(eng::HttpResponse* response);

}  // namespace promo
