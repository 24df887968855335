// The player drawing through its OpenGL ES 2 device on headless EGL. The runs happen in
// a child of the test process (the player owns process-wide state until it exits):
// the child installs what vanta-player's main installs and, for one run, a hook in the
// render step that draws a red quad over the left half of the screen; the parent reads
// the screenshot, the frame hashes and the output.
#include "Classes/PlayerEntry.h"
#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/GlesHelper.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/VantaAppController.h"
#include "Classes/display/DemoFrameTestSupport.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/imgui/EngineSteps.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/objects/GameObject.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/core/files/Log.h"
#include "runtime/render/RenderServices.h"
#include "runtime/text/TextGeneratorCache.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/Shader.h"
#include "tests/support/PngDecode.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include "tests/support/Regex.h"
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

namespace
{
using demo_frame::InLinesOrTitle;
using demo_frame::InLightingPictures;
using demo_frame::InParticleEffects;
using demo_frame::InRenderPathRects;
using demo_frame::InShadowsPicture;
using demo_frame::IsSpriteOrArm;

using Pixel = std::array<int, 4>;

// The demo level's main camera clears the whole screen to white and draws a red quad left
// and a green quad right of the centre, with the violet sprites and the azure arm further
// left; the blue quad behind it and the yellow one on a layer it leaves out show nowhere.
// The corner camera clears depth only.
const Pixel kWhite = {255, 255, 255, 255}, kRed = {255, 0, 0, 255}, kGreen = {0, 255, 0, 255};

Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The level's frame outside the render-path rects: white corners, only white, red,
// green, violet and azure pixels, every red one left of every green one.
void ExpectDemoScene(const std::vector<uint8_t>& rgba, int width, int height)
{
    for (int y : {0, height - 1})
        for (int x : {0, width - 1})
            EXPECT_EQ(PixelAt(rgba, width, x, y), kWhite) << "corner " << x << ", " << y;
    size_t red = 0, green = 0, other = 0;
    int rightmostRed = -1, leftmostGreen = width;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (InRenderPathRects(x, y, width, height) || InLinesOrTitle(x, y, width, height) ||
                InLightingPictures(x, y, width, height) || InParticleEffects(x, y, width, height))
                continue;
            const Pixel p = PixelAt(rgba, width, x, y);
            if (p == kRed)
            {
                ++red;
                rightmostRed = std::max(rightmostRed, x);
            }
            else if (p == kGreen)
            {
                ++green;
                leftmostGreen = std::min(leftmostGreen, x);
            }
            else if (p != kWhite && !IsSpriteOrArm(p) && !InShadowsPicture(p, x, y, width, height))
                ++other;
        }
    EXPECT_GT(red, 100u);
    EXPECT_GT(green, 100u);
    EXPECT_EQ(other, 0u) << "no blue, yellow or other pixel";
    EXPECT_LT(rightmostRed, width / 2);
    EXPECT_GE(leftmostGreen, width / 2);
}

// Left half of the screen red, in immediate mode with identity transforms and no
// programs.
void DrawRedHalf()
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = CurrentGfxDevice();
    ScreenManager& screen = GetScreenManager();
    device.SetViewport(0, 0, screen.GetWidth(), screen.GetHeight());
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetWorldMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetProjectionMatrix(identity);
    device.SetBlendState(device.CreateBlendState(BlendStateDesc{}), 0.0f);
    RasterStateDesc raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    DepthStateDesc depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(depth));
    // The level's renderers leave their material's programs bound: the quad is drawn
    // with the fixed-function state.
    GpuProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamList* params[kShaderTypeCount] = {};
    if (device.IsThreadable())
    {
        const uint8_t* streams[kShaderTypeCount] = {};
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, params, streams);
    }
    else
        device.SetShadersMainThread(programs, params, nullptr);
    // The sprites' material leaves its texture stage set: the quad takes a combiner of
    // no texture that passes the vertex colour.
    TextureCombinersHandle combiners = device.CreateTextureCombiners(0, nullptr, nullptr, true, false);
    device.SetTextureCombiners(combiners, nullptr);
    device.ImmediateBegin(kPrimitiveQuads);
    const float corners[4][2] = {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}};
    for (const auto& c : corners)
    {
        device.ImmediateColor(1, 0, 0, 1);
        device.ImmediateVertex(c[0], c[1], 0);
    }
    device.ImmediateEnd();
    device.DeleteTextureCombiners(combiners);
}

// The registry's on-screen cameras after the frame's render step, as "name depth"
// pairs, and which camera is current.
void PrintCameras()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    if (!registry)
        return;
    std::string line = "cameras:";
    for (InstanceID id : registry->GetOnscreenCameras())
        if (Camera* camera = PPtr<Camera>::FromInstanceID(id).Get())
            line += FormatString(" %s %g", camera->GetGameObject().GetName(), camera->GetDepth());
    Camera* current = registry->GetCurrentCamera();
    line += FormatString("; current %s\n", current ? current->GetGameObject().GetName() : "none");
    std::fputs(line.c_str(), stdout);
}

struct ChildRun
{
    int status = -1;
    std::string output;
};

// Runs the player in a child with the arguments; its output goes to a file. `install`
// runs after the shell's own hooks are in place.
ChildRun RunInChild(const std::string& runDir, const std::vector<std::string>& extra, void (*renderHook)(),
                    void (*install)() = nullptr)
{
    std::vector<std::string> args = {"vanta-player", "--bundle", VANTA_DEMO_BUNDLE, "--run-dir", runDir,
                                     "--size",       "120x160",  "--scale",         "2",          "--frames",
                                     "8"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("-batchmode");
    const std::string outputPath = runDir + ".log";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0)
    {
        const int log = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, 1);
        dup2(log, 2);
        InstallScriptingHooks();
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        InstallRenderServices();
        InstallTextServices();
        // As main's: a lost context has every render texture's surfaces released.
        InstallShaderPlayerServices();
        InstallEngineSteps();
        InstallScreenManagerSteps();
        GetGfxShellHooks().requestedGraphicsAPI = &VantaSelectedRenderingAPI;
        SetGpuUnsupportedReasonQuery(&GetGPUUnsupportedReason);
        InstallDisplayShellHooks();
        InstallGlesDeviceHooks();
        GetShellHooks().initScriptingRuntime = &InitScriptingRuntime;
        GetShellHooks().invokeStaticScriptMethod = &InvokeStaticScriptMethod;
        if (renderHook)
            GetPlayerLoopHooks()[kHookCanvasRenderOverlay] = renderHook;
        if (install)
            install();
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int status = RunPlayerProcess(static_cast<int>(args.size()), argv.data());
        std::fflush(nullptr);
        _exit(status);
    }
    ChildRun run;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = vanta::test::ReadFile(outputPath);
    return run;
}

std::vector<std::string> HashLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = vanta::test::ReadFile(path), line;
    for (char c : text)
        if (c == '\n')
        {
            lines.push_back(line.substr(line.find(' ') + 1));
            line.clear();
        }
        else
            line += c;
    return lines;
}

TEST(PlayerDeviceRenderingTest, TheRenderStepDrawsThroughTheDeviceIntoTheScreenshot)
{
    vanta::test::TempDir temp;
    const std::vector<std::string> shot = {"--gfx", "gles2", "--frame-hash", "hashes.txt", "--screenshot-at",
                                           "5:at5.png"};
    ChildRun plain = RunInChild(temp / "plain", shot, nullptr);
    ASSERT_EQ(plain.status, 0) << plain.output;
    ChildRun drawn = RunInChild(temp / "drawn", shot, &DrawRedHalf);
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_NE(drawn.output.find("Creating OpenGLES2.0 graphics device"), std::string::npos) << drawn.output;
    EXPECT_EQ(drawn.output.find("No graphics device"), std::string::npos) << drawn.output;

    int width = 0, height = 0;
    std::vector<uint8_t> plainImage, rgba;
    ASSERT_TRUE(vanta::test::DecodePng(temp / "plain/out/at5.png", width, height, plainImage));
    ExpectDemoScene(plainImage, width, height);
    ASSERT_TRUE(vanta::test::DecodePng(temp / "drawn/out/at5.png", width, height, rgba));
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    // The overlay covers the left half; the right half is the level's frame.
    size_t wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Pixel want = x < width / 2 ? kRed : PixelAt(plainImage, width, x, y);
            wrong += PixelAt(rgba, width, x, y) != want;
        }
    EXPECT_EQ(wrong, 0u);

    const std::vector<std::string> plainHashes = HashLines(temp / "plain/out/hashes.txt");
    const std::vector<std::string> drawnHashes = HashLines(temp / "drawn/out/hashes.txt");
    ASSERT_FALSE(drawnHashes.empty());
    EXPECT_NE(plainHashes, drawnHashes);

    // One hash line per presented frame.
    std::vector<std::string> presented;
    ASSERT_TRUE(vanta::test::Regex("Presented ([0-9]+) frames").Search(plain.output, &presented)) << plain.output;
    EXPECT_EQ(plainHashes.size(), std::stoul(presented[1]));
}

// The hash line of a 320 x 240 frame: the size, then the pixels (rows from the top).
std::string FrameHash(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height)
{
    uint8_t size[8];
    for (int i = 0; i < 4; ++i)
    {
        size[i] = static_cast<uint8_t>(width >> (8 * i));
        size[4 + i] = static_cast<uint8_t>(height >> (8 * i));
    }
    uLong crc = crc32(crc32(0L, Z_NULL, 0), size, sizeof size);
    crc = crc32(crc, rgba.data(), static_cast<uInt>(rgba.size()));
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc));
    return text;
}

TEST(PlayerDeviceRenderingTest, TheDefaultRunDrawsTheLevelOnTheOpenGLES3Device)
{
    vanta::test::TempDir temp;
    ChildRun run =
        RunInChild(temp / "auto", {"--gfx", "auto", "--frame-hash", "hashes.txt", "--screenshot-at", "5:at5.png"}, nullptr);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Creating OpenGL ES 3.0 graphics device"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("No graphics device"), std::string::npos) << run.output;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(temp / "auto/out/at5.png", width, height, rgba));
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    ExpectDemoScene(rgba, width, height);
    // The level stands still: every presented frame is the screenshot's.
    const std::vector<std::string> hashes = HashLines(temp / "auto/out/hashes.txt");
    ASSERT_FALSE(hashes.empty());
    const std::string frame = FrameHash(rgba, 320, 240);
    for (const std::string& hash : hashes)
        EXPECT_EQ(hash, frame);
}

TEST(PlayerDeviceRenderingTest, TheRenderStepDrawsThroughTheOpenGLES3Device)
{
    vanta::test::TempDir temp;
    ChildRun drawn = RunInChild(temp / "drawn", {"--gfx", "auto", "--screenshot-at", "5:at5.png"}, &DrawRedHalf);
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    EXPECT_NE(drawn.output.find("Creating OpenGL ES 3.0 graphics device"), std::string::npos) << drawn.output;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(temp / "drawn/out/at5.png", width, height, rgba));
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    // The overlay covers the left half; the right half shows the level's green quad on white.
    size_t wrong = 0, green = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const Pixel got = PixelAt(rgba, width, x, y);
            if (x < width / 2)
                wrong += got != kRed && !InParticleEffects(x, y, width, height);
            else
            {
                green += got == kGreen;
                wrong += got != kGreen && got != kWhite && !InRenderPathRects(x, y, width, height) &&
                         !InLinesOrTitle(x, y, width, height) &&
                         !InLightingPictures(x, y, width, height) && !InParticleEffects(x, y, width, height) &&
                         !InShadowsPicture(got, x, y, width, height);
            }
        }
    const Pixel left = PixelAt(rgba, width, width / 4, height / 2);
    EXPECT_EQ(wrong, 0u) << "left half " << left[0] << ", " << left[1] << ", " << left[2] << ", " << left[3];
    EXPECT_GT(green, 100u);
}
// The demo's level holds five cameras: the render step walks them in depth order and
// the last one rendered stays current.
TEST(PlayerDeviceRenderingTest, TheRenderStepWalksTheLevelsCamerasInDepthOrder)
{
    vanta::test::TempDir temp;
    ChildRun run = RunInChild(temp / "cameras", {"--gfx", "gles2"}, &PrintCameras);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("cameras: Main Camera -1 Vertex-Lit Camera 0 Filter Camera 0 Sky Camera 0 Corner Camera 1; "
                              "current Corner Camera\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Mismatched serialization"), std::string::npos) << run.output;
}

// The shell's context as a test drives it, in the child: it becomes unusable during the
// third rendered frame; restoring it then makes it anew (or fails, with g_RestoreFails).
bool g_ContextLost = false, g_RestoreFails = false;
int g_RenderedFrames = 0;

void LoseContextOnTheThirdFrame()
{
    std::printf("frame %d generation %u\n", ++g_RenderedFrames, GetGlesSharedState().contextGeneration);
    if (g_RenderedFrames == 3)
        g_ContextLost = true;
}

void InstallLosableContext()
{
    GfxShellHooks& gfx = GetGfxShellHooks();
    gfx.isGLContextValid = [] { return !g_ContextLost; };
    gfx.restoreGLContext = [](bool& recreated) {
        std::printf("restore\n");
        if (g_RestoreFails)
            return false;
        g_ContextLost = false;
        recreated = true;
        return true;
    };
}

void InstallUnrestorableContext()
{
    g_RestoreFails = true;
    InstallLosableContext();
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The player loop asks the OpenGL ES 3 device before each frame whether it can render;
// the device asks the shell. A context made anew has the device reload its resources and
// the level draws as before; one that cannot be restored skips every frame from then on.
// The OpenGL ES 2 device never asks.
TEST(PlayerDeviceRenderingTest, TheOpenGLES3DeviceAsksTheShellWhetherItsContextIsUsable)
{
    vanta::test::TempDir temp;
    const std::string skipped = "Skipped frame because GfxDevice is in invalid state (device lost)";

    ChildRun recreated = RunInChild(temp / "recreated", {"--gfx", "auto", "--screenshot-at", "7:at7.png"},
                                    &LoseContextOnTheThirdFrame, &InstallLosableContext);
    ASSERT_EQ(recreated.status, 0) << recreated.output;
    EXPECT_EQ(Count(recreated.output, "restore\n"), 1u) << recreated.output;
    EXPECT_EQ(Count(recreated.output, skipped), 0u) << recreated.output;
    // The frame after the loss runs on reloaded resources.
    EXPECT_NE(recreated.output.find("frame 3 generation 0\nrestore\nframe 4 generation 1\n"), std::string::npos)
        << recreated.output;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(vanta::test::DecodePng(temp / "recreated/out/at7.png", width, height, rgba));
    ExpectDemoScene(rgba, width, height);

    ChildRun lost = RunInChild(temp / "lost", {"--gfx", "auto"}, &LoseContextOnTheThirdFrame,
                               &InstallUnrestorableContext);
    ASSERT_EQ(lost.status, 0) << lost.output;
    EXPECT_GT(Count(lost.output, skipped), 0u) << lost.output;
    EXPECT_EQ(Count(lost.output, "frame 4 "), 0u) << lost.output;

    ChildRun gles2 = RunInChild(temp / "gles2", {"--gfx", "gles2"}, &LoseContextOnTheThirdFrame,
                                &InstallUnrestorableContext);
    ASSERT_EQ(gles2.status, 0) << gles2.output;
    EXPECT_EQ(Count(gles2.output, "restore\n"), 0u) << gles2.output;
    EXPECT_EQ(Count(gles2.output, skipped), 0u) << gles2.output;
    EXPECT_NE(gles2.output.find("frame 4 "), std::string::npos) << gles2.output;
}
} // namespace
