// The effect-pack bundle in the player on a 568 x 320 screen, as a user tries it: a
// ground tap in level 0, the "Next" and twice the "Prev" button in level 1, a ground tap
// in levels 2 and 3. The log reports the combined rock meshes, the lamp the gate's
// trigger switched on, the pool's explosion copies in turn, the effect labels after the
// button taps and effects on screen in levels 2 and 3; every level's shot shows a scene,
// level 0's with the explosion of its tap, level 1's with captioned controls.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

TEST(EffectPackShotsTest, EachLevelRunsItsControllerAsAUserTriesIt)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "run";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_EFFECT_PACK_BUNDLE, "--run-dir", run,
                                           "--size", "568x320", "--scale", "1", "--frames", "1500",
                                           "--input", VANTA_EFFECT_PACK_INPUT, "--max-wall-seconds", "240"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_EQ(log.find("Exception"), std::string::npos) << log;
    // The lines in turn.
    size_t at = 0;
    for (const char* line : {"Combined meshes 2", "Lamp active", "Pool copy 0", "Pool copy 1", "Pool copy 2",
                             "Pool copy 0", "Effect label EFX_Flame 02/05", "Effect label EFX_Virus 05/05"})
    {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " after offset " << at << "\n" << log;
        if (found != std::string::npos)
            at = found + 1;
    }
    for (const char* level : {"2", "3"})
    {
        bool some = false;
        for (int n = 1; n < 10; ++n)
            some = some || log.find("Effects on screen " + std::to_string(n) + " in level " + level) != std::string::npos;
        EXPECT_TRUE(some) << "effects on screen in level " << level;
    }
    for (const char* shot : {"level0", "level1", "level2", "level3"})
    {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(vanta::test::DecodePng(run + "/out/" + shot + ".png", width, height, rgba)) << shot;
        EXPECT_EQ(width, 568) << shot;
        EXPECT_EQ(height, 320) << shot;
        // Not one flat colour: the ground, the sky and the things on the ground.
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
            colours.insert((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3));
        EXPECT_GT(colours.size(), 4u) << shot;
        auto at = [&](int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; };
        if (std::string(shot) == "level0")
        {
            // The explosion the tap spawned is in the air: orange around the tap point.
            int orange = 0;
            for (int y = 170; y < 290; ++y)
                for (int x = 224; x < 344; ++x)
                    orange += at(x, y)[0] > 200 && at(x, y)[1] > 90 && at(x, y)[1] < 180 && at(x, y)[2] < 90;
            EXPECT_GT(orange, 40) << "the explosion at the tap";
        }
        if (std::string(shot) == "level1")
        {
            // Each control along the bottom (pixels 10-50 up) shows a face and a light
            // caption on it, not one blank colour.
            for (const auto& [left, w] : {std::pair{30, 60}, {110, 60}, {200, 80}, {290, 80}, {380, 80}})
            {
                int light = 0, face = 0;
                for (int y = 320 - 48; y < 320 - 12; ++y)
                    for (int x = left + 2; x < left + w - 2; ++x)
                    {
                        const uint8_t* p = at(x, y);
                        const int sum = p[0] + p[1] + p[2];
                        light += sum > 600;
                        face += sum < 400 && p[2] > p[0];
                    }
                const int area = 36 * (w - 4);
                EXPECT_GT(face, area / 2) << "the face of the control at " << left;
                EXPECT_GT(light, 20) << "the caption of the control at " << left;
                EXPECT_LT(light, area / 3) << "the control at " << left << " is not blank";
            }
        }
    }
}
