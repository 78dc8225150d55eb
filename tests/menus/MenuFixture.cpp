#include "tests/menus/MenuFixture.h"

#include <algorithm>
#include <iterator>

#include "engine/assets/SpriteFrame.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/render/Sprite.h"
#include "engine/storage/UserDefault.h"

namespace menutest {

Fixture::Fixture(test::Harness& harness) : overlay_(harness) {}

void Fixture::levelPositions(const std::vector<eng::Vec2>& positions) {
    std::string text = testsupport::plistHeader();
    text += "<array>\n";
    for (const eng::Vec2& p : positions) {
        text += "<dict><key>x</key><integer>" + std::to_string(static_cast<int>(p.x)) +
                "</integer><key>y</key><integer>" + std::to_string(static_cast<int>(p.y)) +
                "</integer></dict>\n";
    }
    text += "</array>\n</plist>\n";
    overlay_.write("Graphics/levels.plist", text);
}

void Fixture::levelFile(int level, const LevelSettings& s) {
    testsupport::FixtureLevel file;
    file.mode = s.mode;
    std::copy(std::begin(s.items), std::end(s.items), file.items);
    file.scores[0] = s.targetScore;
    file.scores[1] = s.targetScore * 2;
    file.scores[2] = s.targetScore * 3;
    overlay_.writeLevel(level, file);
}

void Fixture::levelFileWithoutSettings(int level) {
    overlay_.writeLevelText(level, testsupport::plistHeader() + "<dict><key>objects</key><dict></dict></dict>\n</plist>\n");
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
