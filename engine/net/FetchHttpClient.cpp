// HttpClient in the browser: Emscripten's fetch (an XMLHttpRequest under the
// hood) instead of libcurl and a worker. The browser runs the transfers on its
// own; their events arrive on the main thread between frames and are handed
// to the callbacks during the next frame's timers, as on the desktop.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpShared.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

// Emscripten 3.1.6 does not stop the request when a fetch still in flight is
// closed: its events would later write into the freed record. So a transfer
// we give up on is aborted in the browser, and its record is closed only on
// its last event (abort ends with a ready-state change to "done").
EM_JS(void, cq_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) xhr.abort();
});

// XMLHttpRequest.open throws on an address the browser cannot parse, and a
// throw there would stop the whole page: such addresses are refused first.
EM_JS(int, cq_fetch_url_parses, (const char* url), {
    try {
        new URL(UTF8ToString(url), document.baseURI);
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace {

HttpClient* gInstance = nullptr;
constexpr const char* kPumpKey = "eng.http.completions";
constexpr unsigned short kHeadersReceived = 2;
constexpr unsigned short kDone = 4;

}  // namespace

class HttpPump : public Ref {
public:
    HttpPump() = default;
};

struct HttpClient::Impl {
    struct Transfer {
        Impl* client = nullptr;  // null once the client is gone
        HttpRequest* request = nullptr;      // retained; released on the main thread
        std::string url;
        std::string method;
        std::vector<char> body;
        std::vector<std::string> headerText;   // "Name", "value", ... for the browser
        std::vector<const char*> headerArray;  // points into headerText, null-terminated
        emscripten_fetch_t* fetch = nullptr;
        double startedMs = 0;
        int connectTimeoutSeconds = http::kConnectTimeoutSeconds;
        int totalTimeoutSeconds = http::kReadTimeoutSeconds;
        size_t maxBytes = http::kMaxReplyBytes;
        bool headersSeen = false;
        bool abandoned = false;  // aborted by us; the reason is already set
        bool reported = false;
        // The outcome, handed over once.
        bool succeed = false;
        long code = 0;
        std::vector<char> data;
        std::string error;
    };

    // Transfers the browser still reports on; a record outlives its client.
    static std::unordered_set<Transfer*>& live() {
        static std::unordered_set<Transfer*> transfers;
        return transfers;
    }

    static void closeRecord(Transfer* t) {
        if (t->fetch) emscripten_fetch_close(t->fetch);
        t->fetch = nullptr;
        live().erase(t);
    }

    HttpClient* owner = nullptr;
    HttpPump* pump = nullptr;  // retained
    std::deque<Transfer*> done;
    std::vector<Transfer*> active;
    int connectTimeout = http::kConnectTimeoutSeconds, readTimeout = http::kReadTimeoutSeconds;
    size_t maxBytes = http::kMaxReplyBytes;
    bool* destroyedFlag = nullptr;

    void finish(Transfer* t) {
        if (t->reported) return;
        t->reported = true;
        for (size_t i = 0; i < active.size(); ++i)
            if (active[i] == t) {
                active.erase(active.begin() + long(i));
                break;
            }
        done.push_back(t);
    }

    // Gives up on a transfer: the reason is final, the browser is told to stop.
    void abandon(Transfer* t, const std::string& reason) {
        if (t->abandoned || t->reported) return;
        t->abandoned = true;
        t->error = reason;
        t->data.clear();
        finish(t);
        if (t->fetch) cq_fetch_abort(t->fetch->id);  // may close the record at once
    }

    void watchTimeouts() {
        const double now = emscripten_get_now();
        for (Transfer* t : std::vector<Transfer*>(active)) {
            const double elapsed = (now - t->startedMs) / 1000.0;
            if (!t->headersSeen && elapsed > t->connectTimeoutSeconds)
                abandon(t, "no answer within " + std::to_string(t->connectTimeoutSeconds) + " s");
            else if (elapsed > t->totalTimeoutSeconds)
                abandon(t, "not finished within " + std::to_string(t->totalTimeoutSeconds) + " s");
        }
    }

    // Main thread, once per frame while anything is outstanding.
    void deliverFinished() {
        watchTimeouts();
        std::deque<Transfer*> finished;
        finished.swap(done);
        while (!finished.empty()) {
            Transfer* t = finished.front();
            finished.pop_front();
            HttpRequest* request = t->request;
            HttpResponse* response = HttpResponse::create(request);
            response->setSucceed(t->succeed);
            response->setResponseCode(t->code);
            response->setErrorBuffer(t->error);
            response->getResponseDataMutable()->swap(t->data);
            if (!t->succeed) log("HTTP %s failed: %s", request->getUrl().c_str(), t->error.c_str());
            t->request = nullptr;
            t->client = nullptr;
            if (!t->fetch) delete t;  // else the browser's last event frees it
            bool destroyed = false;
            destroyedFlag = &destroyed;
            if (request->getCallback()) request->getCallback()(owner, response);
            request->release();
            if (destroyed) {
                for (Transfer* rest : finished) {
                    if (rest->request) rest->request->release();
                    rest->request = nullptr;
                    if (!rest->fetch) delete rest;
                }
                return;
            }
            destroyedFlag = nullptr;
        }
        if (active.empty() && done.empty()) Director::getInstance()->getScheduler()->unschedule(kPumpKey, pump);
    }

    void ensurePumpScheduled() {
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        if (scheduler->isScheduled(kPumpKey, pump)) return;
        scheduler->schedule([this](float) { deliverFinished(); }, pump, 0, kRepeatForever, 0, false,
                            kPumpKey);
    }

    // --- the browser's events (main thread, between frames)

    static Transfer* transferOf(emscripten_fetch_t* fetch) {
        auto* t = static_cast<Transfer*>(fetch->userData);
        return live().count(t) ? t : nullptr;
    }

    // The last event of a transfer: keep its outcome unless we already gave
    // up on it, then free the browser's record.
    static void settle(emscripten_fetch_t* fetch, bool ok) {
        Transfer* t = transferOf(fetch);
        if (!t) return;
        if (!t->reported && t->client) {
            t->code = fetch->status;
            const uint64_t bytes = fetch->numBytes;
            if (bytes > t->maxBytes) {
                t->error = "reply larger than " + std::to_string(t->maxBytes) + " bytes";
            } else if (ok) {
                t->succeed = true;
                if (fetch->data && bytes) t->data.assign(fetch->data, fetch->data + bytes);
            } else if (fetch->status == 0) {
                const double elapsed = (emscripten_get_now() - t->startedMs) / 1000.0;
                t->error = elapsed >= t->totalTimeoutSeconds ? "timed out"
                                                             : "network error or refused by the server's origin policy";
            } else {
                t->error = "HTTP status " + std::to_string(fetch->status);
            }
            t->client->finish(t);
        }
        const bool orphan = !t->client && !t->request;
        closeRecord(t);
        if (orphan) delete t;
    }

    static void onSuccess(emscripten_fetch_t* fetch) { settle(fetch, true); }
    static void onError(emscripten_fetch_t* fetch) { settle(fetch, false); }

    static void onProgress(emscripten_fetch_t* fetch) {
        Transfer* t = transferOf(fetch);
        if (!t || !t->client) return;
        const uint64_t loaded = fetch->dataOffset + fetch->numBytes;
        if (loaded > t->maxBytes || fetch->totalBytes > t->maxBytes)
            t->client->abandon(t, "reply larger than " + std::to_string(t->maxBytes) + " bytes");
    }

    static void onReadyStateChange(emscripten_fetch_t* fetch) {
        Transfer* t = transferOf(fetch);
        if (!t) return;
        if (fetch->readyState >= kHeadersReceived) t->headersSeen = true;
        // An aborted transfer ends here: no success or error event follows.
        if (t->abandoned && fetch->readyState == kDone) {
            const bool orphan = !t->client && !t->request;
            closeRecord(t);
            if (orphan) delete t;
        }
    }

    void start(Transfer* t) {
        if (!http::hasAllowedScheme(t->url)) {
            t->error = "only http and https addresses are allowed";
            finish(t);
            return;
        }
        if (!cq_fetch_url_parses(t->url.c_str())) {
            t->error = "not a valid address";
            finish(t);
            return;
        }
        for (const std::string& line : t->request->getHeaders()) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0) continue;
            const size_t value = line.find_first_not_of(' ', colon + 1);
            t->headerText.push_back(line.substr(0, colon));
            t->headerText.push_back(value == std::string::npos ? std::string() : line.substr(value));
        }
        for (const std::string& s : t->headerText) t->headerArray.push_back(s.c_str());
        t->headerArray.push_back(nullptr);

        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, t->method.c_str(), sizeof(attr.requestMethod) - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(t->totalTimeoutSeconds) * 1000;
        attr.userData = t;
        attr.onsuccess = &Impl::onSuccess;
        attr.onerror = &Impl::onError;
        attr.onprogress = &Impl::onProgress;
        attr.onreadystatechange = &Impl::onReadyStateChange;
        attr.requestHeaders = t->headerArray.data();
        if (!t->body.empty()) {
            attr.requestData = t->body.data();
            attr.requestDataSize = t->body.size();
        }
        t->startedMs = emscripten_get_now();
        active.push_back(t);
        live().insert(t);
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, t->url.c_str());
        if (!fetch) {
            live().erase(t);
            t->error = "cannot start a transfer";
            finish(t);
        } else if (!live().count(t)) {
            // The browser refused it at once and its error event has already
            // settled the transfer; the record is done and can go.
            emscripten_fetch_close(fetch);
        } else {
            t->fetch = fetch;
        }
    }
};

HttpClient* HttpClient::getInstance() {
    if (!gInstance) gInstance = new HttpClient();
    return gInstance;
}

void HttpClient::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    impl_->pump = new HttpPump();
}

HttpClient::~HttpClient() {
    if (impl_->destroyedFlag) *impl_->destroyedFlag = true;
    // No completion runs after this point. Transfers still in the browser are
    // aborted; their records are freed by their last event.
    std::vector<Impl::Transfer*> active;
    active.swap(impl_->active);
    for (Impl::Transfer* t : active) {
        t->client = nullptr;
        if (t->request) t->request->release();
        t->request = nullptr;
        t->abandoned = true;
        if (t->fetch) cq_fetch_abort(t->fetch->id);
        else delete t;
    }
    for (Impl::Transfer* t : impl_->done) {
        if (t->request) t->request->release();
        t->request = nullptr;
        t->client = nullptr;
        if (!t->fetch) delete t;
    }
    if (Director* director = Director::peekInstance()) director->getScheduler()->unscheduleAllForTarget(impl_->pump);
    impl_->pump->release();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    auto* t = new Impl::Transfer();
    t->client = impl_.get();
    t->request = request;
    t->url = request->getUrl();
    t->method = request->getRequestType() == HttpRequest::Type::POST ? "POST" : "GET";
    t->body = request->getRequestData();
    t->connectTimeoutSeconds = impl_->connectTimeout;
    t->totalTimeoutSeconds = impl_->readTimeout;
    t->maxBytes = impl_->maxBytes;
    impl_->ensurePumpScheduled();
    impl_->start(t);
}

void HttpClient::setTimeoutForConnect(int seconds) {
    impl_->connectTimeout = seconds > 0 ? seconds : http::kConnectTimeoutSeconds;
}

void HttpClient::setTimeoutForRead(int seconds) {
    impl_->readTimeout = seconds > 0 ? seconds : http::kReadTimeoutSeconds;
}

void HttpClient::setMaxReplyBytes(size_t bytes) { impl_->maxBytes = bytes > 0 ? bytes : http::kMaxReplyBytes; }

int HttpClient::getTimeoutForConnect() const { return impl_->connectTimeout; }

int HttpClient::getTimeoutForRead() const { return impl_->readTimeout; }

}  // namespace eng
