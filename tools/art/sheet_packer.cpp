// Packs frame pictures into one sprite sheet: a PNG plus the property list
// the engine's sprite-frame cache reads (format 2).
//
//   sheet_packer <list.txt> <out.plist> <out.png> [max-size [W x H]]
//
// W x H pads the trimmed sheet to at least that size (see "sheet_sizes" in
// art/catalog.json for why a sheet may want to be larger than it needs).
// list.txt holds one frame per line: "<frame name>\t<png path>". Every frame
// gets 2 px of padding filled by repeating its own edge pixels, so linear
// filtering at fractional scales never bleeds a neighbour into it. Frames
// are not trimmed or rotated: anchors in the game code refer to the full
// picture, so the frame rectangle is the whole picture.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each frame carries its own padding, so two neighbouring pictures are at least 4 px apart.
// Packing, copying and trimming all use this value and must agree on it.
constexpr int kPad = 2;

// One picture on its way through the tool: main() fills in name, size and pixels, tryPack() sets
// the place, and blit() and the property list read it.
struct Frame {
    std::string name;
    std::string path;
    int w = 0;
    int h = 0;
    // Four bytes a pixel, row after row without gaps, so the length is w * h * 4.
    std::vector<unsigned char> rgba;
    int x = 0;  // position of the picture (inside its padding) in the sheet
    int y = 0;
};

// Each input character is looked at once, so the ampersands that the escapes bring in are not
// escaped again. Quotes stay as they are, which is fine in element text but not in an attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// "out/ui.png" gives "ui.png"; a path without a slash comes back whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Tries a sheet of w x h; true when every frame found a place.
bool tryPack(std::vector<Frame>& frames, int w, int h) {
    // One node per pixel of width lets stb_rect_pack work with exact widths; with fewer it may
    // have to round them up.
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_context ctx;
    stbrp_init_target(&ctx, w, h, nodes.data(), static_cast<int>(nodes.size()));
    std::vector<stbrp_rect> rects(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        // The id leads from a packed rectangle back to its frame, so the order of the rectangles
        // does not matter afterwards.
        rects[i].id = static_cast<int>(i);
        rects[i].w = frames[i].w + 2 * kPad;
        rects[i].h = frames[i].h + 2 * kPad;
    }
    // Zero means at least one rectangle found no place. The frames are still untouched then, so
    // the caller can try again with a larger sheet.
    if (!stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) return false;
    for (const stbrp_rect& r : rects) {
        // Steps from the padded rectangle to the picture inside it: a 10 x 8 frame asks for 14 x
        // 12, and if that lands at (0,0) the picture is at (2,2).
        frames[static_cast<size_t>(r.id)].x = r.x + kPad;
        frames[static_cast<size_t>(r.id)].y = r.y + kPad;
    }
    return true;
}

// Copies a picture with its padding. The frame must have been placed by tryPack() and be at least
// 1 px in each direction, or the clamps below have no valid range.
void blit(std::vector<unsigned char>& sheet, int sheetW, const Frame& f) {
    auto px = [&](int x, int y) { return &sheet[(static_cast<size_t>(y) * sheetW + x) * 4]; };
    for (int y = -kPad; y < f.h + kPad; ++y) {
        // Rows outside the picture read its nearest edge row: with a height of 8, rows -2 and -1
        // take row 0, and rows 8 and 9 take row 7. Columns work the same way, so corners repeat
        // the corner pixel.
        int sy = std::clamp(y, 0, f.h - 1);
        for (int x = -kPad; x < f.w + kPad; ++x) {
            int sx = std::clamp(x, 0, f.w - 1);
            std::memcpy(px(f.x + x, f.y + y), &f.rgba[(static_cast<size_t>(sy) * f.w + sx) * 4], 4);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: sheet_packer <list.txt> <out.plist> <out.png> [max-size]\n";
        return 2;
    }
    const std::string listPath = argv[1], plistPath = argv[2], pngPath = argv[3];
    const int maxSize = argc > 4 ? std::atoi(argv[4]) : 2048;
    int minW = 0, minH = 0;
    if (argc > 5 && (std::sscanf(argv[5], "%dx%d", &minW, &minH) != 2 || minW > maxSize || minH > maxSize)) {
        std::cerr << "sheet_packer: bad sheet size " << argv[5] << " (W x H, at most " << maxSize << ")\n";
        return 2;
    }

    std::ifstream list(listPath);
    if (!list) {
        std::cerr << "sheet_packer: cannot read " << listPath << "\n";
        return 1;
    }
    std::vector<Frame> frames;
    std::set<std::string> names;
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty()) continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            std::cerr << "sheet_packer: bad line (no tab): " << line << "\n";
            return 1;
        }
        Frame f;
        f.name = line.substr(0, tab);
        f.path = line.substr(tab + 1);
        if (!names.insert(f.name).second) {
            std::cerr << "sheet_packer: frame listed twice: " << f.name << "\n";
            return 1;
        }
        int comp = 0;
        unsigned char* data = stbi_load(f.path.c_str(), &f.w, &f.h, &comp, 4);
        if (!data) {
            std::cerr << "sheet_packer: cannot load " << f.path << ": " << stbi_failure_reason() << "\n";
            return 1;
        }
        f.rgba.assign(data, data + static_cast<size_t>(f.w) * f.h * 4);
        stbi_image_free(data);
        frames.push_back(std::move(f));
    }
    if (frames.empty()) {
        std::cerr << "sheet_packer: no frames in " << listPath << "\n";
        return 1;
    }

    // Smallest sheet first: grow the shorter side in steps of 64 until all fit.
    long area = 0;
    for (const Frame& f : frames) area += static_cast<long>(f.w + 2 * kPad) * (f.h + 2 * kPad);
    int w = 64, h = 64;
    while (static_cast<long>(w) * h < area) (w <= h ? w : h) += 64;
    bool packed = false;
    while (w <= maxSize && h <= maxSize) {
        if (tryPack(frames, w, h)) {
            packed = true;
            break;
        }
        if (w <= h) w += 64; else h += 64;
    }
    if (!packed) {
        std::cerr << "sheet_packer: frames of " << listPath << " do not fit in " << maxSize << " x "
                  << maxSize << "\n";
        return 1;
    }
    // Trim the unused margin at the right and the bottom.
    int usedW = 0, usedH = 0;
    for (const Frame& f : frames) {
        usedW = std::max(usedW, f.x + f.w + kPad);
        usedH = std::max(usedH, f.y + f.h + kPad);
    }
    w = std::max(usedW, minW);
    h = std::max(usedH, minH);

    std::vector<unsigned char> sheet(static_cast<size_t>(w) * h * 4, 0);
    for (const Frame& f : frames) blit(sheet, w, f);
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, sheet.data(), w * 4)) {
        std::cerr << "sheet_packer: cannot write " << pngPath << "\n";
        return 1;
    }

    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) { return a.name < b.name; });
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const Frame& f : frames) {
        out << "        <key>" << xmlEscape(f.name) << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>{{" << f.x << "," << f.y << "},{" << f.w << ","
            << f.h << "}}</string>\n"
            << "            <key>offset</key>\n            <string>{0,0}</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << f.w << "," << f.h
            << "}}</string>\n"
            << "            <key>sourceSize</key>\n            <string>{" << f.w << "," << f.h << "}</string>\n"
            << "        </dict>\n";
    }
    out << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << xmlEscape(baseName(pngPath)) << "</string>\n"
        << "        <key>size</key>\n        <string>{" << w << "," << h << "}</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << xmlEscape(baseName(pngPath)) << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    std::ofstream plist(plistPath);
    plist << out.str();
    if (!plist) {
        std::cerr << "sheet_packer: cannot write " << plistPath << "\n";
        return 1;
    }
    std::cout << baseName(pngPath) << ": " << frames.size() << " frames, " << w << " x " << h << "\n";
    return 0;
}
