/*
 * Feeds literal server replies to the promo functions and checks what comes back: parsed
 * structures for the JSON readers, cleaned strings for the text helpers. The readers build on one
 * another's output, since an element text produced by readMoreAppsReply is the kind of input
 * readAppEntry takes, and kApp stands for such a text in both tests. Bad input is expected to show
 * as an empty optional, a false flag or an empty string. The tests share just constants and the
 * nested helper, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "promo/PromoReply.h"

namespace {

// The brackets balance, so depth is exactly the nesting level: 2 gives "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Written without spaces because the expected element text is compared with it byte for byte. The
// star is a string here; a number in its place makes no cell.
const char* kApp = R"({"appUrl":"http://a/1","thumbnailUrl":"http://a/1.png","title":"T","description":"D","star":"4"})";

TEST(PromoReply, HouseAdIsAnObjectWithBothLinksAndNoErrorCode) {
    struct Case {
        std::string reply;
        bool isAd;
    };
    // The mere presence of ErrorCode refuses a reply, even with the value 0 or null and both links
    // intact. Keep the accepted reply first, because its fields are read again through cases[0]
    // below.
    const std::vector<Case> cases = {
        {R"({"thumbnailUrl":"http://a/p.png","appUrl":"http://a/app","other":1})", true},
        {R"({"ErrorCode":0,"thumbnailUrl":"http://a/p.png","appUrl":"http://a/app"})", false},
        {R"({"ErrorCode":null,"thumbnailUrl":"http://a/p.png","appUrl":"http://a/app"})", false},
        {R"({"ErrorCode":"no ad"})", false},
        {R"([{"thumbnailUrl":"http://a/p.png","appUrl":"http://a/app"}])", false},
        {R"({"appUrl":"http://a/app"})", false},
        {R"({"thumbnailUrl":"http://a/p.png","appUrl":7})", false},
        {R"({"thumbnailUrl":["x"],"appUrl":"http://a/app"})", false},
        {R"({"thumbnailUrl":"http://a/p.png","appUrl":"http://a/app"} trailing)", false},
        {"\x89PNG garbage {[", false},
        {"", false},
        {"null", false},
    };
    for (const Case& c : cases) EXPECT_EQ(promo::readHouseAdReply(c.reply).has_value(), c.isAd) << c.reply;

    const auto ad = promo::readHouseAdReply(cases[0].reply);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->thumbnailUrl, "http://a/p.png");
    EXPECT_EQ(ad->appUrl, "http://a/app");
}

TEST(PromoReply, DeepNestingIsRefusedLikeTextThatDoesNotParse) {
    rapidjson::Document document;
    EXPECT_TRUE(promo::parseJson(nested(promo::kMaxJsonDepth), document));
    EXPECT_FALSE(promo::parseJson(nested(promo::kMaxJsonDepth + 1), document));
    // The same document held the arrays of the accepted parse, so this also shows that a refusal
    // leaves no earlier content behind.
    EXPECT_TRUE(document.IsNull());
    // Far deeper than a recursive writer could take.
    EXPECT_FALSE(promo::readMoreAppsReply(nested(200000)).isArray);
    // Brackets inside strings do not count.
    EXPECT_TRUE(promo::parseJson("[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", document));
}

TEST(PromoReply, MoreAppsElementsKeepTheirPlaceAndSayWhetherTheyMakeACell) {
    const std::string reply = std::string("[") + kApp + R"(,3,"text",null,[1],{"ErrorCode":2},)" +
                              R"({"appUrl":"u","thumbnailUrl":"t","title":"x","description":"d"},)" +
                              R"({"appUrl":"u","thumbnailUrl":"t","title":"x","description":"d","star":4}])";
    const promo::MoreAppsReply r = promo::readMoreAppsReply(reply);
    ASSERT_TRUE(r.isArray);
    ASSERT_EQ(r.elements.size(), 8u);
    // Elements that make no cell stay as empty strings, so indexes still match the server's array.
    // The error object at 5 is kept, while 6 lacks a star and 7 has a numeric one.
    const std::vector<bool> makesCell = {true, false, false, false, false, true, false, false};
    for (size_t i = 0; i < makesCell.size(); ++i) EXPECT_EQ(!r.elements[i].empty(), makesCell[i]) << i;
    EXPECT_EQ(r.elements[0], kApp);  // compact text, ready for a cell
    EXPECT_EQ(r.elements[5], R"({"ErrorCode":2})");
}

TEST(PromoReply, MoreAppsReplyThatIsNoArray) {
    for (const char* reply : {R"({"ErrorCode":1})", "garbage", "", "[1,2", "\"[]\""})
        EXPECT_FALSE(promo::readMoreAppsReply(reply).isArray) << reply;
    // An empty array is a valid answer with nothing in it, which callers can tell from a failed
    // reply by isArray.
    const promo::MoreAppsReply empty = promo::readMoreAppsReply(" [ ] ");
    EXPECT_TRUE(empty.isArray);
    EXPECT_TRUE(empty.elements.empty());
}

TEST(PromoReply, AppEntryFromOneElement) {
    const auto entry = promo::readAppEntry(kApp);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->appUrl, "http://a/1");
    EXPECT_EQ(entry->thumbnailUrl, "http://a/1.png");
    EXPECT_EQ(entry->title, "T");
    EXPECT_EQ(entry->description, "D");
    EXPECT_EQ(entry->star, "4");
    for (const char* json : {R"({"ErrorCode":1})", "[]", "{", R"({"appUrl":"u"})"})
        EXPECT_FALSE(promo::readAppEntry(json)) << json;
    // A NUL inside a string is kept as text, not taken for its end.
    const auto withNul = promo::readAppEntry(
        R"({"appUrl":"u","thumbnailUrl":"t","title":"a\u0000b","description":"d","star":"1"})");
    ASSERT_TRUE(withNul);
    // The explicit length 3 is needed: built from the bare literal, the expected string would end
    // at the NUL and be just "a".
    EXPECT_EQ(withNul->title, std::string("a\0b", 3));
}

TEST(PromoReply, StarsAreTheLeadingWholeNumberWithinTheLimit) {
    struct Case {
        const char* star;
        int limit;
        int stars;
    };
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "4.5" gives 4. Negative or missing numbers give 0, and the twenty-digit value, too big for
    // 64 bits, ends at the limit of 48.
    const Case cases[] = {
        {"3", 10, 3},  {"4.5", 10, 4}, {"x", 10, 0},   {"", 10, 0},   {" 2", 10, 2},
        {"-2", 10, 0}, {"7", 5, 5},    {"2 stars", 10, 2}, {"99999999999999999999", 48, 48},
    };
    for (const Case& c : cases) EXPECT_EQ(promo::starCount(c.star, c.limit), c.stars) << c.star;
}

TEST(PromoReply, TextsAreCutAtCharacterBoundaries) {
    EXPECT_EQ(promo::shortened("short", 10), "short");
    // The limit counts bytes of the text itself; the dots come on top, so a limit of 4 yields 7
    // bytes.
    EXPECT_EQ(promo::shortened("abcdefgh", 4), "abcd...");
    // "é" is two bytes: a cut in its middle backs up before it.
    EXPECT_EQ(promo::shortened("abc\xC3\xA9z", 4), "abc...");
    // Nothing in a server's text lays a cell out.
    EXPECT_EQ(promo::displayText("one\ntwo\tthree\r", 100), "one two three ");
    EXPECT_EQ(promo::displayText("a\nbcdef", 3), "a b...");
}

// In the second input the literal is split after \x9B because a hex escape would otherwise take
// the following 2 as another digit.
TEST(PromoReply, LogTextCannotSteerTheTerminalOrFloodTheLog) {
    EXPECT_EQ(promo::forLog("{\"a\":1}\n\x1b[2J"), "{\"a\":1}\\n\\x1B[2J");
    // Well-formed UTF-8 stays readable; stray high bytes (C1 controls to some
    // terminals) and cut sequences are escaped.
    EXPECT_EQ(promo::forLog("caf\xC3\xA9 \x9B" "2J \xC3"), "caf\xC3\xA9 \\x9B2J \\xC3");
    const std::string huge(10000, 'x');
    // The limit covers the kept text, not the suffix, which reports the full length before
    // cutting.
    const std::string line = promo::forLog(huge, 100);
    EXPECT_EQ(line, std::string(100, 'x') + " ... (10000 bytes)");
}

}  // namespace
