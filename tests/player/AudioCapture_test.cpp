// The player records its audio mix when asked: "--audio-capture a.wav" writes the
// mix as a 16-bit stereo 44100 Hz WAV file under the run folder's "out", whose
// length follows the clock time the run covered; without the option no WAV file is
// written. The audio system starts without a failure message either way, and the
// demo's looping tone is in the mix.
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Runs the player on the demo bundle with the extra arguments; answers its exit
// status (-1 when it did not exit) and leaves its output in `log`.
int RunPlayer(const std::string& runDir, const std::string& log, const std::vector<std::string>& extra)
{
    std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                     "--gfx",      "gles2",    "-batchmode"};
    args.insert(args.end(), extra.begin(), extra.end());
    return vanta::test::RunProgram(args, log);
}

uint32_t U32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

uint16_t U16(const std::string& bytes, size_t at)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data() + at, 2);
    return value;
}

// Every ".wav" file under the folder.
std::vector<std::string> WavFilesUnder(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->path().extension() == ".wav")
            found.push_back(it->path().string());
    return found;
}

TEST(AudioCapture, ThePlayerRecordsThreeSecondsOfItsMix)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "capture";
    const std::string log = temp / "capture.log";
    ASSERT_EQ(RunPlayer(runDir, log, {"--audio-capture", "a.wav", "--frames", "1000", "--seconds", "3"}), 0)
        << vanta::test::ReadFile(log);
    const std::string output = vanta::test::ReadFile(log);
    EXPECT_EQ(output.find("FMOD failed"), std::string::npos) << output;
    EXPECT_EQ(output.find("Exception"), std::string::npos) << output;

    const std::string wav = vanta::test::ReadFile(runDir + "/out/a.wav");
    ASSERT_GE(wav.size(), 44u) << output;
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U16(wav, 20), 1);     // PCM
    EXPECT_EQ(U16(wav, 22), 2);     // channels
    EXPECT_EQ(U32(wav, 24), 44100u); // sample rate
    EXPECT_EQ(U16(wav, 34), 16);    // bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    const uint32_t dataBytes = U32(wav, 40);
    EXPECT_EQ(dataBytes, wav.size() - 44);
    EXPECT_EQ(U32(wav, 4), wav.size() - 8);
    const double seconds = dataBytes / (44100.0 * 2 * 2);
    EXPECT_GE(seconds, 2.9);
    EXPECT_LE(seconds, 3.3);

    // The last second: both channels carry the demo's 440 Hz tone (counted by zero
    // crossings) at a level well above silence.
    const size_t frames = dataBytes / 4;
    ASSERT_GE(frames, 44100u);
    for (int channel = 0; channel < 2; ++channel)
    {
        int crossings = 0;
        double squares = 0.0;
        int16_t previous = 0;
        for (size_t frame = frames - 44100; frame < frames; ++frame)
        {
            const auto sample = static_cast<int16_t>(U16(wav, 44 + frame * 4 + static_cast<size_t>(channel) * 2));
            if (frame > frames - 44100 && (previous < 0) != (sample < 0))
                ++crossings;
            squares += static_cast<double>(sample) * sample;
            previous = sample;
        }
        const double hz = crossings / 2.0;
        const double rms = std::sqrt(squares / 44100.0) / 32768.0;
        EXPECT_NEAR(hz, 440.0, 4.0) << "channel " << channel;
        EXPECT_GE(rms, 0.03) << "channel " << channel;
    }
}

TEST(AudioCapture, WithoutTheOptionNoWavIsWritten)
{
    vanta::test::TempDir temp;
    const std::string runDir = temp / "plain";
    const std::string log = temp / "plain.log";
    ASSERT_EQ(RunPlayer(runDir, log, {"--frames", "30"}), 0) << vanta::test::ReadFile(log);
    const std::string output = vanta::test::ReadFile(log);
    EXPECT_EQ(output.find("FMOD failed"), std::string::npos) << output;
    EXPECT_TRUE(WavFilesUnder(runDir).empty());
}
} // namespace
