// The game on a surface twice the design size: the same frame as at the
// design size (layout untouched), only sharper. Both frames come from the
// real executable, level 30 with a fixed seed and one shot of the claw.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/base/Ref.h"

namespace {

struct Gray {
    int w = 0, h = 0;
    std::vector<float> v;
    float at(int x, int y) const { return v[size_t(y) * w + x]; }
};

Gray luminance(const eng::Image* image) {
    Gray g;
    g.w = image->getWidth();
    g.h = image->getHeight();
    const auto& d = image->getData();
    g.v.resize(size_t(g.w) * g.h);
    for (size_t i = 0; i < g.v.size(); ++i)
        g.v[i] = 0.299f * d[i * 4] + 0.587f * d[i * 4 + 1] + 0.114f * d[i * 4 + 2];
    return g;
}

// What stretching the small frame onto the large surface shows: bilinear.
Gray upscale2(const Gray& s) {
    Gray g;
    g.w = s.w * 2;
    g.h = s.h * 2;
    g.v.resize(size_t(g.w) * g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            const float fx = std::clamp((x + 0.5f) / 2 - 0.5f, 0.0f, float(s.w - 1));
            const float fy = std::clamp((y + 0.5f) / 2 - 0.5f, 0.0f, float(s.h - 1));
            const int x0 = int(fx), y0 = int(fy);
            const int x1 = std::min(x0 + 1, s.w - 1), y1 = std::min(y0 + 1, s.h - 1);
            const float ax = fx - x0, ay = fy - y0;
            const float top = s.at(x0, y0) * (1 - ax) + s.at(x1, y0) * ax;
            const float bottom = s.at(x0, y1) * (1 - ax) + s.at(x1, y1) * ax;
            g.v[size_t(y) * g.w + x] = top * (1 - ay) + bottom * ay;
        }
    return g;
}

Gray downscale2(const Gray& s) {
    Gray g;
    g.w = s.w / 2;
    g.h = s.h / 2;
    g.v.resize(size_t(g.w) * g.h);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            g.v[size_t(y) * g.w + x] =
                (s.at(2 * x, 2 * y) + s.at(2 * x + 1, 2 * y) + s.at(2 * x, 2 * y + 1) + s.at(2 * x + 1, 2 * y + 1)) / 4;
    return g;
}

// Mean gradient magnitude (forward differences): how much fine detail there is.
double sharpness(const Gray& g) {
    double sum = 0;
    for (int y = 0; y + 1 < g.h; ++y)
        for (int x = 0; x + 1 < g.w; ++x) {
            const float dx = g.at(x + 1, y) - g.at(x, y), dy = g.at(x, y + 1) - g.at(x, y);
            sum += std::sqrt(dx * dx + dy * dy);
        }
    return sum / (double(g.w - 1) * (g.h - 1));
}

std::string shoot(const std::string& size) {
    const std::string dir = testing::TempDir() + "cq-scale-" + std::to_string(getpid()) + "-" + size;
    const std::string script = dir + "-shot.txt";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs("100 tap 568 300\n", f);
        std::fclose(f);
    }
    const std::string png = dir + ".png";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(CQ_BINARY_DIR) +
                                "/claw-quarry' --headless --seed 1700000000 --level 30 --frames 130 --script '" +
                                script + "' --data-dir '" + dir + "' --size " + size + " --screenshot '" + png +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return png;
}

TEST(ContentScaleFrames, TwiceTheSizeIsTheSameFrameOnlySharper) {
    const std::string smallPath = shoot("1136x640"), largePath = shoot("2272x1280");
    const eng::RefPtr<eng::Image> small(eng::Image::create()), large(eng::Image::create());
    ASSERT_TRUE(small->initWithImageFile(smallPath));
    ASSERT_TRUE(large->initWithImageFile(largePath));
    ASSERT_EQ(large->getWidth(), 2272);
    ASSERT_EQ(large->getHeight(), 1280);
    const Gray s = luminance(small.get()), l = luminance(large.get());

    // The layout is the design's: halved, the large frame is the small one.
    const Gray halved = downscale2(l);
    double difference = 0;
    for (size_t i = 0; i < s.v.size(); ++i) difference += std::fabs(s.v[i] - halved.v[i]);
    difference /= double(s.v.size());
    EXPECT_LT(difference, 4.0) << "mean luminance difference of the halved large frame";

    const double stretched = sharpness(upscale2(s)), drawn = sharpness(l);
    std::printf("mean gradient magnitude at 2272x1280: 1136x640 stretched %.3f, double-size art %.3f (x%.2f); "
                "halved difference %.2f\n", stretched, drawn, drawn / stretched, difference);
    RecordProperty("stretched", std::to_string(stretched));
    RecordProperty("doubleSize", std::to_string(drawn));
    // Smooth fills dominate the picture; the gain is all in the edges and text.
    EXPECT_GT(drawn, stretched * 1.1);
    for (const std::string& p : {smallPath, largePath}) std::remove(p.c_str());
}

}  // namespace
