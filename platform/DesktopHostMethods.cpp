/*
 * Builds the table of host methods that answers the game's calls on a desktop. createDesktopHost
 * defines each method under a name and type signature, with a lambda that holds its own copy of
 * what it needs, so nothing refers back to the caller's settings. Links from showWebview and
 * voteApp go through openChecked to settings.openLink, by default openInBrowser, which starts
 * xdg-open as a separate process while the game goes on.
 */
#include "platform/DesktopHostMethods.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"

using eng::HostValue;

namespace {

std::string stringArg(const std::vector<HostValue>& args) {
    // A missing or non-string argument becomes "", which isBrowserLink then refuses, so
    // showWebview needs no check of its own.
    if (args.empty() || args[0].kind != HostValue::Kind::STRING) return {};
    return args[0].s;
}

// Found before forking: after fork() in a threaded process the child may only
// make async-signal-safe calls, and a PATH search allocates.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // Empty entries are skipped: "/a::/b" tries only /a and /b. After the last entry start is
        // dirs.size() + 1, which ends the loop.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

void openChecked(const DesktopHostSettings& settings, const char* method, const std::string& url) {
    if (!isBrowserLink(url)) {
        eng::log("%s: refused to open '%s' (only http and https links are opened)", method,
                 url.c_str());
        return;
    }
    if (!settings.openLink(url)) eng::log("%s: could not open '%s'", method, url.c_str());
}

}  // namespace

bool isBrowserLink(const std::string& url) {
    size_t rest = 0;
    if (url.rfind("http://", 0) == 0) rest = 7;
    else if (url.rfind("https://", 0) == 0) rest = 8;
    else return false;
    if (url.size() <= rest || url[rest] == '/') return false;
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fall under the 0x20
    // limit.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string urlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte: a space (0x20) gives "%20". Unsigned keeps c >> 4 within 0 to 15, the
    // range of hex.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string languageFromLocale(const char* locale) {
    std::string text = locale ? locale : "";
    std::string language;
    for (char c : text) {
        // Stops at the first non-letter, so "pt_BR" gives "pt" and "C.UTF-8" gives "c", which
        // counts as no language.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (language.empty() || language == "c" || language == "posix") return "en";
    return language;
}

bool openInBrowser(const std::string& url) {
    if (!isBrowserLink(url)) return false;
    const std::string program = findProgram("xdg-open");
    if (program.empty()) return false;
    char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    // Fork twice so the browser launcher is adopted by init and never lingers
    // as a zombie of the game.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execv(program.c_str(), argv);
            // Reached only when execv fails. _exit skips the exit handlers and stream buffers
            // copied from the game.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; the wait is short because the first
    // child exits right after its fork.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // Status 0 says that the second fork worked; how xdg-open itself ends is not waited for.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::shared_ptr<eng::DesktopHost> createDesktopHost(DesktopHostSettings settings) {
    // Must come before the lambdas below, since they copy settings with openLink in it.
    if (!settings.openLink) settings.openLink = openInBrowser;
    auto host = std::make_shared<eng::DesktopHost>();
    const bool online = !settings.promoUrl.empty();
    host->define("isNetworkOnline", "()Z", [online](const auto&) { return HostValue::ofBool(online); });
    // Version "1.2" and language "de" give "platform=desktop&version=1.2&language=de"; encoding
    // keeps an '&' or '=' inside a value from splitting the list.
    const std::string params = "platform=desktop&version=" + urlEncode(settings.version) +
                               "&language=" + urlEncode(settings.language);
    host->define("getParams", "()Ljava/lang/String;",
                 [params](const auto&) { return HostValue::ofString(params); });
    host->define("showWebview", "(Ljava/lang/String;)V", [settings](const auto& args) {
        openChecked(settings, "showWebview", stringArg(args));
        return HostValue::none();
    });
    host->define("voteApp", "()V", [settings](const auto&) {
        if (settings.rateUrl.empty()) eng::log("voteApp: no rating page on this desktop build");
        else openChecked(settings, "voteApp", settings.rateUrl);
        return HostValue::none();
    });
    host->define("sendTracker", "(Ljava/lang/String;)V", [](const auto& args) {
        eng::log("tracker: %s", stringArg(args).c_str());
        return HostValue::none();
    });
    return host;
}
