/*
 * Connects the legacy GUI classes to the engine through named internal calls and registers them
 * with the script runtime. A forwarding method looks up its call once, passes raw object pointers
 * and hands script value structs over as the engine's own types. Points, colours and pixel insets
 * go by pointer, so the by-value accessors in the header keep a local copy and pass its address to
 * an INTERNAL_ method. The registration blocks expose the by-value accessors and leave the
 * INTERNAL_ methods out.
 */
#include "api/GUIElements.h"

#include "api/Camera.h"
#include "objrt/icalls.h"
#include "objrt/string.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;

// The pointer casts and the byte copy below depend on this; the fields must also stay in the same
// order, because no conversion takes place.
static_assert(sizeof(Rect) == sizeof(Rectf) && sizeof(Vector3) == sizeof(Vector3f),
              "the script rectangle and vector have the engine's bytes");

// The element is an explicit first argument because the method is static. The header's HitTest
// passes the address of its own parameter, so the pointer holds only for the length of the call.
bool GUIElement::INTERNAL_CALL_HitTest(Ref<GUIElement> self, Vector3* screenPosition, Ref<Camera> camera)
{
    // A function-local static, so the lookup runs on the first call and its result is reused. The
    // function type has to agree with the signature in the string, with `&` parameters as
    // pointers.
    static auto call = OBJRT_ICALL(bool(System::Object*, Vector3f*, System::Object*),
                                   "VantaEngine.GUIElement::INTERNAL_CALL_HitTest(VantaEngine.GUIElement,"
                                   "VantaEngine.Vector3&,VantaEngine.Camera)");
    return call(self.Raw(), reinterpret_cast<Vector3f*>(screenPosition), camera.Raw());
}

Rect GUIElement::GetScreenRect(Ref<Camera> camera)
{
    static auto call = OBJRT_ICALL(Rectf(System::Object*, System::Object*),
                                   "VantaEngine.GUIElement::GetScreenRect(VantaEngine.Camera)");
    const Rectf r = call(this, camera.Raw());
    Rect out;
    // Rect and Rectf are unrelated types, so the returned value is copied byte by byte; equal
    // sizes mean `sizeof out` covers all of r.
    std::memcpy(&out, &r, sizeof out);
    return out;
}

// The engine fills `value`; get_color hands in a colour of zeros and returns what is there after
// the call.
void GUITexture::INTERNAL_get_color(Color* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.GUITexture::INTERNAL_get_color(VantaEngine.Color&)");
    call(this, reinterpret_cast<ColorRGBAf*>(value));
}

void GUITexture::INTERNAL_set_color(Color* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.GUITexture::INTERNAL_set_color(VantaEngine.Color&)");
    call(this, reinterpret_cast<ColorRGBAf*>(value));
}

Ref<Texture> GUITexture::get_texture()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GUITexture::get_texture()");
    return Ref<Texture>::FromRaw(call(this));
}

void GUITexture::set_texture(Ref<Texture> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.GUITexture::set_texture(VantaEngine.Texture)");
    call(this, value.Raw());
}

void GUITexture::INTERNAL_get_pixelInset(Rect* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Rectf*),
                                   "VantaEngine.GUITexture::INTERNAL_get_pixelInset(VantaEngine.Rect&)");
    call(this, reinterpret_cast<Rectf*>(value));
}

void GUITexture::INTERNAL_set_pixelInset(Rect* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Rectf*),
                                   "VantaEngine.GUITexture::INTERNAL_set_pixelInset(VantaEngine.Rect&)");
    call(this, reinterpret_cast<Rectf*>(value));
}

void GUIText::set_text(Ref<System::String> value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, System::String*), "VantaEngine.GUIText::set_text(System.String)");
    call(this, static_cast<System::String*>(value.Raw()));
}

Ref<Material> GUIText::get_material()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.GUIText::get_material()");
    return Ref<Material>::FromRaw(call(this));
}

void GUIText::INTERNAL_set_color(Color* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.GUIText::INTERNAL_set_color(VantaEngine.Color&)");
    call(this, reinterpret_cast<ColorRGBAf*>(value));
}

Ref<GUIElement> GUILayer::INTERNAL_CALL_HitTest(Ref<GUILayer> self, Vector3* screenPosition)
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*, Vector3f*),
                                   "VantaEngine.GUILayer::INTERNAL_CALL_HitTest(VantaEngine.GUILayer,"
                                   "VantaEngine.Vector3&)");
    return Ref<GUIElement>::FromRaw(call(self.Raw(), reinterpret_cast<Vector3f*>(screenPosition)));
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::GUIElement, "VantaEngine", "GUIElement")
{
    using T = VantaEngine::GUIElement;
    using VantaEngine::Camera;
    using VantaEngine::Vector3;
    c.Method("HitTest", &T::HitTest, Public);
    c.Method("GetScreenRect", &T::GetScreenRect, Public);
}
OBJRT_REGISTER(VantaEngine::GUITexture, "VantaEngine", "GUITexture")
{
    using T = VantaEngine::GUITexture;
    // Sealed like GUIText and GUILayer; GUIElement is not, since GUITexture and GUIText derive
    // from it.
    c.Sealed();
    c.Property("color", &T::get_color, &T::set_color, Public);
    c.Property("texture", &T::get_texture, &T::set_texture, Public);
    c.Property("pixelInset", &T::get_pixelInset, &T::set_pixelInset, Public);
}
OBJRT_REGISTER(VantaEngine::GUIText, "VantaEngine", "GUIText")
{
    using T = VantaEngine::GUIText;
    c.Sealed();
    // A null getter makes the property write-only for scripts; material below has a null setter
    // and is read-only.
    c.Property("text", nullptr, &T::set_text, Public);
    c.Property("material", &T::get_material, nullptr, Public);
    c.Property("color", nullptr, &T::set_color, Public);
}
OBJRT_REGISTER(VantaEngine::GUILayer, "VantaEngine", "GUILayer")
{
    using T = VantaEngine::GUILayer;
    c.Sealed();
    c.Method("HitTest", &T::HitTest, Public);
}
