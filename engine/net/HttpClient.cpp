#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

HttpResponse* HttpResponse::create(HttpRequest* request) {
    auto* r = new HttpResponse();
    r->request_ = request;
    if (request) request->retain();
    r->autorelease();
    return r;
}

HttpResponse::~HttpResponse() {
    if (request_) request_->release();
}

namespace {
HttpClient* gInstance = nullptr;
constexpr size_t kDefaultMaxReply = 8u << 20;

// Everything the worker needs, copied on the main thread: reference counts
// are not thread-safe, so Ref objects never cross to the worker.
struct Job {
    HttpRequest* request;  // retained; touched on the main thread only
    std::string url;
    bool post = false;
    std::vector<char> body;
    std::vector<std::string> headers;
    long connectTimeout = 10, totalTimeout = 60;
    size_t maxBytes = kDefaultMaxReply;
};

struct Result {
    bool succeed = false;
    long code = 0;
    std::vector<char> data;
    std::string error;
};

bool hasAllowedScheme(const std::string& url) {
    auto startsWith = [&](const char* p) {
        size_t n = std::strlen(p);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}
}  // namespace

constexpr const char* kPumpKey = "eng.http.completions";

// The scheduler target that hands finished transfers to their callbacks on
// the main thread. The worker never touches the Director or the scheduler:
// it only fills a locked queue, so a Director torn down and made again (as
// tests do) never meets a worker thread.
class HttpPump : public Ref {
public:
    HttpPump() = default;
};

struct Done {
    HttpRequest* request;
    Result result;
};

struct HttpClient::Impl {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool stopping = false;
    std::atomic<bool> abort{false};
    std::thread worker;
    std::deque<Done> done;     // guarded by mutex
    int outstanding = 0;       // main thread only: sent, callback not yet run
    HttpPump* pump = nullptr;  // retained
    int connectTimeout = 10, readTimeout = 60;
    size_t maxBytes = kDefaultMaxReply;
    HttpClient* owner = nullptr;

    struct Transfer {
        Result* result;
        size_t maxBytes;
        bool tooLarge = false;
        std::atomic<bool>* abort;
    };

    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->result->data.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        t->result->data.insert(t->result->data.end(), data, data + n);
        return n;
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
    }

    Result perform(const Job& job) {
        Result result;
        if (!hasAllowedScheme(job.url)) {
            result.error = "only http and https addresses are allowed";
            return result;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            result.error = "cannot start a transfer";
            return result;
        }
        Transfer transfer{&result, job.maxBytes, false, &abort};
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        curl_slist* headers = nullptr;
        for (const auto& h : job.headers) headers = curl_slist_append(headers, h.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.totalTimeout);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBytes));
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (job.post) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
        }
        CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.code);
        if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            result.error = "reply larger than " + std::to_string(job.maxBytes) + " bytes";
            result.data.clear();
        } else if (rc != CURLE_OK) {
            result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
        } else if (result.code < 200 || result.code > 299) {
            result.error = "HTTP status " + std::to_string(result.code);
        } else {
            result.succeed = true;
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
        return result;
    }

    void run() {
        while (true) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            Result result = perform(job);
            std::lock_guard<std::mutex> lock(mutex);
            done.push_back({job.request, std::move(result)});
            if (abort.load()) return;
        }
    }

    // Main thread, once per frame while anything is outstanding.
    void deliverFinished() {
        std::deque<Done> finished;
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished.swap(done);
        }
        for (Done& d : finished) {
            --outstanding;
            HttpRequest* request = d.request;
            HttpResponse* response = HttpResponse::create(request);
            response->setSucceed(d.result.succeed);
            response->setResponseCode(d.result.code);
            response->setErrorBuffer(d.result.error);
            response->getResponseDataMutable()->swap(d.result.data);
            if (!d.result.succeed) log("HTTP %s failed: %s", request->getUrl().c_str(), d.result.error.c_str());
            // A callback may destroy the client; stop delivering if it did.
            bool destroyed = false;
            destroyedFlag = &destroyed;
            if (request->getCallback()) request->getCallback()(owner, response);
            request->release();
            if (destroyed) {
                for (Done& rest : finished)
                    if (rest.request != request && rest.request) rest.request->release();
                return;
            }
            destroyedFlag = nullptr;
            d.request = nullptr;
        }
        if (outstanding == 0) Director::getInstance()->getScheduler()->unschedule(kPumpKey, pump);
    }

    void ensurePumpScheduled() {
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        if (scheduler->isScheduled(kPumpKey, pump)) return;
        scheduler->schedule([this](float) { deliverFinished(); }, pump, 0, Scheduler::kRepeatForever, 0, false,
                            kPumpKey);
    }

    bool* destroyedFlag = nullptr;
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
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->owner = this;
    impl_->pump = new HttpPump();
    impl_->worker = std::thread([this] { impl_->run(); });
}

HttpClient::~HttpClient() {
    if (impl_->destroyedFlag) *impl_->destroyedFlag = true;
    impl_->abort = true;
    std::deque<Job> pending;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        pending.swap(impl_->queue);
    }
    impl_->wake.notify_all();
    if (impl_->worker.joinable()) impl_->worker.join();
    // No completion runs after this point: finished and unsent requests are
    // dropped here, on the main thread that owns their reference counts.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(impl_->pump);
    for (Job& job : pending) job.request->release();
    for (Done& d : impl_->done) d.request->release();
    impl_->pump->release();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    request->retain();
    Job job;
    job.request = request;
    job.url = request->getUrl();
    job.post = request->getRequestType() == HttpRequest::Type::POST;
    job.body = request->getRequestData();
    job.headers = request->getHeaders();
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        job.connectTimeout = impl_->connectTimeout;
        job.totalTimeout = impl_->readTimeout;
        job.maxBytes = impl_->maxBytes;
        impl_->queue.push_back(std::move(job));
    }
    ++impl_->outstanding;
    impl_->ensurePumpScheduled();
    impl_->wake.notify_one();
}

void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->connectTimeout = seconds > 0 ? seconds : 10;
}

void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->readTimeout = seconds > 0 ? seconds : 60;
}

void HttpClient::setMaxReplyBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->maxBytes = bytes > 0 ? bytes : kDefaultMaxReply;
}

int HttpClient::getTimeoutForConnect() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->connectTimeout;
}

int HttpClient::getTimeoutForRead() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->readTimeout;
}

}  // namespace eng
