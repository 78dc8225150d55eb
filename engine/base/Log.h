#pragma once
#include <functional>
#include <string>

namespace eng {

// printf-style debug log. Desktop: one line on stderr; Android: the platform log.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where log lines go (tests capture them). An empty function restores
// the default sink. Each call receives one line without its trailing newline.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace eng
