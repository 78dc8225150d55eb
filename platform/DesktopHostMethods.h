#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/host/HostInterface.h"

// What the host activity offers when the game runs on a desktop: network state,
// the request parameters, opening web links in the user's browser, the rating
// page and the tracker as log lines. The advertisement methods are left out on
// purpose, so the bridge falls back for them.
struct DesktopHostSettings {
    std::string promoUrl;   // "isNetworkOnline" is true only when one is configured
    std::string version;    // goes into "getParams"
    std::string language;   // goes into "getParams"; see languageFromLocale
    std::string rateUrl;    // page "voteApp" opens; empty: refused with a log line
    // Opens an already checked http/https link; default: openInBrowser.
    std::function<bool(const std::string& url)> openLink;
};

std::shared_ptr<eng::DesktopHost> createDesktopHost(DesktopHostSettings settings);

// True for an http:// or https:// link with a host part and no spaces or
// control characters: the only kind we hand to the browser.
bool isBrowserLink(const std::string& url);
// Percent-encodes everything but unreserved characters (RFC 3986).
std::string urlEncode(const std::string& text);
// "de_DE.UTF-8" -> "de"; empty, "C" or "POSIX" -> "en".
std::string languageFromLocale(const char* locale);
// Starts xdg-open on the link, without a shell (fork and exec of the resolved
// program). False when the link is refused or xdg-open cannot be found.
bool openInBrowser(const std::string& url);
