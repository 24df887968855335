#pragma once
// The canvas tests' scene: the object model started once with the canvas UI classes
// beside the graphics, shader and render classes, whatever suite runs first.
#include "runtime/objects/ClassRegistration.h"
#include "runtime/render/SceneTestFixture.h"
#include "runtime/ui/UIModule.h"

namespace canvas_test
{
class CanvasFixture : public render_test::SceneFixture
{
protected:
    static void SetUpTestSuite()
    {
        static bool s_Added = false;
        if (!s_Added)
            AddClassRegistration(&RegisterCanvasUIClasses);
        s_Added = true;
        SceneFixture::SetUpTestSuite();
    }
};
}
