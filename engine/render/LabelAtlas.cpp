#include "engine/render/LabelAtlas.h"

#include <algorithm>

#include "engine/render/Texture2D.h"

namespace eng {

namespace {
constexpr int kPad = 1;
// Room for the free spans of a shelf and the shelves of a page, so that
// labels changing their text do not allocate once the atlas has settled.
constexpr size_t kSpansPerShelf = 16, kShelvesPerPage = 32;
// Shelf heights go up in steps so a label that grows by a pixel fits again.
int shelfHeightFor(int h) { return (h + 7) / 8 * 8; }
}  // namespace

// Lives until the process ends, like the fonts; never torn down at exit,
// when labels and the renderer may already be gone.
LabelAtlas& LabelAtlas::instance() {
    static LabelAtlas* atlas = new LabelAtlas();
    return *atlas;
}

size_t LabelAtlas::pageCount() const { return pages_.size(); }

bool LabelAtlas::placeOnPage(Page& page, int w, int h, bool mayGrow, int* shelfIndex, int* x, int* y) {
    int height = shelfHeightFor(h);
    // Best fit among shelves of a suitable height, then a new shelf.
    int best = -1;
    size_t bestSpan = 0;
    for (size_t s = 0; s < page.shelves.size(); ++s) {
        Shelf& shelf = page.shelves[s];
        if (shelf.height < height || shelf.height > height * 2) continue;
        for (size_t k = 0; k < shelf.free.size(); ++k) {
            if (shelf.free[k].width >= w &&
                (best < 0 || shelf.height < page.shelves[best].height)) {
                best = int(s);
                bestSpan = k;
                break;
            }
        }
    }
    if (best < 0) {
        if (page.nextShelfY + height > kPageHeight) return false;
        // Heights stay powers of two, so texture coordinates (pixel / height)
        // are exact and a grown page draws its labels as before.
        int pageHeight = page.texture->getPixelsHigh();
        while (pageHeight < page.nextShelfY + height) pageHeight *= 2;
        if (pageHeight > page.texture->getPixelsHigh() && !mayGrow) return false;
        if (!page.texture->growHeight(std::min(pageHeight, kPageHeight))) return false;
        if (page.shelves.capacity() == 0) page.shelves.reserve(kShelvesPerPage);
        page.shelves.push_back({page.nextShelfY, height, {}, 0});
        page.shelves.back().free.reserve(kSpansPerShelf);
        page.shelves.back().free.push_back({0, kPageWidth});
        page.nextShelfY += height;
        best = int(page.shelves.size()) - 1;
        bestSpan = 0;
    }
    Shelf& shelf = page.shelves[best];
    Span& span = shelf.free[bestSpan];
    *shelfIndex = best;
    *x = span.x;
    *y = shelf.y;
    span.x += w;
    span.width -= w;
    if (span.width == 0) shelf.free.erase(shelf.free.begin() + long(bestSpan));
    ++shelf.used;
    return true;
}

LabelAtlas::Slot LabelAtlas::place(const uint8_t* rgba, int width, int height, bool mayGrowPages) {
    Slot slot;
    int w = width + 2 * kPad, h = height + 2 * kPad;
    if (w > kPageWidth || shelfHeightFor(h) > kPageHeight / 4) return slot;
    int shelf = -1, x = 0, y = 0;
    size_t index = 0;
    for (; index < pages_.size(); ++index)
        if (placeOnPage(*pages_[index], w, h, mayGrowPages, &shelf, &x, &y)) break;
    if (index == pages_.size()) {
        auto page = std::make_unique<Page>();
        page->texture = Texture2D::createBlank(kPageWidth, kFirstPageHeight);
        if (!page->texture) return slot;
        page->texture->retain();
        pages_.push_back(std::move(page));
        // Nothing has been drawn from a new page yet, so it may grow at once.
        if (!placeOnPage(*pages_[index], w, h, true, &shelf, &x, &y)) return slot;
    }
    Page& page = *pages_[index];
    // The padded box is written whole, so leftovers of an earlier label vanish.
    static auto& box = *[] {  // reused: a label change allocates nothing
        auto* buffer = new std::vector<uint8_t>();
        buffer->reserve(kLargestPictureBytes);
        return buffer;
    }();
    box.assign(size_t(w) * h * 4, 0);
    for (int row = 0; row < height; ++row)
        std::copy_n(rgba + size_t(row) * width * 4, size_t(width) * 4, &box[(size_t(row + kPad) * w + kPad) * 4]);
    page.texture->updateRegion(x, y, w, h, box.data());
    ++page.slots;
    slot.page = page.texture;
    slot.page_index = int(index);
    slot.shelf = shelf;
    slot.x = x + kPad;
    slot.y = y + kPad;
    slot.width = width;
    slot.height = height;
    return slot;
}

void LabelAtlas::uploadChangedPages() {
    for (auto& page : pages_) page->texture->uploadChanges();
}

void LabelAtlas::release(Slot& slot) {
    if (!slot || slot.page_index < 0 || size_t(slot.page_index) >= pages_.size()) {
        slot = Slot();
        return;
    }
    Page& page = *pages_[slot.page_index];
    if (page.texture != slot.page) {
        slot = Slot();
        return;
    }
    Shelf& shelf = page.shelves[slot.shelf];
    int x = slot.x - kPad, w = slot.width + 2 * kPad;
    // Return the span, merging with its neighbours; it becomes a span of its
    // own only when it touches neither.
    auto next = std::lower_bound(shelf.free.begin(), shelf.free.end(), x,
                                 [](const Span& s, int value) { return s.x < value; });
    const bool joinsPrevious = next != shelf.free.begin() && (next - 1)->x + (next - 1)->width == x;
    const bool joinsNext = next != shelf.free.end() && x + w == next->x;
    if (joinsPrevious && joinsNext) {
        (next - 1)->width += w + next->width;
        shelf.free.erase(next);
    } else if (joinsPrevious) {
        (next - 1)->width += w;
    } else if (joinsNext) {
        next->x = x;
        next->width += w;
    } else {
        shelf.free.insert(next, {x, w});
    }
    --shelf.used;
    --page.slots;
    slot = Slot();
    // Pages are dropped only from the end so the indices of others stay valid.
    while (pages_.size() > 1 && pages_.back()->slots == 0) {
        pages_.back()->texture->release();
        pages_.pop_back();
    }
}

}  // namespace eng
