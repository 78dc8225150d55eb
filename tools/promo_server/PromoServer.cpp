/*
 * Runs an HTTP server on the loopback address that answers two POST paths with stored JSON and
 * picture requests with stored bytes. Each request goes through answer(), which counts it, keeps
 * its body and then acts by the current mode: reply, delay, send something unusable, or hold back
 * until released. start() loads the folder, binds the port and only then starts the listening
 * thread; stop() first wakes the requests that wait, then joins that thread. Handlers run on the
 * library's threads, so replies, pictures, modes and counters share one mutex.
 */
#include "tools/promo_server/PromoServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace promoserver {

namespace {

namespace fs = std::filesystem;

// Larger than the game's reply cap (8 MiB), so the client must refuse it.
constexpr size_t kHugeBodyBytes = 9u << 20;
constexpr const char* kBasePlaceholder = "{{base}}";

// Binary mode keeps picture bytes as they are on every platform. An empty file counts as read and
// gives an empty text; false means it could not be opened.
bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The extension is compared as written, so a name ending in ".PNG" gets the general type.
std::string contentTypeOf(const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

std::string fillBase(std::string text, const std::string& base) {
    const std::string placeholder = kBasePlaceholder;
    // The search goes on behind the inserted text, so a base that contained the placeholder itself
    // could not make this loop run forever.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + base.size()))
        text.replace(at, placeholder.size(), base);
    return text;
}

}  // namespace

// An unknown name returns false and leaves mode as it was.
bool parseMode(const std::string& text, Mode& mode) {
    static const std::map<std::string, Mode> names = {
        {"normal", Mode::NORMAL},   {"slow", Mode::SLOW},          {"error", Mode::ERROR_OBJECT},
        {"garbage", Mode::GARBAGE}, {"huge", Mode::HUGE_BODY},     {"silent", Mode::SILENT},
    };
    auto it = names.find(text);
    if (it == names.end()) return false;
    mode = it->second;
    return true;
}

PromoServer::PromoServer(Options options) : options_(std::move(options)) {}

// Destroying a std::thread that is still joinable ends the program, so the listener is joined
// first.
PromoServer::~PromoServer() { stop(); }

std::string PromoServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

// Runs before the server exists, so it fills the maps without the lock. A missing reply file is no
// error: that path answers 404 until setReply supplies a text. Files replace earlier entries of
// the same name, and others stay.
bool PromoServer::loadFolder() {
    if (options_.folder.empty()) return true;  // everything comes from setReply / setPicture
    const fs::path root(options_.folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        error_ = "'" + options_.folder + "' is not a folder";
        return false;
    }
    for (const auto& [file, path] : {std::pair{"get_android_ad.json", kAdPath},
                                     std::pair{"get_more_app.json", kMoreAppsPath}}) {
        std::string text;
        if (readFile(root / "replies" / file, text)) replies_[path] = text;
    }
    const fs::path pictures = root / "pictures";
    if (fs::is_directory(pictures, ec)) {
        for (const auto& entry : fs::directory_iterator(pictures, ec)) {
            if (!entry.is_regular_file()) continue;
            std::string bytes;
            // Keyed by the bare file name; subfolders are not entered.
            if (readFile(entry.path(), bytes)) pictures_[entry.path().filename().string()] = bytes;
        }
    }
    return true;
}

// A second call while the server exists does nothing and reports success. On failure the server is
// dropped again, so a later call can try once more.
bool PromoServer::start() {
    if (server_) return true;
    if (!loadFolder()) return false;
    server_ = std::make_unique<httplib::Server>();
    auto post = [this](const httplib::Request& req, httplib::Response& res) {
        Answer a = answer(req.path, req.body, false);
        res.status = a.status;
        res.set_content(a.body, a.contentType.c_str());
    };
    server_->Post(kAdPath, post);
    server_->Post(kMoreAppsPath, post);
    server_->Get(R"(/pictures/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        Answer a = answer(req.path, "", true);
        res.status = a.status;
        res.set_content(a.body, a.contentType.c_str());
    });
    // Port 0 lets the system pick a free one, and the real number is needed for baseUrl(). Binding
    // here, not in the thread, lets a taken port be reported to the caller.
    port_ = options_.port == 0 ? server_->bind_to_any_port("127.0.0.1")
                               : (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1);
    if (port_ <= 0) {
        error_ = "cannot listen on 127.0.0.1:" + std::to_string(options_.port);
        server_.reset();
        port_ = 0;
        return false;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void PromoServer::stop() {
    {
        // The flag is set under the lock so that a request between its check and its wait cannot
        // miss the wake-up. The wake-up comes before the join, because the listening thread ends
        // only after its handlers have returned. A second call finds nothing left to do.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

PromoServer::Answer PromoServer::answer(const std::string& path, const std::string& body, bool isPicture) {
    Mode mode;
    int slowMs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted before any waiting, so a request that is held or slowed shows up at once. The
        // mode is copied here too: a later setMode affects later requests, not this one.
        counts_[path] += 1;
        lastBodies_[path] = body;
        mode = isPicture ? options_.pictureMode : options_.mode;
        slowMs = options_.slowMilliseconds;
    }
    if (mode == Mode::SILENT) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Remembers which release this request waits for. Two requests held at generation 3 both
        // go on when releaseHeld makes it 4; a third that arrives afterwards notes 4 and waits for
        // 5. A plain flag would have to be reset at the right moment.
        const unsigned generation = releaseGeneration_;
        held_ += 1;
        wake_.wait(lock, [&] { return stopping_ || releaseGeneration_ != generation; });
        held_ -= 1;
        if (stopping_) return {503, "", "text/plain"};
        mode = Mode::NORMAL;
    }
    if (mode == Mode::SLOW) {
        std::unique_lock<std::mutex> lock(mutex_);
        // stop() cuts the delay short; the request then still gets its usual reply.
        wake_.wait_for(lock, std::chrono::milliseconds(slowMs), [&] { return stopping_; });
    }
    // These three bodies are sent with status 200 and without a lookup, for replies and pictures
    // alike, so even an unknown picture name gets them.
    switch (mode) {
        case Mode::ERROR_OBJECT: return {200, R"({"ErrorCode":1})", "application/json"};
        case Mode::GARBAGE: return {200, "\x89not json, not a picture {[", "application/octet-stream"};
        case Mode::HUGE_BODY: return {200, std::string(kHugeBodyBytes, ' '), "application/json"};
        default: break;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (isPicture) {
        const std::string name = path.substr(std::string(kPicturePrefix).size());
        auto it = pictures_.find(name);
        if (it == pictures_.end()) return {404, "no such picture", "text/plain"};
        return {200, it->second, contentTypeOf(name)};
    }
    auto it = replies_.find(path);
    if (it == replies_.end()) return {404, "no reply for this path", "text/plain"};
    // The base is filled in for each answer, not when the text is stored, because the port is
    // known only after start() has bound it.
    return {200, fillBase(it->second, baseUrl()), "application/json"};
}

void PromoServer::setMode(Mode mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_.mode = mode;
}

void PromoServer::setPictureMode(Mode mode) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_.pictureMode = mode;
}

void PromoServer::setSlowMilliseconds(int ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    options_.slowMilliseconds = ms;
}

// Takes effect with the next request that looks it up. Only kAdPath and kMoreAppsPath have a POST
// handler, so a text stored under another path is not served.
void PromoServer::setReply(const std::string& path, const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = text;
}

void PromoServer::setPicture(const std::string& name, const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[name] = bytes;
}

void PromoServer::releaseHeld() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        releaseGeneration_ += 1;
    }
    wake_.notify_all();
}

int PromoServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

// Empty both for a path not yet asked for and for a request without a body, such as a picture;
// requestCount tells them apart.
std::string PromoServer::lastBody(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = lastBodies_.find(path);
    return it == lastBodies_.end() ? std::string() : it->second;
}

// Lets a caller wait until a request is really being held before calling releaseHeld, which does
// not free requests that arrive after it.
int PromoServer::heldCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

}  // namespace promoserver
