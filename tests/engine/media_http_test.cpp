/*
 * Runs the HTTP client against a real server on the loopback address, which listens on its own
 * thread. A request is sent from the test's thread, carried out elsewhere, and its completion runs
 * only when the Director's scheduler is updated, so tests must pump frames to see a reply. The
 * callback copies the response into a Reply that the test owns. The later cases destroy the client
 * or the Director at awkward moments and check which completions still arrive.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "tests/engine/media_support.h"

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;

namespace {

// The callback's copy of the response, kept so that the checks can run after the response is gone.
// While done is false the other fields still hold their defaults and say nothing about the
// request.
struct Reply {
    bool done = false;
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string error;
    std::string tag;
    bool onMainThread = false;
};

class MediaHttp : public mediatest::ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        // SetUp runs on the thread that later pumps the frames, so this id is what a callback's
        // own thread is compared with.
        mainThread_ = std::this_thread::get_id();
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got:" + req.body, "text/plain");
        });
        server_.Get("/n", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("i"), "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 20u << 20 is 20971520 bytes, well over the 8388608 that the client accepts.
            res.set_content(std::string(20u << 20, 'x'), "application/octet-stream");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Never answers until the test lets it go (so the server can stop).
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(stallMutex_);
            // The predicate is tested before waiting, so a handler that starts after the release
            // returns at once. The 30 seconds only bound the wait; they are far longer than the
            // limits the tests set on the client.
            stallWake_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        // The system picks a free port, so parallel runs do not collide; url() needs the number,
        // so binding comes before the listening thread starts.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    void TearDown() override {
        // The order matters. The client goes first, because the Reply objects its callbacks point
        // to were locals of the test body and no longer exist. The stalled handlers are released
        // next, since the server could not finish stopping while they wait.
        HttpClient::destroyInstance();
        {
            std::lock_guard<std::mutex> lock(stallMutex_);
            released_ = true;
        }
        stallWake_.notify_all();
        server_.stop();
        // The thread was never started if binding failed in SetUp, and joining it then would
        // throw.
        if (serverThread_.joinable()) serverThread_.join();
        // Completions of a destroyed client may still be queued: run them (they must do nothing).
        eng::Director::getInstance()->getScheduler()->update(0);
        eng::Director::destroyInstance();
        ScratchTest::TearDown();
    }

    std::string url(const std::string& p) const { return "http://127.0.0.1:" + std::to_string(port_) + p; }

    // The callback keeps the bare reply pointer, so the Reply must stay in place until the
    // callback has run or the client has been destroyed.
    void send(const std::string& address, Reply* reply, HttpRequest::Type type = HttpRequest::Type::GET,
              const std::string& body = "", const std::string& tag = "") {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(address);
        r->setRequestType(type);
        if (!body.empty()) r->setRequestData(body.data(), body.size());
        r->setTag(tag);
        // Copied to a local so that the callback captures the id by value and not the fixture.
        auto main = mainThread_;
        r->setResponseCallback([reply, main](HttpClient*, HttpResponse* response) {
            reply->done = true;
            reply->succeed = response->isSucceed();
            reply->code = response->getResponseCode();
            reply->body.assign(response->getResponseData().begin(), response->getResponseData().end());
            reply->error = response->getErrorBuffer();
            reply->tag = response->getHttpRequest()->getTag();
            reply->onMainThread = std::this_thread::get_id() == main;
        });
        HttpClient::getInstance()->send(r);
    }

    // Runs main-thread frames until every reply is in or the time is up.
    static bool pump(const std::vector<Reply*>& replies, double seconds = 10) {
        // The steady clock keeps the deadline right even if the system time is changed during the
        // run.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            eng::Director::getInstance()->getScheduler()->update(1.0f / 60);
            bool all = true;
            // One reply that is not done turns the result false for this round; replies that came
            // earlier keep their done flag, so the order of arrival does not matter.
            for (auto* r : replies) all &= r->done;
            if (all) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Giving up is reported to the caller and not asserted here, because a fatal assertion can
        // only be used in a function that returns void.
        return false;
    }

    httplib::Server server_;
    std::thread serverThread_;
    int port_ = 0;
    std::mutex stallMutex_;
    std::condition_variable stallWake_;
    // Read and written under stallMutex_; setting it without the lock could let a handler miss the
    // wake-up.
    bool released_ = false;
    std::thread::id mainThread_;
};

TEST_F(MediaHttp, GetPostAndErrors) {
    // For a failing case the body is not compared, and errorPart is a fragment that the error text
    // must contain. An empty errorPart matches any text, which leaves just the check that there is
    // an error.
    struct Case {
        const char* what;
        std::string url;
        HttpRequest::Type type;
        std::string body;
        bool succeed;
        long code;
        std::string replyBody;
        std::string errorPart;
    };
    // A code of 0 means that no HTTP answer was received at all. The endless redirect reports 302,
    // the status of the last answer, and /missing gets its 404 because no handler is registered
    // for it.
    const std::vector<Case> cases = {
        {"get", url("/hello"), HttpRequest::Type::GET, "", true, 200, "hello there", ""},
        {"post with body", url("/echo"), HttpRequest::Type::POST, "platform=desktop&v=1", true, 200,
         "got:platform=desktop&v=1", ""},
        {"not found", url("/missing"), HttpRequest::Type::GET, "", false, 404, "", "404"},
        {"redirect followed", url("/redirect"), HttpRequest::Type::GET, "", true, 200, "hello there", ""},
        {"endless redirects stop", url("/loop"), HttpRequest::Type::GET, "", false, 302, "", "redirect"},
        {"refused", "http://127.0.0.1:1/", HttpRequest::Type::GET, "", false, 0, "", ""},
        {"other scheme", "file:///etc/passwd", HttpRequest::Type::GET, "", false, 0, "", "http"},
        {"garbage address", "not a url at all", HttpRequest::Type::GET, "", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reply reply;
        send(c.url, &reply, c.type, c.body, c.what);
        ASSERT_TRUE(pump({&reply}));
        EXPECT_TRUE(reply.onMainThread);
        EXPECT_EQ(reply.succeed, c.succeed) << reply.error;
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(reply.tag, c.what);
        if (c.succeed) {
            EXPECT_EQ(reply.body, c.replyBody);
        } else {
            EXPECT_FALSE(reply.error.empty());
            EXPECT_NE(reply.error.find(c.errorPart), std::string::npos) << reply.error;
        }
    }
}

TEST_F(MediaHttp, ServerThatNeverAnswersTimesOut) {
    // Set before the request is sent. The handler would hold the answer for 30 seconds, so an end
    // within 5 seconds can only come from the client's own limit.
    HttpClient::getInstance()->setTimeoutForRead(1);
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), 1);
    Reply reply;
    auto start = std::chrono::steady_clock::now();
    send(url("/stall"), &reply);
    ASSERT_TRUE(pump({&reply}, 10));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(reply.succeed);
    EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
    EXPECT_LT(took, 5);
    // The log must name the address that timed out.
    EXPECT_GE(logCount("/stall"), 1);
}

TEST_F(MediaHttp, AStalledServerHoldsUpOnlyItsOwnRequest) {
    Reply stalled, quick;
    send(url("/stall"), &stalled);
    // Sent second on purpose: if requests were carried out strictly one after the other, this one
    // would have to wait for the stalled one and miss the 2 second limit.
    send(url("/hello"), &quick);
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pump({&quick}, 5));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2);
    EXPECT_TRUE(quick.succeed);
    // Still open when the test ends; TearDown destroys the client before it releases the handler,
    // so the callback never writes to this local.
    EXPECT_FALSE(stalled.done);
}

TEST_F(MediaHttp, OversizedReplyIsCappedAndFails) {
    Reply reply;
    send(url("/big"), &reply);
    ASSERT_TRUE(pump({&reply}, 20));
    EXPECT_FALSE(reply.succeed);
    // The part received before the limit was reached is not handed over, so a caller cannot take a
    // truncated body for a whole one.
    EXPECT_TRUE(reply.body.empty());
    EXPECT_NE(reply.error.find("larger than 8388608"), std::string::npos) << reply.error;
}

TEST_F(MediaHttp, FiftyRequestsAtOnce) {
    // Sized in advance, because the requests hold pointers to the elements and growing the vector
    // would move them.
    std::vector<Reply> replies(50);
    std::vector<Reply*> all;
    for (int i = 0; i < 50; ++i) {
        // The index travels both in the address and in the tag, so a body or tag delivered to the
        // wrong request shows up in the checks below.
        send(url("/n?i=" + std::to_string(i)), &replies[i], HttpRequest::Type::GET, "", "req" + std::to_string(i));
        all.push_back(&replies[i]);
    }
    ASSERT_TRUE(pump(all, 30));
    for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(replies[i].succeed);
        EXPECT_EQ(replies[i].body, std::to_string(i));
        EXPECT_EQ(replies[i].tag, "req" + std::to_string(i));
    }
}

TEST_F(MediaHttp, ShutDownWithRequestsInFlightRunsNoCompletion) {
    std::vector<Reply> replies(5);
    for (auto& r : replies) send(url("/stall"), &r);
    Reply quick;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the first is on the wire
    auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The handlers stay blocked for up to 30 seconds, so finishing within 3 shows that destruction
    // cuts the transfers short and does not wait for the server.
    EXPECT_LT(took, 3);
    // Ten frames give a completion that slipped through the chance to run and set done.
    for (int i = 0; i < 10; ++i) eng::Director::getInstance()->getScheduler()->update(1.0f / 60);
    for (auto& r : replies) EXPECT_FALSE(r.done);
    // A new client works afterwards.
    send(url("/hello"), &quick);
    ASSERT_TRUE(pump({&quick}));
    EXPECT_TRUE(quick.succeed);
}

TEST_F(MediaHttp, CompletionsQueuedBeforeShutDownAreDropped) {
    Reply reply;
    send(url("/hello"), &reply);
    // Let the worker finish and queue the completion without running a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    HttpClient::destroyInstance();
    // This is the first frame since the request was sent, so a completion queued during the sleep
    // would run here if it had outlived its client.
    eng::Director::getInstance()->getScheduler()->update(0);
    EXPECT_FALSE(reply.done);
}

TEST_F(MediaHttp, ADirectorMadeAgainStillGetsTheCompletions) {
    Reply first, second;
    send(url("/hello"), &first);
    // The first request may finish before or after this line. In both cases its completion has to
    // reach the scheduler of the Director that pump() creates again through getInstance().
    eng::Director::destroyInstance();  // as tests do between cases
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    send(url("/hello"), &second);
    ASSERT_TRUE(pump({&first, &second}));
    EXPECT_TRUE(first.succeed);
    EXPECT_TRUE(second.succeed);
}

TEST_F(MediaHttp, ACallbackMayShutTheClientDown) {
    std::vector<Reply> replies(3);
    int calls = 0;
    for (auto& r : replies) {
        HttpRequest* req = HttpRequest::create();
        req->setUrl(url("/hello"));
        // Captures the loop's element by reference, which stays valid because the vector outlives
        // the frames run below.
        req->setResponseCallback([&calls, &r](HttpClient*, HttpResponse*) {
            ++calls;
            r.done = true;
            // Destroys the client from inside one of its own completions, while the other two may
            // already be waiting in the queue.
            HttpClient::destroyInstance();
        });
        HttpClient::getInstance()->send(req);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // all three finished on the worker
    for (int i = 0; i < 5; ++i) eng::Director::getInstance()->getScheduler()->update(1.0f / 60);
    // The first callback ends the client, so the two completions behind it are dropped: one call,
    // not three.
    EXPECT_EQ(calls, 1);
}

}  // namespace
