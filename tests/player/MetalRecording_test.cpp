// The demo on the recording Metal device (--gfx metal-recording on a profile with
// Metal): the run ends normally, says it renders with Metal and, once, that its frames
// show only their clears, warns of nothing (every shader has Metal programs), presents
// the same frames in two runs, traces every frame's command buffer with the main
// camera's clear as a load action and the drawable's present, draws the demo's red and
// green quads through the Metal programs of their shader (the colour first in the
// fragment stage's constants) but not the blue and yellow ones its camera leaves out,
// draws its canvas with the UI shaders (pipelines labelled with their shader) and
// nothing with the error shader, makes every pipeline it asks for, and shows at tick 10
// only what clears wrote (the main camera's white; draws leave no pixels). Asked for by
// name on the tablet it draws the same way; --gfx auto there never chooses it.
#include "tests/support/PngDecode.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
int RunPlayer(const std::string& runDir)
{
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                           "--profile", "phone6plus-ios82", "--size", "320x568", "--scale", "2",
                                           "--gfx", "metal-recording", "--frames", "12", "--frame-hash", "hashes.txt",
                                           "--screenshot-at", "10:at10.png", "--metal-trace", "trace.txt",
                                           "-batchmode"};
    return vanta::test::RunProgram(args, runDir + ".log");
}

// The trace's command buffers: the lines after each "cb <n>".
std::vector<std::string> CommandBuffers(const std::string& trace)
{
    std::vector<std::string> buffers;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("cb ", 0) == 0)
            buffers.emplace_back();
        else if (!buffers.empty())
            buffers.back() += line + "\n";
    }
    return buffers;
}

// The trace's draws counted by the label of the pipeline they ran with ("" unlabelled).
std::map<std::string, size_t> DrawsByPipelineLabel(const std::string& trace)
{
    std::map<std::string, size_t> draws;
    std::istringstream in(trace);
    std::string label;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("setRenderPipelineState ", 0) == 0)
        {
            const size_t at = line.find(" label=");
            label = at == std::string::npos ? std::string() : line.substr(at + 7);
        }
        else if (line.rfind("drawPrimitives ", 0) == 0 || line.rfind("drawIndexedPrimitives ", 0) == 0)
            ++draws[label];
    }
    return draws;
}

// Lines of a console log that warn, in any letter case, or name an unsupported shader.
std::string WarningLines(const std::string& log)
{
    std::string found;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
    {
        std::string lower = line;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("warning") != std::string::npos || lower.find("unsupported") != std::string::npos)
            found += line + "\n";
    }
    return found;
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The checks both Metal runs share: Metal chosen, the note on its pixels said once, no
// warning, and the canvas drawn with the UI shaders' own Metal programs.
void ExpectMetalDrawsWithTheShadersOwnPrograms(const std::string& log, const std::string& trace)
{
    EXPECT_NE(log.find("Rendering API: Metal\n"), std::string::npos) << log;
    EXPECT_EQ(Occurrences(log, "Metal: the recording device draws no pixels; frames show only their clears\n"), 1u)
        << log;
    EXPECT_EQ(WarningLines(log), "");
    const std::map<std::string, size_t> draws = DrawsByPipelineLabel(trace);
    for (const char* shader : {"UI/Default", "UI/Default Font", "Demo/Unlit Color"})
    {
        const auto it = draws.find(shader);
        EXPECT_TRUE(it != draws.end() && it->second > 0) << shader;
    }
    EXPECT_EQ(draws.count("Hidden/InternalErrorShader"), 0u);
}
} // namespace

TEST(MetalRecordingTest, TheDemoRunsOnTheRecordingDeviceAndShowsItsClears)
{
    vanta::test::TempDir temp;
    const std::string first = temp / "first", second = temp / "second";
    ASSERT_EQ(RunPlayer(first), 0) << vanta::test::ReadFile(first + ".log");
    ASSERT_EQ(RunPlayer(second), 0) << vanta::test::ReadFile(second + ".log");
    const std::string log = vanta::test::ReadFile(first + ".log");
    ExpectMetalDrawsWithTheShadersOwnPrograms(log, vanta::test::ReadFile(first + "/out/trace.txt"));
    EXPECT_NE(log.find("Initializing Metal device caps\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Ran 12 frames (stopped by the host), shutting down.\n"), std::string::npos) << log;

    const std::string hashes = vanta::test::ReadFile(first + "/out/hashes.txt");
    EXPECT_NE(hashes.find("\n10 "), std::string::npos) << hashes;
    EXPECT_EQ(hashes, vanta::test::ReadFile(second + "/out/hashes.txt"));

    // Every frame's command buffer clears with the main camera's white; every presented
    // frame (one hash line each) presents its drawable. The surface rebuild's extra frame
    // draws without presenting.
    const std::vector<std::string> buffers = CommandBuffers(vanta::test::ReadFile(first + "/out/trace.txt"));
    ASSERT_GE(buffers.size(), 12u);
    size_t presents = 0;
    for (size_t i = 0; i < buffers.size(); ++i)
    {
        EXPECT_NE(buffers[i].find("load=Clear"), std::string::npos) << "command buffer " << i + 1;
        EXPECT_NE(buffers[i].find("clear=1,1,1,1"), std::string::npos) << "command buffer " << i + 1;
        presents += buffers[i].find("presentDrawable") != std::string::npos;
    }
    size_t hashLines = 0;
    for (char c : hashes)
        hashLines += c == '\n';
    EXPECT_EQ(presents, hashLines);
    EXPECT_GE(presents + 1, buffers.size());

    // The quads' draws, with the fragment constants they ran with.
    std::istringstream trace(vanta::test::ReadFile(first + "/out/trace.txt"));
    size_t red = 0, green = 0, hidden = 0;
    for (std::string line; std::getline(trace, line);)
    {
        if (line.rfind("drawIndexedPrimitives ", 0) != 0)
            continue;
        red += line.find(" fs0=1,0,0,1,") != std::string::npos;
        green += line.find(" fs0=0,1,0,1,") != std::string::npos;
        hidden += line.find(" fs0=0,0,1,1,") != std::string::npos || line.find(" fs0=1,1,0,1,") != std::string::npos;
    }
    EXPECT_GT(red, 0u);
    EXPECT_GT(green, 0u);
    EXPECT_EQ(hidden, 0u);
    EXPECT_EQ(log.find("Metal: Error creating pipeline state"), std::string::npos) << log;

    vanta::test::Picture shot;
    ASSERT_TRUE(vanta::test::DecodePng(first + "/out/at10.png", shot.width, shot.height, shot.rgba));
    ASSERT_GT(shot.width, 0);
    // Only the clears wrote pixels: the main camera's white everywhere.
    size_t notWhite = 0;
    for (size_t i = 0; i < shot.rgba.size(); i += 4)
        if (shot.rgba[i] != 255 || shot.rgba[i + 1] != 255 || shot.rgba[i + 2] != 255)
            ++notWhite;
    EXPECT_EQ(notWhite, 0u);
}

TEST(MetalRecordingTest, TheTabletByNameDrawsWithTheShadersOwnPrograms)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "tablet";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", run,
                                           "--profile", "tablet-ios8", "--gfx", "metal-recording", "--frames", "8",
                                           "--metal-trace", "trace.txt", "-batchmode"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    ExpectMetalDrawsWithTheShadersOwnPrograms(vanta::test::ReadFile(run + ".log"),
                                              vanta::test::ReadFile(run + "/out/trace.txt"));
}

// A run that writes frames draws them: the automatic choice on a profile with Metal takes
// OpenGL ES 3, so the shot holds the demo's red and green quads, not the clear alone.
TEST(MetalRecordingTest, TheAutomaticChoiceOnAProfileWithMetalDrawsItsFrames)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "tablet-auto";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", run,
                                           "--profile", "tablet-ios8", "--gfx", "auto", "--frames", "10",
                                           "--screenshot-at", "10:auto.png", "-batchmode"};
    ASSERT_EQ(vanta::test::RunProgram(args, run + ".log"), 0) << vanta::test::ReadFile(run + ".log");
    const std::string log = vanta::test::ReadFile(run + ".log");
    EXPECT_NE(log.find("Creating OpenGL ES 3.0 graphics device"), std::string::npos) << log;
    vanta::test::Picture shot;
    ASSERT_TRUE(shot.Load(run + "/out/auto.png"));
    size_t red = 0, green = 0;
    for (size_t i = 0; i < shot.rgba.size(); i += 4)
    {
        red += shot.rgba[i] > 200 && shot.rgba[i + 1] < 60 && shot.rgba[i + 2] < 60;
        green += shot.rgba[i] < 60 && shot.rgba[i + 1] > 200 && shot.rgba[i + 2] < 60;
    }
    EXPECT_GT(red, 0u);
    EXPECT_GT(green, 0u);
}

TEST(MetalRecordingTest, ADeviceWithoutMetalCannotHaveIt)
{
    vanta::test::TempDir temp;
    const std::string run = temp / "no-metal";
    const std::vector<std::string> args = {VANTA_PLAYER, "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", run,
                                           "--gfx", "metal-recording", "-batchmode"};
    EXPECT_EQ(vanta::test::RunProgram(args, run + ".log"), 2);
    EXPECT_NE(vanta::test::ReadFile(run + ".log").find("needs a device profile with Metal"), std::string::npos)
        << vanta::test::ReadFile(run + ".log");
}
