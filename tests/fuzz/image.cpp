// Picture decoding from memory: resource files and downloaded house-ad
// pictures both end up here.
#include <cstdlib>

#include "engine/assets/Image.h"
#include "tests/fuzz/FuzzTarget.h"

CQ_FUZZ_TARGET(image) {
    static const bool quiet = (fuzz::silenceLog(), true);
    (void)quiet;
    eng::Image* image = eng::Image::create();
    const bool ok = image->initWithImageData(data, size);
    // A decoded picture holds exactly its pixels; a refused one holds none.
    const size_t expected = ok ? size_t(image->getWidth()) * image->getHeight() * 4 : 0;
    if (image->getData().size() != expected) std::abort();
    if (ok && (image->getWidth() <= 0 || image->getHeight() <= 0)) std::abort();
    fuzz::drainPool();
    return 0;
}
