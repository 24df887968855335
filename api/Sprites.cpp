/*
 * Gives scripts read access to a sprite's rectangles, texture, border and UV data by forwarding
 * each call to an engine function looked up by its signature string. The engine answers in its own
 * math types, which are copied bit for bit into the script-side ones. Each lookup sits in a
 * function-local static, so it happens on the first call and is reused afterwards.
 */
#include "api/Sprites.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;

// FromEngine and Internal_GetMinSize treat each pair as the same bytes. A size change on either
// side stops the build here, but a change in field order would not be noticed.
static_assert(sizeof(Rect) == sizeof(Rectf) && sizeof(Vector4) == sizeof(Vector4f) &&
              sizeof(Vector2) == sizeof(Vector2f));

namespace
{
// Copies through memcpy because the two types are unrelated to the compiler. It reads
// sizeof(Value) bytes, so Engine must be at least that large.
template <class Value, class Engine>
Value FromEngine(const Engine& value)
{
    Value result;
    std::memcpy(&result, &value, sizeof(Value));
    return result;
}
} // namespace

Rect Sprite::get_rect()
{
    // The engine function is a plain function, so the instance goes in as its first argument.
    static auto call = OBJRT_ICALL(Rectf(System::Object*), "VantaEngine.Sprite::get_rect()");
    return FromEngine<Rect>(call(this));
}

float Sprite::get_pixelsPerUnit()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.Sprite::get_pixelsPerUnit()");
    return call(this);
}

Ref<Texture2D> Sprite::get_texture()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Sprite::get_texture()");
    // The engine hands back an untyped object pointer, so it is wrapped as a System::Object
    // reference first and then cast to the texture type.
    return Ref<System::Object>(call(this)).Cast<Texture2D>();
}

Rect Sprite::get_textureRect()
{
    static auto call = OBJRT_ICALL(Rectf(System::Object*), "VantaEngine.Sprite::get_textureRect()");
    return FromEngine<Rect>(call(this));
}

Vector4 Sprite::get_border()
{
    static auto call = OBJRT_ICALL(Vector4f(System::Object*), "VantaEngine.Sprite::get_border()");
    return FromEngine<Vector4>(call(this));
}

namespace Sprites
{
Vector4 DataUtility::GetInnerUV(Ref<Sprite> sprite)
{
    // The method is static, so the sprite is the first argument, and its type is spelled out
    // inside the signature string.
    static auto call = OBJRT_ICALL(Vector4f(System::Object*),
                                   "VantaEngine.Sprites.DataUtility::GetInnerUV(VantaEngine.Sprite)");
    return FromEngine<Vector4>(call(sprite.Get()));
}

Vector4 DataUtility::GetOuterUV(Ref<Sprite> sprite)
{
    static auto call = OBJRT_ICALL(Vector4f(System::Object*),
                                   "VantaEngine.Sprites.DataUtility::GetOuterUV(VantaEngine.Sprite)");
    return FromEngine<Vector4>(call(sprite.Get()));
}

Vector4 DataUtility::GetPadding(Ref<Sprite> sprite)
{
    static auto call = OBJRT_ICALL(Vector4f(System::Object*),
                                   "VantaEngine.Sprites.DataUtility::GetPadding(VantaEngine.Sprite)");
    return FromEngine<Vector4>(call(sprite.Get()));
}

Vector2 DataUtility::GetMinSize(Ref<Sprite> sprite)
{
    // The engine writes its answer through the pointer. Starting from zero keeps the result
    // defined even if nothing is written.
    Vector2 size{0.0f, 0.0f};
    Internal_GetMinSize(sprite, &size);
    return size;
}

void DataUtility::Internal_GetMinSize(Ref<Sprite> sprite, Vector2* size)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, Vector2f*),
                    "VantaEngine.Sprites.DataUtility::Internal_GetMinSize(VantaEngine.Sprite,VantaEngine.Vector2&)");
    // The cast relies on Vector2 and Vector2f sharing a layout, so the engine writes straight into
    // the caller's variable with no copy afterwards.
    call(sprite.Get(), reinterpret_cast<Vector2f*>(size));
}
} // namespace Sprites
} // namespace VantaEngine

using namespace objrt::attrs;

// The null in each property is the setter's place, which makes all five read-only to scripts.
OBJRT_REGISTER(VantaEngine::Sprite, "VantaEngine", "Sprite")
{
    using T = VantaEngine::Sprite;
    c.Sealed();
    c.Property("rect", &T::get_rect, nullptr, Public);
    c.Property("pixelsPerUnit", &T::get_pixelsPerUnit, nullptr, Public);
    c.Property("texture", &T::get_texture, nullptr, Public);
    c.Property("textureRect", &T::get_textureRect, nullptr, Public);
    c.Property("border", &T::get_border, nullptr, Public);
}

// Internal_GetMinSize is not registered, so lookups by name go through GetMinSize, which supplies
// the output variable.
OBJRT_REGISTER(VantaEngine::Sprites::DataUtility, "VantaEngine.Sprites", "DataUtility")
{
    using T = VantaEngine::Sprites::DataUtility;
    c.Sealed();
    c.Method("GetInnerUV", &T::GetInnerUV, Public);
    c.Method("GetOuterUV", &T::GetOuterUV, Public);
    c.Method("GetPadding", &T::GetPadding, Public);
    c.Method("GetMinSize", &T::GetMinSize, Public);
}
