/*
 * Turns a printf-style message into one string without trailing newlines and hands it to the
 * installed sink, or to the platform default when there is none. One mutex covers delivery and
 * sink replacement, so lines from several threads reach the sink one at a time.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace eng {

namespace {
// Recursive, so a sink that itself logs does not deadlock on its own thread.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex m;
    return m;
}
LogSink& sink() {
    static LogSink s;
    return s;
}

void writeDefault(const std::string& line) {
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "ClawQuarry", "%s", line.c_str());
#else
    std::fprintf(stderr, "%s\n", line.c_str());
#endif
}
}  // namespace

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args; the retry for long messages needs this copy.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line;
    if (n < 0) {
        line = format;
    } else if (static_cast<size_t>(n) < sizeof buffer) {
        line.assign(buffer, static_cast<size_t>(n));
    } else {
        // n leaves out the terminator: 1024 characters overflow the buffer and get 1025 bytes
        // here.
        std::vector<char> big(static_cast<size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        line.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(copy);
    while (!line.empty() && line.back() == '\n') line.pop_back();

    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (sink())
        sink()(line);
    else
        writeDefault(line);
}

void setLogSink(LogSink newSink) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    sink() = std::move(newSink);
}

}  // namespace eng
