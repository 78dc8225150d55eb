#pragma once
#include <string>
#include <vector>

#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// Text rendered by a TrueType font into a texture. The content size is measured
// at once whenever the text, font, size or box change; the texture is made again
// only then, lazily, at most once per frame (before the next drawn frame when
// the label is shown, else on its next draw). An empty string is a valid
// zero-width label.
class Label : public Node {
public:
    // dimensions Size::ZERO: the box fits the text; a width wraps lines.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // A font name that is not a file (e.g. "Arial") uses the bundled sans font.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontSize(float size) { setFontSize(size); }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v) { setHorizontalAlignment(h); setVerticalAlignment(v); }
    // Text colour (multiplied with the node colour).
    void setTextColor(const Color4B& color);
    void enableOutline(const Color4B& color, int outlineSize);
    int getOutlineSize() const { return outlineSize_; }
    // Brings the texture up to date now.
    void updateContent();
    // The page of the shared label atlas (or the label's own texture when the
    // text is too big for a page) holding this label's picture.
    Texture2D* getTexture() const { return texture_; }
    // The label's pixels inside getTexture(), top-left origin; zero when empty.
    Rect getTextureRect() const;
    // Times any label turned its text into pixels since start (tests).
    static long renderCount();
    // Pixels per design unit the text is rasterised at (the drawable's scale
    // over the design size), so text stays sharp in a large window. Layout
    // and content size stay in design units. Labels made or changed later use it.
    static void setRenderScale(float scale);
    static float getRenderScale();

    void draw(Renderer& renderer, const AffineTransform& worldTransform) override;

    // Turns the text of every changed label that the next frame shows into
    // pixels and sends the changed atlas pages to the device, one upload per
    // page, so that no draw of the frame waits for an upload. The Director
    // calls it before each frame it draws; a label changed later in the frame
    // still draws right, uploading when it is drawn.
    static void prepareChangedLabels();

protected:
    Label() = default;
    ~Label() override;
    // Both public makers, once the font file is known.
    static Label* createWithFontPath(const std::string& text, const std::string& fontPath, float fontSize,
                                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    void markDirty() {
        dirty_ = true;
        listChanged();
        markSceneChanged();
    }
    // Running, and it and every parent visible.
    bool isShown() const;
    // The changed labels, linked through the labels themselves so that a
    // change allocates nothing.
    void listChanged();
    void unlistChanged();
    Label* prevChanged_ = nullptr;
    Label* nextChanged_ = nullptr;
    bool listed_ = false;
    // Lines and content size now; the texture waits for the next draw.
    void relayout();
    // The texture from the text; mayGrowPages false while the frame is drawn.
    void rasterise(bool mayGrowPages);
    std::string text_;
    std::string fontPath_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    int outlineSize_ = 0;
    bool dirty_ = true;
    Texture2D* texture_ = nullptr;  // retained
    LabelAtlas::Slot slot_;         // where in texture_, when it is an atlas page
    int pixelsWide_ = 0, pixelsHigh_ = 0;
    float drawnScale_ = 1;  // the render scale the pixels were made at
    std::vector<std::string> lines_;  // the first lineCount_ are the lines; the rest wait for reuse
    size_t lineCount_ = 0;
    std::vector<int> lineWidths_;
    int lineSkip_ = 0;
};

}  // namespace eng
