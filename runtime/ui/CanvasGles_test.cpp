// The canvas cases on OpenGL ES with the renderers fed natively.
#include "runtime/ui/CanvasGlesTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using canvas_gles_test::CanvasOnGles;

// The checks live in the fixture and fill their quads through its virtual Feed, so a derived
// fixture can run the same cases with another way of feeding.
TEST_P(CanvasOnGles, OverlayCanvasDrawsOverTheCamerasInElementOrder)
{
    CheckOverlayCanvas();
}

TEST_P(CanvasOnGles, ABatchDrawsWithItsElementsTextureNotTheMaterials)
{
    CheckBatchTextureReplacesTheMaterials();
}

TEST_P(CanvasOnGles, CameraAndWorldCanvasesDrawThroughTheCamera)
{
    CheckCameraAndWorldCanvases();
}

TEST_P(CanvasOnGles, ACameraRenderedOnRequestDrawsItsCanvases)
{
    CheckCameraRenderedOnRequest();
}

// Runs the four cases with parameters 2 and 3, eight tests in all.
INSTANTIATE_TEST_SUITE_P(Devices, CanvasOnGles, ::testing::Values(2, 3), gles_scene_test::VersionName);
} // namespace
