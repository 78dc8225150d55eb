#include "engine/backend/headless/HeadlessSession.h"

#include <cmath>

#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

HeadlessSession::HeadlessSession(int width, int height) {
    view_ = GLView::createWithBackend(createHeadlessBackend(width, height));
    view_->retain();
    renderer_ = std::make_unique<Renderer>(view_->getBackend()->getRenderTarget());
    Director* director = Director::getInstance();
    director->setOpenGLView(view_);  // hands the view the Director's design size and policy
    director->setRenderer(renderer_.get());
}

HeadlessSession::~HeadlessSession() {
    // The Director may already be gone (torn down first); making a new one
    // here only to detach from it would leave a stray Director behind.
    if (Director* director = Director::peekInstance()) {
        if (director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
        if (director->getOpenGLView() == view_) director->setOpenGLView(nullptr);
    }
    renderer_.reset();
    view_->release();
}

void HeadlessSession::draw() { Director::getInstance()->drawScene(); }

bool HeadlessSession::screenshot(const std::string& pngPath) {
    draw();
    return view_->getBackend()->saveScreenshot(pngPath);
}

Color4B HeadlessSession::pixelAt(int x, int y) const {
    Backend* backend = view_->getBackend();
    Size frame = backend->getFrameSize();
    Size design = view_->getDesignResolutionSize();
    if (design.width <= 0 || design.height <= 0) return Color4B(0, 0, 0, 0);
    int px = int(std::floor((x + 0.5f) * frame.width / design.width));
    int py = int(frame.height) - 1 - int(std::floor((y + 0.5f) * frame.height / design.height));
    Color4B c(0, 0, 0, 0);
    backend->readPixel(px, py, &c);
    return c;
}

}  // namespace eng
