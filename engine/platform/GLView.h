#pragma once
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Backend;
enum class ResolutionPolicy;

// The surface the game draws to (a window or the headless surface), with the
// design resolution mapped onto its frame. GLView::create opens a window
// through the default backend factory the front end installed.
class GLView : public Ref {
public:
    static GLView* create(const std::string& title);
    static GLView* createWithBackend(std::unique_ptr<Backend> backend);
    // The front end decides what create() makes (window or headless).
    using BackendFactory = std::unique_ptr<Backend> (*)(const std::string& title);
    static void setDefaultBackendFactory(BackendFactory factory);

    void setFrameSize(float width, float height);
    Size getFrameSize() const;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    Backend* getBackend() const { return backend_.get(); }
    const std::string& getTitle() const { return title_; }
    // Pumps window events into the event dispatcher; false when the window was closed.
    bool pollEvents();
    void present();
    // After end() the view polls as closed and presents nothing.
    void end();
    bool isEnded() const { return ended_; }

protected:
    GLView() = default;
    ~GLView() override;
    std::unique_ptr<Backend> backend_;
    std::string title_;
    Size designSize_{1136, 640};
    bool ended_ = false;
};

}  // namespace eng
