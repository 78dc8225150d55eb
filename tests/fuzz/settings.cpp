// The settings store opened on whatever file sits where it keeps the saves:
// a torn write, another program's file, a disk error.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/assets/FileUtils.h"
#include "engine/storage/UserDefault.h"
#include "tests/fuzz/FuzzTarget.h"

CQ_FUZZ_TARGET(settings) {
    static const bool quiet = (fuzz::silenceLog(), true);
    (void)quiet;
    // A store another target left open would be read instead of this file.
    eng::UserDefault::destroyInstance();
    const std::string dir = fuzz::scratchDir() + "store/";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    {
        const std::string path = dir + "settings.sqlite";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            if (size) std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
    }
    eng::FileUtils::getInstance()->setWritablePath(dir);
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // Read what a fresh start reads, then save as a level end does.
    const int coins = store->getIntegerForKey("CurrentCoin", 8000);
    (void)store->getBoolForKey("soundEnabled", true);
    (void)store->hasKey("UnlockedLevel1");
    store->setIntegerForKey("CurrentCoin", coins + 1);
    store->setBoolForKey("UnlockedLevel2", true);
    store->flush();
    eng::UserDefault::destroyInstance();
    // Whatever the file was, what was saved on it must be there next time.
    store = eng::UserDefault::getInstance();
    if (store->getIntegerForKey("CurrentCoin", 8000) != coins + 1 ||
        !store->getBoolForKey("UnlockedLevel2", false))
        std::abort();
    eng::UserDefault::destroyInstance();
    return 0;
}
