#pragma once
#include <memory>
#include <string>

#include "engine/base/Types.h"

namespace eng {

class GLView;
class Renderer;

// A headless backend, its GLView and a Renderer, installed into the Director
// for as long as the session lives (tests, the headless front end). Drawing
// happens only when asked (screenshot), as the software renderer is slow.
class HeadlessSession {
public:
    explicit HeadlessSession(int width = 1136, int height = 640);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Draws the current scene now (Director::drawScene), then writes it as PNG.
    bool screenshot(const std::string& pngPath);
    // Draws the current scene now without saving it.
    void draw();
    // Design coordinates, origin lower left, of the last drawn frame.
    Color4B pixelAt(int x, int y) const;

private:
    GLView* view_ = nullptr;  // retained
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace eng
