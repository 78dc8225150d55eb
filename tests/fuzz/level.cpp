// The level-file reader, as level play uses it: the objects it lays out go
// into a live level scene.
#include <cmath>
#include <cstdlib>

#include "engine/assets/FileUtils.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/storage/UserDefault.h"
#include "game/GameScene.h"
#include "level/LevelFile.h"
#include "tests/fuzz/FuzzTarget.h"

#ifndef CQ_RESOURCE_DIR
#define CQ_RESOURCE_DIR "resources"
#endif

namespace {

// Builds the scene on the first call and returns the same one to every later input, so each input
// must leave it empty. The clock is static because the director keeps its address.
GameScene* levelScene() {
    static eng::ManualClock clock(1'700'000'000.0);
    static eng::RefPtr<GameScene> scene = [] {
        fuzz::silenceLog();
        eng::FileUtils* files = eng::FileUtils::getInstance();
        files->setWritablePath(fuzz::scratchDir());
        files->setSearchPaths({std::string(CQ_RESOURCE_DIR) + "/"});
        eng::Director* director = eng::Director::getInstance();
        director->setClock(&clock);
        director->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::EXACT_FIT);
        director->setDrawingEnabled(false);
        GameScene::_level = 1;
        // Holds a reference, so draining the pool after an input does not free the scene.
        return eng::RefPtr<GameScene>(GameScene::create());
    }();
    return scene.get();
}

}  // namespace

CQ_FUZZ_TARGET(level) {
    GameScene* game = levelScene();
    if (!game) std::abort();
    const std::string path = fuzz::writeScratchFile("level.plist", data, size);
    LevelFile level;
    if (readLevelFile(path, level)) {
        for (const LevelObjectEntry& entry : level.objects)
            if (!BaseObject::isValidType(entry.type) || !std::isfinite(entry.posX) || !std::isfinite(entry.posY))
                std::abort();
    }
    // Loaded even when readLevelFile() refused the file, so the scene has to cope with broken ones
    // as well.
    game->loadMapData(path.c_str());
    // Rules a level scene relies on, whatever the file said.
    for (const auto& object : game->objects)
        if (!BaseObject::isValidType(object->objectType)) std::abort();
    // Detaches each object from its parent before the list lets go of it; otherwise this input's
    // objects would stay in the scene and be there for the next.
    for (const auto& object : game->objects) object->removeFromParent();
    game->objects.clear();
    fuzz::drainPool();
    return 0;
}
