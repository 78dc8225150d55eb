#pragma once
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// A stand-in promotion server for trying the house ads out and for the tests.
// It answers the two POST paths from a folder of JSON replies and serves the
// pictures of that folder by GET, on 127.0.0.1 only.
//
// Folder layout: replies/get_android_ad.json, replies/get_more_app.json and
// pictures/<name>. Every "{{base}}" in a reply becomes this server's own base
// address (http://127.0.0.1:PORT), so the sample replies point back at it
// whatever port it got.
//
// The folder is read once, at start: only the files found then are served,
// so a request path can never reach outside it.
namespace promoserver {

constexpr const char* kAdPath = "/product/index.php/global_advertise/get_android_ad";
constexpr const char* kMoreAppsPath = "/product/index.php/global_advertise/get_more_app";
constexpr const char* kPicturePrefix = "/pictures/";

enum class Mode {
    NORMAL,
    SLOW,          // answers after slowMilliseconds
    ERROR_OBJECT,  // {"ErrorCode":1}
    GARBAGE,       // bytes that are no JSON and no picture
    HUGE_BODY,     // a body larger than the game accepts
    SILENT,        // accepts the request and never answers (until released or stopped)
};

// "normal", "slow", "error", "garbage", "huge", "silent"; false for anything else.
bool parseMode(const std::string& text, Mode& mode);

struct Options {
    std::string folder;
    int port = 0;                 // 0: any free port (see port())
    Mode mode = Mode::NORMAL;         // how the two POST paths answer
    Mode pictureMode = Mode::NORMAL;  // how picture downloads answer
    int slowMilliseconds = 2000;
};

class PromoServer {
public:
    explicit PromoServer(Options options);
    ~PromoServer();
    PromoServer(const PromoServer&) = delete;
    PromoServer& operator=(const PromoServer&) = delete;

    // Reads the folder, binds and serves on a thread of its own. False (with
    // the reason in error()) when the folder or the port cannot be used.
    bool start();
    // Wakes every held request (it then gets no answer) and joins the thread.
    void stop();
    int port() const { return port_; }
    std::string baseUrl() const;
    const std::string& error() const { return error_; }

    // Tests change behaviour and content while the server runs.
    void setMode(Mode mode);
    void setPictureMode(Mode mode);
    void setSlowMilliseconds(int ms);
    // Replaces the reply of one POST path ("{{base}}" is still filled in).
    void setReply(const std::string& path, const std::string& text);
    void setPicture(const std::string& name, const std::string& bytes);
    // Lets the requests held by SILENT go on and answer as NORMAL would.
    void releaseHeld();

    // Requests seen on a path since start (counted when they arrive).
    int requestCount(const std::string& path) const;
    std::string lastBody(const std::string& path) const;
    int heldCount() const;

private:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType;
    };
    Answer answer(const std::string& path, const std::string& body, bool isPicture);
    bool loadFolder();

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::string error_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    unsigned releaseGeneration_ = 0;
    int held_ = 0;
    std::map<std::string, std::string> replies_;   // by POST path
    std::map<std::string, std::string> pictures_;  // by file name
    std::map<std::string, int> counts_;
    std::map<std::string, std::string> lastBodies_;
};

}  // namespace promoserver
