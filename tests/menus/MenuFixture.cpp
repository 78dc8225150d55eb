#include "tests/menus/MenuFixture.h"

#include <cstdio>

#include "engine/assets/FileUtils.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/storage/UserDefault.h"

namespace menutest {

namespace {
const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

std::string stringEntry(const char* key, int value) {
    return std::string("<key>") + key + "</key><string>" + std::to_string(value) + "</string>\n";
}
}  // namespace

Fixture::Fixture(test::Harness& harness) : dir_(harness.writableDir() + "fixture/") {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->createDirectory(dir_);
    files->createDirectory(dir_ + "Graphics/");
    files->createDirectory(dir_ + "levels/");
    std::vector<std::string> paths = files->getSearchPaths();
    paths.insert(paths.begin(), dir_);
    files->setSearchPaths(paths);
}

void Fixture::write(const std::string& name, const std::string& text) {
    eng::FileUtils::getInstance()->writeStringToFile(text, dir_ + name);
}

void Fixture::levelPositions(const std::vector<eng::Vec2>& positions) {
    std::string text = kHeader;
    text += "<array>\n";
    for (const eng::Vec2& p : positions) {
        text += "<dict><key>x</key><integer>" + std::to_string(static_cast<int>(p.x)) +
                "</integer><key>y</key><integer>" + std::to_string(static_cast<int>(p.y)) +
                "</integer></dict>\n";
    }
    text += "</array>\n</plist>\n";
    write("Graphics/levels.plist", text);
}

void Fixture::levelFile(int level, const LevelSettings& s) {
    std::string text = kHeader;
    text += "<dict>\n<key>objects</key><dict></dict>\n<key>settings</key>\n<dict>\n";
    text += stringEntry("target_score_1", s.targetScore);
    text += stringEntry("target_score_2", s.targetScore * 2);
    text += stringEntry("target_score_3", s.targetScore * 3);
    text += stringEntry("mode", s.mode);
    text += stringEntry("time", 60);
    const char* keys[4] = {"target_item_1", "target_item_2", "target_item_3", "target_item_4"};
    for (int k = 0; k < 4; ++k) text += stringEntry(keys[k], s.items[k]);
    text += "</dict>\n</dict>\n</plist>\n";
    write("levels/level_" + std::to_string(level) + ".plist", text);
}

void Fixture::levelFileWithoutSettings(int level) {
    write("levels/level_" + std::to_string(level) + ".plist",
          std::string(kHeader) + "<dict><key>objects</key><dict></dict></dict>\n</plist>\n");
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

bool showsFrame(const eng::Node* node, const std::string& frameName) {
    auto* sprite = dynamic_cast<const eng::Sprite*>(node);
    if (!sprite) return false;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame || !sprite->getSpriteFrame()) return false;
    // The same picture, whether or not the sprite holds the cache's own frame.
    const eng::SpriteFrame* shown = sprite->getSpriteFrame();
    return shown->getTexture() == frame->getTexture() && shown->getRect() == frame->getRect();
}

}  // namespace menutest
