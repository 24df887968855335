// Internal calls of the legacy screen-space GUI elements: VantaEngine.GUIElement (hit
// test and screen rectangle), VantaEngine.GUITexture (colour, texture, pixel inset),
// VantaEngine.GUIText (text, material, colour) and VantaEngine.GUILayer (the element
// under a screen point).
#include "runtime/assets/BuiltinResources.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/player/GUILayer.h"
#include "runtime/render/Camera.h"
#include "runtime/render/GUITexture.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/Font.h"
#include "runtime/text/GUIText.h"

#include <cmath>

namespace
{
// The camera's pixel rectangle, or the whole screen without a camera.
GUIRect CameraRect(ScriptingObject* camera)
{
    // A null camera and a camera object without a native camera both leave native null, and both
    // fall through to the screen.
    if (Camera* native = camera ? ScriptingObjectToEngineObject<Camera>(camera) : nullptr)
    {
        const Rectf r = native->GetPixelRect(true);
        return GUIRect{r.x, r.y, r.width, r.height};
    }
    const ScreenManager* screen = GetScreenManagerPtr();
    // Without a screen manager there is no size to report, so callers get a default rectangle.
    if (!screen)
        return GUIRect{};
    // The rectangle starts at 0,0. The casts are needed because braces do not accept an int
    // variable where a float is expected.
    return GUIRect{0, 0, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight())};
}

// Maps a colour channel from 0..1 to 0..255, rounding to the nearest byte: 0.5 gives 127.5 + 0.5 =
// 128, and 0.2 gives 51.
uint8_t ColorByte(float c)
{
    // NaN and everything at or below zero become 0. This has to come before the cast, because
    // converting NaN or an out-of-range float to an integer is undefined.
    if (std::isnan(c) || !(c > 0.0f))
        return 0;
    // Also catches infinity. Exactly 1.0 passes on to the formula and gives 255.5, cut to 255.
    if (c > 1.0f)
        return 255;
    return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

// Only x and y of the position take part; z is ignored. The point is tested against the element as
// laid out in the camera's rectangle, or in the whole screen.
bool GUIElement_HitTest(ScriptingObject* self, Vector3f* position, ScriptingObject* camera)
{
    GUIElement& element = *ScriptingObjectToEngineObjectOrRaise<GUIElement>(self);
    const Vector3f& p = *ScriptingNotNull(position);
    return element.HitTest(p.x, p.y, CameraRect(camera));
}

// Uses the same CameraRect as the hit test, so both agree on the area the element is laid out in.
Rectf GUIElement_GetScreenRect(ScriptingObject* self, ScriptingObject* camera)
{
    GUIElement& element = *ScriptingObjectToEngineObjectOrRaise<GUIElement>(self);
    const GUIRect r = element.GetScreenRect(CameraRect(camera));
    return Rectf(r.x, r.y, r.width, r.height);
}

// Shared entry of the GUITexture calls: the raising lookup means they can use the reference
// without a null test.
GUITexture& TextureElement(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<GUITexture>(self);
}

void GUITexture_INTERNAL_get_color(ScriptingObject* self, ColorRGBAf* out)
{
    *ScriptingNotNull(out) = TextureElement(self).GetColor();
}

void GUITexture_INTERNAL_set_color(ScriptingObject* self, ColorRGBAf* value)
{
    TextureElement(self).SetColor(*ScriptingNotNull(value));
}

ScriptingObject* GUITexture_get_texture(ScriptingObject* self)
{
    ::Texture* texture = TextureElement(self).GetTexture();
    // An element without a texture gives script null rather than a wrapper.
    return texture ? GetScriptingWrapper(texture) : nullptr;
}

void GUITexture_set_texture(ScriptingObject* self, ScriptingObject* texture)
{
    GUITexture& element = TextureElement(self);
    // Script null clears the texture, and so does a texture object whose native texture cannot be
    // found.
    element.SetTexture(texture ? ScriptingObjectToEngineObject<::Texture>(texture) : nullptr);
}

void GUITexture_INTERNAL_get_pixelInset(ScriptingObject* self, Rectf* out)
{
    *ScriptingNotNull(out) = TextureElement(self).GetPixelInset();
}

void GUITexture_INTERNAL_set_pixelInset(ScriptingObject* self, Rectf* value)
{
    TextureElement(self).SetPixelInset(*ScriptingNotNull(value));
}

GUIText& TextElement(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<GUIText>(self);
}

void GUIText_set_text(ScriptingObject* self, ScriptingString* text)
{
    // The element is resolved before the text is converted, so a missing element raises before any
    // string work.
    GUIText& element = TextElement(self);
    element.SetText(ScriptingStringToUTF8(text));
}

// Reading the material can change the element: the script gets an instance made for this element,
// so that its edits do not reach a material others share.
ScriptingObject* GUIText_get_material(ScriptingObject* self)
{
    GUIText& element = TextElement(self);
    Vanta::Material* material = element.GetMaterial();
    // A text without a material starts from the built-in font material; the dynamic_cast gives
    // null if the resource is of another type.
    if (!material)
        material = dynamic_cast<Vanta::Material*>(
            GetBuiltinResourceStore().GetResource(Vanta::Material::kClassID, "Font.mat"));
    Vanta::Material* own = Vanta::Material::GetInstantiatedMaterial(material, &element, false);
    // The instance is stored back only when it differs from the starting material, so the element
    // draws with the very material the script is about to edit, and the next read starts from it.
    if (own && own != material)
        element.SetMaterial(own);
    return own ? GetScriptingWrapper(own) : nullptr;
}

// Writes the colour as four bytes, so precision is lost: (1, 0.5, 0, 1) is stored as (255, 128, 0,
// 255). Values outside 0..1 are clamped by ColorByte.
void GUIText_INTERNAL_set_color(ScriptingObject* self, ColorRGBAf* value)
{
    GUIText& element = TextElement(self);
    const ColorRGBAf& c = *ScriptingNotNull(value);
    element.m_Color = ColorRGBA32(ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a));
}

// Tests the point against the layer's elements, again without z; a miss gives script null.
ScriptingObject* GUILayer_HitTest(ScriptingObject* self, Vector3f* position)
{
    GUILayer& layer = *ScriptingObjectToEngineObjectOrRaise<GUILayer>(self);
    const Vector3f& p = *ScriptingNotNull(position);
    GUIElement* element = layer.HitTest(p.x, p.y);
    return element ? GetScriptingWrapper(element) : nullptr;
}
} // namespace

void RegisterGUIElementBindings()
{
    // The functions above are private to this file, so script code reaches them only through the
    // names given here.
    RegisterInternalCall("VantaEngine.GUIElement::INTERNAL_CALL_HitTest", &GUIElement_HitTest);
    RegisterInternalCall("VantaEngine.GUIElement::GetScreenRect", &GUIElement_GetScreenRect);
    RegisterInternalCall("VantaEngine.GUITexture::INTERNAL_get_color", &GUITexture_INTERNAL_get_color);
    RegisterInternalCall("VantaEngine.GUITexture::INTERNAL_set_color", &GUITexture_INTERNAL_set_color);
    RegisterInternalCall("VantaEngine.GUITexture::get_texture", &GUITexture_get_texture);
    RegisterInternalCall("VantaEngine.GUITexture::set_texture", &GUITexture_set_texture);
    RegisterInternalCall("VantaEngine.GUITexture::INTERNAL_get_pixelInset", &GUITexture_INTERNAL_get_pixelInset);
    RegisterInternalCall("VantaEngine.GUITexture::INTERNAL_set_pixelInset", &GUITexture_INTERNAL_set_pixelInset);
    RegisterInternalCall("VantaEngine.GUIText::set_text", &GUIText_set_text);
    RegisterInternalCall("VantaEngine.GUIText::get_material", &GUIText_get_material);
    RegisterInternalCall("VantaEngine.GUIText::INTERNAL_set_color", &GUIText_INTERNAL_set_color);
    RegisterInternalCall("VantaEngine.GUILayer::INTERNAL_CALL_HitTest", &GUILayer_HitTest);
}
