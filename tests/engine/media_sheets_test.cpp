/*
 * Checks how the engine loads, caches, shares and releases sprite sheets, textures, animations and
 * images. Sheets are made on the spot: a frame fixture becomes plist text in one of four formats,
 * is written to a scratch folder beside a painted picture, loaded through SpriteFrameCache and
 * compared with the same fixture. Damaged sheets come from a table and must be refused with a log
 * line, whether added directly or preloaded first. The caches are singletons, so the preloading
 * test destroys and empties them between rounds to make each load start cold. The lifetime tests
 * drain the pool before they count, so that only lasting owners are left.
 */
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/media_support.h"
#include "tests/support/ParamName.h"

using eng::Rect;
using eng::Size;
using eng::SpriteFrame;
using eng::SpriteFrameCache;
using eng::Vec2;
using mediatest::Picture;

namespace {

// The sheet every format test packs: a plain frame, a trimmed one and (where
// the format can say so) one stored turned clockwise.
struct FrameFixture {
    const char* name;
    Rect rect;          // unrotated size
    // Formats 0 and 1 are written without this flag, so a fixture with true belongs only in sheets
    // of format 2 or 3.
    bool rotated;
    Vec2 offset;
    // Size before trimming. It is what a sprite reports as its content size, not the size of rect.
    Size original;
};
const FrameFixture kPlain{"plain.png", Rect(0, 0, 16, 8), false, Vec2(0, 0), Size(16, 8)};
// Every pair of numbers differs from its neighbour (10x6 packed, 20x12 original, offset of mixed
// sign), so a reader that swaps fields or loses the minus cannot pass.
const FrameFixture kTrim{"trim.png", Rect(16, 0, 10, 6), false, Vec2(2, -1), Size(20, 12)};
// The rect keeps the upright 16x8, but in the picture the frame takes 8 columns and 16 rows: x 32
// to 39, y 0 to 15.
const FrameFixture kTurn{"turn.png", Rect(32, 0, 16, 8), true, Vec2(0, 0), Size(16, 8)};

// With %g a whole number prints without a decimal point (16.0f gives "16", -1.0f gives "-1"),
// which lets the same helper fill integer elements as well as real ones and the brace strings.
std::string num(float v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Writes one frame as a key and its dictionary, with the key names of the given format. For kTrim
// the shared pieces are {{16,0},{10,6}} for the rect, {2,-1} for the offset and {20,12} for the
// original size. The name goes in unescaped, so it must hold no XML special characters.
std::string frameEntry(const FrameFixture& f, int format) {
    const Rect& r = f.rect;
    std::string rect = "{{" + num(r.origin.x) + "," + num(r.origin.y) + "},{" + num(r.size.width) + "," +
                       num(r.size.height) + "}}";
    std::string offset = "{" + num(f.offset.x) + "," + num(f.offset.y) + "}";
    std::string size = "{" + num(f.original.width) + "," + num(f.original.height) + "}";
    std::string rotated = f.rotated ? "<true/>" : "<false/>";
    std::string d = "<key>" + std::string(f.name) + "</key><dict>";
    // There is no default: a format outside 0 to 3 would give a frame with an empty dictionary.
    switch (format) {
        case 0:
            // Format 0 has a separate number for each value and no rotation. The original height
            // is written negative (-12 for kTrim) while expectFrame wants 12, so the reader has to
            // drop the sign.
            d += "<key>x</key><real>" + num(r.origin.x) + "</real><key>y</key><real>" + num(r.origin.y) +
                 "</real><key>width</key><real>" + num(r.size.width) + "</real><key>height</key><real>" +
                 num(r.size.height) + "</real><key>offsetX</key><real>" + num(f.offset.x) +
                 "</real><key>offsetY</key><real>" + num(f.offset.y) + "</real><key>originalWidth</key><integer>" +
                 num(f.original.width) + "</integer><key>originalHeight</key><integer>-" + num(f.original.height) +
                 "</integer>";
            break;
        case 1:
            d += "<key>frame</key><string>" + rect + "</string><key>offset</key><string>" + offset +
                 "</string><key>sourceSize</key><string>" + size + "</string>";
            break;
        case 2:
            // The sourceColorRect matches no fixture on purpose of contrast: a reader that took
            // its rect from there would get 1x1 and fail expectFrame.
            d += "<key>frame</key><string>" + rect + "</string><key>offset</key><string>" + offset +
                 "</string><key>rotated</key>" + rotated + "<key>sourceColorRect</key><string>{{0,0},{1,1}}</string>"
                 "<key>sourceSize</key><string>" + size + "</string>";
            break;
        case 3:
            // Format 3 uses its own key names and gives each frame a second name, so trim.png can
            // also be asked for as alias-trim.png. The packed size appears twice, in spriteSize
            // and in textureRect, and both agree.
            d += "<key>aliases</key><array><string>alias-" + std::string(f.name) + "</string></array>"
                 "<key>spriteOffset</key><string>" + offset + "</string><key>spriteSize</key><string>{" +
                 num(r.size.width) + "," + num(r.size.height) + "}</string><key>spriteSourceSize</key><string>" +
                 size + "</string><key>textureRect</key><string>" + rect + "</string><key>textureRotated</key>" +
                 rotated;
            break;
    }
    return d + "</dict>";
}

// Builds a whole sheet: the frames first, then the metadata that says which format they are in.
// The size entry is that of sheetPicture, so the two must be changed together.
std::string sheetPlist(int format, const std::vector<FrameFixture>& frames, const std::string& textureName) {
    std::string body = "<dict><key>frames</key><dict>";
    for (const auto& f : frames) body += frameEntry(f, format);
    body += "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
    // An empty name leaves the key out altogether, which makes the loader work out the picture's
    // name from the plist's.
    if (!textureName.empty()) body += "<key>textureFileName</key><string>" + textureName + "</string>";
    body += "<key>size</key><string>{64,32}</string></dict></dict>";
    return mediatest::plistDocument(body);
}

// 64 x 32: plain red, trim green, turn's region in four colours.
Picture sheetPicture() {
    // The size identifies this picture later: expectFrame takes a 64x32 texture as proof that the
    // right file was loaded.
    Picture p(64, 32);
    p.fillRect(0, 0, 16, 8, mediatest::kRed);
    p.fillRect(16, 0, 10, 6, mediatest::kGreen);
    // Four blocks of 4x8 make up the 8x16 region. Turned clockwise, the upright frame's
    // bottom-left lands top-left, so upright the frame reads green and white along the top, red
    // and blue along the bottom.
    p.fillRect(32, 0, 4, 8, mediatest::kRed);      // region top-left
    p.fillRect(36, 0, 4, 8, mediatest::kGreen);    // region top-right
    p.fillRect(32, 8, 4, 8, mediatest::kBlue);     // region bottom-left
    p.fillRect(36, 8, 4, 8, mediatest::kWhite);    // region bottom-right
    return p;
}

struct BadSheet {
    const char* what;
    // Empty means that no plist is written at all, not that an empty file is.
    std::string plist;
    bool withTexture;
    // Text looked for in the log after the refusal: the file at fault or the reason.
    const char* logged;
};

// Each written as Graphics/nothing.plist (with Graphics/sheet.png when withTexture).
std::vector<BadSheet> badSheets() {
    // The unknown format starts as a good format 2 sheet whose format number is then swapped for
    // 7. The replaced text is 20 characters long and occurs once, since format 2 frames hold no
    // integer elements. The sheet is built twice because the position is searched in a separate,
    // equal string.
    return {
        {"missing plist", "", false, "nothing.plist"},
        {"malformed plist", "<plist><dict><key>frames</key>", true, "nothing.plist"},
        {"no frames", mediatest::plistDocument("<dict><key>metadata</key><dict/></dict>"), true, "nothing.plist"},
        {"empty dictionary", mediatest::plistDocument("<dict/>"), true, "has no frames"},
        {"an array at the top", mediatest::plistDocument("<array><string>x</string></array>"), true,
         "holds no dictionary"},
        {"unknown format", sheetPlist(2, {kPlain}, "sheet.png").replace(
                               sheetPlist(2, {kPlain}, "sheet.png").find("<integer>2</integer>"), 20,
                               "<integer>7</integer>"),
         true, "format 7"},
        {"missing texture", sheetPlist(2, {kPlain}, "gone.png"), false, "gone.png"},
    };
}

// Adds sheet writing and frame checking to the scratch folder fixture. writeFile takes names
// relative to that folder, while savePng needs them passed through path().
class MediaSheets : public mediatest::ScratchTest {
protected:
    void writeSheet(const std::string& plistName, int format, const std::vector<FrameFixture>& frames,
                    const std::string& textureName = "sheet.png") {
        writeFile(plistName, sheetPlist(format, frames, textureName));
        // Keeps the folder with its slash: "Graphics/sheet.plist" gives "Graphics/". Without a
        // slash, rfind returns npos, adding 1 wraps to 0 and the result is empty, so the picture
        // goes to the root.
        std::string dirOf = plistName.substr(0, plistName.rfind('/') + 1);
        // A failed ASSERT here leaves only this helper; the calling test runs on and fails at its
        // own load.
        ASSERT_TRUE(sheetPicture().savePng(path(dirOf + (textureName.empty() ? "sheet.png" : textureName))));
    }
    void writeBadSheet(const BadSheet& c) {
        // Starts each case with no folder, otherwise a plist or picture from the case before could
        // stand in for the one that is meant to be missing.
        std::filesystem::remove_all(path("Graphics"));
        if (!c.plist.empty()) writeFile("Graphics/nothing.plist", c.plist);
        if (c.withTexture) {
            ASSERT_TRUE(sheetPicture().savePng(path("Graphics/sheet.png")));
        }
    }
    static void expectFrame(const FrameFixture& f) {
        SCOPED_TRACE(f.name);
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(f.name);
        // Leaves the helper on a missing frame, before the checks below would follow a null
        // pointer. The same goes for the texture further down.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->getRect(), f.rect);
        EXPECT_EQ(frame->isRotated(), f.rotated);
        EXPECT_EQ(frame->getOffset(), f.offset);
        EXPECT_EQ(frame->getOriginalSize(), f.original);
        ASSERT_NE(frame->getTexture(), nullptr);
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
        EXPECT_EQ(frame->getTexture()->getPixelsHigh(), 32);
    }
};

class MediaSheetFormats : public MediaSheets, public ::testing::WithParamInterface<int> {};

TEST_P(MediaSheetFormats, ReadsTrimmedAndRotatedFrames) {
    int format = GetParam();
    std::vector<FrameFixture> frames = {kPlain, kTrim};
    // Only these formats can say that a frame is rotated; in 0 and 1 kTurn would come back
    // unrotated and fail.
    if (format >= 2) frames.push_back(kTurn);
    writeSheet("Graphics/sheet.plist", format, frames);
    // A decoy of the same name on the search path root: the one next to the plist wins.
    ASSERT_TRUE(Picture(4, 4).savePng(path("sheet.png")));

    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("Graphics/sheet.plist")) << (logLines().empty() ? "" : logLines()[0]);
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("Graphics/sheet.plist"));
    // Besides the geometry this settles which picture was taken: the decoy is 4x4, the one beside
    // the plist 64x32.
    for (const auto& f : frames) expectFrame(f);
    if (format == 3) {
        // Compares pointers: the alias must lead to the same frame object, not to an equal copy.
        EXPECT_EQ(cache->getSpriteFrameByName("alias-trim.png"), cache->getSpriteFrameByName("trim.png"));
    }

    // Loading again reads nothing and makes no texture.
    long textures = eng::Texture2D::creationCount();
    // Both counts are taken after the first load, so any texture or frame that the second load
    // made would show as a difference.
    size_t count = cache->getFrameCount();
    EXPECT_TRUE(cache->addSpriteFramesWithFile("Graphics/sheet.plist"));
    EXPECT_EQ(eng::Texture2D::creationCount(), textures);
    EXPECT_EQ(cache->getFrameCount(), count);

    // A sprite is the frame's original size.
    eng::Sprite* s = eng::Sprite::createWithSpriteFrameName("trim.png");
    // The packed rect is only 10x6; the sprite must give back the 20x12 from before trimming.
    EXPECT_EQ(s->getContentSize(), Size(20, 12));
    EXPECT_TRUE(logLines().empty());
}

INSTANTIATE_TEST_SUITE_P(AllVersions, MediaSheetFormats, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Format" + std::to_string(info.param); });

TEST_F(MediaSheets, TextureNameFallsBackToThePlistName) {
    // No texture name in the metadata: Graphics/game.plist has to lead to Graphics/game.png.
    writeFile("Graphics/game.plist", sheetPlist(2, {kPlain}, ""));
    ASSERT_TRUE(sheetPicture().savePng(path("Graphics/game.png")));
    EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Graphics/game.plist"));
    expectFrame(kPlain);
}

TEST_F(MediaSheets, BadSheetsAreRefusedWithALogLine) {
    for (const auto& c : badSheets()) {
        SCOPED_TRACE(c.what);
        writeBadSheet(c);
        clearLog();
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Graphics/nothing.plist"));
        // A refused sheet must not count as loaded, or a later request would be taken as already
        // done.
        EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("Graphics/nothing.plist"));
        EXPECT_GE(logCount(c.logged), 1) << (logLines().empty() ? "(no log)" : logLines()[0]);
    }
}

// Sheets read ahead on workers give the frames and the log lines of sheets
// read when added, and each is read once.
TEST_F(MediaSheets, PreloadedSheetsGiveTheSameFramesAndLogLines) {
    auto* cache = SpriteFrameCache::getInstance();
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE("format " + std::to_string(format));
        std::vector<FrameFixture> frames = {kPlain, kTrim};
        if (format >= 2) frames.push_back(kTurn);
        writeSheet("Graphics/sheet.plist", format, frames);
        // Fetched again in each round because destroyInstance at the end of the round before ended
        // the old object.
        cache = SpriteFrameCache::getInstance();
        // The same name twice in one request must cause neither a second set of frames nor a log
        // line.
        cache->preloadSpriteSheets({"Graphics/sheet.plist", "Graphics/sheet.plist"});
        ASSERT_TRUE(cache->addSpriteFramesWithFile("Graphics/sheet.plist"));
        for (const auto& f : frames) expectFrame(f);
        // Asked for again once loaded: nothing is read, nothing changes.
        const size_t count = cache->getFrameCount();
        cache->preloadSpriteSheets({"Graphics/sheet.plist"});
        EXPECT_TRUE(cache->addSpriteFramesWithFile("Graphics/sheet.plist"));
        EXPECT_EQ(cache->getFrameCount(), count);
        // Without dropping both caches the next format, written under the same file name, would be
        // answered from the frames and texture of this one.
        SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
    }
    // The text after a check is evaluated only when the check fails, so there is a first line
    // whenever index 0 is read.
    EXPECT_TRUE(logLines().empty()) << logLines()[0];

    for (const auto& c : badSheets()) {
        SCOPED_TRACE(c.what);
        writeBadSheet(c);
        clearLog();
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Graphics/nothing.plist"));
        // The log of a plain add is the yardstick for the preloaded run that follows.
        const std::vector<std::string> readWhenAdded = logLines();
        SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
        // Cleared after the caches are torn down, so that only the preload and the add count
        // towards the comparison.
        clearLog();
        cache = SpriteFrameCache::getInstance();
        cache->preloadSpriteSheets({"Graphics/nothing.plist"});
        EXPECT_FALSE(cache->addSpriteFramesWithFile("Graphics/nothing.plist"));
        // Compares the whole lists, so a failure found on a worker may not be logged twice, in
        // another order or in other words.
        EXPECT_EQ(logLines(), readWhenAdded);
        SpriteFrameCache::destroyInstance();
        eng::TextureCache::getInstance()->removeAllTextures();
    }
}

TEST_F(MediaSheets, MissingPicturesGiveEmptySpritesAndOneLogLine) {
    struct Case {
        const char* what;
        std::function<eng::Sprite*()> make;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"file", [] { return eng::Sprite::create("Graphics/none.png"); }, "Graphics/none.png"},
        {"frame", [] { return eng::Sprite::createWithSpriteFrameName("no-frame.png"); }, "no-frame.png"},
        {"corrupt file", [] { return eng::Sprite::create("corrupt.png"); }, "corrupt.png"},
    };
    // Begins with the genuine PNG signature, so the file passes for a PNG by its first bytes and
    // fails only when the rest is decoded.
    writeFile("corrupt.png", "\x89PNG\r\n\x1a\n garbage");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        eng::Sprite* s = c.make();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size::ZERO);
        EXPECT_EQ(s->getTexture(), nullptr);
        // Exactly one line in total, and the next check makes sure it is the one that names the
        // missing thing.
        EXPECT_EQ(logLines().size(), 1u);
        EXPECT_EQ(logCount(c.logged), 1);
    }
    eng::Sprite* empty = eng::Sprite::create();
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
    EXPECT_EQ(empty->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
}

TEST_F(MediaSheets, LiveSpritesKeepTheirFramesAndTexturesAcrossDrops) {
    writeSheet("Graphics/sheet.plist", 2, {kPlain, kTrim, kTurn});
    auto* frames = SpriteFrameCache::getInstance();
    auto* textures = eng::TextureCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("Graphics/sheet.plist"));
    // The RefPtr keeps the sprite alive when the pool is drained. The sprite in turn holds the
    // turn.png frame, and the frame its texture.
    eng::RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrameName("turn.png");
    SpriteFrame* shown = sprite->getSpriteFrame();
    drainPool();

    // Of the three frames only turn.png has an owner besides the cache, so plain.png and trim.png
    // go and one is left.
    frames->removeUnusedSpriteFrames();
    EXPECT_EQ(frames->getFrameCount(), 1u);
    EXPECT_EQ(frames->findSpriteFrame("turn.png"), shown);
    EXPECT_EQ(frames->findSpriteFrame("plain.png"), nullptr);
    // The sheet lost frames, so asking for it loads it again.
    EXPECT_FALSE(frames->isSpriteFramesWithFileLoaded("Graphics/sheet.plist"));

    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureCount(), 1u);  // the remaining frame holds it

    // Counted once the unused frames and textures are gone. What the caches let go from here on is
    // still held by the sprite, so the number must not move.
    int64_t before = eng::Ref::liveObjectCount();
    frames->removeSpriteFrames();
    textures->removeAllTextures();
    EXPECT_EQ(textures->getTextureCount(), 0u);
    EXPECT_EQ(frames->getFrameCount(), 0u);
    EXPECT_EQ(eng::Ref::liveObjectCount(), before);  // nothing the sprite shows was freed
    EXPECT_EQ(sprite->getSpriteFrame(), shown);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 64);

    sprite.reset();
    // Releasing the sprite frees the chain behind it: sprite, then frame, then texture, as the
    // caches no longer hold any of them.
    EXPECT_EQ(eng::Ref::liveObjectCount(), before - 3);  // sprite, frame, texture
}

TEST_F(MediaSheets, TextureCacheLoadsOnceAndLooksUpByName) {
    ASSERT_TRUE(sheetPicture().savePng(path("pic.png")));
    auto* textures = eng::TextureCache::getInstance();
    eng::Texture2D* a = textures->addImage("pic.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(textures->addImage("pic.png"), a);
    // The full path and the name relative to the search path must meet in one cache entry, or the
    // same picture would be held twice.
    EXPECT_EQ(textures->addImage(path("pic.png")), a);
    EXPECT_EQ(textures->getTextureForKey("pic.png"), a);
    EXPECT_EQ(a->getContentSize(), Size(64, 32));

    eng::Image* image = eng::Image::create();
    // 3 x 2 pixels with 4 bytes each, 24 bytes in all.
    std::vector<uint8_t> px(4 * 3 * 2, 200);
    ASSERT_TRUE(image->initWithRawData(px.data(), 3, 2));
    eng::Texture2D* keyed = textures->addImage(image, "downloaded:ad");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(textures->getTextureForKey("downloaded:ad"), keyed);
    textures->removeTextureForKey("downloaded:ad");
    EXPECT_EQ(textures->getTextureForKey("downloaded:ad"), nullptr);
    drainPool();
    // The pointer a holds no reference, so pic.png is unused once the pool is drained and goes
    // here. It must not be followed afterwards.
    textures->removeUnusedTextures();
    EXPECT_EQ(textures->getTextureCount(), 0u);
}

TEST_F(MediaSheets, AnimationsHoldFramesAndCloneDeeply) {
    writeSheet("Graphics/sheet.plist", 3, {kPlain, kTrim});
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("Graphics/sheet.plist"));
    eng::Animation* a = eng::Animation::create();
    a->addSpriteFrameWithName("plain.png");
    a->addSpriteFrameWithName("missing.png");
    a->addSpriteFrameWithName("trim.png");
    a->setDelayPerUnit(0.1f);
    a->setLoops(3);
    EXPECT_EQ(a->getFrames().size(), 2u);
    EXPECT_EQ(logCount("missing.png"), 1);
    // The missing frame is skipped with a log line and takes no time: 2 frames at 0.1 s give 0.2
    // s, not 0.3.
    EXPECT_FLOAT_EQ(a->getDuration(), 0.2f);

    eng::Animation* copy = a->clone();
    EXPECT_EQ(copy->getFrames().size(), 2u);
    EXPECT_EQ(copy->getLoops(), 3u);
    // The clone has settings of its own, as the loop count below shows, but points to the same
    // SpriteFrame objects.
    EXPECT_EQ(copy->getFrames()[1].spriteFrame, a->getFrames()[1].spriteFrame);
    copy->setLoops(1);
    EXPECT_EQ(a->getLoops(), 3u);

    auto* cache = eng::AnimationCache::getInstance();
    cache->addAnimation(a, "miner");
    cache->addAnimation(copy, "miner");  // replaces
    EXPECT_EQ(cache->getAnimation("miner"), copy);
    EXPECT_EQ(cache->getAnimation("nobody"), nullptr);
    drainPool();
    // The cached animation keeps its frames after the sheet is dropped.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    // Index 0 is plain.png. Reading its rect after the sheet was dropped works only because the
    // animation holds the frame itself.
    EXPECT_EQ(cache->getAnimation("miner")->getFrames()[0].spriteFrame->getRect(), kPlain.rect);
    cache->removeAnimation("miner");
    EXPECT_EQ(cache->getAnimation("miner"), nullptr);
    eng::AnimationCache::destroyInstance();
}

TEST_F(MediaSheets, ImagesDecodeFromBytes) {
    Picture p(5, 3, mediatest::kBlue);
    // One half-transparent pixel shows whether colours get multiplied by alpha: 10, 20, 30 at
    // alpha 128 would come back as about 5, 10, 15.
    p.fillRect(0, 0, 1, 1, eng::Color4B(10, 20, 30, 128));
    ASSERT_TRUE(p.savePng(path("a.png")));
    eng::Image* png = eng::Image::create();
    std::string bytes = readFile("a.png");
    ASSERT_TRUE(png->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(png->getWidth(), 5);
    EXPECT_EQ(png->getHeight(), 3);
    EXPECT_EQ(png->getData(), p.rgba);  // straight alpha kept exactly

    eng::Image* jpegSource = eng::Image::create();
    // The Picture is a temporary that is gone before the next statement, so the image needs its
    // own copy of the pixels by the time it is saved.
    ASSERT_TRUE(jpegSource->initWithRawData(Picture(16, 8, mediatest::kYellow).rgba.data(), 16, 8));
    ASSERT_TRUE(jpegSource->saveToFile(path("b.jpg"), true));
    eng::Image* jpeg = eng::Image::create();
    bytes = readFile("b.jpg");
    ASSERT_TRUE(jpeg->initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(jpeg->getWidth(), 16);
    // JPEG is lossy, so yellow is checked within 8 steps: red near 255, blue near 0. It stores no
    // alpha, which must therefore read as exactly 255.
    EXPECT_NEAR(jpeg->getData()[0], 255, 8);
    EXPECT_NEAR(jpeg->getData()[2], 0, 8);
    EXPECT_EQ(jpeg->getData()[3], 255);

    // The first 33 bytes of a PNG are the signature (8) and the header chunk (25), so 40 bytes
    // still announce 5x3 pixels but contain none. The checks below want 0x0, so a failed decode
    // may not leave the announced size behind.
    std::string truncated = readFile("a.png").substr(0, 40);
    const std::vector<std::string> garbage = {"", "hello", std::string(1000, '\0'), truncated};
    for (const auto& g : garbage) {
        eng::Image* bad = eng::Image::create();
        EXPECT_FALSE(bad->initWithImageData(reinterpret_cast<const unsigned char*>(g.data()), g.size()));
        EXPECT_EQ(bad->getWidth(), 0);
        EXPECT_EQ(bad->getHeight(), 0);
        EXPECT_TRUE(bad->getData().empty());
    }
    // An image that was never given pixels has nothing to write, and saving reports that instead
    // of succeeding.
    EXPECT_FALSE(eng::Image::create()->saveToFile(path("empty.png")));
}

TEST_F(MediaSheets, SavingToRgbDropsAlpha) {
    Picture p(2, 2, eng::Color4B(100, 150, 200, 50));
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(image->initWithRawData(p.rgba.data(), 2, 2));
    // The true asks for RGB without alpha.
    ASSERT_TRUE(image->saveToFile(path("rgb.png"), true));
    eng::Image* back = eng::Image::create();
    ASSERT_TRUE(back->initWithImageFile(path("rgb.png")));
    EXPECT_EQ(back->getData()[3], 255);
    // The colour comes back unchanged: alpha is left out, not blended in, which would turn 100 at
    // alpha 50 into about 20.
    EXPECT_EQ(back->getData()[0], 100);
}

}  // namespace
