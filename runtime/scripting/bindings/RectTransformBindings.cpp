// Internal calls of VantaEngine.RectTransform and RectTransformUtility: the derived
// rectangle and the five stored vectors (setters go through the native setters, which
// ignore a value within their tolerance of the stored one); hit tests of screen points
// and pixel snapping, whose arguments may be none.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/Camera.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/RectTransformUtility.h"

namespace
{
// For calls made on a RectTransform itself, where an unusable wrapper is an error to raise. The
// utility calls further down use OrNone instead.
RectTransform& RectOf(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<RectTransform>(self);
}

// The rectangle is derived, so it has a getter alone and stays outside the getter and setter pairs
// generated below.
void RectTransform_INTERNAL_get_rect(ScriptingObject* self, Rectf* out)
{
    *ScriptingNotNull(out) = RectOf(self).GetRect();
}

// Generates one getter and one setter per stored vector. Name is pasted into the function names,
// so anchorMin yields RectTransform_INTERNAL_get_anchorMin and
// RectTransform_INTERNAL_set_anchorMin, while Getter and Setter are the native methods they call.
#define VANTA_RECT_VECTOR(Name, Getter, Setter)                                                                       \
    void RectTransform_INTERNAL_get_##Name(ScriptingObject* self, Vector2f* out)                                      \
    {                                                                                                                  \
        *ScriptingNotNull(out) = RectOf(self).Getter();                                                                \
    }                                                                                                                  \
    void RectTransform_INTERNAL_set_##Name(ScriptingObject* self, Vector2f* value)                                    \
    {                                                                                                                  \
        RectOf(self).Setter(*ScriptingNotNull(value));                                                                 \
    }
// The first argument has to be spelt as in the registration list below, which builds the same
// function names from it.
VANTA_RECT_VECTOR(anchorMin, GetAnchorMin, SetAnchorMin)
VANTA_RECT_VECTOR(anchorMax, GetAnchorMax, SetAnchorMax)
VANTA_RECT_VECTOR(anchoredPosition, GetAnchoredPosition, SetAnchoredPosition)
VANTA_RECT_VECTOR(sizeDelta, GetSizeDelta, SetSizeDelta)
VANTA_RECT_VECTOR(pivot, GetPivot, SetPivot)
#undef VANTA_RECT_VECTOR

// A wrapper of another class, or of a destroyed object, counts as none.
template <class T>
T* OrNone(ScriptingObject* wrapper)
{
    // Uses the conversion that doesn't raise, so the native helpers receive a null pointer and
    // decide themselves what it means.
    return wrapper ? ScriptingObjectToEngineObject<T>(wrapper) : nullptr;
}

bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObject* rect, Vector2f* screenPoint,
                                                                     ScriptingObject* camera)
{
    // Rectangle and camera may both arrive as null, but the screen point is required.
    return RectangleContainsScreenPoint(OrNone<RectTransform>(rect), *ScriptingNotNull(screenPoint),
                                        OrNone<Camera>(camera));
}
// The element is converted to Transform, not RectTransform, so the wider type is accepted here.
void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(Vector2f* point, ScriptingObject* element,
                                                         ScriptingObject* canvas, Vector2f* out)
{
    *ScriptingNotNull(out) =
        PixelAdjustPoint(*ScriptingNotNull(point), OrNone<Transform>(element), OrNone<Canvas>(canvas));
}
// Returns the rectangle by value instead of through an output pointer, unlike PixelAdjustPoint, so
// the script's declaration must expect a returned struct.
Rectf RectTransformUtility_PixelAdjustRect(ScriptingObject* rect, ScriptingObject* canvas)
{
    return PixelAdjustRect(OrNone<RectTransform>(rect), OrNone<Canvas>(canvas));
}
} // namespace

void RegisterRectTransformBindings()
{
    RegisterInternalCall("VantaEngine.RectTransform::INTERNAL_get_rect", &RectTransform_INTERNAL_get_rect);
// Here #Name makes a string that joins the literal before it, and ## forms the matching function
// name, so the two can't drift apart. The semicolons are inside the macro, which is why its uses
// have none.
#define VANTA_REGISTER_RECT_VECTOR(Name)                                                                              \
    RegisterInternalCall("VantaEngine.RectTransform::INTERNAL_get_" #Name, &RectTransform_INTERNAL_get_##Name);       \
    RegisterInternalCall("VantaEngine.RectTransform::INTERNAL_set_" #Name, &RectTransform_INTERNAL_set_##Name);
    // Each of these lines registers two calls, a getter and a setter; a vector added above needs a
    // line here to be reachable from scripts.
    VANTA_REGISTER_RECT_VECTOR(anchorMin)
    VANTA_REGISTER_RECT_VECTOR(anchorMax)
    VANTA_REGISTER_RECT_VECTOR(anchoredPosition)
    VANTA_REGISTER_RECT_VECTOR(sizeDelta)
    VANTA_REGISTER_RECT_VECTOR(pivot)
#undef VANTA_REGISTER_RECT_VECTOR
    RegisterInternalCall("VantaEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
                         &RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint);
    RegisterInternalCall("VantaEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
                         &RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint);
    // Registered without the INTERNAL_CALL_ prefix that its two neighbours carry.
    RegisterInternalCall("VantaEngine.RectTransformUtility::PixelAdjustRect", &RectTransformUtility_PixelAdjustRect);
}
