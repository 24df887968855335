#include "plat/compositor.h"
#include "plat/host.h"
#include "plat/process.h"
#include "plat/profile.h"
#include "plat/view.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/PngDecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool DecodePng(const std::string& path, plat::Image& image)
{
    return vanta::test::DecodePng(path, image.width, image.height, image.rgba);
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class CompositorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("vanta-compositor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        plat::Compositor::Get().Reset();
        plat::Compositor::Get().SetOutFolder(folder.string());
    }
    void TearDown() override
    {
        plat::Compositor::Get().Reset();
        std::filesystem::remove_all(folder);
    }

    // A 2 × 3 frame as GL reads it: bottom row first; row r has red = 10 × r.
    void PresentFrame(uint8_t green)
    {
        std::vector<uint8_t> pixels;
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 2; ++x)
                pixels.insert(pixels.end(), {static_cast<uint8_t>(10 * row), green, static_cast<uint8_t>(x), 255});
        plat::Compositor::Get().Present(&plat::Screen::Main(), 2, 3, pixels.data());
    }

    std::filesystem::path folder;
};

TEST_F(CompositorTest, ScreenshotsAreTopRowFirstAndHashesOneLinePerFrame)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    std::string error;
    ASSERT_TRUE(compositor.SetFrameHashFile("hashes.txt", error)) << error;
    compositor.AddScreenshotAt(2, "shots/at2.png");
    compositor.SetScreenshotEvery(3);

    compositor.SetTick(0, false);
    PresentFrame(1); // before the first tick (the activation's frame): marked
    compositor.SetTick(1, true);
    PresentFrame(1);
    compositor.EndOfPass(1);
    EXPECT_FALSE(std::filesystem::exists(folder / "shots/at2.png"));
    compositor.SetTick(2, true);
    PresentFrame(2);
    compositor.SetTick(2, false);
    PresentFrame(2); // two presents in one pass: two lines, the second outside the tick
    compositor.RequestScreenshot("asked.png");
    compositor.EndOfPass(2);
    compositor.EndOfPass(3); // nothing presented: no line; the every-3 shot of the last frame

    plat::Image shot;
    ASSERT_TRUE(DecodePng((folder / "shots/at2.png").string(), shot));
    ASSERT_EQ(shot.width, 2);
    ASSERT_EQ(shot.height, 3);
    EXPECT_EQ(shot.rgba[0], 20); // top row = the last row GL read
    EXPECT_EQ(shot.rgba[1], 2);
    EXPECT_EQ(shot.rgba[4 * 5], 0); // bottom row
    EXPECT_EQ(shot.rgba[4 * 5 + 2], 1);
    EXPECT_TRUE(DecodePng((folder / "asked.png").string(), shot));
    EXPECT_TRUE(DecodePng((folder / "shot-000003.png").string(), shot));
    EXPECT_EQ(compositor.ErrorCount(), 0);

    std::istringstream lines(ReadText((folder / "hashes.txt").string()));
    std::vector<std::string> numbers, hashes;
    std::string number, hash;
    while (lines >> number >> hash)
    {
        numbers.push_back(number);
        hashes.push_back(hash);
    }
    ASSERT_EQ(numbers, (std::vector<std::string>{"after-0", "1", "2", "after-2"}));
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);
    EXPECT_EQ(hashes[2], hashes[3]);
    char expected[16];
    std::snprintf(expected, sizeof(expected), "%08x", compositor.MainFrameHash());
    EXPECT_EQ(hashes[3], expected);
}

TEST_F(CompositorTest, WithoutAHashFileTheHashIsComputedWhenAsked)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    EXPECT_EQ(compositor.MainFrameHash(), 0u) << "no frame yet";
    PresentFrame(1);
    const uint32_t first = compositor.MainFrameHash();
    EXPECT_NE(first, 0u);
    PresentFrame(2);
    EXPECT_NE(compositor.MainFrameHash(), first);
    PresentFrame(1);
    EXPECT_EQ(compositor.MainFrameHash(), first);
    EXPECT_EQ(compositor.PresentedFrames(), 3u);
}

TEST_F(CompositorTest, ScreenshotFailuresAreReportedNotFatal)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    compositor.RequestScreenshot("before-any-frame.png");
    compositor.EndOfPass(1);
    EXPECT_EQ(compositor.ErrorCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "before-any-frame.png"));

    PresentFrame(0);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "file") << "x";
    compositor.RequestScreenshot("file/inside.png"); // a file where a folder should be
    compositor.EndOfPass(2);
    EXPECT_EQ(compositor.ErrorCount(), 2);

    std::string error;
    EXPECT_FALSE(compositor.SetFrameHashFile("file/hashes.txt", error));
    EXPECT_NE(error.find("cannot write the frame-hash file"), std::string::npos);
}
TEST_F(CompositorTest, HashCoversTheFrameSize)
{
    // One colour in a 2 × 3 and in a 3 × 2 frame (a rotated screen): the same bytes.
    plat::Compositor& compositor = plat::Compositor::Get();
    std::vector<uint8_t> pixels(2 * 3 * 4, 200);
    compositor.Present(&plat::Screen::Main(), 2, 3, pixels.data());
    const uint32_t portrait = compositor.MainFrameHash();
    compositor.Present(&plat::Screen::Main(), 3, 2, pixels.data());
    EXPECT_NE(compositor.MainFrameHash(), portrait);
}

TEST_F(CompositorTest, FinishWritesWhatIsPendingAndReportsWhatNeverCame)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    std::string error;
    ASSERT_TRUE(compositor.SetFrameHashFile("hashes.txt", error)) << error;
    compositor.AddScreenshotAt(2, "early.png");
    compositor.AddScreenshotAt(100, "late.png");
    PresentFrame(1);
    compositor.EndOfPass(2);
    // A frame presented after the last pass (an exit from inside a frame, the last
    // pausing frame of the stop sequence) and a screenshot asked for in that pass.
    PresentFrame(2);
    compositor.RequestScreenshot("last.png");
    EXPECT_FALSE(compositor.Finish(10)) << "the screenshot at tick 100 never came";
    EXPECT_EQ(compositor.ErrorCount(), 1);
    EXPECT_FALSE(compositor.Finish(10)) << "a second call only answers";
    EXPECT_EQ(compositor.ErrorCount(), 1);
    EXPECT_TRUE(std::filesystem::exists(folder / "early.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "last.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "late.png"));
    const std::string hashes = ReadText((folder / "hashes.txt").string());
    EXPECT_EQ(std::count(hashes.begin(), hashes.end(), '\n'), 2) << hashes;

    compositor.Reset();
    compositor.SetOutFolder(folder.string());
    PresentFrame(1);
    compositor.EndOfPass(1);
    EXPECT_TRUE(compositor.Finish(1)) << "nothing asked, nothing lost";
}

TEST_F(CompositorTest, HashFileWriteErrorsCount)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    std::string error;
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(compositor.SetFrameHashFile("/dev/full", error)) << error;
    PresentFrame(1);
    compositor.EndOfPass(1);
    EXPECT_EQ(compositor.ErrorCount(), 1);
    EXPECT_FALSE(compositor.Finish(1));
}

// A screenshot is written whole and renamed over its target, which would replace a
// node that is not a file (a device, a FIFO, a folder, a link): such a target is refused
// and left as it was. The frame-hash file is a stream: a FIFO with no reader is refused
// at once, without waiting for one.
TEST_F(CompositorTest, TargetsThatAreNotRegularFilesAreRefusedAndKept)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    std::filesystem::create_directories(folder / "folder");
    ASSERT_TRUE(vanta::test::MakeFifo((folder / "fifo.png").string()));
    std::filesystem::create_symlink(folder / "elsewhere.png", folder / "link.png");
    PresentFrame(0);
    for (const char* name : {"fifo.png", "folder", "link.png"})
        compositor.RequestScreenshot(name);
    compositor.EndOfPass(1);
    EXPECT_EQ(compositor.ErrorCount(), 3);
    EXPECT_TRUE(vanta::test::IsFifo((folder / "fifo.png").string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere.png"));

    bool opened = true;
    std::string error;
    EXPECT_TRUE(vanta::test::RunGuarded({(folder / "fifo.png").string()},
                                        [&] { opened = compositor.SetFrameHashFile("fifo.png", error); }))
        << "the hash file waited for a reader";
    EXPECT_FALSE(opened);
    EXPECT_NE(error.find("cannot write the frame-hash file"), std::string::npos);
}

TEST_F(CompositorTest, PixelsAreNeededOnlyForAnOutput)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    EXPECT_FALSE(compositor.NeedsPixels());
    compositor.PresentWithoutPixels(&plat::Screen::Main());
    EXPECT_EQ(compositor.PresentedFrames(), 1u);
    compositor.AddScreenshotAt(3, "at3.png");
    EXPECT_TRUE(compositor.NeedsPixels());
    PresentFrame(1);
    compositor.EndOfPass(3);
    EXPECT_FALSE(compositor.NeedsPixels()) << "the only screenshot is written";
    compositor.RequestScreenshot("asked.png");
    EXPECT_TRUE(compositor.NeedsPixels());
    compositor.EndOfPass(4);
    compositor.SetScriptCaptures(true);
    EXPECT_TRUE(compositor.NeedsPixels());
    compositor.SetScriptCaptures(false);
    std::string error;
    ASSERT_TRUE(compositor.SetFrameHashFile("hashes.txt", error)) << error;
    EXPECT_TRUE(compositor.NeedsPixels());
    EXPECT_EQ(compositor.ErrorCount(), 0);
}
// --draw written: a frame is drawn exactly when an output may read it, and an output
// that would read a frame that was not drawn fails instead of showing an older one.
TEST_F(CompositorTest, OnlyTheFramesAnOutputReadsAreDrawnAndAnUndrawnOneIsNeverShown)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    EXPECT_TRUE(compositor.BeginMainFrame(false)) << "every frame is drawn by default";
    compositor.SetDrawsOnlyReadFrames(true);
    struct Case
    {
        const char* what;
        std::function<void()> set;
        bool drawn;
    };
    const Case cases[] = {
        {"nothing reads it", [] {}, false},
        {"the engine captures it", [] {}, true},
        {"a scripted screenshot waits", [&] { compositor.RequestScreenshot("asked.png"); }, true},
        {"a screenshot at the next tick", [&] { compositor.AddScreenshotAt(11, "at11.png"); }, true},
        {"a screenshot at a later tick", [&] { compositor.AddScreenshotAt(12, "at12.png"); }, false},
        {"every seventh tick, two ticks away", [&] { compositor.SetScreenshotEvery(7); }, false},
        {"a script line may read it next", [&] { compositor.SetCaptureNearQuery([] { return true; }); }, true},
        {"no script line reads it soon", [&] { compositor.SetCaptureNearQuery([] { return false; }); }, false},
    };
    for (const Case& c : cases)
    {
        compositor.Reset();
        compositor.SetOutFolder(folder.string());
        compositor.SetDrawsOnlyReadFrames(true);
        compositor.SetTick(10, true);
        c.set();
        EXPECT_EQ(compositor.BeginMainFrame(c.what == cases[1].what), c.drawn) << c.what;
    }
    compositor.Reset();
    compositor.SetOutFolder(folder.string());
    compositor.SetDrawsOnlyReadFrames(true);
    compositor.SetScreenshotEvery(5);
    compositor.SetTick(14, true);
    EXPECT_TRUE(compositor.BeginMainFrame(false)) << "a tick before a fifth";
    compositor.SetTick(15, true);
    EXPECT_TRUE(compositor.BeginMainFrame(false)) << "a fifth tick";
    compositor.SetScreenshotEvery(0);
    std::string error;
    ASSERT_TRUE(compositor.SetFrameHashFile("hashes.txt", error)) << error;
    EXPECT_TRUE(compositor.BeginMainFrame(false)) << "the hash file reads every frame";

    // A drawn frame, then one that is not: the last frame may not be shown or hashed.
    compositor.Reset();
    compositor.SetOutFolder(folder.string());
    compositor.SetDrawsOnlyReadFrames(true);
    compositor.RequestScreenshot("drawn.png");
    ASSERT_TRUE(compositor.BeginMainFrame(false));
    PresentFrame(1);
    compositor.EndOfPass(1);
    EXPECT_TRUE(std::filesystem::exists(folder / "drawn.png"));
    EXPECT_TRUE(compositor.CheckMainFrameDrawn("hash"));
    ASSERT_FALSE(compositor.BeginMainFrame(false));
    EXPECT_FALSE(compositor.MainFrameDrawn());
    compositor.PresentUndrawn(&plat::Screen::Main());
    EXPECT_EQ(compositor.PresentedFrames(), 2u);
    compositor.RequestScreenshot("undrawn.png");
    compositor.EndOfPass(2);
    EXPECT_FALSE(std::filesystem::exists(folder / "undrawn.png")) << "no older frame stands in";
    EXPECT_EQ(compositor.ErrorCount(), 1);
    EXPECT_FALSE(compositor.CheckMainFrameDrawn("hash"));
    EXPECT_EQ(compositor.ErrorCount(), 2);
    // A frame drawn again can be shown; an engine read of an undrawn frame is one error.
    PresentFrame(2);
    EXPECT_TRUE(compositor.CheckMainFrameDrawn("hash"));
    compositor.ReportUndrawnRead();
    compositor.ReportUndrawnRead();
    EXPECT_EQ(compositor.ErrorCount(), 3);
}

TEST_F(CompositorTest, AKeptFrameIsReadOnlyWhenAskedForAndTheNewestWins)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    EXPECT_FALSE(compositor.KeepsFrames()) << "nothing may ask for a frame";
    compositor.SetScriptCaptures(true);
    EXPECT_TRUE(compositor.KeepsFrames());
    // A 1 x 2 frame whose green is `green`; each read counted.
    std::vector<int> reads(4, 0);
    auto keep = [&](int index, uint8_t green, bool readable = true) {
        compositor.PresentKept(&plat::Screen::Main(), &reads, [&reads, index, green, readable](int& w, int& h, std::vector<uint8_t>& pixels) {
            ++reads[static_cast<size_t>(index)];
            w = 1;
            h = 2;
            pixels = {1, green, 0, 255, 2, green, 0, 255};
            return readable;
        });
    };
    keep(0, 10);
    keep(1, 20);
    EXPECT_EQ(compositor.PresentedFrames(), 2u);
    EXPECT_EQ(reads, (std::vector<int>{0, 0, 0, 0})) << "nothing asked for a frame yet";
    const plat::Image& frame = compositor.MainFrame();
    ASSERT_EQ(frame.width, 1);
    ASSERT_EQ(frame.height, 2);
    EXPECT_EQ(frame.rgba[0], 2) << "top row first";
    EXPECT_EQ(frame.rgba[1], 20) << "the newer frame";
    compositor.MainFrameHash();
    EXPECT_EQ(reads, (std::vector<int>{0, 1, 0, 0})) << "read once";

    // A screenshot asked for in a pass: frames are read back, not kept.
    compositor.RequestScreenshot("asked.png");
    EXPECT_FALSE(compositor.KeepsFrames());
    keep(2, 30);
    compositor.EndOfPass(1);
    plat::Image shot;
    ASSERT_TRUE(DecodePng((folder / "asked.png").string(), shot));
    EXPECT_EQ(shot.rgba[1], 30);
    EXPECT_TRUE(compositor.KeepsFrames());

    // A frame read back replaces a kept one that was never read; a keeper going away
    // hands its frame over; an unreadable frame leaves no stale one to be written.
    keep(3, 40);
    PresentFrame(50);
    EXPECT_EQ(compositor.MainFrame().rgba[1], 50);
    EXPECT_EQ(reads[3], 0);
    keep(3, 60);
    compositor.TakeKeptFrame(&reads);
    EXPECT_EQ(reads[3], 1);
    EXPECT_EQ(compositor.MainFrame().rgba[1], 60);
    keep(3, 70, false);
    compositor.RequestScreenshot("lost.png");
    compositor.EndOfPass(2);
    EXPECT_FALSE(std::filesystem::exists(folder / "lost.png"));
    EXPECT_EQ(compositor.ErrorCount(), 1) << "no frame to write";

    std::string error;
    ASSERT_TRUE(compositor.SetFrameHashFile("hashes.txt", error)) << error;
    EXPECT_FALSE(compositor.KeepsFrames()) << "the hash file hashes every frame as it comes";
}

TEST_F(CompositorTest, ANormalExitFromInsideAFrameFinishesTheOutputs)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    std::string error;
    ASSERT_TRUE(compositor.SetFrameHashFile("hashes.txt", error)) << error;
    compositor.SetTick(1, true);
    PresentFrame(1); // the game quits inside this frame: no end of pass follows
    plat::Process::SetExitHook([](int status) { throw status; });
    int status = -1;
    try
    {
        plat::Process::Exit(0);
    }
    catch (int exitStatus)
    {
        status = exitStatus;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadText((folder / "hashes.txt").string()).size(), std::string("1 00000000\n").size());

    // A screenshot that can no longer come turns the normal exit into status 5.
    compositor.Reset();
    compositor.SetOutFolder(folder.string());
    compositor.AddScreenshotAt(50, "never.png");
    try
    {
        plat::Process::Exit(0);
    }
    catch (int exitStatus)
    {
        status = exitStatus;
    }
    EXPECT_EQ(status, plat::kExitOutputFailed);
    plat::Process::SetExitHook(nullptr);
}
} // namespace

namespace
{
// Overlays lie over black of the screen's backing size before the first frame and over
// each frame after it, half-transparent ones blended; without them the frame shows as
// presented again.
TEST_F(CompositorTest, OverlaysAreDrawnOverTheFramesWhileTheyAreSet)
{
    plat::Compositor& compositor = plat::Compositor::Get();
    const plat::Size bounds = plat::Screen::Main().GetBounds();
    const float scale = plat::Screen::Main().GetScale();
    // A 1 × 2 picture: its top half red, its bottom half half-transparent blue.
    plat::Image picture{1, 2, {255, 0, 0, 255, 0, 0, 255, 128}};
    compositor.SetOverlay("splash", picture);
    EXPECT_TRUE(compositor.HasOverlay("splash"));
    const plat::Image& screen = compositor.MainFrame();
    ASSERT_EQ(screen.width, static_cast<int>(bounds.width * scale + 0.5f));
    ASSERT_EQ(screen.height, static_cast<int>(bounds.height * scale + 0.5f));
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &compositor.MainFrame().rgba[(static_cast<size_t>(y) * compositor.MainFrame().width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(screen.width - 1, screen.height - 1), (std::vector<int>{0, 0, 128, 255}));
    const uint32_t before = compositor.MainFrameHash();

    // A frame arrives: the overlay stretches over its 2 × 3 pixels.
    PresentFrame(40);
    ASSERT_EQ(compositor.MainFrame().width, 2);
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{255, 0, 0, 255}));
    // Frame row 2 from the top (red 0, green 40, blue 1) under half-transparent blue.
    EXPECT_EQ(pixel(1, 2), (std::vector<int>{0, 20, 128, 255}));
    EXPECT_NE(compositor.MainFrameHash(), before);

    compositor.RemoveOverlay("splash");
    EXPECT_FALSE(compositor.HasOverlay("splash"));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{20, 40, 1, 255}));
    EXPECT_EQ(pixel(0, 2), (std::vector<int>{0, 40, 0, 255}));
    // An empty picture sets nothing.
    compositor.SetOverlay("splash", plat::Image{});
    EXPECT_FALSE(compositor.HasOverlay("splash"));
}
} // namespace
