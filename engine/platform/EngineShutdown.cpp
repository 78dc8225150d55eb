/*
 * Takes the engine's singletons down in one fixed sequence, emptying the autorelease pool between
 * the stages that drop references to each other's objects.
 */
#include "engine/platform/EngineShutdown.h"

#include "engine/assets/Animation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"

namespace eng {

namespace {
void drainPool() {
    // Releasing may queue more objects (a scene's last reference); a few rounds
    // settle it.
    for (int i = 0; i < 8 && AutoreleasePool::getInstance().size() > 0; ++i) AutoreleasePool::getInstance().clear();
}
}  // namespace

void shutDownEngine() {
    HttpClient::destroyInstance();
    Director::destroyInstance();
    // Objects the director left in the pool go now, before the caches they may use.
    drainPool();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::getInstance()->removeAllTextures();
    drainPool();
    AudioEngine::destroyInstance();
    UserDefault::destroyInstance();
}

}  // namespace eng
