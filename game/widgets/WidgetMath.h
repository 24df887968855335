#pragma once
// WidgetMath: the widget toolkit's stateless math in single precision:
// interpolation and wrapping, index clamping, hexadecimal and packed colours,
// rectangles between pixels (y down from the top) and texture coordinates
// (y up from the bottom), the half-pixel offset of some desktop platforms,
// the offset that brings a rectangle into an area, and the springs, which
// advance in one-millisecond steps (at most 1000 a call) so that they do not
// depend on the frame rate.
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace VantaEngine
{
class GameObject;
class Transform;
}

namespace game
{
class UISprite;
class UISlicedSprite;
class UIWidget;

class WidgetMath : public System::Object
{
    OBJRT_CLASS(WidgetMath, System::Object)

public:
    using Color = VantaEngine::Color;
    using Rect = VantaEngine::Rect;
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Quaternion = VantaEngine::Quaternion;

    // from × (1 − factor) + to × factor, not clamped.
    static float Lerp(float from, float to, float factor) { return from * (1.0f - factor) + to * factor; }
    static int32_t ClampIndex(int32_t val, int32_t max) { return val < 0 ? 0 : (val < max ? val : max - 1); }
    static int32_t RepeatIndex(int32_t val, int32_t max);
    // Into −180 .. 180 degrees (both ends kept).
    static float WrapAngle(float angle);
    static float Wrap01(float val);
    // Any character that is no hexadecimal digit counts as 15.
    static int32_t HexToDecimal(char16_t ch);
    static char16_t DecimalToHexChar(int32_t num);
    // The low 24 bits as six upper-case digits.
    static objrt::Ref<System::String> DecimalToHex(int32_t num);
    static int32_t ColorToInt(Color c);
    static Color IntToColor(int32_t val);
    static objrt::Ref<System::String> IntToBinary(int32_t val, int32_t bits);
    static Color HexToColor(uint32_t val);
    static Rect ConvertToTexCoords(Rect rect, int32_t width, int32_t height);
    static Rect ConvertToPixels(Rect rect, int32_t width, int32_t height, bool round);
    static Rect MakePixelPerfect(Rect rect);
    static Rect MakePixelPerfect(Rect rect, int32_t width, int32_t height);
    static Vector3 ApplyHalfPixelOffset(Vector3 pos);
    static Vector3 ApplyHalfPixelOffset(Vector3 pos, Vector3 scale);
    static Vector2 ConstrainRect(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea);
    static Vector3 SpringDampen(Vector3& velocity, float strength, float deltaTime);
    static Vector2 SpringDampen(Vector2& velocity, float strength, float deltaTime);
    static float SpringLerp(float strength, float deltaTime);
    static float SpringLerp(float from, float to, float strength, float deltaTime);
    static Vector2 SpringLerp(Vector2 from, Vector2 to, float strength, float deltaTime);
    static Vector3 SpringLerp(Vector3 from, Vector3 to, float strength, float deltaTime);
    static Quaternion SpringLerp(Quaternion from, Quaternion to, float strength, float deltaTime);
    static float RotateTowards(float from, float to, float maxAngle);

    // Widget bounds: the box all widgets under a transform cover (four corners
    // of each widget's rectangle), in world space or in another transform's
    // space; with no widget a zero box at the transform (absolute) or the
    // origin (relative).
    using Bounds = VantaEngine::Bounds;
    static Bounds CalculateAbsoluteWidgetBounds(objrt::Ref<VantaEngine::Transform> trans);
    // Whether obj and every object between it and parent are active by themselves.
    static bool IsRelativeActive(objrt::Ref<VantaEngine::GameObject> obj, objrt::Ref<VantaEngine::GameObject> parent);
    static Bounds CalculateRelativeWidgetBounds(objrt::Ref<VantaEngine::Transform> root,
                                                objrt::Ref<VantaEngine::Transform> child, bool includeInactive);
    static Bounds CalculateRelativeWidgetBounds(objrt::Ref<VantaEngine::Transform> root,
                                                objrt::Ref<VantaEngine::Transform> child);
    // The same bounds of widgets the caller has already looked up under the child (its
    // GetComponentsInChildren<UIWidget>()).
    static Bounds CalculateRelativeWidgetBounds(objrt::Ref<VantaEngine::Transform> root,
                                                objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>> widgets);
    // The bounds of one widget (and nothing under it), as CalculateRelativeWidgetBounds
    // gives them for an object whose only widget it is.
    static Bounds CalculateRelativeBoundsOfWidget(objrt::Ref<VantaEngine::Transform> root,
                                                  objrt::Ref<UIWidget> widget);
    static Bounds CalculateRelativeWidgetBounds(objrt::Ref<VantaEngine::Transform> trans)
    {
        return CalculateRelativeWidgetBounds(trans, trans);
    }
    static Bounds CalculateRelativeInnerBounds(objrt::Ref<VantaEngine::Transform> root,
                                               objrt::Ref<UISlicedSprite> sprite);
    static Bounds CalculateRelativeInnerBounds(objrt::Ref<VantaEngine::Transform> root, objrt::Ref<UISprite> sprite);

    // The one-millisecond steps of a spring call.
    static int32_t SpringSteps(float deltaTime);
    // Whether the running platform is one of the desktop ones that offset by half a pixel.
    static bool HalfPixelPlatform();
};
}
