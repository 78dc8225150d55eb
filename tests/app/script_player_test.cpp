/*
 * Checks that a parsed input script reaches a scene as touches and keys in the right frames and at
 * the right positions. A recording layer sits in a running scene and turns each event into a line
 * of text stamped with the current frame number. The test shares that number with the layer by
 * pointer, moves it on while the player dispatches frame by frame, and compares the collected
 * lines with the expected list. A script without events is checked separately, on the player
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ScriptPlayer.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

// Writes down every touch and key it gets, with the frame it came in.
class RecordingLayer : public eng::Layer {
public:
    // Keeps the two pointers, not copies: lines go straight into the caller's vector, and each
    // note reads the caller's frame counter as it stands at that moment.
    static RecordingLayer* create(std::vector<std::string>* out, const int* frame) {
        auto* layer = new RecordingLayer();
        layer->out_ = out;
        layer->frame_ = frame;
        layer->init();
        layer->setTouchEnabled(true);
        layer->setKeyboardEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(eng::Touch* t, eng::Event*) override { return note("down", t); }
    void onTouchMoved(eng::Touch* t, eng::Event*) override { note("move", t); }
    void onTouchEnded(eng::Touch* t, eng::Event*) override { note("up", t); }
    void onKeyPressed(eng::EventKeyboard::KeyCode k, eng::Event*) override {
        if (k == eng::EventKeyboard::KeyCode::KEY_BACK) out_->push_back(std::to_string(*frame_) + " back-press");
    }
    void onKeyReleased(eng::EventKeyboard::KeyCode k, eng::Event*) override {
        if (k == eng::EventKeyboard::KeyCode::KEY_BACK) out_->push_back(std::to_string(*frame_) + " back");
    }

private:
    bool note(const char* what, eng::Touch* t) {
        // Coordinates are cut to whole numbers, giving lines such as "3 down 568,100".
        out_->push_back(std::to_string(*frame_) + " " + what + " " +
                        std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                        std::to_string(static_cast<int>(t->getLocation().y)));
        // Only onTouchBegan passes this on, as its claim to the touch; the move and end handlers
        // drop it.
        return true;
    }
    std::vector<std::string>* out_ = nullptr;
    const int* frame_ = nullptr;
};

TEST(ScriptPlayer, ReplaysTheScriptFrameByFrameInDesignCoordinates) {
    test::Harness h;
    std::vector<std::string> seen;
    int frame = 0;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(RecordingLayer::create(&seen, &frame));
    h.run(scene);
    // One step before the first dispatch, so that the scene is running when events arrive.
    h.step();

    const ScriptParseResult parsed = parseInputScript(
        "3 tap 568 100\n"
        "6 down 10 600\n"
        "7 move 20 590\n"
        "9 up 30 580\n"
        "9 back\n");
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ScriptPlayer player(parsed.events);
    EXPECT_EQ(player.lastFrame(), 9);
    // The loop variable is the very counter the layer reads, so it must not be shadowed by a new
    // one. Running to 10, one past the last frame, would also show any stray late event.
    for (frame = 0; frame <= 10; ++frame) {
        player.dispatchFrame(frame);
        h.step();
    }
    // A tap is spread over two frames, down in 3 and up in 4, while the back key is pressed and
    // released within frame 9.
    EXPECT_EQ(seen, (std::vector<std::string>{"3 down 568,100", "4 up 568,100", "6 down 10,600",
                                              "7 move 20,590", "9 up 30,580", "9 back-press",
                                              "9 back"}));
}

TEST(ScriptPlayer, EmptyScriptHasNoLastFrame) {
    ScriptPlayer player({});
    // Frames start at 0, so -1 can't be mistaken for a real last frame.
    EXPECT_EQ(player.lastFrame(), -1);
}

}  // namespace
