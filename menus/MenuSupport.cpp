/*
 * Thin helpers without state over the engine's audio, sprite and label calls; frameSprite looks
 * its frame up by name, so a screen has to load its sprite sheets first.
 */
#include "menus/MenuSupport.h"

#include "engine/audio/AudioEngine.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"

namespace menus {

void playEffect(const char* path) {
    eng::AudioEngine::getInstance()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

eng::Sprite* frameSprite(const std::string& frameName) {
    return eng::Sprite::createWithSpriteFrameName(frameName);
}

eng::Label* label(const std::string& text, float size) {
    return gameLabel(text, size);
}

eng::Vec2 visibleCentre(const eng::Size& visibleSize, const eng::Vec2& visibleOrigin) {
    return {visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2};
}

}  // namespace menus
