/*
 * Checks hit testing and pixel snapping on elements built in a live scene. The hit tests ask about
 * a lone 100 x 50 element, with points given as plain numbers or projected from world positions by
 * the same camera that casts the ray. The snapping tests hang elements under a canvas and activate
 * the tree before they ask. On the overlay at scale 2 half a unit is one pixel, so expected values
 * are multiples of 0.5 in canvas space less the element's own offset.
 */
#include "runtime/ui/RectTransformUtility.h"

#include "runtime/render/Camera.h"
#include "runtime/ui/CanvasUITestSupport.h"

#include <gtest/gtest.h>

namespace
{
using canvas_test::CanvasSceneFixture;

class RectTransformUtilityTest : public CanvasSceneFixture
{
protected:
    // An element of 100 x 50 centred on (200, 100), turned by the angle about z.
    RectTransform* Element(float degrees)
    {
        // Unturned, the edges lie at x 150 and 250 and at y 75 and 125, the numbers the cases
        // below probe. Each call adds another element to the scene.
        GameObject* gameObject = UI("element");
        RectTransform* rect = Rect(gameObject);
        rect->SetSizeDelta(Vector2f(100, 50));
        rect->SetAnchoredPosition(Vector2f(200, 100));
        rect->SetLocalEulerAngles(Vector3f(0, 0, degrees));
        gameObject->Activate();
        return rect;
    }
    // An overlay canvas over the 1136 x 640 screen at scale 2: its rectangle is
    // (-284, -160, 568, 320), one unit two pixels.
    Canvas* OverlayAtScale2(GameObject*& root)
    {
        // Handed back through the reference so that a test can parent its elements under the
        // canvas.
        root = UI("canvas");
        Canvas* canvas = MakeCanvas(*root, kRenderModeScreenSpaceOverlay);
        ActivateAll(*root);
        canvas->SetScaleFactor(2.0f);
        return canvas;
    }
};

TEST_F(RectTransformUtilityTest, ScreenPointsWithoutACameraCountTheEdgesInside)
{
    EXPECT_TRUE(RectangleContainsScreenPoint(nullptr, Vector2f(-1e6f, 3), nullptr));
    struct Case
    {
        float degrees;
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {0, {200, 100}, true},   {0, {150, 100}, true},  {0, {250, 125}, true},  {0, {200, 75}, true},
        {0, {250.01f, 100}, false}, {0, {149.9f, 100}, false}, {0, {200, 74.9f}, false}, {0, {251, 126}, false},
        // Turned 45 degrees, the half height of 25 decides along the diagonal.
        {45, {217, 100}, true},  {45, {240, 100}, false}, {45, {200, 130}, true}, {45, {200, 140}, false},
    };
    // At 45 degrees the point (240, 100) is 40 from the centre, which is 28.3 along the short axis
    // and so past 25. A test against the bounding box, about 53 each way, would wrongly take it.
    for (const Case& c : cases)
    {
        RectTransform* rect = Element(c.degrees);
        EXPECT_EQ(RectangleContainsScreenPoint(rect, c.point, nullptr), c.inside)
            << c.degrees << " (" << c.point.x << ", " << c.point.y << ")";
    }
}

TEST_F(RectTransformUtilityTest, ScreenPointsWithACameraFollowItsRay)
{
    RectTransform* rect = Element(0);
    GameObject* cameraObject = NewObject("camera", Vector3f(200, 100, -1000));
    Camera* camera = Add<Camera>(*cameraObject);
    cameraObject->Activate();
    const Vector3f centre = camera->WorldToScreenPoint(Vector3f(200, 100, 0));
    EXPECT_TRUE(RectangleContainsScreenPoint(rect, Vector2f(centre.x, centre.y), camera));
    // Just inside the right edge, and a pixel past it.
    const Vector3f right = camera->WorldToScreenPoint(Vector3f(249, 100, 0));
    EXPECT_TRUE(RectangleContainsScreenPoint(rect, Vector2f(right.x, right.y), camera));
    const Vector3f beyond = camera->WorldToScreenPoint(Vector3f(252, 100, 0));
    EXPECT_FALSE(RectangleContainsScreenPoint(rect, Vector2f(beyond.x + 1, beyond.y), camera));
    EXPECT_FALSE(RectangleContainsScreenPoint(rect, Vector2f(0, 0), camera));
}

TEST_F(RectTransformUtilityTest, PixelSnappingRoundsInTheCanvasPixels)
{
    GameObject* root = nullptr;
    Canvas* canvas = OverlayAtScale2(root);
    GameObject* element = UI("element", root);
    Rect(element)->SetAnchoredPosition(Vector2f(10.3f, 20.2f));
    GameObject* inner = UI("inner", element);
    Rect(inner)->SetAnchoredPosition(Vector2f(0.3f, 0.1f));
    ActivateAll(*element);

    // The element sits at (10.3, 20.2) of the canvas: its origin snaps to (10.5, 20).
    Vector2f p = PixelAdjustPoint(Vector2f(0, 0), Rect(element), canvas);
    // 10.3 and 20.2 are 20.6 and 40.4 pixels, which round to 21 and 40, so the point moves by 0.4
    // and -0.4 pixels, or 0.2 and -0.2 units.
    EXPECT_NEAR(p.x, 0.2f, 1e-4f);
    EXPECT_NEAR(p.y, -0.2f, 1e-4f);
    // Below it the element's own rounding (0.4, -0.4 pixels) joins the point first.
    p = PixelAdjustPoint(Vector2f(0, 0), Rect(inner), canvas);
    // The inner origin at (10.6, 20.3) is 21.2 and 40.6 pixels. With the parent's 0.4 and -0.4
    // added it is 21.6 and 40.2, which round to 22 and 40, or (11, 20). Rounded without them it
    // would land on (10.5, 20.5).
    EXPECT_NEAR(p.x, 0.4f, 1e-4f);
    EXPECT_NEAR(p.y, -0.3f, 1e-4f);

    // Both corners are shifted by the same 0.2 and -0.2 here, so the size stays 100.
    const Rectf r = PixelAdjustRect(Rect(element), canvas);
    EXPECT_NEAR(r.x, -49.8f, 1e-4f);
    EXPECT_NEAR(r.y, -50.2f, 1e-4f);
    EXPECT_NEAR(r.width, 100.0f, 1e-4f);
    EXPECT_NEAR(r.height, 100.0f, 1e-4f);
}

TEST_F(RectTransformUtilityTest, PixelSnappingLeavesWhatItCannotSnap)
{
    GameObject* worldRoot = UI("world");
    Canvas* world = MakeCanvas(*worldRoot, kRenderModeWorldSpace);
    GameObject* inWorld = UI("in world", worldRoot);
    Rect(inWorld)->SetAnchoredPosition(Vector2f(10.3f, 20.2f));
    ActivateAll(*worldRoot);
    const Rectf own = Rect(inWorld)->GetRect();

    const Rectf inWorldSpace = PixelAdjustRect(Rect(inWorld), world);
    EXPECT_EQ(inWorldSpace, own);
    EXPECT_EQ(PixelAdjustRect(Rect(inWorld), nullptr), own);
    EXPECT_EQ(PixelAdjustRect(nullptr, world), Rectf(0, 0, 0, 0));

    // Neither coordinate is whole, so a snap that should not happen would show.
    const Vector2f point(0.3f, 0.7f);
    EXPECT_EQ(PixelAdjustPoint(point, Rect(inWorld), world), point);
    EXPECT_EQ(PixelAdjustPoint(point, Rect(inWorld), nullptr), point);
    // A screen-space canvas is needed here: with the world-space one the point would stay
    // unchanged for the canvas's sake and the null element would go untested.
    GameObject* root = nullptr;
    Canvas* overlay = OverlayAtScale2(root);
    EXPECT_EQ(PixelAdjustPoint(point, nullptr, overlay), point);
}
} // namespace
