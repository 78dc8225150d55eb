#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET, POST };
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;
    static HttpRequest* create();
    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setRequestType(Type type) { type_ = type; }
    Type getRequestType() const { return type_; }
    void setRequestData(const char* data, size_t size) { body_.assign(data, data + size); }
    const std::vector<char>& getRequestData() const { return body_; }
    void setTag(const std::string& tag) { tag_ = tag; }
    const std::string& getTag() const { return tag_; }
    void setHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    void setResponseCallback(const Callback& callback) { callback_ = callback; }
    const Callback& getCallback() const { return callback_; }

private:
    HttpRequest() = default;
    std::string url_;
    Type type_ = Type::GET;
    std::vector<char> body_;
    std::string tag_;
    std::vector<std::string> headers_;
    Callback callback_;
};

class HttpResponse : public Ref {
public:
    static HttpResponse* create(HttpRequest* request);
    HttpRequest* getHttpRequest() const { return request_; }
    // True for a completed transfer with status 2xx within the size cap.
    bool isSucceed() const { return succeed_; }
    long getResponseCode() const { return code_; }
    const std::vector<char>& getResponseData() const { return data_; }
    std::vector<char>* getResponseDataMutable() { return &data_; }
    const std::string& getErrorBuffer() const { return error_; }
    void setSucceed(bool s) { succeed_ = s; }
    void setResponseCode(long c) { code_ = c; }
    void setErrorBuffer(const std::string& e) { error_ = e; }

private:
    HttpResponse() = default;
    ~HttpResponse() override;
    HttpRequest* request_ = nullptr;  // retained
    bool succeed_ = false;
    long code_ = 0;
    std::vector<char> data_;
    std::string error_;
};

// One worker thread on libcurl; its transfers run side by side (a multi
// handle, at most 6 connections per host), so a stalled server holds up only
// its own requests. Completions run on the
// main thread during the frame's timers (a per-frame timer of the current
// Director's scheduler, scheduled while requests are outstanding); the worker
// itself never touches the Director. Only http and https; at most 5
// redirects; TLS verified; connect time-out 10 s, total 60 s; replies over
// 8 MiB fail. destroyInstance() (main thread) aborts the transfers in flight,
// joins the worker and drops what is left; no completion runs afterwards, also
// when a completion itself destroys the client.
class HttpClient {
public:
    static HttpClient* getInstance();
    static void destroyInstance();
    void send(HttpRequest* request);
    void setTimeoutForConnect(int seconds);
    void setTimeoutForRead(int seconds);  // total transfer time
    void setMaxReplyBytes(size_t bytes);
    int getTimeoutForConnect() const;
    int getTimeoutForRead() const;

private:
    HttpClient();
    ~HttpClient();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
