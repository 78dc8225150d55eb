#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;

// Shared pages that hold the pictures of all labels, so that a screen full of
// labels draws in one call instead of one per label. Each picture sits in its
// own slot with a transparent pixel around it (no bleeding under linear
// filtering). Freed slots are reused; an empty page that is not the newest is
// dropped. A page starts low and doubles its height when a new shelf needs
// it, so a few labels cost a strip, not a full page. Main thread only, like
// every font call.
class LabelAtlas {
public:
    struct Slot {
        Texture2D* page = nullptr;  // not retained by the slot
        int page_index = -1;
        int shelf = -1;
        int x = 0, y = 0, width = 0, height = 0;  // content, inside the padding
        explicit operator bool() const { return page != nullptr; }
    };

    static LabelAtlas& instance();
    // Copies the picture into a free slot; an empty slot when it cannot fit a
    // page. During a frame's draws pass mayGrowPages false: a grown page would
    // no longer match the texture coordinates of quads already batched from
    // it, so the picture goes where there is room, or on a new page.
    Slot place(const uint8_t* rgba, int width, int height, bool mayGrowPages = true);
    void release(Slot& slot);
    size_t pageCount() const;
    // Sends each page's changes to the device, one upload per changed page.
    void uploadChangedPages();

    // The largest page; a new one starts kFirstPageHeight high.
    static constexpr int kPageWidth = 1024, kPageHeight = 1024, kFirstPageHeight = 128;
    // The largest picture a page takes, in RGBA bytes: scratch buffers made
    // this big up front never grow for a label that fits a page (and cost
    // resident memory only for the part ever written).
    static constexpr size_t kLargestPictureBytes = size_t(kPageWidth) * (kPageHeight / 4) * 4;

private:
    LabelAtlas() = default;
    struct Span { int x, width; };
    struct Shelf { int y, height; std::vector<Span> free; int used = 0; };
    struct Page {
        Texture2D* texture = nullptr;  // retained
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
        int slots = 0;
    };
    bool placeOnPage(Page& page, int w, int h, bool mayGrow, int* shelf, int* x, int* y);
    std::vector<std::unique_ptr<Page>> pages_;
};

}  // namespace eng
