#pragma once
// The legacy screen-space GUI: VantaEngine.GUIElement (hit test and screen rectangle),
// VantaEngine.GUITexture, VantaEngine.GUIText and VantaEngine.GUILayer (the element of
// a camera's layer under a screen point).
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
class GUIElement : public Behaviour
{
    OBJRT_CLASS(GUIElement, Behaviour)

public:
    // Laid out on the whole screen (no camera): left and bottom edges hit, right and
    // top edges do not.
    bool HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, &screenPosition, nullptr); }
    static bool INTERNAL_CALL_HitTest(objrt::Ref<GUIElement> self, Vector3* screenPosition, objrt::Ref<Camera> camera);
    // In pixels, laid out for the camera.
    Rect GetScreenRect(objrt::Ref<Camera> camera);
};

class GUITexture : public GUIElement
{
    OBJRT_CLASS(GUITexture, GUIElement)

public:
    Color get_color()
    {
        Color value{0, 0, 0, 0};
        INTERNAL_get_color(&value);
        return value;
    }
    void set_color(Color value) { INTERNAL_set_color(&value); }
    objrt::Ref<Texture> get_texture();
    void set_texture(objrt::Ref<Texture> value);
    Rect get_pixelInset()
    {
        Rect value{0, 0, 0, 0};
        INTERNAL_get_pixelInset(&value);
        return value;
    }
    void set_pixelInset(Rect value) { INTERNAL_set_pixelInset(&value); }

    void INTERNAL_get_color(Color* value);
    void INTERNAL_set_color(Color* value);
    void INTERNAL_get_pixelInset(Rect* value);
    void INTERNAL_set_pixelInset(Rect* value);
};

class GUIText : public GUIElement
{
    OBJRT_CLASS(GUIText, GUIElement)

public:
    void set_text(objrt::Ref<System::String> value);
    // The element's own instance of the material its text is drawn with.
    objrt::Ref<Material> get_material();
    void set_color(Color value) { INTERNAL_set_color(&value); }
    void INTERNAL_set_color(Color* value);
};

class GUILayer : public Behaviour
{
    OBJRT_CLASS(GUILayer, Behaviour)

public:
    // The topmost element of this camera's layer under the point, or null.
    objrt::Ref<GUIElement> HitTest(Vector3 screenPosition) { return INTERNAL_CALL_HitTest(this, &screenPosition); }
    static objrt::Ref<GUIElement> INTERNAL_CALL_HitTest(objrt::Ref<GUILayer> self, Vector3* screenPosition);
};
} // namespace VantaEngine
