// The sprite-sheet loader on a garbage property list (the texture is given,
// so only the list is under test).
#include "engine/assets/Image.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {
eng::Texture2D* sheetTexture() {
    static eng::RefPtr<eng::Texture2D> texture = [] {
        eng::Image* image = eng::Image::create();
        const unsigned char pixels[4 * 4 * 4] = {};
        image->initWithRawData(pixels, 4, 4);
        return eng::RefPtr<eng::Texture2D>(eng::Texture2D::createWithImage(image));
    }();
    return texture.get();
}
}  // namespace

CQ_FUZZ_TARGET(sheet) {
    static const bool quiet = (fuzz::silenceLog(), true);
    (void)quiet;
    const std::string path = fuzz::writeScratchFile("sheet.plist", data, size);
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(path, sheetTexture());
    cache->removeSpriteFrames();
    fuzz::drainPool();
    return 0;
}
