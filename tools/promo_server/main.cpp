// promo-server: a stand-in promotion server on 127.0.0.1 for trying the house
// ads and the more-apps list out. See the README's "Try the house ads".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "tools/promo_server/PromoServer.h"

#ifndef CQ_PROMO_SAMPLES
// Used when no --folder is given. This fallback is a relative path, so it resolves against the
// directory the tool is started from.
#define CQ_PROMO_SAMPLES "tools/promo_server/samples"
#endif

namespace {

const char* kUsage =
    "usage: promo-server [--port N] [--folder DIR] [--slow MS | --error | --garbage | --huge | --silent]\n"
    "                    [--pictures-too]\n"
    "  --port N        listen on 127.0.0.1:N (default 0: any free port, printed)\n"
    "  --folder DIR    replies/ and pictures/ to serve (default: the samples beside this tool)\n"
    "  --slow MS       answer every promotion request after MS milliseconds\n"
    "  --error         answer with an error object {\"ErrorCode\":1}\n"
    "  --garbage       answer with bytes that are neither JSON nor a picture\n"
    "  --huge          answer with a body larger than the game accepts (9 MiB)\n"
    "  --silent        take requests and never answer them\n"
    "  --pictures-too  the switch above also applies to picture downloads\n";

// The handler does nothing but set this flag, since little else is allowed inside a signal
// handler. The main loop reads it and does the real shutdown.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) { gStop = 1; }

// The whole text must be a number: "80x" fails because parsing stops at the x, and "" fails
// because end never moves. A value too big for long is clamped by strtol and then fails the range
// test. out is written even when the result is false.
bool parseNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0' && end != text && out >= low && out <= high;
}

// Returns the exit status, so main can return the call directly; 2 means bad usage, 1 a failed
// start.
int usage(const std::string& message) {
    std::fprintf(stderr, "promo-server: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    promoserver::Options options;
    options.folder = CQ_PROMO_SAMPLES;
    bool picturesToo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the next argument and moves i onto it, so the loop's own ++i then steps past it:
        // with "--port 8080" at 1 and 2, parsing resumes at 3. Gives nullptr when the flag is
        // last.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long number = 0;
        if (flag == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (flag == "--port") {
            const char* v = value();
            if (!v || !parseNumber(v, 0, 65535, number)) return usage("--port needs a number from 0 to 65535");
            options.port = static_cast<int>(number);
        } else if (flag == "--folder") {
            const char* v = value();
            if (!v || !*v) return usage("--folder needs a folder");
            options.folder = v;
        } else if (flag == "--slow") {
            const char* v = value();
            if (!v || !parseNumber(v, 0, 600000, number)) return usage("--slow needs milliseconds (0 to 600000)");
            // The mode switches share one field, so the last one given wins: "--slow 500 --error"
            // ends as ERROR_OBJECT.
            options.mode = promoserver::Mode::SLOW;
            options.slowMilliseconds = static_cast<int>(number);
        } else if (flag == "--error") {
            options.mode = promoserver::Mode::ERROR_OBJECT;
        } else if (flag == "--garbage") {
            options.mode = promoserver::Mode::GARBAGE;
        } else if (flag == "--huge") {
            options.mode = promoserver::Mode::HUGE_BODY;
        } else if (flag == "--silent") {
            options.mode = promoserver::Mode::SILENT;
        } else if (flag == "--pictures-too") {
            picturesToo = true;
        } else {
            return usage("unknown option '" + flag + "'");
        }
    }

    // Copied after the loop so that --pictures-too works before or after the mode switch.
    if (picturesToo) options.pictureMode = options.mode;
    promoserver::PromoServer server(options);
    if (!server.start()) {
        std::fprintf(stderr, "promo-server: %s\n", server.error().c_str());
        return 1;
    }
    // Printed only after start(), because with port 0 the real port is not known earlier.
    std::printf("promo-server: listening on %s\n", server.baseUrl().c_str());
    std::printf("promo-server: try  claw-quarry --promo-url %s\n", server.baseUrl().c_str());
    // Output to a pipe or file is buffered, and the process now waits; without the flush a script
    // could not read the port.
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!gStop) pause();
    // Runs here on the main thread, not in the handler, because waking requests and joining a
    // thread are not allowed there.
    server.stop();
    return 0;
}
