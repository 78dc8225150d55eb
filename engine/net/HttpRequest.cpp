// The request and response objects, shared by every HTTP transport.
#include <cctype>
#include <cstring>

#include "engine/net/HttpClient.h"
#include "engine/net/HttpShared.h"

namespace eng {

// The caller gets an autoreleased object, so it must retain the request to keep it past the pool's
// next clear.
HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

HttpResponse* HttpResponse::create(HttpRequest* request) {
    auto* r = new HttpResponse();
    r->request_ = request;
    // The destructor gives this reference back, so the request lives at least as long as its
    // response.
    if (request) request->retain();
    r->autorelease();
    return r;
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

bool http::hasAllowedScheme(const std::string& url) {
    auto startsWith = [&](const char* p) {
        size_t n = std::strlen(p);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace eng
