/*
 * Sends HTTP requests through libcurl and hands the replies back as callbacks in the scheduler's
 * frame updates. A send retains the request, copies what the transfer needs into a job and puts it
 * on a locked queue; a single worker thread turns jobs into curl transfers and puts each outcome
 * on a second locked queue. A per-frame timer, scheduled only while requests are outstanding,
 * empties that second queue, runs the callbacks and drops the retained references. Destruction
 * stops and joins the worker first, then releases the requests that were never delivered.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/HttpShared.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
HttpClient* gInstance = nullptr;

// Everything the worker needs, copied on the main thread: reference counts
// are not thread-safe, so Ref objects never cross to the worker.
struct Job {
    HttpRequest* request;  // retained; touched on the main thread only
    std::string url;
    bool post = false;
    std::vector<char> body;
    std::vector<std::string> headers;
    long connectTimeout = http::kConnectTimeoutSeconds, totalTimeout = http::kReadTimeoutSeconds;
    size_t maxBytes = http::kMaxReplyBytes;
};

// The default value is a failure with code 0 and no text, so a path that sets nothing can't pass
// for a success.
struct Result {
    bool succeed = false;
    long code = 0;
    std::vector<char> data;
    std::string error;
};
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

// Carries the reference that send() took: it moves from Job to Done as a plain pointer, and the
// main thread must release it once.
struct Done {
    HttpRequest* request;
    Result result;
};

struct HttpClient::Impl {
    // Guards queue, stopping, done and the three limits below. The worker reads the limits only
    // from its Job copies.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    bool stopping = false;
    // Driven by the worker alone; other threads may only call curl_multi_wakeup on it until the
    // worker is joined.
    CURLM* multi = nullptr;
    std::thread worker;
    std::deque<Done> done;     // guarded by mutex
    int outstanding = 0;       // main thread only: sent, callback not yet run
    HttpPump* pump = nullptr;  // retained
    int connectTimeout = http::kConnectTimeoutSeconds, readTimeout = http::kReadTimeoutSeconds;
    size_t maxBytes = http::kMaxReplyBytes;
    HttpClient* owner = nullptr;
    // Points at a local of deliverFinished() while a callback runs, otherwise null. The destructor
    // writes through it to report that this Impl is gone.
    bool* destroyedFlag = nullptr;

    // One transfer on the worker; addresses stay put while curl holds them.
    struct Transfer {
        Job job;
        Result result;
        // Tells our own size stop apart from other write errors, since curl reports both with the
        // same code.
        bool tooLarge = false;
        char errorBuffer[CURL_ERROR_SIZE] = {0};
        curl_slist* headers = nullptr;
        CURL* easy = nullptr;
    };

    // Runs on the worker for each piece of body. The limit is checked before storing: with
    // maxBytes 1000 and 900 bytes held, a piece of 100 fits exactly, while one of 200 is refused
    // whole.
    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->result.data.size() + n > t->job.maxBytes) {
            t->tooLarge = true;
            return 0;  // makes curl stop with a write error
        }
        t->result.data.insert(t->result.data.end(), data, data + n);
        return n;
    }

    // Sets up the transfer; false (with the reason in result) when it cannot start.
    static bool start(Transfer& t) {
        // curl keeps pointers to the body, the error buffer and the header list instead of copying
        // them, so t must stay alive and unmoved until cleanup().
        const Job& job = t.job;
        if (!http::hasAllowedScheme(job.url)) {
            t.result.error = "only http and https addresses are allowed";
            return false;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            t.result.error = "cannot start a transfer";
            return false;
        }
        t.easy = curl;
        for (const auto& h : job.headers) t.headers = curl_slist_append(t.headers, h.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        // Lets run() get from a finished easy handle back to its Transfer.
        curl_easy_setopt(curl, CURLOPT_PRIVATE, &t);
        // Keeps curl from using signals for timeouts, which is unsafe in a program with several
        // threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // The scheme check above sees only the first address; this holds redirects to the same two
        // schemes.
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, job.totalTimeout);
        // Stops early when the server announces too large a size; onData() catches replies whose
        // length isn't known beforehand.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(job.maxBytes));
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, t.errorBuffer);
        if (t.headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, t.headers);
        if (job.post) {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.body.size()));
        }
        return true;
    }

    // Turns curl's verdict into a Result. The size case comes first because the stop in onData()
    // would otherwise show up as a plain write error. A 204 succeeds; a 404 is a failure with
    // "HTTP status 404", but its body stays in data for the callback.
    static void finish(Transfer& t, CURLcode rc) {
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.result.code);
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            t.result.error = "reply larger than " + std::to_string(t.job.maxBytes) + " bytes";
            t.result.data.clear();
        } else if (rc != CURLE_OK) {
            t.result.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(rc);
        } else if (t.result.code < 200 || t.result.code > 299) {
            t.result.error = "HTTP status " + std::to_string(t.result.code);
        } else {
            t.result.succeed = true;
        }
    }

    // Also serves transfers that never started: easy and headers may be null. The header list goes
    // last because the easy handle refers to it until it is destroyed.
    static void cleanup(CURLM* multi, Transfer& t) {
        if (t.easy) {
            curl_multi_remove_handle(multi, t.easy);
            curl_easy_cleanup(t.easy);
        }
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
    }

    // All transfers run side by side on this one thread through a multi
    // handle, so a server that stalls holds up only its own requests.
    void run() {
        std::vector<std::unique_ptr<Transfer>> active;
        while (true) {
            std::deque<Job> fresh;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Sleeps only when nothing is running. With transfers active the loop must go on
                // to drive them, and the poll at its end does the waiting.
                if (active.empty()) wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping) break;
                // Taking the whole queue at once keeps the lock short, so send() isn't held up
                // while transfers are set up.
                fresh.swap(queue);
            }
            for (Job& job : fresh) {
                auto t = std::make_unique<Transfer>();
                t->job = std::move(job);
                if (start(*t) && curl_multi_add_handle(multi, t->easy) == CURLM_OK) {
                    active.push_back(std::move(t));
                } else {
                    // start() gives its own reason; the text is still empty only when adding to
                    // the multi handle failed.
                    if (t->result.error.empty()) t->result.error = "cannot start a transfer";
                    cleanup(multi, *t);
                    std::lock_guard<std::mutex> lock(mutex);
                    done.push_back({t->job.request, std::move(t->result)});
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
                if (!t) continue;
                // The message must be read before cleanup(), because removing the handle from the
                // multi handle invalidates msg.
                finish(*t, msg->data.result);
                cleanup(multi, *t);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    done.push_back({t->job.request, std::move(t->result)});
                }
                // Destroys the Transfer, so t must not be used past this point; its result has
                // already been moved out.
                active.erase(std::find_if(active.begin(), active.end(),
                                          [t](const std::unique_ptr<Transfer>& a) { return a.get() == t; }));
            }
            // Returns on socket activity, after 100 ms at the latest, or at once on
            // curl_multi_wakeup. A wakeup sent before the poll begins still ends it, so a new job
            // isn't left waiting.
            if (!active.empty()) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        // Shut-down: the transfers still running are dropped; the main thread
        // releases their requests.
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& t : active) {
            cleanup(multi, *t);
            done.push_back({t->job.request, Result()});
        }
    }

    // Main thread, once per frame while anything is outstanding.
    void deliverFinished() {
        std::deque<Done> finished;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Callbacks run without the lock, so they can call send() or the setters, which lock
            // the same mutex, without a deadlock.
            finished.swap(done);
        }
        for (Done& d : finished) {
            // Counted down before the callback, so a request sent from inside it raises the count
            // again and keeps the timer alive.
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
            // Released only after the callback, which may still use the request.
            request->release();
            if (destroyed) {
                for (Done& rest : finished)
                    if (rest.request != request && rest.request) rest.request->release();
                return;
            }
            destroyedFlag = nullptr;
            // Marks the entry as released, so the loop above, which walks the whole deque, skips
            // it if a later callback destroys the client.
            d.request = nullptr;
        }
        // With two sent and one delivered the count is 1 and the timer stays; the second delivery
        // brings it to 0 and removes it.
        if (outstanding == 0) Director::getInstance()->getScheduler()->unschedule(kPumpKey, pump);
    }

    void ensurePumpScheduled() {
        Scheduler* scheduler = Director::getInstance()->getScheduler();
        if (scheduler->isScheduled(kPumpKey, pump)) return;
        scheduler->schedule([this](float) { deliverFinished(); }, pump, 0, kRepeatForever, 0, false,
                            kPumpKey);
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
    static std::once_flag once;
    // Global set-up must come before any other curl call and runs once per process, even if the
    // client is destroyed and created again.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->owner = this;
    impl_->pump = new HttpPump();
    impl_->multi = curl_multi_init();
    // A few connections per host at most, as a browser would.
    curl_multi_setopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    // Started last, because run() uses the multi handle straight away.
    impl_->worker = std::thread([this] { impl_->run(); });
}

// The order matters: the worker must be joined before the multi handle is freed and before done is
// read without the lock. The timer's lambda holds the Impl pointer, so it has to be unscheduled
// before the Impl goes.
HttpClient::~HttpClient() {
    if (impl_->destroyedFlag) *impl_->destroyedFlag = true;
    std::deque<Job> pending;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
        pending.swap(impl_->queue);
    }
    impl_->wake.notify_all();
    curl_multi_wakeup(impl_->multi);
    if (impl_->worker.joinable()) impl_->worker.join();
    curl_multi_cleanup(impl_->multi);
    // No completion runs after this point: finished and unsent requests are
    // dropped here, on the main thread that owns their reference counts.
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(impl_->pump);
    for (Job& job : pending) job.request->release();
    for (Done& d : impl_->done) d.request->release();
    impl_->pump->release();
}

// Main thread only, as it changes a reference count and outstanding without a lock. The limits are
// copied into the job, so later setter calls don't affect requests already sent.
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
    // The worker may be waiting in either of two places: the condition variable when idle, or
    // curl's poll when busy. Both are woken.
    curl_multi_wakeup(impl_->multi);
}

// Zero or a negative value restores the default.
void HttpClient::setTimeoutForConnect(int seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->connectTimeout = seconds > 0 ? seconds : http::kConnectTimeoutSeconds;
}

void HttpClient::setTimeoutForRead(int seconds) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->readTimeout = seconds > 0 ? seconds : http::kReadTimeoutSeconds;
}

// A limit of 0 means the default, not "unlimited".
void HttpClient::setMaxReplyBytes(size_t bytes) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->maxBytes = bytes > 0 ? bytes : http::kMaxReplyBytes;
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
