#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace eng {
class HeadlessSession;
class RecordingAudioBackend;
class RecordingHost;
class Scene;
}  // namespace eng

namespace test {

// The design area every screen is laid out in (its centre), and one frame at
// 60 frames a second.
constexpr float kW = 1136, kH = 640;
constexpr float kCx = kW / 2, kCy = kH / 2;
constexpr float kFrame = 1.0f / 60;

// Boots the engine headless for one test: a fresh Director on a ManualClock,
// the real resource tree on the search path, a temporary writable directory
// (removed afterwards), a RecordingHost, a RecordingAudioBackend and a log
// capture. Construct one per test (as a fixture member); it tears everything
// down (scenes, caches, settings store, singletons) in its destructor.
class Harness {
public:
    struct Options {
        bool withRenderer = false;   // create the headless backend (needed for screenshots)
        double clockStartSeconds = 1'700'000'000.0;
        std::string resourceDir;     // default: the repository's resources/
        // The defaults with the headless backend: screens are drawn, and
        // pictures decoded, as in the game.
        static Options drawing() {
            Options options;
            options.withRenderer = true;
            return options;
        }
    };
    Harness();
    explicit Harness(const Options& options);
    ~Harness();

    // Runs a scene as the director's first scene (or replaces the running one).
    void run(eng::Scene* scene);
    // Steps frames of dt seconds each; the clock advances by dt per frame.
    void step(int frames = 1, float dt = kFrame);
    // Steps until the given seconds have passed at 60 fps.
    void stepSeconds(float seconds);

    // Input in design coordinates; each call dispatches at once (no frame step).
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    // Down, one frame, up.
    void tap(float x, float y);
    // Taps the centre of a node (in its parent's space) and steps one frame,
    // for tests where the node is what counts, not where the layout puts it.
    void tapNode(const eng::Node* node);
    // The centre of a node's box in design coordinates.
    static eng::Vec2 centreOf(const eng::Node* node);
    // Down at from, moves spread over frames frames (one step each), up at to.
    void drag(eng::Vec2 from, eng::Vec2 to, int frames);
    void pressBack();

    eng::Scene* runningScene() const;
    // Depth-first search of the running scene.
    eng::Node* findByTag(int tag) const;
    eng::Node* findByName(const std::string& name) const;
    template <class T>
    T* findFirst() const {
        for (eng::Node* n : allNodes())
            if (auto* t = dynamic_cast<T*>(n)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (eng::Node* n : allNodes())
            if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }
    std::vector<eng::Node*> allNodes() const;

    const std::vector<std::string>& logLines() const { return logLines_; }
    bool logContains(const std::string& text) const;
    void clearLog() { logLines_.clear(); }

    eng::ManualClock& clock() { return clock_; }
    eng::RecordingHost& host() { return *host_; }
    eng::RecordingAudioBackend& audio() { return *audio_; }
    const std::string& writableDir() const { return writableDir_; }
    // Draws the current frame and writes it as PNG (needs withRenderer).
    bool screenshot(const std::string& path);
    // Draws the current frame without saving it (needs withRenderer).
    void draw();
    // RGBA of one design-space pixel of the last screenshot/drawn frame.
    eng::Color4B pixelAt(int x, int y);

private:
    Options options_;
    eng::ManualClock clock_;
    std::shared_ptr<eng::RecordingHost> host_;
    eng::RecordingAudioBackend* audio_ = nullptr;  // owned by the AudioEngine
    std::string writableDir_;
    std::vector<std::string> logLines_;
    std::unique_ptr<eng::HeadlessSession> session_;
};

}  // namespace test
