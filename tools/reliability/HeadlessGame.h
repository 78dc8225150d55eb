#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Types.h"

namespace eng {
class HeadlessSession;
class Layer;
class MenuItem;
class Node;
}  // namespace eng

// The whole game in this process, headless, as the desktop front end runs it
// with --headless: the real resources, a data directory of its own, 1/60 s
// frames on a virtual clock, nothing drawn. The host has no methods, so ads
// and links go nowhere. Input goes straight to the event dispatcher.
class HeadlessGame {
public:
    struct Options {
        std::string resourceDir;  // default: the source tree's resources/
        std::string dataDir;      // created when missing
        double clockStartSeconds = 1'700'000'000.0;
    };
    explicit HeadlessGame(const Options& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Starts at the loading screen. False when the engine could not start.
    bool launch();
    void step(int frames = 1);
    bool isEnded() const;
    long long frame() const { return frame_; }

    // The running scene's own layer (the screen), nullptr between scenes.
    eng::Layer* screen() const;
    // Its class name ("TitleScene", "GameScene", ...) or "" between scenes.
    std::string screenName() const;
    // Menu items a finger could press now: visible all the way up, enabled,
    // in a visible, enabled menu, and at least partly on the screen.
    std::vector<eng::MenuItem*> pressableItems() const;
    // The item's centre in design units.
    static eng::Vec2 centreOf(const eng::Node* node);

    void touchDown(eng::Vec2 at);
    void touchMove(eng::Vec2 at);
    void touchUp(eng::Vec2 at);
    void back();
    // Down, one frame, up.
    void tap(eng::Vec2 at);

    // Resident memory of this process, in kilobytes.
    static long residentKilobytes();

private:
    Options options_;
    eng::ManualClock clock_;
    std::unique_ptr<eng::HeadlessSession> session_;
    long long frame_ = 0;
};

// The demangled class name of an object ("TitleScene").
std::string classNameOf(const void* object, const std::type_info& type);
