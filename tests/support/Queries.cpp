/*
 * Finds what a test wants to check in the node tree, the frame cache, the recorded sounds and the
 * settings store. The label searches filter the flat list that descendants builds depth first, so
 * they share its order, with a parent ahead of its own children. The settings helpers go straight
 * to the UserDefault singleton and keep no state of their own.
 */
#include "tests/support/Queries.h"

#include <algorithm>
#include <functional>

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/storage/UserDefault.h"

namespace test {

std::vector<eng::Node*> descendants(eng::Node* root) {
    std::vector<eng::Node*> out;
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        // Has to come before the loop: sorting may rearrange the very list being walked. With
        // children A (holding A1) and B in drawing order, the result is A, A1, B.
        n->sortAllChildren();
        for (eng::Node* c : n->getChildren()) {
            out.push_back(c);
            walk(c);
        }
    };
    // A null root gives an empty list, so the searches built on it find nothing instead of
    // failing.
    if (root) walk(root);
    return out;
}

eng::Label* labelWithText(eng::Node* root, const std::string& text) {
    for (eng::Label* l : all<eng::Label>(root))
        if (l->getString() == text) return l;
    return nullptr;
}

std::vector<std::string> textsIn(eng::Node* root) {
    std::vector<std::string> out;
    for (eng::Label* l : all<eng::Label>(root)) out.push_back(l->getString());
    return out;
}

bool showsFrame(const eng::Node* node, const std::string& frameName) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    if (!sprite) return false;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame || !sprite->getSpriteFrame()) return false;
    // The same picture, whether or not the sprite holds the cache's own frame.
    const eng::SpriteFrame* shown = sprite->getSpriteFrame();
    // Frames packed into one sheet share a texture and differ only in their rectangle, so neither
    // comparison is enough alone.
    return shown->getTexture() == frame->getTexture() && shown->getRect() == frame->getRect();
}

int timesPlayed(eng::RecordingAudioBackend& audio, const std::string& path) {
    const std::vector<std::string> played = audio.playedEffects();
    return static_cast<int>(std::count(played.begin(), played.end(), path));
}

void storeInt(const std::string& key, int value) {
    eng::UserDefault::getInstance()->setIntegerForKey(key.c_str(), value);
}
void storeBool(const std::string& key, bool value) {
    eng::UserDefault::getInstance()->setBoolForKey(key.c_str(), value);
}
int readInt(const std::string& key, int fallback) {
    return eng::UserDefault::getInstance()->getIntegerForKey(key.c_str(), fallback);
}
bool readBool(const std::string& key, bool fallback) {
    return eng::UserDefault::getInstance()->getBoolForKey(key.c_str(), fallback);
}

}  // namespace test
