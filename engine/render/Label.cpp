/*
 * Turns text into textured quads with SDL_ttf. Every change marks the label dirty; changes that
 * affect size also run relayout(), which breaks the text into lines and sets the content size
 * without drawing. Pixels are made later by rasterise(), normally from prepareChangedLabels()
 * before the frame is drawn, otherwise from draw() itself. The picture goes into a shared
 * LabelAtlas page or, failing that, a texture of the label's own. Fonts, scratch strings, the
 * pixel buffer and the list of changed labels are unlocked globals, so all of this belongs on one
 * thread.
 */
#include "engine/render/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Image.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {

constexpr const char* kBundledSans = "fonts/arial.ttf";
// Used when even the bundled font is not on the search path (a test run from
// a bare directory); the build copies the bundled font from here.
constexpr const char* kSystemSans = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr int kMaxTextureSide = 8192;

// Fonts stay open for the life of the process: a game uses a handful. An
// outlined face is a font of its own, because changing a font's outline
// throws away its glyph cache.
TTF_Font* openFont(const std::string& path, int size, int outline = 0) {
    // std::less<> so that a lookup by a tuple of references copies no path.
    static auto& fonts = *new std::map<std::tuple<std::string, int, int>, TTF_Font*, std::less<>>();
    // Set only after TTF_Init succeeds, so a failed start is tried again on the next call.
    static bool initialised = false;
    if (path.empty() || size <= 0) return nullptr;
    if (!initialised) {
        if (TTF_Init() != 0) {
            log("Label: font system failed to start (%s)", TTF_GetError());
            return nullptr;
        }
        initialised = true;
    }
    auto it = fonts.find(std::tie(path, size, outline));
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) log("Label: font %s cannot be opened (%s)", path.c_str(), TTF_GetError());
    if (font && outline > 0) TTF_SetFontOutline(font, outline);
    // A failed open is stored too, as null: the same path, size and outline then returns null from
    // the map without touching the disk or logging again.
    fonts.emplace(std::make_tuple(path, size, outline), font);
    return font;
}

// Gives an empty string when neither font exists. openFont() answers that with null, and the label
// then has a size but no picture.
std::string bundledSans() {
    std::string full = FileUtils::getInstance()->fullPathForFilename(kBundledSans);
    if (!full.empty()) return full;
    return FileUtils::getInstance()->isFileExist(kSystemSans) ? kSystemSans : "";
}

// Tries the name as given first. A system font "Arial" is then looked up as "fonts/Arial.ttf" and
// falls back silently, while a missing font file is logged before the bundled font replaces it.
std::string resolveFont(const std::string& name, bool systemFont) {
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(name);
    if (!full.empty()) return full;
    if (systemFont) {
        full = files->fullPathForFilename("fonts/" + name + ".ttf");
        if (!full.empty()) return full;
        return bundledSans();
    }
    log("Label: font %s not found; using the bundled sans font", name.c_str());
    return bundledSans();
}

// Empty text and a failed measurement both count as 0 wide, so an empty paragraph always fits its
// line.
int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Length of the UTF-8 sequence starting with byte c.
size_t utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xe) return 3;
    if ((c >> 3) == 0x1e) return 4;
    // A stray continuation or invalid byte counts as one character, so a caller stepping through
    // broken text still moves forward.
    return 1;
}

// Scratch text of the layout: kept between calls (main thread only, like
// every font call), so a text that does not grow allocates nothing.
std::string& scratch(int which) {
    static std::string buffers[4];
    return buffers[which];
}

// Greedy word wrap of text[begin, end); a word wider than the line is broken
// between characters. Calls addLine for each line, in order.
template <class AddLine>
void wrapParagraph(TTF_Font* font, const std::string& text, size_t begin, size_t end, int width, AddLine addLine) {
    // These are shared buffers, overwritten by the next paragraph: addLine must copy the string it
    // is given and must not call back into the wrapping.
    std::string& paragraph = scratch(0);
    paragraph.assign(text, begin, end - begin);
    // A width of 0 or less means no wrapping. An empty paragraph also leaves here as one empty
    // line, which keeps the blank line in "a\n\nb".
    if (width <= 0 || textWidth(font, paragraph) <= width) {
        addLine(paragraph);
        return;
    }
    std::string& line = scratch(1);
    std::string& word = scratch(2);
    std::string& candidate = scratch(3);
    line.clear();
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t wordEnd = paragraph.find(' ', i);
        if (wordEnd == std::string::npos) wordEnd = paragraph.size();
        word.assign(paragraph, i, wordEnd - i);
        candidate.assign(line);
        if (!line.empty()) candidate += ' ';
        candidate += word;
        if (textWidth(font, candidate) <= width) {
            // The swap hands the longer text to line and leaves the old buffer for the next
            // candidate, so nothing is copied.
            line.swap(candidate);
        } else {
            if (!line.empty()) addLine(line);
            line.clear();
            if (textWidth(font, word) <= width) {
                line.assign(word);
            } else {
                for (size_t k = 0; k < word.size();) {
                    // The clamp keeps a sequence cut off at the end of the word from reading past
                    // it.
                    size_t n = std::min(utf8Length(static_cast<unsigned char>(word[k])), word.size() - k);
                    candidate.assign(line);
                    candidate.append(word, k, n);
                    // A line takes at least one character even if that alone is too wide, so no
                    // empty lines come out. With room for three equal letters, "abcdefgh" gives
                    // "abc" and "def"; "gh" stays in line, and the next word may join it.
                    if (!line.empty() && textWidth(font, candidate) > width) {
                        addLine(line);
                        line.assign(word, k, n);
                    } else {
                        line.swap(candidate);
                    }
                    k += n;
                }
            }
        }
        // Skips the one space that ended the word. At a line break that space is dropped; inside a
        // line it was put back when the candidate was built.
        i = wordEnd + 1;
    }
    if (!line.empty()) addLine(line);
}

// Straight-alpha "over" of a rendered line onto the label's pixels.
void composite(std::vector<uint8_t>& dst, int dw, int dh, SDL_Surface* src, int x, int y) {
    // RGBA32 fixes the byte order as R, G, B, A on any machine, matching dst. The copy is freed
    // below; src stays with the caller.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) return;
    SDL_LockSurface(s);
    for (int sy = 0; sy < s->h; ++sy) {
        int ty = y + sy;
        // Rows and columns outside the label are skipped, so x and y may be negative when the text
        // is larger than its box.
        if (ty < 0 || ty >= dh) continue;
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(sy) * s->pitch;
        for (int sx = 0; sx < s->w; ++sx) {
            int tx = x + sx;
            if (tx < 0 || tx >= dw) continue;
            const uint8_t* sp = row + sx * 4;
            uint8_t* dp = &dst[(size_t(ty) * dw + tx) * 4];
            unsigned sa = sp[3];
            if (sa == 0) continue;
            unsigned da = dp[3];
            // Half-transparent white (sa 128) over opaque black (da 255) gives 128 + 255 * 127 /
            // 255 = 255, and each colour becomes 255 * 128 / 255 = 128. Dividing by outA keeps the
            // stored colour unmultiplied by alpha.
            unsigned outA = sa + da * (255 - sa) / 255;
            if (outA == 0) continue;
            for (int c = 0; c < 3; ++c)
                dp[c] = uint8_t((sp[c] * sa + dp[c] * da * (255 - sa) / 255) / outA);
            dp[3] = uint8_t(outA);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}

}  // namespace

Label* Label::createWithFontPath(const std::string& text, const std::string& fontPath, float fontSize,
                                 const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new Label();
    label->init();
    label->text_ = text;
    label->fontPath_ = fontPath;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // relayout() reads the text, font, size and dimensions, so it has to come after they are set.
    label->relayout();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithFontPath(text, resolveFont(fontFile, false), fontSize, dimensions, hAlign, vAlign);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithFontPath(text, resolveFont(fontName, true), fontSize, dimensions, hAlign, vAlign);
}

namespace {
// Goes up once per picture rasterised; empty, oversized or fontless labels return before they are
// counted.
long gRenders = 0;
}

long Label::renderCount() { return gRenders; }

namespace {
float gRenderScale = 1;
}

// Labels already rasterised keep their picture until they next become dirty; drawnScale_ lets
// draw() size them correctly meanwhile.
void Label::setRenderScale(float scale) { gRenderScale = scale > 0 ? scale : 1; }
float Label::getRenderScale() { return gRenderScale; }

namespace {
Label* gChangedLabels = nullptr;  // head of the list of changed labels
}

// The list is linked through the labels themselves and does not retain them. The listed_ flag
// makes repeated calls harmless.
void Label::listChanged() {
    if (listed_) return;
    listed_ = true;
    prevChanged_ = nullptr;
    nextChanged_ = gChangedLabels;
    if (gChangedLabels) gChangedLabels->prevChanged_ = this;
    gChangedLabels = this;
}

void Label::unlistChanged() {
    if (!listed_) return;
    listed_ = false;
    if (prevChanged_) prevChanged_->nextChanged_ = nextChanged_;
    else gChangedLabels = nextChanged_;
    if (nextChanged_) nextChanged_->prevChanged_ = prevChanged_;
    prevChanged_ = nextChanged_ = nullptr;
}

bool Label::isShown() const { return isRunning() && isEffectivelyVisible(); }

void Label::prepareChangedLabels() {
    for (Label* label = gChangedLabels; label;) {
        // Read before updateContent(), which unlinks the label and clears its nextChanged_. Labels
        // not shown stay listed and are looked at again on the next call.
        Label* next = label->nextChanged_;
        if (label->isShown()) label->updateContent();
        label = next;
    }
    LabelAtlas::instance().uploadChangedPages();
}

Label::~Label() {
    // The list holds plain pointers, so a label must leave it before its memory goes.
    unlistChanged();
    LabelAtlas::instance().release(slot_);
    if (texture_) texture_->release();
}

// In texture pixels at the scale the picture was drawn, not in layout units: the slot within an
// atlas page, or the whole of the label's own texture.
Rect Label::getTextureRect() const {
    if (!texture_) return Rect();
    if (slot_) return Rect(float(slot_.x), float(slot_.y), float(slot_.width), float(slot_.height));
    return Rect(0, 0, float(pixelsWide_), float(pixelsHigh_));
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    if (dimensions_ == Size(width, height)) return;
    dimensions_ = Size(width, height);
    relayout();
}

// Alignment and colour only move or tint pixels within the same box, so the picture is redone but
// the lines are not measured again.
void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    markDirty();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    markDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    // Clamped before the comparison, so a negative size equals 0 and does not cause a needless
    // relayout.
    outlineSize = std::max(0, outlineSize);
    if (color == outlineColor_ && outlineSize == outlineSize_) return;
    outlineColor_ = color;
    outlineSize_ = outlineSize;
    relayout();
}


void Label::relayout() {
    markDirty();
    // The line strings are kept and overwritten, so their memory is reused.
    lineCount_ = 0;
    lineWidths_.clear();
    lineSkip_ = 0;
    // Layout always measures at the unscaled size, rounded to whole units, so line breaks and
    // content size do not depend on the render scale.
    TTF_Font* f = openFont(fontPath_, int(std::lround(fontSize_)));
    if (!f) {
        setContentSize(Size(std::max(0.0f, dimensions_.width), std::max(0.0f, dimensions_.height)));
        return;
    }
    lineSkip_ = TTF_FontLineSkip(f);
    // The outline takes room on both sides: a box 200 wide with outline 2 wraps at 196.
    int wrapWidth = dimensions_.width > 0 ? int(dimensions_.width) - 2 * outlineSize_ : 0;
    auto addLine = [this](const std::string& line) {
        // lines_ may hold leftovers from a longer text; only the first lineCount_ entries are
        // current.
        if (lineCount_ == lines_.size()) lines_.emplace_back();
        lines_[lineCount_++].assign(line);
    };
    size_t start = 0;
    if (!text_.empty()) {
        while (true) {
            size_t nl = text_.find('\n', start);
            wrapParagraph(f, text_, start, nl == std::string::npos ? text_.size() : nl, wrapWidth, addLine);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
    }
    int widest = 0;
    for (size_t i = 0; i < lineCount_; ++i) {
        lineWidths_.push_back(textWidth(f, lines_[i]));
        widest = std::max(widest, lineWidths_.back());
    }
    float width = text_.empty() ? 0.0f : float(widest + 2 * outlineSize_);
    // Empty text keeps the height of one line. Two lines with a skip of 20 and outline 2 make 2 *
    // 20 + 4 = 44, unless a fixed height replaces it.
    float height = float(std::max<size_t>(lineCount_, 1) * lineSkip_ + 2 * outlineSize_);
    if (dimensions_.width > 0) width = dimensions_.width;
    if (dimensions_.height > 0) height = dimensions_.height;
    setContentSize(Size(width, height));
}

void Label::updateContent() { rasterise(true); }

void Label::rasterise(bool mayGrowPages) {
    unlistChanged();
    if (!dirty_) return;
    // Cleared before the early returns below, so a label that cannot be drawn is not tried again
    // until it changes.
    dirty_ = false;
    LabelAtlas::instance().release(slot_);
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    pixelsWide_ = pixelsHigh_ = 0;
    // Rasterised at the render scale: the same layout, drawn with a font that
    // many times the size into that many times the pixels.
    const float scale = gRenderScale;
    // Rounded to whole pixels: size 15 at scale 1.5 is 22.5 and opens the font at 23.
    const int fontPixels = int(std::lround(fontSize_ * scale));
    const int outlinePixels = int(std::lround(outlineSize_ * scale));
    TTF_Font* f = openFont(fontPath_, fontPixels);
    int w = int(std::ceil(getContentSize().width * scale)), h = int(std::ceil(getContentSize().height * scale));
    if (!f || text_.empty() || w <= 0 || h <= 0) return;
    // At scale 1 the measurements from relayout() still hold. At other scales the rounded font has
    // its own metrics, so skip and widths are measured anew, while the line breaks are kept.
    const int lineSkip = scale == 1 ? lineSkip_ : TTF_FontLineSkip(f);
    if (w > kMaxTextureSide || h > kMaxTextureSide) {
        log("Label: text \"%.20s...\" is too large to draw (%dx%d)", text_.c_str(), w, h);
        return;
    }
    // One buffer for every label's pixels: the atlas copies them at once.
    static auto& pixels = *[] {
        auto* buffer = new std::vector<uint8_t>();
        buffer->reserve(LabelAtlas::kLargestPictureBytes);
        return buffer;
    }();
    // Zero fill makes every pixel transparent and clears the previous label's picture from the
    // shared buffer.
    pixels.assign(size_t(w) * h * 4, 0);
    int textHeight = int(lineCount_) * lineSkip + 2 * outlinePixels;
    int top = 0;
    // In a box 100 high, a text 64 high starts at row 18 when centred and at 36 at the bottom.
    // Taller text gives a negative top, and composite() cuts what sticks out.
    if (vAlign_ == TextVAlignment::CENTER) top = (h - textHeight) / 2;
    else if (vAlign_ == TextVAlignment::BOTTOM) top = h - textHeight;
    SDL_Color fg{textColor_.r, textColor_.g, textColor_.b, textColor_.a};
    SDL_Color outline{outlineColor_.r, outlineColor_.g, outlineColor_.b, outlineColor_.a};
    TTF_Font* outlined = outlinePixels > 0 ? openFont(fontPath_, fontPixels, outlinePixels) : nullptr;
    for (size_t i = 0; i < lineCount_; ++i) {
        if (lines_[i].empty()) continue;
        const int textPixels = scale == 1 ? lineWidths_[i] : textWidth(f, lines_[i]);
        int lineWidth = textPixels + 2 * outlinePixels;
        int x = 0;
        if (hAlign_ == TextHAlignment::CENTER) x = (w - lineWidth) / 2;
        else if (hAlign_ == TextHAlignment::RIGHT) x = w - lineWidth;
        int y = top + int(i) * lineSkip;
        // The outline goes down first and the plain face over it. The outlined face is larger by
        // the outline on each side, so the plain one is shifted by outlinePixels to sit in its
        // middle.
        if (outlined) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(outlined, lines_[i].c_str(), outline)) {
                composite(pixels, w, h, s, x, y);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, lines_[i].c_str(), fg)) {
            composite(pixels, w, h, s, x + outlinePixels, y + outlinePixels);
            SDL_FreeSurface(s);
        }
    }
    ++gRenders;
    pixelsWide_ = w;
    pixelsHigh_ = h;
    drawnScale_ = scale;
    slot_ = LabelAtlas::instance().place(pixels.data(), w, h, mayGrowPages);
    if (slot_) {
        texture_ = slot_.page;
        // Whether atlas page or own texture, texture_ holds one reference, so the release here and
        // in the destructor is the same for both.
        texture_->retain();
        return;
    }
    // The atlas gave no slot, so the picture gets its own texture. If that fails too, texture_
    // stays null and draw() skips the label.
    Image* image = Image::create();
    image->retain();
    if (image->initWithRawData(pixels.data(), w, h)) {
        texture_ = Texture2D::createWithImage(image);
        if (texture_) texture_->retain();
    }
    image->release();
}

void Label::draw(Renderer& renderer, const AffineTransform& worldTransform) {
    // Changed after the frame was prepared (or never shown before).
    if (dirty_) rasterise(false);
    if (!texture_) return;
    // Back from pixels to layout units. Because the pixel size was rounded up, this can slightly
    // exceed the content size: 100.3 at scale 1.5 became 151 pixels, drawn 100.67 wide.
    float w = float(pixelsWide_) / drawnScale_, h = float(pixelsHigh_) / drawnScale_;
    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    Rect r = getTextureRect();
    float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
    float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
    Color3B color = getDisplayedColor();
    uint8_t alpha = getDisplayedOpacity();
    if (alpha == 0) return;  // blended, it would change no pixel
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    // Picture rows run downwards while node y runs upwards, so the corners at y 0 take the bottom
    // edge of the texture rectangle.
    const float u[4] = {left, right, left, right}, v[4] = {bottom, bottom, top, top};
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = worldTransform.apply(corners[i]);
        quad[i] = {p.x, p.y, color.r, color.g, color.b, alpha, u[i], v[i]};
    }
    renderer.addQuad(texture_, BlendMode::ALPHA, quad);
}

}  // namespace eng
