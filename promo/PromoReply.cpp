/*
 * Turns reply text from the promotion server into plain structs, and into strings fit for a cell
 * or the log. The three readers go through parseJson, which refuses deep nesting before RapidJSON
 * builds anything, and then check types before they read members. The more-apps list takes two
 * passes: readMoreAppsReply writes elements back out as compact text, and readAppEntry later
 * parses one such text again. The string helpers work on bytes, allow for UTF-8 sequences and keep
 * no state between calls.
 */
#include "promo/PromoReply.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>

namespace promo {

namespace {

constexpr const char* kErrorCode = "ErrorCode";
constexpr const char* kAppKeys[] = {"appUrl", "thumbnailUrl", "title", "description", "star"};

// Brackets outside strings; enough to know the depth before the parser builds it.
bool nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The byte after a backslash is skipped whatever it is, so an escaped quote does not
            // end the string and brackets behind it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            // Raised before the comparison: 32 open brackets pass, the 33rd is refused.
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            // A surplus closing bracket can take the depth below zero. The result still holds,
            // since the parser rejects such text at that bracket or earlier.
            --depth;
        }
    }
    return false;
}

bool hasAllAppStrings(const rapidjson::Value& object) {
    for (const char* key : kAppKeys) {
        auto it = object.FindMember(key);
        if (it == object.MemberEnd() || !it->value.IsString()) return false;
    }
    return true;
}

std::string stringMember(const rapidjson::Value& object, const char* key) {
    // operator[] asserts on a missing key, so callers check presence and type first. Building from
    // the length keeps zero bytes inside the string.
    const rapidjson::Value& v = object[key];
    return std::string(v.GetString(), v.GetStringLength());
}

std::string compactText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Accept recurses once per nesting level; the depth check in parseJson is what bounds it.
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

bool parseJson(std::string_view text, rapidjson::Document& document) {
    // Cleared first, so a document used before holds no old value when the depth check returns
    // early.
    document.SetNull();
    if (nestsTooDeep(text)) return false;
    // The iterative parser keeps its state on its own stack instead of recursing. Text left over
    // after the first value is an error, so "1 2" fails.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        document.SetNull();
        return false;
    }
    return true;
}

std::optional<HouseAd> readHouseAdReply(std::string_view reply) {
    rapidjson::Document document;
    if (!parseJson(reply, document) || !document.IsObject() || document.HasMember(kErrorCode))
        return std::nullopt;
    auto thumbnail = document.FindMember("thumbnailUrl");
    auto app = document.FindMember("appUrl");
    if (thumbnail == document.MemberEnd() || !thumbnail->value.IsString() ||
        app == document.MemberEnd() || !app->value.IsString())
        return std::nullopt;
    return HouseAd{stringMember(document, "thumbnailUrl"), stringMember(document, "appUrl")};
}

MoreAppsReply readMoreAppsReply(std::string_view reply) {
    MoreAppsReply result;
    rapidjson::Document document;
    if (!parseJson(reply, document) || !document.IsArray()) return result;
    result.isArray = true;
    result.elements.reserve(document.Size());
    for (const rapidjson::Value& element : document.GetArray()) {
        const bool makesCell =
            element.IsObject() && (element.HasMember(kErrorCode) || hasAllAppStrings(element));
        // An element without a cell still takes a place, so positions match the reply:
        // [7,{"ErrorCode":1}] gives "" and {"ErrorCode":1}.
        result.elements.push_back(makesCell ? compactText(element) : std::string());
    }
    return result;
}

std::optional<AppEntry> readAppEntry(std::string_view json) {
    rapidjson::Document document;
    if (!parseJson(json, document) || !document.IsObject() || document.HasMember(kErrorCode) ||
        !hasAllAppStrings(document))
        return std::nullopt;
    return AppEntry{stringMember(document, "appUrl"), stringMember(document, "thumbnailUrl"),
                    stringMember(document, "title"), stringMember(document, "description"),
                    stringMember(document, "star")};
}

int starCount(const std::string& star, int limit) {
    // strtol rather than atoi: the same leading-number rule, without atoi's
    // undefined result for numbers beyond int.
    const long n = std::strtol(star.c_str(), nullptr, 10);
    if (n <= 0) return 0;
    // Compared as long before the cast, so a number too big for int, or one strtol has capped at
    // LONG_MAX, becomes limit.
    return n > limit ? limit : static_cast<int>(n);
}

std::string shortened(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] is the first byte left out, and exists because text is longer than maxBytes. For
    // the bytes 61 C3 A9 and maxBytes 2, it is A9, a continuation byte, so cut drops to 1 and the
    // result is "a...". The dots come on top of maxBytes.
    size_t cut = maxBytes;
    // Back up over UTF-8 continuation bytes so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

std::string displayText(std::string_view text, size_t maxBytes) {
    std::string plain = shortened(text, maxBytes);
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, pass as
    // below 0x20 and turn into spaces.
    for (char& c : plain)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return plain;
}

namespace {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0.
size_t utf8Length(std::string_view text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = 0;
    // C0, C1 and F5 upwards begin no valid sequence, and 80 to BF only continue one, so these give
    // 0.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    else return 0;
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string forLog(std::string_view text, size_t maxBytes) {
    std::string out;
    const size_t shown = text.size() < maxBytes ? text.size() : maxBytes;
    out.reserve(shown + 32);
    auto escape = [&out](unsigned char c) {
        // Four characters and the terminator fit, as an unsigned char needs no more than two hex
        // digits.
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        out += escaped;
    };
    for (size_t i = 0; i < shown;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            out += "\\n";
            ++i;
        } else if (c < 0x20 || c == 0x7f) {
            escape(c);
            ++i;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (const size_t n = utf8Length(text, i); n > 0 && i + n <= shown) {
            // A sequence that would run past the shown part fails the test above and is escaped
            // byte by byte instead.
            out.append(text.substr(i, n));
            i += n;
        } else {
            // A stray byte of 0x80 to 0x9F is a control code to some terminals.
            escape(c);
            ++i;
        }
    }
    if (shown < text.size()) out += " ... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace promo
