/*
 * Turns marker positions and a few level settings into plist text and puts it in the overlay under
 * the paths the menus read.
 */
#include "tests/menus/MenuFixture.h"

#include <algorithm>
#include <iterator>


namespace menutest {

Fixture::Fixture(test::Harness& harness) : overlay_(harness) {}

void Fixture::levelPositions(const std::vector<eng::Vec2>& positions) {
    std::string text = test::plistHeader();
    text += "<array>\n";
    for (const eng::Vec2& p : positions) {
        // Coordinates are written as whole numbers, so a fraction is cut off: 10.7 becomes 10.
        text += "<dict><key>x</key><integer>" + std::to_string(static_cast<int>(p.x)) +
                "</integer><key>y</key><integer>" + std::to_string(static_cast<int>(p.y)) +
                "</integer></dict>\n";
    }
    text += "</array>\n</plist>\n";
    overlay_.write("Graphics/levels.plist", text);
}

void Fixture::levelFile(int level, const LevelSettings& s) {
    test::FixtureLevel file;
    file.mode = s.mode;
    std::copy(std::begin(s.items), std::end(s.items), file.items);
    // One target gives three rising scores: 650 leads to 650, 1300 and 1950.
    file.scores[0] = s.targetScore;
    file.scores[1] = s.targetScore * 2;
    file.scores[2] = s.targetScore * 3;
    overlay_.writeLevel(level, file);
}

void Fixture::levelFileWithoutSettings(int level) {
    overlay_.writeLevelText(level, test::plistHeader() + "<dict><key>objects</key><dict></dict></dict>\n</plist>\n");
}

}  // namespace menutest
