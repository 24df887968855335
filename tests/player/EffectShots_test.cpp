// The effects bundle in the player on a 480 x 240 screen, as a user runs its showcase:
// the left half is the plain camera, the right half the effect camera, which turns on one
// effect at a time every 20 frames. Shots 12 frames after each "Effect <class name> on":
// with no effect the halves are equal; with each effect the right half differs from the
// left, and the blurs are smoother, the blooms, glow and sun shafts brighter, the
// grey ramp grey, the sepia tone red over green over blue, the occlusion darker, the
// depths of field and the camera motion blur smoother, the obscurance darker, the
// vignette's corners darker, the curves' red at most 0.8 of the plain red, and the
// antialiasing changing the edges only.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const char* const kEffects[] = {"Blur", "FastBloom", "Bloom", "BloomAndLensFlares", "TiltShiftHdr", "SunShafts",
                                "ColorCorrectionEffect", "GrayscaleEffect", "SepiaToneEffect", "TwirlEffect",
                                "VortexEffect", "BlurEffect", "GlowEffect", "SSAOEffect", "ContrastStretchEffect",
                                "MotionBlur", "NoiseEffect", "DepthOfField34", "DepthOfFieldScatter", "CameraMotionBlur", "ContrastEnhance", "Crease", "AmbientObscurance", "EdgeDetectEffectNormals",
                                "GlobalFog", "ColorCorrectionCurves", "ColorCorrectionLut", "Tonemapping", "NoiseAndGrain",
                                "Vignetting", "Fisheye", "ScreenOverlay", "AntialiasingAsPostEffect"};

// One half of a shot: its mean brightness, mean neighbour difference (sharpness), and
// the shares of grey pixels and of pixels with red >= green >= blue, and the upper
// third's mean distance from the fog grey (128 in each channel).
struct Half
{
    double mean = 0, sharpness = 0, grey = 0, sepia = 0, upperFromGrey = 0, red = 0;
};

struct Shot
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }

    Half Measure(int x0) const
    {
        Half h;
        const int w = width / 2;
        double n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = x0; x < x0 + w; ++x)
            {
                const uint8_t* p = At(x, y);
                n += 1;
                h.mean += (p[0] + p[1] + p[2]) / 3.0;
                h.red += p[0];
                h.grey += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 12;
                h.sepia += p[0] >= p[1] && p[1] >= p[2];
                if (y < height / 3)
                    h.upperFromGrey += std::abs(p[0] - 128) + std::abs(p[1] - 128) + std::abs(p[2] - 128);
                for (int c = 0; c < 3; ++c)
                {
                    if (x + 1 < x0 + w)
                        h.sharpness += std::abs(p[c] - At(x + 1, y)[c]);
                    if (y + 1 < height)
                        h.sharpness += std::abs(p[c] - At(x, y + 1)[c]);
                }
            }
        h.upperFromGrey /= static_cast<double>(height / 3) * w;
        h.mean /= n;
        h.red /= n;
        h.sharpness /= n;
        h.grey /= n;
        h.sepia /= n;
        return h;
    }
    // Pixels whose colour differs between the halves.
    int Differing() const
    {
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                count += !std::equal(At(x, y), At(x, y) + 3, At(x + width / 2, y));
        return count;
    }
};
} // namespace

TEST(EffectShotsTest, TheShowcaseShowsEveryEffectBesideThePlainImage)
{
    vanta::test::TempDir temp;
    std::string input = "log:\"Effect none\"+2 screenshot none.png\n";
    for (const char* effect : kEffects)
        input += std::string("log:\"Effect ") + effect + " on\"+12 screenshot " + effect + ".png\n";
    input += "log:\"Showcase done\"+2 quit\n";
    vanta::test::WriteFile(temp / "shots.txt", input);
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_EFFECTS_BUNDLE, "--run-dir", run,
                                           "--size",     "480x240",  "--scale",   "1",      "--frames",  "100000",
                                           "--input",    temp / "shots.txt", "--max-wall-seconds", "240"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_NE(log.find("Showcase done"), std::string::npos) << log;
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("has been disabled"), std::string::npos) << log;
    // The lookup strips converted at start: the wrong height refused, none an error, once each.
    for (const char* line : {"The given 2D texture LutStrip15 cannot be used as a 3D LUT.",
                             "Couldn't color correct with 3D LUT texture. Image Effect will be disabled."})
    {
        const size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line << ": once";
    }

    auto load = [&](const std::string& name) {
        Shot shot;
        EXPECT_TRUE(vanta::test::DecodePng(run + "/out/" + name + ".png", shot.width, shot.height, shot.rgba)) << name;
        EXPECT_EQ(shot.width, 480) << name;
        EXPECT_EQ(shot.height, 240) << name;
        return shot;
    };
    const Shot none = load("none");
    if (none.width != 480)
        return;
    EXPECT_EQ(none.Differing(), 0) << "no effect: the halves are alike";

    enum class Look
    {
        Differs,
        Smoother,
        Sharper,
        Brighter,
        Darker,
        Grey,
        Sepia,
        Fogged,
        Outlined,
        DarkCorners,
        LessRed,
        EdgesOnly,
    };
    const std::vector<std::pair<const char*, Look>> looks = {
        {"Blur", Look::Smoother},         {"FastBloom", Look::Brighter},      {"Bloom", Look::Brighter},
        {"BloomAndLensFlares", Look::Brighter}, {"TiltShiftHdr", Look::Smoother}, {"SunShafts", Look::Brighter},
        {"ColorCorrectionEffect", Look::Differs}, {"GrayscaleEffect", Look::Grey}, {"SepiaToneEffect", Look::Sepia},
        {"TwirlEffect", Look::Differs},   {"VortexEffect", Look::Differs},    {"BlurEffect", Look::Smoother},
        {"GlowEffect", Look::Brighter},   {"SSAOEffect", Look::Darker},       {"ContrastStretchEffect", Look::Differs},
        {"MotionBlur", Look::Differs},    {"NoiseEffect", Look::Differs},     {"DepthOfField34", Look::Smoother},
        {"DepthOfFieldScatter", Look::Smoother},
        {"CameraMotionBlur", Look::Smoother},
        {"ContrastEnhance", Look::Sharper},
        {"Crease", Look::Darker},         {"AmbientObscurance", Look::Darker},
        {"EdgeDetectEffectNormals", Look::Outlined}, {"GlobalFog", Look::Fogged},
        {"ColorCorrectionCurves", Look::LessRed}, {"ColorCorrectionLut", Look::Differs},
        {"Tonemapping", Look::Differs}, {"NoiseAndGrain", Look::Differs},
        {"Vignetting", Look::DarkCorners}, {"Fisheye", Look::Differs}, {"ScreenOverlay", Look::Darker},
        {"AntialiasingAsPostEffect", Look::EdgesOnly},
    };
    for (const auto& [name, look] : looks)
    {
        const Shot shot = load(name);
        if (shot.width != 480)
            continue;
        // Outlines and smoothed edges are thin lines: counted below instead.
        if (look != Look::Outlined && look != Look::EdgesOnly)
        {
            EXPECT_GT(shot.Differing(), 500) << name << ": the right half differs from the plain left";
        }
        const Half left = shot.Measure(0), right = shot.Measure(240);
        switch (look)
        {
        case Look::Differs:
            break;
        case Look::Smoother:
            EXPECT_LT(right.sharpness, left.sharpness) << name;
            break;
        case Look::Sharper:
            EXPECT_GT(right.sharpness, left.sharpness) << name;
            break;
        case Look::Brighter:
            EXPECT_GT(right.mean, left.mean + 1) << name;
            break;
        case Look::Darker:
            EXPECT_LT(right.mean, left.mean - 1) << name;
            break;
        case Look::Grey:
            EXPECT_GE(right.grey, 0.95) << name;
            EXPECT_LT(left.grey, 0.8) << name << ": the left stays coloured";
            break;
        case Look::Sepia:
            EXPECT_GE(right.sepia, 0.95) << name;
            break;
        case Look::Outlined:
        {
            // Pixels drawn at most half as bright as the plain half's: the edge lines.
            int darkened = 0;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width / 2; ++x)
                {
                    const uint8_t *l = shot.At(x, y), *r = shot.At(x + shot.width / 2, y);
                    darkened += (r[0] + r[1] + r[2]) * 2 <= l[0] + l[1] + l[2] && l[0] + l[1] + l[2] > 60;
                }
            EXPECT_GT(darkened, 150) << name << ": dark edge lines";
            break;
        }
        case Look::DarkCorners:
        {
            // The corners' mean brightness against the plain half's, the middle alike.
            auto patch = [&](int x0, int y0) {
                double sum = 0;
                for (int y = y0; y < y0 + 20; ++y)
                    for (int x = x0; x < x0 + 20; ++x)
                        sum += shot.At(x, y)[0] + shot.At(x, y)[1] + shot.At(x, y)[2];
                return sum / (20 * 20 * 3);
            };
            const int w = shot.width / 2, h = shot.height;
            for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 20, 0}, std::pair{0, h - 20},
                                       std::pair{w - 20, h - 20}})
                EXPECT_LT(patch(w + x, y), patch(x, y) * 0.8) << name << ": the corner at " << x << ", " << y;
            break;
        }
        case Look::LessRed:
            EXPECT_LE(right.red, left.red * 0.8) << name;
            break;
        case Look::EdgesOnly:
        {
            // Each changed pixel lies within a pixel of a step in the plain half (a
            // neighbour differing by more than 24 in a channel), and some do change.
            const int w = shot.width / 2;
            auto edge = [&](int x, int y) {
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= shot.height)
                            continue;
                        for (int c = 0; c < 3; ++c)
                            if (std::abs(shot.At(nx, ny)[c] - shot.At(x, y)[c]) > 24)
                                return true;
                    }
                return false;
            };
            int changed = 0, away = 0;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const uint8_t *l = shot.At(x, y), *r = shot.At(x + w, y);
                    bool differs = false;
                    for (int c = 0; c < 3; ++c)
                        differs = differs || std::abs(l[c] - r[c]) > 2;
                    if (!differs)
                        continue;
                    ++changed;
                    away += !edge(x, y);
                }
            EXPECT_GT(changed, 100) << name << ": edges smoothed";
            EXPECT_LE(away, changed / 50) << name << ": pixels away from every edge kept";
            break;
        }
        case Look::Fogged:
            EXPECT_LT(right.upperFromGrey, left.upperFromGrey * 0.8) << name << ": the upper third nearer the fog grey";
            break;
        }
    }
}
