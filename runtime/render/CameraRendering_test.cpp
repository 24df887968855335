// Rendering one camera on the recording device: the order of its messages, the camera
// refused while it renders, the built-in camera values, the clear and the renders on
// demand and in stereo.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/ImageFilters.h"
#include "runtime/render/RenderTestSupport.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/TagRegistry.h"
#include "tests/support/LogCapture.h"

#include "plat/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using render_test::Culled;

// One process-wide log shared by the message handlers and the loop hook. The handlers are plain
// functions with no fixture pointer, so they need a place both they and the tests can reach. Tests
// compare the whole vector, which checks order and repeats as well as presence. SetUp empties it,
// and a test that renders several times has to empty it between its parts.
std::vector<std::string>& RenderEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Inner renders from "OnPreRender" (the camera rendering itself).
bool& RenderAgainFromPreRender()
{
    // Keeps its value from one test to the next, so SetUp sets it back to false.
    static bool again = false;
    return again;
}

void RecordRenderPreCull(Object*, int, MessageData&)
{
    RenderEvents().push_back("OnPreCull");
}

// Logs first and only then tries the nested render. If the inner render were let through, its
// events would follow this entry directly and show up in the compared sequence.
void RecordPreRender(Object* receiver, int, MessageData&)
{
    RenderEvents().push_back("OnPreRender");
    if (RenderAgainFromPreRender())
    {
        // The cast relies on the fixture registering this handler for Camera's class id.
        auto* camera = static_cast<Camera*>(receiver);
        CameraCullOutput output;
        // Marked as culled by hand because an unculled output draws nothing anyway. With the flag
        // set, only the camera's own check for a render in progress can stop the inner call.
        output.culled = true;
        camera->Render(output, kRenderFlagFullSetup);
    }
}

void RecordPostRender(Object*, int, MessageData&)
{
    RenderEvents().push_back("OnPostRender");
}

// Runs at the end of the render loop's opaque phase: the loop ran.
class LoopHook : public RenderQueueHook
{
public:
    void RenderQueueHookCallback(const CameraCullOutput&) override { RenderEvents().push_back("loop"); }
};

// Puts a recording device, the three message handlers and the loop hook around each test. Renders
// leave their traces in two places: the event log for messages and the loop, and the device for
// calls and built-in values.
class CameraRenderingTest : public render_test::CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        // The registry is rebuilt with just these three handlers before a test makes its cameras,
        // so their messages end up in the event log.
        objects_test::RebuildMessageRegistry([] {
            RegisterMessageHandler(Camera::kClassID, kOnPreCull, &RecordRenderPreCull, 0);
            RegisterMessageHandler(Camera::kClassID, kOnPreRender, &RecordPreRender, 0);
            RegisterMessageHandler(Camera::kClassID, kOnPostRender, &RecordPostRender, 0);
        });
        RenderEvents().clear();
        RenderAgainFromPreRender() = false;
        // A copy of the global caps. Tests may change them, as the clear mask test does, and
        // TearDown writes the copy back.
        m_SavedCaps = GetGraphicsCaps();
        SetCurrentGfxDevice(&m_Device);
        GetCameraRegistry().AddRenderQueueHook(&m_LoopHook, 2000);
    }
    void TearDown() override
    {
        // The registry may already be gone, hence the pointer form of the getter. If it is there,
        // the hook has to come out now: it is a member of the fixture, and the registry would keep
        // a pointer to a destroyed object.
        if (CameraRegistry* registry = GetCameraRegistryPtr())
            registry->RemoveRenderQueueHook(&m_LoopHook);
        // The device is a fixture member too, so it stops being the current one before it is
        // destroyed.
        SetCurrentGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
        CameraFixture::TearDown();
    }
    // Reads a built-in vector by name as the device holds it, so a test sees what the camera
    // really passed on. The index starts at -1: an unknown name fails the test with that name and
    // returns a default vector instead of reading at a negative index.
    BuiltinVector Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return index < 0 ? BuiltinVector{} : m_Device.GetBuiltinParamValues().GetVector(index);
    }
    // Counts whole-string matches: "Clear" would not count an entry "Clear 7".
    size_t Count(const std::string& call) const
    {
        return static_cast<size_t>(std::count(m_Device.calls.begin(), m_Device.calls.end(), call));
    }

    gfx_test::RecordingGfxDevice m_Device;
    GraphicsCaps m_SavedCaps;
    LoopHook m_LoopHook;
};
} // namespace

TEST_F(CameraRenderingTest, ARenderRunsTheLoopBetweenItsMessagesAndRefusesItselfInside)
{
    Camera* camera = MakeCamera("camera");
    CameraCullOutput output;
    // Culled once and rendered three times below. "OnPreCull" comes from the cull, so it is in the
    // first sequence and absent from the later ones.
    camera->Cull(output);
    camera->Render(output, kRenderFlagFullSetup);
    EXPECT_EQ(RenderEvents(), (std::vector<std::string>{"OnPreCull", "OnPreRender", "loop", "OnPostRender"}));
    EXPECT_FALSE(camera->IsRendering());
    // A plain Render leaves its camera as the current one, unlike RenderWithShader, which puts the
    // previous camera back.
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), camera);

    // An output that was not culled draws nothing.
    RenderEvents().clear();
    CameraCullOutput unculled;
    camera->Render(unculled, kRenderFlagFullSetup);
    EXPECT_TRUE(RenderEvents().empty());

    // Rendering the camera from its own "OnPreRender" warns once and the inner render
    // does nothing.
    vanta::test::LogCapture log;
    RenderAgainFromPreRender() = true;
    camera->Render(output, kRenderFlagFullSetup);
    // A single "OnPreRender" shows that the inner render was refused before sending its own, and
    // the outer render still runs to its end.
    EXPECT_EQ(RenderEvents(), (std::vector<std::string>{"OnPreRender", "loop", "OnPostRender"}));
    // Has to be an assertion that stops the test, since the next line reads the first message.
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].text, "Attempting to render from a camera that is currently rendering. Create a copy "
                                      "of the camera (Camear.CopyFrom) if you wish to do this.");

    // A replacement render sends neither message.
    RenderEvents().clear();
    RenderAgainFromPreRender() = false;
    camera->Render(output, kRenderFlagFullSetup | kRenderFlagReplacement);
    EXPECT_EQ(RenderEvents(), (std::vector<std::string>{"loop"}));
}

using CameraCopyTargetTest = CameraRenderingTest;

// A copy of a camera draws into the target the camera is drawing into now.
TEST_F(CameraCopyTargetTest, ACopyTakesTheCurrentTarget)
{
    Camera* source = MakeCamera("source");
    Camera* copy = MakeCamera("copy");
    RenderTexture* chain = MakeRenderTexture(8, 8);
    source->SetCurrentTargetTexture(chain);
    // The copy starts without a target, so the match below can only come from CopyFrom.
    ASSERT_EQ(copy->GetCurrentTargetTexture(), nullptr);
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->GetCurrentTargetTexture(), chain);
}

using CameraOwnReplacementTest = CameraRenderingTest;

// A camera's own replacement shader and tag reach every cull given none, a replacement
// given to the cull wins, and a copy of the camera takes them too.
TEST_F(CameraOwnReplacementTest, EveryCullWithoutOneUsesTheCamerasOwn)
{
    Camera* camera = MakeCamera("camera");
    auto* own = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    auto* given = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(own->GetInstanceID());
    m_Objects.push_back(given->GetInstanceID());
    // The baseline: with nothing set on the camera, a cull carries no replacement.
    CameraCullOutput plain;
    camera->Cull(plain);
    EXPECT_EQ(plain.replacementShader, nullptr);

    camera->SetReplacementShader(own, "RenderType");
    CameraCullOutput culled;
    camera->Cull(culled);
    EXPECT_EQ(culled.replacementShader, own);
    EXPECT_EQ(culled.replacementTag, "RenderType");
    EXPECT_TRUE(culled.hasReplacementTag);
    // Registering the same name again gives the id the cull stored, so the tag can be compared by
    // id.
    EXPECT_EQ(culled.replacementTagID, ShaderLang::RegisterTag("RenderType"));
    // Shadow casters are culled with the same replacement as the visible objects.
    EXPECT_EQ(culled.shadowCulling.replacementShader, own);

    CameraCullOutput explicitly;
    camera->CullWithReplacement(explicitly, given, "");
    EXPECT_EQ(explicitly.replacementShader, given);
    // The given shader and tag replace the camera's pair as a whole: its own "RenderType" is not
    // combined with the given shader.
    EXPECT_FALSE(explicitly.hasReplacementTag);

    Camera* copy = MakeCamera("copy");
    copy->CopyFrom(*camera);
    EXPECT_EQ(copy->GetReplacementShader(), own);
    EXPECT_EQ(copy->GetReplacementTag(), "RenderType");
    CameraCullOutput copied;
    copy->Cull(copied);
    EXPECT_EQ(copied.replacementShader, own);

    // A null shader removes the replacement and its tag together, so the tag passed along with it
    // is not kept.
    camera->SetReplacementShader(nullptr, "ignored");
    CameraCullOutput cleared;
    camera->Cull(cleared);
    EXPECT_EQ(cleared.replacementShader, nullptr);
    EXPECT_EQ(camera->GetReplacementTag(), "");
}

class CameraSetupTest : public CameraRenderingTest
{
protected:
    // Does nothing because these tests only add and remove it; its address is what identifies the
    // filter.
    static void Filter(Object*, RenderTexture*, RenderTexture*) {}
};

TEST_F(CameraSetupTest, SetupAsCurrentMakesTheCameraCurrentAndSetsItUp)
{
    SetCameraWindowRect(Rectf(0, 0, 320, 480));
    Camera* first = MakeCamera("first");
    Camera* second = MakeCamera("second");
    second->SetNear(0.5f);
    second->SetFar(100.0f);
    // Another camera is made current first, so SetupAsCurrent has to switch cameras for the check
    // to pass.
    GetCameraRegistry().SetCurrentCamera(first);
    second->SetupAsCurrent();
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), second);
    // The full set-up ran: the camera's values reached the device.
    // The far distance as the projection matrix gives it (100 up to rounding).
    EXPECT_FLOAT_EQ(Vector("_ProjectionParams").z, second->GetProjectionFar());
    EXPECT_NEAR(Vector("_ProjectionParams").z, 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Vector("_ScreenParams").x, 320.0f);
}

TEST_F(CameraSetupTest, ImageFiltersGoIntoAndOutOfTheCamerasChain)
{
    Camera* camera = MakeCamera("camera");
    ImageFilter filter;
    filter.component = camera;
    filter.callback = &Filter;
    camera->AddImageFilter(filter);
    EXPECT_TRUE(camera->GetImageFilters().HasFinalFilters());
    // Removal finds the filter by the same component and callback it was added with.
    camera->RemoveImageFilter(camera, &Filter);
    EXPECT_FALSE(camera->GetImageFilters().HasFinalFilters());
}

TEST_F(CameraSetupTest, ViewportToCameraPointUnprojectsThroughTheInverseProjection)
{
    Camera* camera = MakeCamera("camera");
    camera->SetNear(1.0f);
    camera->SetFar(101.0f);
    // The centre stays on the axis; z is kept.
    const Vector3f centre = camera->ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 11.0f));
    // Viewport 0.5 maps to 2 * 0.5 - 1 = 0 on both axes, so x and y vanish at whatever depth is
    // asked for.
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    EXPECT_EQ(centre.z, 11.0f);
    // Against the written form: u, v in -1..1, t = 2 (z - near) / far - 1.
    Matrix4x4f inverse;
    ASSERT_TRUE(Matrix4x4f::Invert(camera->GetProjectionMatrix(), inverse));
    // With these inputs u = 0.6, v = -0.4 and t = 20 / 101 - 1, about -0.802. The divisor is the
    // far distance alone, not far - near, which would give -0.8.
    const float u = 2.0f * 0.8f - 1.0f, v = 2.0f * 0.3f - 1.0f, t = 2.0f * (11.0f - 1.0f) / 101.0f - 1.0f;
    // The bottom row of the inverse gives the homogeneous w. Both x and y below are divided by it,
    // since an inverse projection yields a point only up to that scale.
    const float w = inverse.Get(3, 0) * u + inverse.Get(3, 1) * v + inverse.Get(3, 2) * t + inverse.Get(3, 3);
    const Vector3f p = camera->ViewportToCameraPoint(Vector3f(0.8f, 0.3f, 11.0f));
    EXPECT_NEAR(p.x, (inverse.Get(0, 0) * u + inverse.Get(0, 1) * v + inverse.Get(0, 2) * t + inverse.Get(0, 3)) / w,
                1e-5f);
    EXPECT_NEAR(p.y, (inverse.Get(1, 0) * u + inverse.Get(1, 1) * v + inverse.Get(1, 2) * t + inverse.Get(1, 3)) / w,
                1e-5f);
    // Right of and below the centre, and mirrored for the mirrored point.
    EXPECT_GT(p.x, 0.0f);
    EXPECT_LT(p.y, 0.0f);
    // 0.2 and 0.7 are 0.8 and 0.3 reflected about 0.5, so u and v become -0.6 and 0.4 while t
    // stays the same.
    const Vector3f mirrored = camera->ViewportToCameraPoint(Vector3f(0.2f, 0.7f, 11.0f));
    EXPECT_NEAR(mirrored.x, -p.x, 1e-4f);
    EXPECT_NEAR(mirrored.y, -p.y, 1e-4f);
}

TEST_F(CameraRenderingTest, TheCameraValuesFollowItsRectangleClipPlanesAndColourSpace)
{
    SetCameraWindowRect(Rectf(0, 0, 320, 480));
    Camera* camera = MakeCamera("camera");
    camera->SetNear(0.5f);
    camera->SetFar(100.0f);
    // The set-up alone passes these values to the device; no cull or render is needed.
    camera->SetupRender(kRenderFlagFullSetup);

    const BuiltinVector screen = Vector("_ScreenParams");
    EXPECT_FLOAT_EQ(screen.x, 320.0f);
    EXPECT_FLOAT_EQ(screen.y, 480.0f);
    // z and w are one plus the reciprocal of the size: 1 + 1/320 = 1.003125 and 1 + 1/480 =
    // 1.0020833.
    EXPECT_FLOAT_EQ(screen.z, 1.003125f);
    EXPECT_FLOAT_EQ(screen.w, 1.0020833f);
    const BuiltinVector projection = Vector("_ProjectionParams");
    // The sign tells shaders whether the device flips the projection, so the expected value is
    // taken from the device.
    EXPECT_EQ(projection.x, m_Device.GetInvertProjectionMatrix() ? -1.0f : 1.0f);
    EXPECT_FLOAT_EQ(projection.y, 0.5f);
    // The far distance as the projection matrix gives it (100 up to rounding).
    const float far = camera->GetProjectionFar();
    EXPECT_NEAR(far, 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(projection.z, far);
    EXPECT_FLOAT_EQ(projection.w, 1.0f / far);
    const BuiltinVector zbuffer = Vector("_ZBufferParams");
    // With near 0.5 and far 100, x = 1 - 200 = -199 and y = 200. z and w are those two divided by
    // far: -1.99 and 2.
    EXPECT_FLOAT_EQ(zbuffer.x, 1.0f - far / 0.5f);
    EXPECT_FLOAT_EQ(zbuffer.y, far / 0.5f);
    EXPECT_FLOAT_EQ(zbuffer.z, -1.99f);
    EXPECT_FLOAT_EQ(zbuffer.w, 2.0f);
    EXPECT_FLOAT_EQ(Vector("vanta_ColorSpaceGrey").x, 0.5f);
    EXPECT_FLOAT_EQ(Vector("vanta_ColorSpaceGrey").w, 0.5f);
    // Without a time manager the delta times take their lower limit.
    const BuiltinVector delta = Vector("vanta_DeltaTime");
    EXPECT_FLOAT_EQ(delta.x, 0.005f);
    // The reciprocal of the delta time: 1 / 0.005 = 200.
    EXPECT_FLOAT_EQ(delta.y, 200.0f);
    // The viewport is the camera's rectangle; the device has the camera's matrices.
    EXPECT_EQ(Count("SetViewport"), 1u);
    EXPECT_EQ(m_Device.viewport[2], 320);
    EXPECT_EQ(m_Device.viewport[3], 480);
    EXPECT_TRUE(std::equal(camera->GetProjectionMatrix().GetPtr(), camera->GetProjectionMatrix().GetPtr() + 16,
                           m_Device.GetProjectionMatrix()));
}

TEST_F(CameraRenderingTest, TheTransparentPassDrawsOverWhatTheOpaquePassLeft)
{
    // The opaque pass clears by the camera's flags; the transparent pass never clears and
    // tells the device the target's contents stay, whatever the flags.
    Camera* camera = MakeCamera("camera");
    for (int clearFlags : {2, 4})
    {
        camera->SetClearFlags(clearFlags);
        // Reset for each flag value, so the 1 expected below stands for one render rather than a
        // running total.
        m_Device.contentsKeptMarks = 0;
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup);
        EXPECT_EQ(m_Device.contentsKeptMarks, 1) << clearFlags;
    }
}

TEST_F(CameraRenderingTest, TheTimeSpentClearingGoesToTheFrameStatistics)
{
    // On the host's own clock (the tests' virtual clock stands still within a frame).
    const plat::Clock::Mode mode = plat::Clock::GetMode();
    // The clock mode is global, so the old one is put back at the end. The checks between are
    // EXPECTs, which do not leave the test early, so a failed one still reaches that line.
    plat::Clock::SetMode(plat::Clock::Mode::Real);
    Camera* camera = MakeCamera("camera");
    GfxFrameFillCounters& fills = m_Device.GetFrameStats().fills;
    fills.clearTimeTicks = 0;
    camera->SetClearFlags(kClearNothing);
    camera->Clear(false);
    // With nothing to clear, no time is added at all.
    EXPECT_EQ(fills.clearTimeTicks, 0);
    camera->SetClearFlags(kClearSolidColor);
    camera->Clear(false);
    EXPECT_GT(fills.clearTimeTicks, 0);
    plat::Clock::SetMode(mode);
}

TEST_F(CameraRenderingTest, ClearMasksFollowTheClearFlags)
{
    struct Case
    {
        uint32_t clearFlags;
        bool colorOnly;
        const char* clear; // null: nothing cleared
    };
    // The number after "Clear" is the mask handed to the device. Asking for colour only keeps just
    // bit 1 of it: 7 becomes 1, while 6 has no colour bit and becomes 0, so no clear is issued.
    // The last row is a value outside the named flags, which clears everything like a solid
    // colour.
    const Case cases[] = {
        {kClearSkybox, false, "Clear 7"},       {kClearSolidColor, false, "Clear 7"},
        {kClearDepthOnly, false, "Clear 6"},    {kClearNothing, false, nullptr},
        {kClearSolidColor, true, "Clear 1"},    {kClearDepthOnly, true, nullptr},
        {9, false, "Clear 7"},
    };
    Camera* camera = MakeCamera("camera");
    // The scissor calls are expected below even with this capability on.
    GetGraphicsCaps().clearHonoursViewport = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.clearFlags << (c.colorOnly ? " colour only" : ""));
        camera->SetClearFlags(c.clearFlags);
        m_Device.calls.clear();
        camera->Clear(c.colorOnly);
        if (!c.clear)
        {
            // Skipping the clear also skips the scissor: the device gets no call whatsoever.
            EXPECT_TRUE(m_Device.calls.empty());
            continue;
        }
        // The clear happens inside the camera's scissor rectangle.
        const std::vector<std::string> expected{"SetScissorRect", c.clear, "DisableScissor"};
        // Keeps only the scissor and clear calls, so other device calls in between do not affect
        // the comparison.
        std::vector<std::string> seen;
        for (const std::string& call : m_Device.calls)
            if (call == "SetScissorRect" || call.rfind("Clear", 0) == 0 || call == "DisableScissor")
                seen.push_back(call);
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(CameraRenderingTest, RenderWithShaderRestoresTheDeviceAndRendersADisabledCamera)
{
    Camera* camera = MakeCamera("camera");
    Camera* other = MakeCamera("other");
    GetCameraRegistry().SetCurrentCamera(other);
    const int viewport[4] = {3, 4, 5, 6};
    // An unusual rectangle that the camera's own set-up would not produce by chance, so finding it
    // again afterwards means it was restored.
    m_Device.SetViewport(3, 4, 5, 6);
    camera->SetEnabled(false);
    // Culls by itself, which is why "OnPreCull" appears without a separate Cull, and renders
    // although the camera is disabled.
    camera->RenderWithShader(kRenderFlagFullSetup, nullptr, "");
    EXPECT_EQ(RenderEvents(), (std::vector<std::string>{"OnPreCull", "OnPreRender", "loop", "OnPostRender"}));
    EXPECT_EQ(GetCameraRegistry().GetCurrentCamera(), other);
    int after[4];
    m_Device.GetViewport(after);
    EXPECT_TRUE(std::equal(viewport, viewport + 4, after));
}

TEST_F(CameraRenderingTest, AStereoCameraCullsAndRendersTwiceAndKeepsItsMatrices)
{
    Camera* camera = MakeCamera("camera");
    // Copies taken by value before the render, so later changes to the camera's matrices cannot
    // reach them.
    const Matrix4x4f view = camera->GetWorldToCameraMatrix();
    const Matrix4x4f projection = camera->GetProjectionMatrix();
    camera->RenderStereo(kRenderFlagFullSetup);
    // Both culls come before the first render; then each eye goes through a full round of messages
    // and loop.
    EXPECT_EQ(RenderEvents(), (std::vector<std::string>{"OnPreCull", "OnPreCull", "OnPreRender", "loop", "OnPostRender",
                                                  "OnPreRender", "loop", "OnPostRender"}));
    // The projection is still derived from the camera's settings: no per-eye matrix is left behind
    // as an explicit one.
    EXPECT_TRUE(camera->HasImplicitProjection());
    EXPECT_TRUE(std::equal(view.GetPtr(), view.GetPtr() + 16, camera->GetWorldToCameraMatrix().GetPtr()));
    EXPECT_TRUE(std::equal(projection.GetPtr(), projection.GetPtr() + 16, camera->GetProjectionMatrix().GetPtr()));
}
