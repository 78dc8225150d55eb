/*
 * Checks how Value converts between types and copies its containers, and how FileUtils parses
 * property lists, searches for files and picks the writable directory. The Value tests need no
 * files. The others write small files into the scratch directory and read them back through the
 * FileUtils singleton, often by bare name, which works because ScratchTest makes that directory
 * the search path. For bad input they expect an empty result and, where the log is checked, one
 * line naming the file.
 */
#include <climits>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Value.h"
#include "tests/engine/media_support.h"

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

namespace {

// One row of the conversion table. The three expected results are listed separately because they
// do not follow from each other: the text "x" is 0 as a number but true as a bool.
struct Conversion {
    const char* what;
    Value value;
    int asInt;
    double asDouble;
    bool asBool;
};

TEST(MediaValue, ConversionsFollowTheCLibrary) {
    // Number text is read up to the first character that does not fit, so "12abc" gives 12. Values
    // beyond int are clamped: 99999999999 becomes INT_MAX as an int but stays whole as a double.
    // The 1e20 row matters because a plain cast of it to int is undefined behaviour. The text
    // "false" is the one non-empty string here that counts as false.
    const std::vector<Conversion> cases = {
        {"leading digits", Value("12abc"), 12, 12, true},
        {"no digits", Value("x"), 0, 0, true},
        {"blanks and sign", Value("  -7 apples"), -7, -7, true},
        {"plus sign", Value("+15"), 15, 15, true},
        {"empty string", Value(""), 0, 0, false},
        {"decimal text truncates at the point", Value("3.75"), 3, 3.75, true},
        {"overflowing text saturates", Value("99999999999"), INT_MAX, 99999999999.0, true},
        {"real truncates toward zero", Value(3.9), 3, 3.9, true},
        {"negative real truncates toward zero", Value(-3.9), -3, -3.9, true},
        {"huge real saturates", Value(1e20), INT_MAX, 1e20, true},
        {"integer", Value(42), 42, 42, true},
        {"zero integer", Value(0), 0, 0, false},
        {"true", Value(true), 1, 1, true},
        {"false", Value(false), 0, 0, false},
        {"text false", Value("false"), 0, 0, false},
        {"null", Value(), 0, 0, false},
    };
    for (const auto& c : cases) {
        // Names the failing row, since the checks below share the same lines for the whole table.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
    }
}

TEST(MediaValue, TextOfNumbersReadsBack) {
    EXPECT_EQ(Value(12).asString(), "12");
    EXPECT_EQ(Value(0.5).asString(), "0.5");
    // 0.1 has no exact binary form; printed with 17 significant digits it would read
    // 0.10000000000000001, so the text has to use a shorter form.
    EXPECT_EQ(Value(0.1).asString(), "0.1");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value().asString(), "");
}

TEST(MediaValue, ContainersCopyDeeplyAndMoveCleanly) {
    ValueMap inner{{"n", Value(1)}};
    Value a(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value(1), Value("two")})}});
    Value b = a;
    // Writes two levels down in the copy. If the copy shared its nested maps with the source, the
    // next check would read 2 from a instead of 1.
    b.asValueMap()["inner"].asValueMap()["n"] = Value(2);
    EXPECT_EQ(a.asValueMap().at("inner").asValueMap().at("n").asInt(), 1);
    EXPECT_EQ(b.asValueMap().at("inner").asValueMap().at("n").asInt(), 2);
    Value c = std::move(b);
    // The standard only asks that a moved-from object stay valid; Value goes further and becomes
    // null, and this check holds it to that.
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(c.asValueMap().at("list").asValueVector().at(1).asString(), "two");
    // Asking a scalar for a container gives an empty one, never a crash.
    const Value scalar(5);
    EXPECT_TRUE(scalar.asValueMap().empty());
    EXPECT_TRUE(scalar.asValueVector().empty());
    a = a;  // self-assignment keeps the value
    EXPECT_EQ(a.asValueMap().size(), 2u);
}

class MediaPlist : public mediatest::ScratchTest {};

TEST_F(MediaPlist, ReadsEveryElementType) {
    writeFile("all.plist", mediatest::plistDocument(R"(
<dict>
  <key>name</key><string>Quarry &amp; Co</string>
  <key>count</key><integer>-12</integer>
  <key>ratio</key><real>0.25</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2024-01-02T03:04:05Z</date>
  <key>blob</key><data>SGVs
  bG8=</data>
  <key>list</key><array><integer>1</integer><string>2</string><dict><key>k</key><real>3.5</real></dict></array>
  <key>empty</key><dict/>
</dict>)"));
    ValueMap m = eng::FileUtils::getInstance()->getValueMapFromFile("all.plist");
    // Stops here on a wrong count, because operator[] below would insert a null Value for a
    // missing key and hide which element was lost.
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(m["name"].asString(), "Quarry & Co");
    EXPECT_EQ(m["count"].getType(), Value::Type::INTEGER);
    EXPECT_EQ(m["count"].asInt(), -12);
    EXPECT_DOUBLE_EQ(m["ratio"].asDouble(), 0.25);
    EXPECT_TRUE(m["yes"].asBool());
    EXPECT_EQ(m["no"].getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(m["no"].asBool());
    // A date is kept as its text and not turned into a number or a time.
    EXPECT_EQ(m["when"].asString(), "2024-01-02T03:04:05Z");
    // The base64 text is split over two lines, so the reader has to skip the line break and
    // blanks: "SGVs" gives "Hel" and "bG8=" gives "lo".
    EXPECT_EQ(m["blob"].asString(), "Hello");
    const ValueVector& list = m["list"].asValueVector();
    ASSERT_EQ(list.size(), 3u);
    // This element is a string in the file; asInt parses it on request.
    EXPECT_EQ(list[1].asInt(), 2);
    EXPECT_DOUBLE_EQ(list[2].asValueMap().at("k").asDouble(), 3.5);
    EXPECT_EQ(m["empty"].getType(), Value::Type::MAP);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(MediaPlist, ArrayRoot) {
    writeFile("list.plist", mediatest::plistDocument("<array><string>a</string><integer>7</integer></array>"));
    ValueVector v = eng::FileUtils::getInstance()->getValueVectorFromFile("list.plist");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].asInt(), 7);
    // The same file asked for as a dictionary is empty, with a reason.
    EXPECT_TRUE(eng::FileUtils::getInstance()->getValueMapFromFile("list.plist").empty());
    // Both reads are in this log, so a count of one also shows that the successful read as an
    // array did not name the file in a log line.
    EXPECT_EQ(logCount("list.plist"), 1);
}

TEST_F(MediaPlist, BadFilesGiveEmptyResultAndOneLogLineNamingTheFile) {
    struct Case {
        const char* what;
        std::string content;
    };
    // The header lines of plistDocument take 142 characters, so the cut at 150 falls inside the
    // opening plist tag, before the dict begins. The binary case passes its length, 8 characters
    // plus 3 bytes, because the zero byte would otherwise end the string early.
    const std::vector<Case> cases = {
        {"not xml", "this is not a property list"},
        {"truncated", mediatest::plistDocument("<dict><key>a</key><integer>1</integer>").substr(0, 150)},
        {"key without value", mediatest::plistDocument("<dict><key>a</key></dict>")},
        {"value without key", mediatest::plistDocument("<dict><string>x</string></dict>")},
        {"unknown element", mediatest::plistDocument("<dict><key>a</key><blob/></dict>")},
        {"no plist root", "<?xml version=\"1.0\"?><dict><key>a</key><integer>1</integer></dict>"},
        {"empty plist", mediatest::plistDocument("")},
        {"empty file", ""},
        {"binary junk", std::string("bplist00\0\xff\xfe", 11)},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = "bad" + std::to_string(index++) + ".plist";
        writeFile(name, c.content);
        // Each case counts its own lines; without this the single-line check would fail from the
        // second case on.
        clearLog();
        EXPECT_TRUE(eng::FileUtils::getInstance()->getValueMapFromFile(name).empty());
        // Has to be an ASSERT because the next line indexes the first entry. A failure here ends
        // the test, so later cases do not run.
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(logLines()[0].find(name), std::string::npos) << logLines()[0];
    }
}

TEST_F(MediaPlist, MissingFileIsLoggedByName) {
    EXPECT_TRUE(eng::FileUtils::getInstance()->getValueMapFromFile("levels/nowhere.plist").empty());
    EXPECT_TRUE(eng::FileUtils::getInstance()->getValueVectorFromFile("nowhere2.plist").empty());
    EXPECT_EQ(logCount("levels/nowhere.plist"), 1);
    EXPECT_EQ(logCount("nowhere2.plist"), 1);
}

TEST_F(MediaPlist, HostileNestingIsRefused) {
    // The tags balance, so the markup itself is well formed and only its depth is at fault. Had it
    // been accepted, the outer array would hold one element, so an empty result shows the refusal.
    // A parser that recursed without a limit could exhaust the stack here.
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    writeFile("deep.plist", mediatest::plistDocument(deep));
    EXPECT_TRUE(eng::FileUtils::getInstance()->getValueVectorFromFile("deep.plist").empty());
    EXPECT_EQ(logCount("deep.plist"), 1);
}

TEST_F(MediaPlist, FromMemory) {
    std::string doc = mediatest::plistDocument("<dict><key>x</key><integer>3</integer></dict>");
    EXPECT_EQ(eng::FileUtils::getInstance()->getValueMapFromData(doc.data(), doc.size())["x"].asInt(), 3);
    EXPECT_TRUE(eng::FileUtils::getInstance()->getValueMapFromData("junk", 4).empty());
}

class MediaFiles : public mediatest::ScratchTest {};

TEST_F(MediaFiles, SearchPathOrderAndFullPaths) {
    auto* files = eng::FileUtils::getInstance();
    writeFile("first/shared.txt", "first");
    writeFile("second/shared.txt", "second");
    writeFile("second/only.txt", "only");
    // One path is given without a trailing slash and one with it; the next check shows that the
    // missing slash is added.
    files->setSearchPaths({path("first"), path("second/")});
    EXPECT_EQ(files->getSearchPaths()[0], path("first/"));
    // Both directories hold this name, and the earlier one in the list wins.
    EXPECT_EQ(files->getStringFromFile("shared.txt"), "first");
    EXPECT_EQ(files->fullPathForFilename("only.txt"), path("second/only.txt"));
    EXPECT_TRUE(files->isFileExist("only.txt"));
    EXPECT_FALSE(files->isFileExist("absent.txt"));
    EXPECT_EQ(files->fullPathForFilename("absent.txt"), "");
    // An absolute path comes back unchanged, without a search through the directories.
    EXPECT_EQ(files->fullPathForFilename("/etc/some/absolute"), "/etc/some/absolute");
    // A directory is not a file.
    EXPECT_FALSE(files->isFileExist("first"));
    // The lookups above already asked for the same absent name, so the log is emptied to count the
    // read alone.
    clearLog();
    EXPECT_EQ(files->getStringFromFile("absent.txt"), "");
    EXPECT_EQ(logCount("absent.txt"), 1);
}

TEST_F(MediaFiles, WriteReadAndRemove) {
    auto* files = eng::FileUtils::getInstance();
    // Zero bytes at the start and end would be lost if the data were handled as a C string.
    std::vector<unsigned char> bytes = {0, 1, 2, 255, 0};
    ASSERT_TRUE(files->writeDataToFile(bytes, path("bin.dat")));
    EXPECT_EQ(files->getDataFromFile(path("bin.dat")), bytes);
    ASSERT_TRUE(files->writeStringToFile("replaced", path("bin.dat")));
    EXPECT_EQ(files->getStringFromFile("bin.dat"), "replaced");
    EXPECT_FALSE(std::filesystem::exists(path("bin.dat.part")));
    EXPECT_TRUE(files->removeFile(path("bin.dat")));
    EXPECT_FALSE(files->isFileExist("bin.dat"));
    // Writing does not create missing parent directories, unlike writeFile in the fixture;
    // createDirectory below makes both levels at once.
    EXPECT_FALSE(files->writeStringToFile("x", path("no/such/dir/file.txt")));
    EXPECT_TRUE(files->createDirectory(path("made/deep")));
    EXPECT_TRUE(std::filesystem::is_directory(path("made/deep")));
}

TEST_F(MediaFiles, WritableDirectoryDefaultsToTheXdgDataDirectory) {
    auto* files = eng::FileUtils::getInstance();
    // The values are copied into strings because setenv and unsetenv may invalidate the pointers
    // getenv returned.
    std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    bool hadXdg = getenv("XDG_DATA_HOME") != nullptr;

    setenv("XDG_DATA_HOME", path("xdg").c_str(), 1);
    // Drops the directory SetUp chose, so the path is worked out from the environment again. The
    // same call is repeated below after the variables change.
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), path("xdg/claw-quarry/"));
    EXPECT_TRUE(std::filesystem::is_directory(path("xdg/claw-quarry")));

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", path("home").c_str(), 1);
    files->setWritablePath("");
    EXPECT_EQ(files->getWritablePath(), path("home/.local/share/claw-quarry/"));
    EXPECT_TRUE(std::filesystem::is_directory(path("home/.local/share/claw-quarry")));

    // An explicit directory takes priority over the environment and gets a trailing slash and no
    // application folder, but it is created just the same.
    files->setWritablePath(path("override"));
    EXPECT_EQ(files->getWritablePath(), path("override/"));
    EXPECT_TRUE(std::filesystem::is_directory(path("override")));

    // The environment belongs to the whole process, so later tests would see the scratch paths if
    // they stayed. The checks above are EXPECTs, which do not return early, so a failed one still
    // reaches this. When the variable was unset at the start, it simply stays unset.
    if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
