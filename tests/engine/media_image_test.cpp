// The picture decoder against files an attacker (or a broken disk) would hand
// it: each is built byte by byte here, so the damage is exactly what the case
// names. A decode must end quickly, refuse what is not PNG or JPEG whatever the
// name says, check the size in the header before allocating, and log one line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/assets/ImageDecoder.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/media_support.h"

namespace {

using mediatest::Picture;

// ---- a PNG writer small enough to damage on purpose -------------------------

uint32_t crc32(const std::string& bytes) {
    // The bitwise form of the CRC-32 that PNG uses, starting from all ones and working from the
    // lowest bit up.
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is mixed in only when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string bigEndian(uint32_t v) {
    // PNG and zlib store numbers with the highest byte first: 60000 is 0xea60 and becomes 00 00 ea
    // 60.
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// The length counts the data alone, while the CRC covers the type and the data. With badCrc the
// correct value is XORed with a nonzero constant, so it is certain to be wrong.
std::string chunk(const std::string& type, const std::string& data, bool badCrc = false) {
    uint32_t crc = crc32(type + data);
    if (badCrc) crc ^= 0x5a5a5a5au;
    return bigEndian(uint32_t(data.size())) + type + data + bigEndian(crc);
}

// Eight bytes; the files cut short below count from here.
const std::string kSignature = "\x89PNG\r\n\x1a\n";

std::string ihdr(uint32_t width, uint32_t height, int bitDepth, int colorType) {
    // The three closing zeros select the standard compression, the standard filtering and no
    // interlacing. They are added as characters, since a "\0" literal would append nothing. The
    // data is 13 bytes, so the whole chunk takes 25.
    return chunk("IHDR", bigEndian(width) + bigEndian(height) + char(bitDepth) + char(colorType) + '\0' + '\0' + '\0');
}

// A zlib stream of stored (uncompressed) blocks.
std::string zlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    size_t pos = 0;
    // The body runs once even for empty input, because a valid stream needs at least one block
    // marked as the last.
    do {
        // A stored block keeps its length in 16 bits, so larger input is split: 70000 bytes become
        // blocks of 65535 and 4465.
        size_t n = std::min<size_t>(raw.size() - pos, 65535);
        bool last = pos + n == raw.size();
        out += char(last ? 1 : 0);
        out += char(n & 0xff);
        out += char(n >> 8);
        // The length is followed by its complement, low byte first, which a decoder uses to check
        // it.
        out += char(~n & 0xff);
        out += char((~n >> 8) & 0xff);
        out += raw.substr(pos, n);
        pos += n;
    } while (pos < raw.size());
    // The stream closes with the Adler-32 of the uncompressed bytes: a is the running sum starting
    // at 1, b the sum of the a values, both modulo 65521.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return out + bigEndian((b << 16) | a);
}

// Rows of `bytesPerPixel` each, filter type 0.
std::string scanlines(int width, int height, int bytesPerPixel, uint8_t seed) {
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each row opens with its filter byte, so the first pixel starts at index 1 of the result.
        // A 3 x 2 picture of 4 bytes per pixel gives 2 * (1 + 12) = 26 bytes.
        raw += '\0';
        // Neighbouring bytes differ, so a swapped channel is noticed: with seed 10 the first pixel
        // is 10, 17, 24, 31.
        for (int i = 0; i < width * bytesPerPixel; ++i) raw += char(seed + y * 31 + i * 7);
    }
    return raw;
}

std::string png(int width, int height, int colorType, const std::string& raw, const std::string& extra = "") {
    // The extra chunks go between the header and the image data, which is where PNG requires the
    // palette and its transparency to be.
    return kSignature + ihdr(width, height, 8, colorType) + extra + chunk("IDAT", zlibStored(raw)) + chunk("IEND", "");
}

// The pointer is good only while the string lives and is not changed.
const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

class MediaImage : public mediatest::ScratchTest {
protected:
    // Decodes on a helper thread so that a decoder that loops for ever fails
    // this test instead of hanging the suite.
    bool decodeWithinSeconds(const std::string& bytes, const std::string& name, eng::Image* image, int seconds = 10) {
        // The task refers to the caller's bytes, name and image, so this function must not return
        // while the worker may still be running.
        std::packaged_task<bool()> task(
            [&] { return image->initWithImageData(bytesOf(bytes), bytes.size(), name); });
        std::future<bool> done = task.get_future();
        std::thread worker(std::move(task));
        if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
            std::fprintf(stderr, "decoding %s did not end within %d s\n", name.c_str(), seconds);
            std::fflush(stderr);
            // A C++ thread cannot be stopped from outside, and returning would leave it using dead
            // references. The whole process ends here instead, without running destructors that
            // the busy thread could upset.
            std::_Exit(1);
        }
        worker.join();
        return done.get();
    }
};

TEST_F(MediaImage, DecodesThePngKindsAndJpeg) {
    struct Case {
        const char* name;
        std::string file;
        int width, height;
        std::vector<uint8_t> firstPixel;
    };
    const std::string rgba = scanlines(3, 2, 4, 10), rgb = scanlines(3, 2, 3, 20), gray = scanlines(3, 2, 1, 30);
    // Two palette entries, with a transparency byte for the first only; PNG treats an entry
    // without one as opaque.
    const std::string palette = chunk("PLTE", std::string("\x10\x20\x30\x40\x50\x60", 6)) + chunk("tRNS", "\x80");
    std::string indexed;
    // One row: filter byte 0, then the indices 0, 1, 1. The explicit length of 4 is needed because
    // the literal starts with a zero byte. The first pixel is entry 0, hence 10 20 30 with alpha
    // 80.
    for (int y = 0; y < 2; ++y) indexed += std::string("\0\0\1\1", 4);
    const std::vector<Case> cases = {
        {"rgba", png(3, 2, 6, rgba), 3, 2, {uint8_t(rgba[1]), uint8_t(rgba[2]), uint8_t(rgba[3]), uint8_t(rgba[4])}},
        {"rgb gets opaque alpha", png(3, 2, 2, rgb), 3, 2, {uint8_t(rgb[1]), uint8_t(rgb[2]), uint8_t(rgb[3]), 255}},
        {"gray", png(3, 2, 0, gray), 3, 2, {uint8_t(gray[1]), uint8_t(gray[1]), uint8_t(gray[1]), 255}},
        {"palette with transparency", png(3, 2, 3, indexed, palette), 3, 2, {0x10, 0x20, 0x30, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Image* image = eng::Image::create();
        ASSERT_TRUE(image->initWithImageData(bytesOf(c.file), c.file.size(), c.name));
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        // Whatever the kind of file, the decoded form has four bytes per pixel: 3 * 2 * 4 = 24
        // here.
        ASSERT_EQ(image->getData().size(), size_t(c.width) * c.height * 4);
        EXPECT_EQ(std::vector<uint8_t>(image->getData().begin(), image->getData().begin() + 4), c.firstPixel);
    }

    // JPEG by content, under a name that says otherwise.
    eng::Image* source = eng::Image::create();
    ASSERT_TRUE(source->initWithRawData(Picture(16, 8, mediatest::kYellow).rgba.data(), 16, 8));
    ASSERT_TRUE(source->saveToFile(path("yellow.jpg"), true));
    std::string jpeg = readFile("yellow.jpg");
    writeFile("yellow.png", jpeg);
    eng::Image* decoded = eng::Image::create();
    ASSERT_TRUE(decoded->initWithImageFile(path("yellow.png")));
    EXPECT_EQ(decoded->getWidth(), 16);
    // JPEG is lossy, so the colour may be off by a few steps; alpha does not exist in the format
    // and must come out as exactly 255.
    EXPECT_NEAR(decoded->getData()[0], 255, 8);
    EXPECT_NEAR(decoded->getData()[2], 0, 8);
    EXPECT_EQ(decoded->getData()[3], 255);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(MediaImage, HostileFilesEndInOneLogLine) {
    const std::string rgba = scanlines(16, 16, 4, 0);
    const std::string stream = zlibStored(rgba);
    // The full stream holds 16 * (1 + 64) = 1040 raw bytes. The first 40 bytes are 7 of headers
    // and 33 of pixels, about half of the first row.
    const std::string shortStream = stream.substr(0, 40);

    // A small real JPEG whose frame header is made to claim 60000 x 60000.
    eng::Image* source = eng::Image::create();
    ASSERT_TRUE(source->initWithRawData(Picture(16, 8, mediatest::kBlue).rgba.data(), 16, 8));
    ASSERT_TRUE(source->saveToFile(path("blue.jpg"), true));
    const std::string jpeg = readFile("blue.jpg");
    std::string hugeJpeg = jpeg;
    // The marker that opens a baseline frame header. After its 2 bytes come a 2-byte length and 1
    // byte of precision, so height and width, 2 bytes each, start at offset 5. 0xea60 is 60000.
    size_t sof = hugeJpeg.find("\xff\xc0");
    // Without this stop, npos + 5 would wrap round to 4 and the replacement would overwrite
    // unrelated bytes.
    ASSERT_NE(sof, std::string::npos);
    hugeJpeg.replace(sof + 5, 4, std::string("\xea\x60\xea\x60", 4));

    struct Case {
        const char* name;
        std::string file;
        const char* reason;  // part of the logged line
    };
    // The header cut at 20 bytes keeps the signature, the chunk's length and type, and the width,
    // but no height. The two oversized PNGs hit different limits: 100000 x 1 has few pixels but
    // too long a side, while 8000 x 8000 is refused for its 64 million pixels.
    const std::vector<Case> cases = {
        // libpng's reader used to be handed stale bytes past the end, so the
        // empty image chunk repeated for ever.
        {"short image stream then an empty image chunk",
         kSignature + ihdr(16, 16, 8, 6) + chunk("IDAT", shortStream) + chunk("IDAT", ""), "ends early"},
        {"bad-CRC text chunk and a short image stream",
         kSignature + ihdr(16, 16, 8, 6) + chunk("tEXt", std::string("k\0v", 3), true) + chunk("IDAT", shortStream) +
             chunk("IDAT", ""),
         "ends early"},
        {"bad CRC on the image chunk", kSignature + ihdr(16, 16, 8, 6) + chunk("IDAT", stream, true) + chunk("IEND", ""),
         "CRC"},
        {"cut inside the header", (kSignature + ihdr(16, 16, 8, 6)).substr(0, 20), "ends early"},
        // 29 bytes of another format asking for a 65535 x 32767 picture.
        {"bitmap under a png name",
         std::string("BM\x1d\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xff\xff\xff\x7f\x01\0\x20\0\0\0\0", 29),
         "not a PNG or JPEG"},
        {"gif", std::string("GIF89a\x10\0\x10\0\0\0\0", 13), "not a PNG or JPEG"},
        {"empty", "", "empty"},
        {"png wider than any side allows", kSignature + ihdr(100000, 1, 8, 6) + chunk("IDAT", stream), "width"},
        {"png with too many pixels", kSignature + ihdr(8000, 8000, 8, 6) + chunk("IDAT", stream), "too large"},
        {"jpeg with too many pixels", hugeJpeg, "too large"},
        {"jpeg cut after its header", jpeg.substr(0, 20), "JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines of the previous case, so the count of one below belongs to this file
        // alone.
        clearLog();
        eng::Image* image = eng::Image::create();
        EXPECT_FALSE(decodeWithinSeconds(c.file, c.name, image));
        // A refused file must leave no trace of the size it claimed, or callers could pair it with
        // missing pixels.
        EXPECT_EQ(image->getWidth(), 0);
        EXPECT_TRUE(image->getData().empty());
        ASSERT_EQ(logLines().size(), 1u);
        EXPECT_NE(logLines()[0].find(c.name), std::string::npos) << logLines()[0];
        EXPECT_NE(logLines()[0].find(c.reason), std::string::npos) << logLines()[0];
    }
}

TEST_F(MediaImage, DamageThatTheLibrariesRepairStillShows) {
    // A text chunk with a bad CRC is dropped; the picture itself is whole.
    const std::string raw = scanlines(4, 4, 4, 50);
    const std::string file = png(4, 4, 6, raw, chunk("tEXt", std::string("k\0v", 3), true));
    eng::Image* image = eng::Image::create();
    ASSERT_TRUE(decodeWithinSeconds(file, "text.png", image));
    EXPECT_EQ(image->getWidth(), 4);
    // raw[0] is the filter byte of the first row, so the first red value is raw[1].
    EXPECT_EQ(image->getData()[0], uint8_t(raw[1]));
    // Success does not mean silence: the repaired damage is still reported, once.
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("text.png"), std::string::npos);
}

TEST_F(MediaImage, ABadPictureFileGivesTheEmptySprite) {
    writeFile("lies.png", std::string("BM\x1d\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xff\xff\xff\x7f\x01\0\x20\0\0\0\0", 29));
    EXPECT_EQ(eng::TextureCache::getInstance()->addImage("lies.png"), nullptr);
    // Checked before the sprite is made, because Sprite::create is given the same file again.
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("lies.png"), std::string::npos);
    eng::Sprite* sprite = eng::Sprite::create("lies.png");
    // Callers get an object they can place and move, just without a texture.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
}

// Pictures decoded ahead on worker threads: the texture is there at once with
// the header's size, the pixels follow, a broken one logs its one line then.
TEST_F(MediaImage, PreloadedPicturesArriveLaterAndBrokenOnesStillLogOnce) {
    const std::string good = png(5, 3, 6, scanlines(5, 3, 4, 9));
    std::string broken = kSignature + ihdr(16, 16, 8, 6) + chunk("IDAT", zlibStored(scanlines(16, 16, 4, 0)).substr(0, 40));
    writeFile("good.png", good);
    writeFile("broken.png", broken);
    auto backend = eng::createHeadlessBackend(16, 16);  // decoded ahead only for a renderer
    auto* cache = eng::TextureCache::getInstance();
    cache->preloadImages({"good.png", "broken.png", "missing.png"});
    eng::Texture2D* texture = cache->addImage("good.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 5);
    EXPECT_EQ(texture->getPixelsHigh(), 3);
    eng::Texture2D* bad = cache->addImage("broken.png");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(cache->addImage("good.png"), texture);  // one texture, not a second decode
    cache->finishAllPictures();
    EXPECT_FALSE(texture->isPending());
    EXPECT_FALSE(bad->isPending());
    EXPECT_EQ(logCount("good.png"), 0);
    EXPECT_EQ(logCount("broken.png"), 1);
    EXPECT_EQ(logCount("missing.png"), 0);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);  // left to addImage, which says so
    EXPECT_EQ(logCount("missing.png"), 1);
}

// Pictures read only when first drawn: the texture has the header's size at
// once and no pixels until a draw asks for them. Whatever is wrong with the
// file by then logs one line, and the texture draws nothing however often it
// is asked again.
TEST_F(MediaImage, PicturesReadWhenFirstDrawn) {
    struct Case {
        const char* name;
        std::string file;
        std::string atDraw;  // what the file holds when it is drawn ("" = removed)
        int width, height;
        bool draws;
        const char* logged;  // part of the one line, or nullptr
    };
    const std::string good = png(5, 3, 6, scanlines(5, 3, 4, 9));
    const std::string cut = kSignature + ihdr(16, 16, 8, 6) + chunk("IDAT", zlibStored(scanlines(16, 16, 4, 0)).substr(0, 40));
    const std::string other = png(6, 2, 6, scanlines(6, 2, 4, 3));
    const Case cases[] = {
        {"good", good, good, 5, 3, true, nullptr},
        {"cut image data", cut, cut, 16, 16, false, "cannot be decoded"},
        {"replaced by another size", good, other, 5, 3, false, "its header said 5x3"},
        {"removed before the draw", good, "", 5, 3, false, "cannot be read"},
    };
    auto backend = eng::createHeadlessBackend(16, 16);
    auto* cache = eng::TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        writeFile("late.png", c.file);
        eng::Texture2D* texture = cache->addImageWhenFirstDrawn("late.png");
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->isWaitingForFirstDraw());
        EXPECT_EQ(texture->getPixelsWide(), c.width);
        EXPECT_EQ(texture->getPixelsHigh(), c.height);
        EXPECT_EQ(texture->getNativeTexture(), nullptr);
        EXPECT_EQ(cache->addImageWhenFirstDrawn("late.png"), texture);
        EXPECT_EQ(cache->addImage("late.png"), texture);  // no decode behind its back
        EXPECT_TRUE(texture->isWaitingForFirstDraw());
        if (c.atDraw.empty()) std::remove(path("late.png").c_str());
        else writeFile("late.png", c.atDraw);
        EXPECT_EQ(texture->getNativeTextureForDrawing() != nullptr, c.draws);
        EXPECT_EQ(texture->getNativeTextureForDrawing() != nullptr, c.draws);
        EXPECT_FALSE(texture->isWaitingForFirstDraw());
        if (c.logged) {
            ASSERT_EQ(logLines().size(), 1u);
            EXPECT_NE(logLines()[0].find(c.logged), std::string::npos) << logLines()[0];
            EXPECT_NE(logLines()[0].find("late.png"), std::string::npos) << logLines()[0];
        } else {
            EXPECT_TRUE(logLines().empty());
        }
        cache->removeAllTextures();
        drainPool();
    }
}

// What cannot wait for a draw is handled as addImage handles it: a JPEG is
// decoded at once, a file that is no picture or is missing gives no texture and
// one line. Without a renderer nothing is ever decoded.
TEST_F(MediaImage, PicturesThatCannotWaitForTheirFirstDraw) {
    eng::Image* source = eng::Image::create();
    const mediatest::Picture yellow(4, 4, mediatest::kYellow);
    ASSERT_TRUE(source->initWithRawData(yellow.rgba.data(), 4, 4));
    ASSERT_TRUE(source->saveToFile(path("photo.jpg"), true));
    writeFile("lies.png", std::string("BM\x1d\0\0\0\0\0\0\0\x1a\0\0\0\x0c\0\0\0\xff\xff\xff\x7f\x01\0\x20\0\0\0\0", 29));
    writeFile("later.png", png(5, 3, 6, scanlines(5, 3, 4, 9)));
    auto* cache = eng::TextureCache::getInstance();

    eng::Texture2D* photo = cache->addImageWhenFirstDrawn("photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->isWaitingForFirstDraw());
    EXPECT_EQ(photo->getPixelsWide(), 4);
    EXPECT_EQ(cache->addImageWhenFirstDrawn("lies.png"), nullptr);
    EXPECT_EQ(logCount("lies.png"), 1);
    EXPECT_EQ(cache->addImageWhenFirstDrawn("missing.png"), nullptr);
    EXPECT_EQ(logCount("missing.png"), 1);

    eng::Texture2D* later = cache->addImageWhenFirstDrawn("later.png");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->getNativeTextureForDrawing(), nullptr);  // no renderer in this test
    EXPECT_TRUE(later->isWaitingForFirstDraw());
    EXPECT_TRUE(later->reload());  // a device reset leaves it waiting
    EXPECT_TRUE(later->isWaitingForFirstDraw());
    EXPECT_EQ(logLines().size(), 2u);
}

// Without a renderer (a test, a screen built while the window is away) a
// picture's pixels could not be drawn and would be read again from the file
// once a renderer is there: it is only sized from its header, read ahead by
// nobody, and a fault in its pixels is said when it is first drawn.
TEST_F(MediaImage, WithoutARendererPicturesAreSizedNotDecoded) {
    writeFile("good.png", png(5, 3, 6, scanlines(5, 3, 4, 9)));
    writeFile("cut.png", kSignature + ihdr(16, 16, 8, 6) + chunk("IDAT", zlibStored(scanlines(16, 16, 4, 0)).substr(0, 40)));
    auto* cache = eng::TextureCache::getInstance();
    cache->preloadImages({"good.png", "cut.png"});
    EXPECT_FALSE(cache->hasPicturesInFlight());
    eng::Texture2D* good = cache->addImage("good.png");
    eng::Texture2D* cut = cache->addImage("cut.png");
    ASSERT_NE(good, nullptr);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(good->getPixelsWide(), 5);
    EXPECT_EQ(good->getPixelsHigh(), 3);
    EXPECT_TRUE(good->isWaitingForFirstDraw());
    EXPECT_TRUE(cut->isWaitingForFirstDraw());
    EXPECT_TRUE(logLines().empty());

    auto backend = eng::createHeadlessBackend(16, 16);
    EXPECT_NE(good->getNativeTextureForDrawing(), nullptr);
    EXPECT_EQ(cut->getNativeTextureForDrawing(), nullptr);
    EXPECT_EQ(logCount("cut.png"), 1);
    // With the renderer there, a new picture is decoded at once, as always.
    writeFile("now.png", png(4, 2, 6, scanlines(4, 2, 4, 1)));
    eng::Texture2D* now = cache->addImage("now.png");
    ASSERT_NE(now, nullptr);
    EXPECT_FALSE(now->isWaitingForFirstDraw());
    EXPECT_NE(now->getNativeTexture(), nullptr);
}

// A screen that sees a waiting picture coming (a map scrolling towards it)
// has it decoded on a worker; a broken one still logs its one line.
TEST_F(MediaImage, AWaitingPictureCanBeDecodedAhead) {
    writeFile("ahead.png", png(5, 3, 6, scanlines(5, 3, 4, 9)));
    writeFile("broken.png", kSignature + ihdr(16, 16, 8, 6) + chunk("IDAT", zlibStored(scanlines(16, 16, 4, 0)).substr(0, 40)));
    auto backend = eng::createHeadlessBackend(16, 16);  // decoded ahead only for a renderer
    auto* cache = eng::TextureCache::getInstance();
    eng::Texture2D* ahead = cache->addImageWhenFirstDrawn("ahead.png");
    eng::Texture2D* broken = cache->addImageWhenFirstDrawn("broken.png");
    ASSERT_NE(ahead, nullptr);
    ASSERT_NE(broken, nullptr);
    cache->preloadImages({"ahead.png", "broken.png"});
    cache->preloadImages({"ahead.png"});  // asked again while it decodes: one decode
#if CQ_THREADS
    EXPECT_FALSE(ahead->isWaitingForFirstDraw());
    EXPECT_TRUE(ahead->isPending());
    cache->finishAllPictures();
    EXPECT_FALSE(ahead->isPending());
    EXPECT_FALSE(broken->isPending());
    EXPECT_EQ(logCount("broken.png"), 1);
#else
    EXPECT_TRUE(ahead->isWaitingForFirstDraw());
#endif
    EXPECT_EQ(logCount("ahead.png"), 0);
    EXPECT_EQ(cache->addImage("ahead.png"), ahead);
}

TEST(ImageDecoder, ChecksTheSizeAgainstTheCallersLimits) {
    const std::string file = png(64, 2, 6, scanlines(64, 2, 4, 1));
    eng::DecodedImage out;
    eng::ImageLimits narrow;
    // 64 pixels wide against a limit of 32 per side.
    narrow.maxSide = 32;
    EXPECT_FALSE(eng::decodeImage(bytesOf(file), file.size(), out, narrow));
    EXPECT_TRUE(out.rgba.empty());
    eng::ImageLimits few;
    // 64 * 2 = 128 pixels, over the limit of 100 although each side would be acceptable by
    // default.
    few.maxPixels = 100;
    EXPECT_FALSE(eng::decodeImage(bytesOf(file), file.size(), out, few));
    EXPECT_NE(out.error.find("too large"), std::string::npos);
    eng::ImageLimits small;
    // The signature and header chunk alone take 33 bytes, so the file is over this limit whatever
    // the picture holds.
    small.maxFileBytes = 10;
    EXPECT_FALSE(eng::decodeImage(bytesOf(file), file.size(), out, small));
    // The same output object is used after three refusals, so an earlier error must not spoil a
    // later success.
    EXPECT_TRUE(eng::decodeImage(bytesOf(file), file.size(), out));
    EXPECT_EQ(out.width, 64);
    EXPECT_EQ(eng::detectImageFormat(bytesOf(file), 8), eng::ImageFormat::Png);
    // Seven bytes are one short of the PNG signature, and a partial match does not count.
    EXPECT_EQ(eng::detectImageFormat(bytesOf(file), 7), eng::ImageFormat::Unknown);
}

}  // namespace
