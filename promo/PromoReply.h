#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

// Reading the promotion server's two replies. Everything here takes the reply
// text and nothing else (no network, no engine), so it can be tested and
// fuzzed on its own. The server is outside our control: any text must give a
// clear answer without crashing, and nothing in it is ever interpreted beyond
// the JSON itself.
namespace promo {

// Deeper nesting than any reply of ours needs; refused like text that does
// not parse, so a hostile reply cannot run the writer's recursion deep.
constexpr int kMaxJsonDepth = 32;

// False when the text does not parse as one JSON value or nests deeper than
// kMaxJsonDepth; the document is then left empty (null).
bool parseJson(std::string_view text, rapidjson::Document& document);

// The house advertisement: an object without "ErrorCode" whose "thumbnailUrl"
// and "appUrl" are strings. Anything else is no advertisement.
struct HouseAd {
    std::string thumbnailUrl;
    std::string appUrl;
};
std::optional<HouseAd> readHouseAdReply(std::string_view reply);

// The more-apps list. For each array element, the compact JSON text a cell is
// made from, or "" when the element makes no cell: it is not an object, or it
// is an object without "ErrorCode" that lacks one of the five keys or holds
// one as a non-string. An object with "ErrorCode" keeps its text: it becomes
// an empty cell. isArray is false when the reply is not a JSON array.
struct MoreAppsReply {
    bool isArray = false;
    std::vector<std::string> elements;
};
MoreAppsReply readMoreAppsReply(std::string_view reply);

// One app, from the text of one element.
struct AppEntry {
    std::string appUrl;
    std::string thumbnailUrl;
    std::string title;
    std::string description;
    std::string star;
};
// Nothing when the text does not parse, is not an object, has "ErrorCode" or
// lacks one of the five strings: the cell then stays empty.
std::optional<AppEntry> readAppEntry(std::string_view json);

// The leading whole number of the text as the C library's atoi reads it
// ("4.5" gives 4, "x" gives 0), never below 0 or above limit.
int starCount(const std::string& star, int limit);

// At most maxBytes of text, cut at a character boundary, with "..." when cut.
std::string shortened(std::string_view text, size_t maxBytes);
// Server text as a cell shows it: control characters (line breaks, tabs)
// become spaces, so nothing in it lays the cell out, then shortened.
std::string displayText(std::string_view text, size_t maxBytes);
// The reply as one log line: line breaks shown as \n, other control bytes as
// \xNN, at most maxBytes of it, so a reply can neither steer the terminal nor
// flood the log.
std::string forLog(std::string_view text, size_t maxBytes = 2048);

}  // namespace promo
