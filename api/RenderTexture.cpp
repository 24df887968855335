/*
 * Forwards render texture calls from script-facing C++ to the engine's internal calls and
 * registers the class and its two enums for reflection. Each wrapper keeps its engine function in
 * a local static, so the lookup runs on the first call and later calls reuse it. The constructor
 * creates the engine side first and then configures it through the same setters scripts use.
 * Temporary textures take another path: one static call hands them out and another takes them
 * back. Size and format are read back from the engine, not from fields kept here.
 */
#include "api/RenderTexture.h"

#include "api/GL.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;

void RenderTexture::ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format)
{
    Object::ctor();
    // This has to come before the setters below, because each of them passes this object to the
    // engine, which needs its own texture behind it by then.
    Internal_CreateRenderTexture(Ref<RenderTexture>(this));
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    // Script-made render textures read and write sRGB in a linear-colour-space project.
    Internal_SetSRGBReadWrite(Ref<RenderTexture>(this), QualitySettings::get_activeColorSpace() == ColorSpace::Linear);
}

void RenderTexture::Internal_CreateRenderTexture(Ref<RenderTexture> texture)
{
    // The string is the script-side signature the engine function is looked up by, while the C++
    // type beside it sets how the arguments are passed. Nothing in the language checks one against
    // the other, so change both together.
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.RenderTexture::Internal_CreateRenderTexture(VantaEngine.RenderTexture)");
    call(texture.Raw());
}

void RenderTexture::Internal_SetSRGBReadWrite(Ref<RenderTexture> texture, bool sRGB)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool),
                                   "VantaEngine.RenderTexture::Internal_SetSRGBReadWrite(VantaEngine.RenderTexture,"
                                   "System.Boolean)");
    call(texture.Raw(), sRGB);
}

int32_t RenderTexture::get_width()
{
    // This internal call is static on the script side, so the texture appears in the signature
    // text as an ordinary parameter. Its name also differs from the property's: scripts see
    // "width".
    static auto call = OBJRT_ICALL(int32_t(System::Object*),
                                   "VantaEngine.RenderTexture::Internal_GetWidth(VantaEngine.RenderTexture)");
    return call(this);
}

void RenderTexture::set_width(int32_t value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t),
                                   "VantaEngine.RenderTexture::Internal_SetWidth(VantaEngine.RenderTexture,System.Int32)");
    call(this, value);
}

int32_t RenderTexture::get_height()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*),
                                   "VantaEngine.RenderTexture::Internal_GetHeight(VantaEngine.RenderTexture)");
    return call(this);
}

void RenderTexture::set_height(int32_t value)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, int32_t), "VantaEngine.RenderTexture::Internal_SetHeight(VantaEngine.RenderTexture,System.Int32)");
    call(this, value);
}

void RenderTexture::set_depth(int32_t bits)
{
    // An instance-style signature: the text lists the bit count alone, yet the C++ type still
    // takes the object as its first argument. Leaving the object out would shift the bit count
    // into its place.
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.RenderTexture::set_depth(System.Int32)");
    call(this, bits);
}

RenderTextureFormat RenderTexture::get_format()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.RenderTexture::get_format()");
    // The format crosses the boundary as a plain 32-bit integer and the cast back is unchecked, so
    // a number without an enumerator, such as 3, would come through unchanged.
    return static_cast<RenderTextureFormat>(call(this));
}

void RenderTexture::set_format(RenderTextureFormat value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t),
                                   "VantaEngine.RenderTexture::set_format(VantaEngine.RenderTextureFormat)");
    call(this, static_cast<int32_t>(value));
}

void RenderTexture::DiscardContents()
{
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.RenderTexture::INTERNAL_CALL_DiscardContents(VantaEngine.RenderTexture)");
    call(this);
}

void RenderTexture::MarkRestoreExpected()
{
    static auto call = OBJRT_ICALL(
        void(System::Object*), "VantaEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(VantaEngine.RenderTexture)");
    call(this);
}

// Static, so no object is passed: the argument is the texture to bind, and a null reference is
// handed on as a null pointer.
void RenderTexture::set_active(Ref<RenderTexture> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.RenderTexture::set_active(VantaEngine.RenderTexture)");
    call(value.Raw());
}

// The shorter overloads all end here. GetTemporary(256, 128) becomes 256, 128, depth 0, format
// Default (7), read-write Default (0) and antiAliasing 1. Test the result for null before using
// it.
Ref<RenderTexture> RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format,
                                               RenderTextureReadWrite readWrite, int32_t antiAliasing)
{
    static auto call = OBJRT_ICALL(System::Object*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t),
                                   "VantaEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"
                                   "VantaEngine.RenderTextureFormat,VantaEngine.RenderTextureReadWrite,System.Int32)");
    return Ref<RenderTexture>::FromRaw(call(width, height, depth, static_cast<int32_t>(format),
                                            static_cast<int32_t>(readWrite), antiAliasing));
}

// The counterpart of GetTemporary. The caller passes back the texture it was given and should not
// go on using it.
void RenderTexture::ReleaseTemporary(Ref<RenderTexture> texture)
{
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.RenderTexture::ReleaseTemporary(VantaEngine.RenderTexture)");
    call(texture.Raw());
}
}

using namespace objrt::attrs;

// These names and numbers repeat the header's enum by hand, so an enumerator added there needs an
// entry here as well. The numbers have gaps and are not positions: DefaultHDR is the eighth entry
// but has the value 9.
OBJRT_REGISTER(VantaEngine::RenderTextureFormat, "VantaEngine", "RenderTextureFormat")
{
    c.Enum({{"ARGB32", 0},   {"Depth", 1},    {"ARGBHalf", 2}, {"RGB565", 4},  {"ARGB4444", 5}, {"ARGB1555", 6},
            {"Default", 7},  {"DefaultHDR", 9}, {"ARGBFloat", 11}, {"RGFloat", 12}, {"RGHalf", 13}, {"RFloat", 14},
            {"RHalf", 15},   {"R8", 16},      {"ARGBInt", 17}, {"RGInt", 18},  {"RInt", 19}});
}

OBJRT_REGISTER(VantaEngine::RenderTextureReadWrite, "VantaEngine", "RenderTextureReadWrite")
{
    c.Enum({{"Default", 0}, {"Linear", 1}, {"sRGB", 2}});
}

OBJRT_REGISTER(VantaEngine::RenderTexture, "VantaEngine", "RenderTexture")
{
    using T = VantaEngine::RenderTexture;
    using objrt::Ref;
    using F = VantaEngine::RenderTextureFormat;
    using RW = VantaEngine::RenderTextureReadWrite;
    // Both constructors share the name ctor, so the explicit signature selects the overload. The
    // three-argument one supplies RenderTextureFormat::Default and then runs the four-argument
    // one.
    c.Ctor<void(int32_t, int32_t, int32_t, F)>(&T::ctor);
    c.Ctor<void(int32_t, int32_t, int32_t)>(&T::ctor);
    c.Property("width", &T::get_width, &T::set_width, Public);
    c.Property("height", &T::get_height, &T::set_height, Public);
    // The null getter makes depth write-only for scripts; active below is registered the same way.
    c.Property("depth", nullptr, &T::set_depth, Public);
    c.Property("format", &T::get_format, &T::set_format, Public);
    c.Property("active", nullptr, &T::set_active, Public);
    c.Method("DiscardContents", &T::DiscardContents, Public);
    c.Method("MarkRestoreExpected", &T::MarkRestoreExpected, Public);
    // Four overloads share one script name. Without the signature in angle brackets,
    // &T::GetTemporary would be ambiguous and would not compile.
    c.Method<Ref<T>(int32_t, int32_t, int32_t, F, RW, int32_t)>("GetTemporary", &T::GetTemporary, Public);
    c.Method<Ref<T>(int32_t, int32_t, int32_t, F)>("GetTemporary", &T::GetTemporary, Public);
    c.Method<Ref<T>(int32_t, int32_t, int32_t)>("GetTemporary", &T::GetTemporary, Public);
    c.Method<Ref<T>(int32_t, int32_t)>("GetTemporary", &T::GetTemporary, Public);
    c.Method("ReleaseTemporary", &T::ReleaseTemporary, Public);
    // The constructor's helpers are registered as private, so reflection can find them by name
    // without their being part of the public script interface.
    c.Method("Internal_CreateRenderTexture", &T::Internal_CreateRenderTexture, Private);
    c.Method("Internal_SetSRGBReadWrite", &T::Internal_SetSRGBReadWrite, Private);
}
