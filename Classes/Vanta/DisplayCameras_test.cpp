// Cameras drawing into a display's buffers are pointed back at the back buffers when
// that display's surfaces go away; others keep their targets.
#include "Classes/Vanta/DisplayManager.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"
#include "runtime/render/SceneTestFixture.h"

#include <gtest/gtest.h>

namespace
{
class DisplayCamerasTest : public render_test::SceneFixture
{
};

TEST_F(DisplayCamerasTest, CamerasOnTheDetachedBuffersGoBackToTheBackBuffer)
{
    RenderSurfaceBase colorA{}, depthA{}, colorB{}, depthB{};
    Camera* onBack = MakeCamera();
    const RenderSurfaceHandle backColor = onBack->GetTargetColorBuffer(0);
    const RenderSurfaceHandle backDepth = onBack->GetTargetDepthBuffer();
    struct Row
    {
        const char* name;
        RenderSurfaceHandle color, depth;  // the camera's targets
        RenderSurfaceHandle detachColor, detachDepth;
        bool detached;
    };
    const Row rows[] = {
        {"both buffers", &colorA, &depthA, &colorA, &depthA, true},
        {"the colour buffer only", &colorA, &depthB, &colorA, &depthA, true},
        {"the depth buffer only", &colorB, &depthA, &colorA, &depthA, true},
        {"another display's buffers", &colorB, &depthB, &colorA, &depthA, false},
        {"a display without buffers", &colorB, &depthB, nullptr, nullptr, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Camera* camera = MakeCamera();
        RenderSurfaceHandle colors[1] = {row.color};
        camera->SetTargetBuffers(nullptr, 1, colors, row.depth, nullptr);
        DisplayManager::DetachCamerasFromSurfaces(row.detachColor, row.detachDepth);
        EXPECT_EQ(camera->GetTargetColorBuffer(0), row.detached ? backColor : row.color);
        EXPECT_EQ(camera->GetTargetDepthBuffer(), row.detached ? backDepth : row.depth);
        // A camera on the back buffer is never touched.
        EXPECT_EQ(onBack->GetTargetColorBuffer(0), backColor);
        EXPECT_EQ(onBack->GetTargetDepthBuffer(), backDepth);
    }
}
} // namespace
