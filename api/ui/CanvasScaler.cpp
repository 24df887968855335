/*
 * Turns the scaler's settings and the current screen into two numbers on the canvas. OnEnable
 * looks up the canvas, and Handle, which Update runs again, picks one computing method by render
 * mode first and scale mode second. The results pass through SetScaleFactor and
 * SetReferencePixelsPerUnit, which remember the last value they sent. OnDisable sends its resets
 * through the same pair, so the remembered values stay in step with what this class last told the
 * canvas.
 */
#include "api/ui/CanvasScaler.h"

#include "api/Screen.h"
#include "api/CommonClasses.h"
#include "api/TypedComponentLookup.h"
#include "api/values/Mathf.h"
#include "objrt/register.h"

#include <algorithm>
#include <cmath>

namespace VantaEngine::UI
{
// The settings and the remembered values are in place before the base constructor runs.
void CanvasScaler::ctor()
{
    m_UiScaleMode = ScaleMode::ConstantPixelSize;
    m_ReferencePixelsPerUnit = 100.0f;
    m_ScaleFactor = 1.0f;
    m_ReferenceResolution = Vector2{800.0f, 600.0f};
    m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    m_MatchWidthOrHeight = 0.0f;
    m_PhysicalUnit = Unit::Points;
    m_FallbackScreenDPI = 96.0f;
    m_DefaultSpriteDPI = 96.0f;
    m_DynamicPixelsPerUnit = 1.0f;
    // These two must equal the values OnDisable sends, 1 and 100. A scaler that found no canvas
    // still holds them, so both setters return early on disabling and do not reach through the
    // null m_Canvas.
    m_PrevScaleFactor = 1.0f;
    m_PrevReferencePixelsPerUnit = 100.0f;
    UIBehaviour::ctor();
}

void CanvasScaler::OnEnable()
{
    UIBehaviour::OnEnable();
    // Looked up afresh on each enabling and before Handle needs it. Update does not look again, so
    // a canvas component added later is picked up at the next enabling.
    m_Canvas = GetComponent<Canvas>();
    Handle();
}

void CanvasScaler::OnDisable()
{
    // Going through the setters also resets the remembered values, so the next enabling compares
    // with 1 and 100 and sends its results again where they differ.
    SetScaleFactor(1.0f);
    SetReferencePixelsPerUnit(100.0f);
    UIBehaviour::OnDisable();
}

void CanvasScaler::Handle()
{
    // A nested canvas is left alone. This test also protects the setters, which use m_Canvas
    // without a check of their own.
    if (!m_Canvas || !m_Canvas->get_isRootCanvas())
        return;
    // Decided before the scale mode, so m_UiScaleMode has no effect on a world-space canvas.
    if (m_Canvas->get_renderMode() == RenderMode::WorldSpace)
    {
        HandleWorldCanvas();
        return;
    }
    switch (m_UiScaleMode)
    {
    case ScaleMode::ConstantPixelSize: HandleConstantPixelSize(); break;
    case ScaleMode::ScaleWithScreenSize: HandleScaleWithScreenSize(); break;
    case ScaleMode::ConstantPhysicalSize: HandleConstantPhysicalSize(); break;
    // A mode outside the enum leaves both canvas values as they were.
    default: break;
    }
}

void CanvasScaler::HandleWorldCanvas()
{
    // m_ScaleFactor plays no part in world space; the dynamic pixels per unit are sent in its
    // place.
    SetScaleFactor(m_DynamicPixelsPerUnit);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPixelSize()
{
    SetScaleFactor(m_ScaleFactor);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleScaleWithScreenSize()
{
    const float width = static_cast<float>(Screen::get_width());
    const float height = static_cast<float>(Screen::get_height());
    // A reference axis of 0 has no ratio: the canvas keeps the scale it has.
    if (m_ReferenceResolution.x == 0.0f || m_ReferenceResolution.y == 0.0f)
        return;
    float scale = 0.0f;
    switch (m_ScreenMatchMode)
    {
    case ScreenMatchMode::MatchWidthOrHeight:
    {
        // Blending logarithms lets doubling and halving cancel out. A 1600x300 screen against
        // 800x600 has ratios 2 and 0.5, so logs 1 and -1; a match of 0.5 blends them to 0 and the
        // scale is 1, where the plain average of the ratios would be 1.25.
        const float logWidth = std::log2(width / m_ReferenceResolution.x);
        const float logHeight = std::log2(height / m_ReferenceResolution.y);
        // kLogBase has to be the base of the log2 calls above, or the power would not undo them. A
        // match of 0 gives the width ratio, a match of 1 the height ratio.
        scale = std::pow(kLogBase, Mathf::Lerp(logWidth, logHeight, m_MatchWidthOrHeight));
        break;
    }
    case ScreenMatchMode::Expand:
        // The smaller ratio leaves room for at least the reference size on both axes: 1600x600
        // against 800x600 gives min(2, 1) = 1, an area of 1600x600 units.
        scale = std::min(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
        break;
    case ScreenMatchMode::Shrink:
        // The larger ratio keeps the area within the reference size: the same screen gives max(2,
        // 1) = 2, so 800x300 units.
        scale = std::max(width / m_ReferenceResolution.x, height / m_ReferenceResolution.y);
        break;
    default:
        break;
    }
    // A negative reference axis makes its ratio negative and the log2 NaN. NaN equals nothing,
    // itself included, so it would pass the equality test in SetScaleFactor and reach the canvas
    // every frame.
    if (!std::isnan(scale))
        SetScaleFactor(scale);
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit);
}

void CanvasScaler::HandleConstantPhysicalSize()
{
    float dpi = Screen::get_dpi();
    // A dpi of 0 would make the scale 0, so the fallback setting replaces it.
    if (dpi == 0.0f)
        dpi = m_FallbackScreenDPI;
    float unitsPerInch = 1.0f;
    switch (m_PhysicalUnit)
    {
    case Unit::Centimeters: unitsPerInch = 2.54f; break;
    case Unit::Millimeters: unitsPerInch = 25.4f; break;
    case Unit::Inches: unitsPerInch = 1.0f; break;
    case Unit::Points: unitsPerInch = 72.0f; break;
    case Unit::Picas: unitsPerInch = 6.0f; break;
    default: break;
    }
    // Pixels per chosen unit: at 96 dots per inch, points give 96 / 72 = 1.333 and inches give 96.
    SetScaleFactor(dpi / unitsPerInch);
    // With the default settings and points this is 100 * 72 / 96 = 75.
    SetReferencePixelsPerUnit(m_ReferencePixelsPerUnit * unitsPerInch / m_DefaultSpriteDPI);
}

// Sends a computed scale to the canvas, unlike set_scaleFactor, which only stores the setting for
// the constant pixel size mode.
void CanvasScaler::SetScaleFactor(float scaleFactor)
{
    // The comparison is with the last value sent from here, not with the canvas, so a change made
    // to the canvas by other code is not noticed. Exact equality is enough, as unchanged inputs
    // give the same float again.
    if (scaleFactor == m_PrevScaleFactor)
        return;
    m_Canvas->set_scaleFactor(scaleFactor);
    m_PrevScaleFactor = scaleFactor;
}

void CanvasScaler::SetReferencePixelsPerUnit(float referencePixelsPerUnit)
{
    if (referencePixelsPerUnit == m_PrevReferencePixelsPerUnit)
        return;
    m_Canvas->set_referencePixelsPerUnit(referencePixelsPerUnit);
    m_PrevReferencePixelsPerUnit = referencePixelsPerUnit;
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

// The numbers in this and the next two enum tables repeat those in the class declaration and have
// to change together with them.
OBJRT_REGISTER(VantaEngine::UI::CanvasScaler::ScaleMode, "VantaEngine.UI", "ScaleMode")
{
    c.Nested<VantaEngine::UI::CanvasScaler>();
    c.Enum({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
}
OBJRT_REGISTER(VantaEngine::UI::CanvasScaler::ScreenMatchMode, "VantaEngine.UI", "ScreenMatchMode")
{
    c.Nested<VantaEngine::UI::CanvasScaler>();
    c.Enum({{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
}
OBJRT_REGISTER(VantaEngine::UI::CanvasScaler::Unit, "VantaEngine.UI", "Unit")
{
    c.Nested<VantaEngine::UI::CanvasScaler>();
    c.Enum({{"Centimeters", 0}, {"Millimeters", 1}, {"Inches", 2}, {"Points", 3}, {"Picas", 4}});
}
OBJRT_REGISTER(VantaEngine::UI::CanvasScaler, "VantaEngine.UI", "CanvasScaler")
{
    using T = VantaEngine::UI::CanvasScaler;
    c.Field("m_UiScaleMode", &T::m_UiScaleMode, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ReferencePixelsPerUnit", &T::m_ReferencePixelsPerUnit, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ScaleFactor", &T::m_ScaleFactor, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ReferenceResolution", &T::m_ReferenceResolution, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_ScreenMatchMode", &T::m_ScreenMatchMode, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_MatchWidthOrHeight", &T::m_MatchWidthOrHeight, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_PhysicalUnit", &T::m_PhysicalUnit, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_FallbackScreenDPI", &T::m_FallbackScreenDPI, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_DefaultSpriteDPI", &T::m_DefaultSpriteDPI, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_DynamicPixelsPerUnit", &T::m_DynamicPixelsPerUnit, Family);
    c.Attr<VantaEngine::SerializeField>();
    // The canvas reference and the remembered values are run-time state, kept out of
    // serialization; the reference is renewed by OnEnable.
    c.Field("m_Canvas", &T::m_Canvas, Private | NotSerialized);
    c.Field("m_PrevScaleFactor", &T::m_PrevScaleFactor, Private | NotSerialized);
    c.Field("m_PrevReferencePixelsPerUnit", &T::m_PrevReferencePixelsPerUnit, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("uiScaleMode", &T::get_uiScaleMode, &T::set_uiScaleMode, Public);
    c.Property("referencePixelsPerUnit", &T::get_referencePixelsPerUnit, &T::set_referencePixelsPerUnit, Public);
    c.Property("scaleFactor", &T::get_scaleFactor, &T::set_scaleFactor, Public);
    c.Property("referenceResolution", &T::get_referenceResolution, &T::set_referenceResolution, Public);
    c.Property("screenMatchMode", &T::get_screenMatchMode, &T::set_screenMatchMode, Public);
    c.Property("matchWidthOrHeight", &T::get_matchWidthOrHeight, &T::set_matchWidthOrHeight, Public);
    c.Property("physicalUnit", &T::get_physicalUnit, &T::set_physicalUnit, Public);
    c.Property("fallbackScreenDPI", &T::get_fallbackScreenDPI, &T::set_fallbackScreenDPI, Public);
    c.Property("defaultSpriteDPI", &T::get_defaultSpriteDPI, &T::set_defaultSpriteDPI, Public);
    c.Property("dynamicPixelsPerUnit", &T::get_dynamicPixelsPerUnit, &T::set_dynamicPixelsPerUnit, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("Update", &T::Update, Family | Virtual);
    c.Method("Handle", &T::Handle, Family | Virtual);
    c.Method("HandleWorldCanvas", &T::HandleWorldCanvas, Family | Virtual);
    c.Method("HandleConstantPixelSize", &T::HandleConstantPixelSize, Family | Virtual);
    c.Method("HandleScaleWithScreenSize", &T::HandleScaleWithScreenSize, Family | Virtual);
    c.Method("HandleConstantPhysicalSize", &T::HandleConstantPhysicalSize, Family | Virtual);
    c.Method("SetScaleFactor", &T::SetScaleFactor, Family);
    c.Method("SetReferencePixelsPerUnit", &T::SetReferencePixelsPerUnit, Family);
}
