// The layout element, the aspect ratio fitter and the canvas scaler in a running player
// loop: which sizes a set element overrides, the rect a ratio makes inside or around its
// parent, and the scale a screen gives a canvas under each policy.
#include "api/ui/CanvasScaler.h"
#include "api/ui/Fitters.h"
#include "tests/ui_text_layout/UITextLayoutTestSupport.h"

#include <cmath>
#include <limits>

namespace ui_test
{
namespace
{
using VE::UI::AspectRatioFitter;
using VE::UI::CanvasScaler;
using VE::UI::ContentSizeFitter;
using VE::UI::LayoutElement;
using VE::UI::LayoutUtility;

class FittersTest : public UITextLayoutTest
{
};

TEST_F(FittersTest, ASetElementSizeWinsOnlyWhereItIsSet)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* item = UI("item", canvas);
    Ref<FixedSizes> reported = Add<FixedSizes>(item);
    reported->m_Min = 10.0f;
    reported->m_Preferred = 64.0f;
    // A new element has no size set, so only the width assigned below overrides anything; the
    // minimum of 10 and the height of 64 still come from the other component.
    Ref<LayoutElement> element = Add<LayoutElement>(item);
    element->set_preferredWidth(200.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(Rect(item)), 200.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetMinWidth(Rect(item)), 10.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(Rect(item)), 64.0f);
    element->set_preferredWidth(-1.0f);
    EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(Rect(item)), 64.0f) << "-1 gives control back";
}

TEST_F(FittersTest, AContentFitterTakesTheContentsPreferredSizeOnTheAxesItFits)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* item = UI("item", canvas, 30.0f, 40.0f);
    Ref<FixedSizes> reported = Add<FixedSizes>(item);
    reported->m_Min = 20.0f;
    reported->m_Preferred = 120.0f;
    Ref<ContentSizeFitter> fitter = Add<ContentSizeFitter>(item);
    // Only the horizontal axis is fitted at first; the vertical one keeps the 40 the object was
    // made with.
    fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    // The content fitter acts within a layout rebuild, so its result can be read only after a
    // frame.
    Frame();
    EXPECT_FLOAT_EQ(Width(Rect(item)), 120.0f);
    EXPECT_FLOAT_EQ(Height(Rect(item)), 40.0f) << "unconstrained: left alone";
    // The minimum of 20 is taken although the preferred size is 120.
    fitter->set_verticalFit(ContentSizeFitter::FitMode::MinSize);
    Frame();
    EXPECT_FLOAT_EQ(Height(Rect(item)), 20.0f);
}

TEST_F(FittersTest, AnAspectRatioFitsInsideOrAroundTheParentAndDrivesOneSideAtOnce)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* parent = UI("parent", canvas, 400.0f, 400.0f);
    ::GameObject* item = UI("item", parent, 50.0f, 50.0f);
    Ref<AspectRatioFitter> fitter = Add<AspectRatioFitter>(item);
    // The ratio is width over height. Inside the 400 by 400 parent, a ratio of 2 keeps the width
    // and gives a height of 400 / 2 = 200; enveloping keeps the height and gives a width of 400 *
    // 2 = 800.
    fitter->set_aspectRatio(2.0f);
    const struct
    {
        AspectRatioFitter::AspectMode mode;
        float width, height;
    } cases[] = {{AspectRatioFitter::AspectMode::FitInParent, 400.0f, 200.0f},
                 {AspectRatioFitter::AspectMode::EnvelopeParent, 800.0f, 400.0f}};
    for (const auto& c : cases)
    {
        // The new mode is applied within the setter, so the rect is checked without a frame.
        fitter->set_aspectMode(c.mode);
        EXPECT_FLOAT_EQ(Width(Rect(item)), c.width) << static_cast<int>(c.mode);
        EXPECT_FLOAT_EQ(Height(Rect(item)), c.height) << static_cast<int>(c.mode);
    }

    // Width controls height, applied without a frame.
    ::GameObject* side = UI("side", canvas, 100.0f, 30.0f);
    Ref<AspectRatioFitter> sideFitter = Add<AspectRatioFitter>(side);
    sideFitter->set_aspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
    sideFitter->set_aspectRatio(0.5f);
    // The width of 100 is kept and the height follows as 100 / 0.5 = 200.
    EXPECT_FLOAT_EQ(Height(Rect(side)), 200.0f);
    sideFitter->set_aspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
    // Now the height of 200 is the given side: 200 * 0.5 = 100, so the width comes out unchanged.
    EXPECT_FLOAT_EQ(Width(Rect(side)), 100.0f);

    // A parent whose size is not a number: the fitter's own change comes back as a
    // dimension message and ends there instead of recursing.
    ::GameObject* broken = UI("broken", canvas, std::numeric_limits<float>::quiet_NaN(), 10.0f);
    ::GameObject* inside = UI("inside", broken, 10.0f, 10.0f);
    Ref<AspectRatioFitter> insideFitter = Add<AspectRatioFitter>(inside);
    insideFitter->set_aspectMode(AspectRatioFitter::AspectMode::EnvelopeParent);
    insideFitter->set_aspectRatio(3.0f);
    // Nothing is asserted about this rect; the check is that the calls and the frame return at
    // all.
    Frame();

    // A ratio with no rectangle leaves the rect as it is where the height comes from it.
    sideFitter->set_aspectMode(AspectRatioFitter::AspectMode::WidthControlsHeight);
    // The rect enters the loop as 100 by 200. Here the height is the width divided by the ratio,
    // so 0 has no result and -2 would give a negative height; both are ignored, as is a ratio that
    // is not a number.
    for (float ratio : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        sideFitter->set_aspectRatio(ratio);
        EXPECT_FLOAT_EQ(Width(Rect(side)), 100.0f) << ratio;
        EXPECT_FLOAT_EQ(Height(Rect(side)), 200.0f) << ratio;
    }
}

class FittersRatioTest : public FittersTest
{
};

// Deriving the width from the height takes any finite ratio, 0 included; a ratio that is
// not a number or infinite leaves the width as it is.
TEST_F(FittersRatioTest, TheHeightGivesTheWidthForAnyFiniteRatio)
{
    ::GameObject* canvas = CanvasRoot();
    ::GameObject* side = UI("side", canvas, 100.0f, 30.0f);
    Ref<AspectRatioFitter> fitter = Add<AspectRatioFitter>(side);
    fitter->set_aspectMode(AspectRatioFitter::AspectMode::HeightControlsWidth);
    fitter->set_aspectRatio(2.0f);
    // The width is the height times the ratio, 30 * 2 = 60.
    EXPECT_FLOAT_EQ(Width(Rect(side)), 60.0f);
    fitter->set_aspectRatio(0.0f);
    // A multiplication has a result for 0, so the width really collapses here, unlike in the mode
    // that divides.
    EXPECT_FLOAT_EQ(Width(Rect(side)), 0.0f);
    EXPECT_FLOAT_EQ(Height(Rect(side)), 30.0f);
    // The width is brought back to 30 so that the loop below has a size other than 0 to preserve.
    fitter->set_aspectRatio(1.0f);
    EXPECT_FLOAT_EQ(Width(Rect(side)), 30.0f);
    for (float ratio : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        fitter->set_aspectRatio(ratio);
        EXPECT_FLOAT_EQ(Width(Rect(side)), 30.0f) << ratio;
    }
}

class CanvasScalerTest : public UITextLayoutTest
{
protected:
    // A scaler on a new overlay canvas, enabled once the screen is set.
    Ref<CanvasScaler> Scaler(::GameObject*& canvas)
    {
        // The canvas goes back through the reference parameter, since callers need it to read the
        // applied scale. Tests that depend on the first scale set the screen before calling this.
        canvas = CanvasRoot();
        return Add<CanvasScaler>(canvas);
    }
    // The scale is read from the canvas, not the scaler, so a value counts only once it has been
    // applied.
    static float Scale(::GameObject* canvas) { return ScriptCanvas(canvas)->get_scaleFactor(); }
};

TEST_F(CanvasScalerTest, ScaleWithScreenSizeCombinesTheAxisRatiosByTheMatchMode)
{
    ::GameObject* canvas = nullptr;
    Ref<CanvasScaler> scaler = Scaler(canvas);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    using Match = CanvasScaler::ScreenMatchMode;
    // The reference is 800 by 600. At 1600 by 1200 both axes give 2, so the modes agree. At 1600
    // by 600 the width gives 2 and the height 1: match 0 takes the width, match 1 the height,
    // Expand the smaller and Shrink the larger. Match 0.5 blends the logarithms, 2^0.5 * 1^0.5 =
    // 1.414, not the average 1.5, and a match of 1.5 is clamped to 1.
    const struct
    {
        int width, height;
        Match mode;
        float match, scale;
    } cases[] = {
        {1600, 1200, Match::MatchWidthOrHeight, 0.0f, 2.0f}, {1600, 1200, Match::MatchWidthOrHeight, 1.0f, 2.0f},
        {1600, 1200, Match::Expand, 0.0f, 2.0f},             {1600, 1200, Match::Shrink, 0.0f, 2.0f},
        {1600, 600, Match::MatchWidthOrHeight, 0.0f, 2.0f},  {1600, 600, Match::MatchWidthOrHeight, 1.0f, 1.0f},
        {1600, 600, Match::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {1600, 600, Match::MatchWidthOrHeight, 1.5f, 1.0f},  {1600, 600, Match::Expand, 0.0f, 1.0f},
        {1600, 600, Match::Shrink, 0.0f, 2.0f},
    };
    for (const auto& c : cases)
    {
        Screen(c.width, c.height);
        scaler->set_screenMatchMode(c.mode);
        scaler->set_matchWidthOrHeight(c.match);
        // Calling Handle directly applies the settings without running a frame for each row.
        scaler->Handle();
        EXPECT_NEAR(Scale(canvas), c.scale, 1e-4f) << c.width << "x" << c.height << " mode " << static_cast<int>(c.mode)
                                                   << " match " << c.match;
    }

    // A reference axis of 0 or a match that is not a number keeps the scale.
    Screen(1600, 600);
    scaler->set_screenMatchMode(Match::MatchWidthOrHeight);
    scaler->set_matchWidthOrHeight(0.0f);
    // This sets the scale to a known 2, so that the next step has a value to keep.
    scaler->Handle();
    // With match 0 only the width counts, and 1600 / 0 has no usable result, so the earlier 2 must
    // survive.
    scaler->set_referenceResolution(VE::Vector2{0.0f, 600.0f});
    scaler->Handle();
    EXPECT_FLOAT_EQ(Scale(canvas), 2.0f);
    scaler->set_referenceResolution(VE::Vector2{800.0f, 600.0f});
    scaler->set_matchWidthOrHeight(std::numeric_limits<float>::quiet_NaN());
    scaler->Handle();
    // Only a finite scale is asked for here, no particular value.
    EXPECT_TRUE(std::isfinite(Scale(canvas)));
}

TEST_F(CanvasScalerTest, ConstantPhysicalSizeFollowsTheScreensDotsPerInch)
{
    Screen(640, 960, 326.0f);
    ::GameObject* canvas = nullptr;
    Ref<CanvasScaler> scaler = Scaler(canvas);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPhysicalSize);
    scaler->Handle();
    // The default unit has 72 to the inch, so the scale is 326 / 72, about 4.53.
    EXPECT_NEAR(Scale(canvas), 326.0f / 72.0f, 1e-4f);
    // The reference value is converted as well: 100 * 72 / 96 = 75.
    EXPECT_FLOAT_EQ(ScriptCanvas(canvas)->get_referencePixelsPerUnit(), 75.0f);

    // A screen reporting 0 dots per inch counts as unknown, and the scaler falls back to 96.
    Screen(640, 960, 0.0f);
    scaler->Handle();
    EXPECT_NEAR(Scale(canvas), 96.0f / 72.0f, 1e-4f) << "the fallback";
    scaler->set_physicalUnit(CanvasScaler::Unit::Centimeters);
    scaler->Handle();
    // An inch has 2.54 centimetres, so the scale grows to about 37.8; the tolerance is wider to
    // suit the larger number.
    EXPECT_NEAR(Scale(canvas), 96.0f / 2.54f, 1e-3f);
}

TEST_F(CanvasScalerTest, TheModeDecidesWhichValueCountsAndDisablingRestoresTheCanvas)
{
    Screen(1600, 1200);
    ::GameObject* canvas = nullptr;
    Ref<CanvasScaler> scaler = Scaler(canvas);
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The factor is stored but has no effect in this mode; the screen gives 1600 / 800 = 2
    // instead.
    scaler->set_scaleFactor(3.0f);
    scaler->set_referencePixelsPerUnit(50.0f);
    Frame(); // Update handles it
    EXPECT_FLOAT_EQ(Scale(canvas), 2.0f) << "the constant factor waits for its mode";
    scaler->set_uiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    Frame();
    EXPECT_FLOAT_EQ(Scale(canvas), 3.0f);
    EXPECT_FLOAT_EQ(ScriptCanvas(canvas)->get_referencePixelsPerUnit(), 50.0f);

    // A world-space canvas takes the dynamic value whatever the mode.
    auto* native = static_cast<::Canvas*>(canvas->FindComponentOfExactClass(::Canvas::kClassID));
    native->SetRenderMode(2);
    // The mode is still the constant one with a factor of 3, so reading 4 shows that world space
    // overrides it.
    scaler->set_dynamicPixelsPerUnit(4.0f);
    scaler->Handle();
    EXPECT_FLOAT_EQ(Scale(canvas), 4.0f);
    // The canvas is an overlay again before the scaler is disabled, so the restore is checked on
    // the kind of canvas the test began with.
    native->SetRenderMode(0);

    // Disabling puts back 1 and 100 at once, without a frame or a call to Handle.
    scaler->set_enabled(false);
    EXPECT_FLOAT_EQ(Scale(canvas), 1.0f);
    EXPECT_FLOAT_EQ(ScriptCanvas(canvas)->get_referencePixelsPerUnit(), 100.0f);
}

TEST_F(CanvasScalerTest, AScalerOnANestedCanvasOrWithoutOneChangesNothing)
{
    Screen(1600, 1200);
    ::GameObject* root = CanvasRoot();
    ::GameObject* nested = UI("nested", root);
    // With a canvas above it, this one is not a root canvas, so its scaler must not act; the check
    // is that the factor of 3 does not reach the root.
    AddNative<::Canvas>(nested);
    Ref<CanvasScaler> nestedScaler = Add<CanvasScaler>(nested);
    nestedScaler->set_scaleFactor(3.0f);
    nestedScaler->Handle();
    EXPECT_FLOAT_EQ(ScriptCanvas(root)->get_scaleFactor(), 1.0f);

    ::GameObject* plain = UI("plain", root);
    Ref<CanvasScaler> lone = Add<CanvasScaler>(plain);
    lone->set_scaleFactor(3.0f);
    lone->Handle();
    // Both handling and disabling have to cope with an object that has no canvas, and neither may
    // fall back to the canvas of the parent.
    lone->set_enabled(false);
    EXPECT_FLOAT_EQ(ScriptCanvas(root)->get_scaleFactor(), 1.0f);
}
} // namespace
} // namespace ui_test
