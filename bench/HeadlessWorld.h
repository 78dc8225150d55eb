// The engine set up headless for a benchmark: the game's resources, a fresh
// data folder of its own, silent sound, the given clock, no drawing. Both
// benchmarks that play whole screens start from here.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/headless/HeadlessSession.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"

namespace benchworld {

// Returns the data folder (with a trailing slash); remove it when done.
inline std::string startHeadlessEngine(eng::ManualClock& clock, std::unique_ptr<eng::HeadlessSession>& session) {
    std::string dataDir = (std::filesystem::temp_directory_path() / "claw-quarry-bench-XXXXXX").string();
    if (!mkdtemp(dataDir.data())) dataDir = std::filesystem::temp_directory_path().string();
    dataDir += '/';
    eng::FileUtils::getInstance()->setSearchPaths({std::string(CQ_RESOURCE_DIR) + "/"});
    eng::FileUtils::getInstance()->setWritablePath(dataDir);
    // Sound is not what is measured.
    eng::AudioEngine::getInstance()->setBackend(eng::createSilentAudioBackend());
    eng::Director* director = eng::Director::getInstance();
    director->setClock(&clock);
    session = std::make_unique<eng::HeadlessSession>();
    director->setDrawingEnabled(false);
    return dataDir;
}

}  // namespace benchworld
