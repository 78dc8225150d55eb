/*
 * Puts a drawing backend behind a view that the game sizes, polls and presents each frame. The
 * view owns the backend and passes calls on to it, while keeping its own design size so that it
 * can answer without one. Ending the view is a one-way flag that stops both polling and
 * presenting.
 */
#include "engine/platform/GLView.h"

#include "engine/backend/Backend.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/WindowBackend.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
GLView::BackendFactory gFactory = nullptr;
}

GLView* GLView::create(const std::string& title) {
    // An installed factory replaces the built-in window entirely; if either yields null, the
    // headless backend steps in, so the game still gets a view.
    std::unique_ptr<Backend> backend = gFactory ? gFactory(title) : createWindowBackend(title, 1136, 640, true);
    if (!backend) {
        log("View: no window could be opened; drawing offscreen");
        backend = createHeadlessBackend();
    }
    GLView* view = createWithBackend(std::move(backend));
    view->title_ = title;
    return view;
}

GLView* GLView::createWithBackend(std::unique_ptr<Backend> backend) {
    auto* view = new GLView();
    view->backend_ = std::move(backend);
    // The view's default design size is pushed at once, so the render target agrees with
    // getDesignResolutionSize() before the game sets one.
    if (view->backend_ && view->backend_->getRenderTarget())
        view->backend_->getRenderTarget()->setDesignSize(view->designSize_);
    view->autorelease();
    return view;
}

void GLView::setDefaultBackendFactory(BackendFactory factory) { gFactory = factory; }

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
    // Fractions are cut off, so 800.9 becomes 800.
    if (backend_) backend_->setFrameSize(int(width), int(height));
}

Size GLView::getFrameSize() const { return backend_ ? backend_->getFrameSize() : designSize_; }

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // A zero or negative side leaves the old size and policy in force.
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    if (backend_ && backend_->getRenderTarget()) {
        backend_->getRenderTarget()->setDesignSize(designSize_);
        backend_->getRenderTarget()->setResolutionPolicy(policy);
    }
}

bool GLView::pollEvents() {
    if (ended_ || !backend_) return false;
    return backend_->pollEvents();
}

void GLView::present() {
    if (ended_ || !backend_) return;
    // An undrawn frame would show the undefined back buffer; the window keeps
    // showing the last presented one instead.
    Director* director = Director::peekInstance();
    // With no director there is nothing to ask, so the frame is presented.
    if (director && director->isDrawOnlyWhenChanged() && !director->didDrawLastFrame()) return;
    backend_->present();
}

void GLView::end() { ended_ = true; }

}  // namespace eng
