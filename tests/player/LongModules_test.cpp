// A level of eleven tracker modules of two kilobytes, each of which plays for hours: a
// clip that long is not decoded on load (each would take 128 MB and a second of
// rendering) but as it plays, so the player stays small and the looping source that plays
// the first module is heard.
#include "tests/player/SanitizerBuild.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
uint32_t ModuleU32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

TEST(LongModules, ALevelOfElevenLoadsInLittleMemoryAndPlays)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "modules";
    const std::string log = temp / "modules.log";
    long peakKilobytes = 0;
    ASSERT_EQ(vanta::test::RunProgram({VANTA_PLAYER, "--bundle", VANTA_AUDIO_BUNDLE, "--run-dir", runDir, "--gfx",
                                       "gles2", "--frames", "120", "--audio-capture", "a.wav", "-batchmode"},
                                      log, &peakKilobytes),
              0)
        << vanta::test::ReadFile(log);
    const std::string output = vanta::test::ReadFile(log);
    EXPECT_NE(output.find("Loaded level 0"), std::string::npos) << output;
    EXPECT_EQ(output.find("FMOD failed"), std::string::npos) << output;
    // Decoded on load, the modules took the player past 1.7 GB; it now needs about a
    // tenth of the bound.
#ifndef VANTA_SANITIZER_BUILD
    // (Under a sanitizer the resident set is mostly the sanitizer's.)
    EXPECT_LT(peakKilobytes, 600 * 1024) << "peak resident set";
#endif
    std::printf("peak resident set: %ld MB\n", peakKilobytes / 1024);

    // The source plays the first module at half volume: its square wave is in the mix.
    const std::string wav = vanta::test::ReadFile(runDir + "/out/a.wav");
    ASSERT_GE(wav.size(), 44u + 44100u * 4u);
    const uint32_t dataBytes = ModuleU32(wav, 40);
    ASSERT_EQ(dataBytes, wav.size() - 44);
    int peak = 0;
    for (size_t at = wav.size() - 44100 * 4; at < wav.size(); at += 2)
    {
        int16_t sample = 0;
        std::memcpy(&sample, wav.data() + at, 2);
        peak = std::max(peak, std::abs(int(sample)));
    }
    EXPECT_GT(peak, 1000) << "the module is not heard in the last second";
}
} // namespace
