/*
 * Implements the script-visible Texture, Texture2D and Texture3D classes as thin stubs over native
 * engine functions, and holds no pixel data itself. A stub obtains its native function by the full
 * script signature on first use, keeps it in a function-local static, and passes the raw object
 * pointer plus arguments converted to engine types. Constructors run the base constructor and then
 * hand the object to Internal_Create; whole-level pixel calls work out the level's size and go
 * through the block versions. The OBJRT_REGISTER blocks at the end publish the enumerations and
 * classes to the runtime under their script names, so a member has to be listed there as well as
 * defined.
 */
#include "api/Textures.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Vector.h"

#include <cstring>

namespace VantaEngine
{
using objrt::ArrayObject;
using objrt::Ref;

// The engine's value types have the script values' bytes; the stubs declare the
// engine's types so that their signatures are those of the registered functions.
static_assert(sizeof(Color) == sizeof(ColorRGBAf) && sizeof(Rect) == sizeof(Rectf) &&
              sizeof(Vector2) == sizeof(Vector2f));

namespace
{
// Maps a null reference to a null array pointer, because asking a null Ref for its Object() would
// go through a null pointer. The native SetPixels functions therefore receive the null and decide
// what to do with it.
ArrayObject* RawArray(const Ref<objrt::Array<Color>>& colors)
{
    return colors ? colors->Object() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// Texture

void Texture::set_width(int32_t)
{
    // The base class has no way to change its size, so both setters always raise. The width and
    // height properties are registered as virtual, which leaves a derived class free to supply a
    // working setter.
    objrt::ThrowOf<System::Exception>("not implemented");
}

void Texture::set_height(int32_t)
{
    objrt::ThrowOf<System::Exception>("not implemented");
}

int32_t Texture::Internal_GetWidth(Ref<Texture> texture)
{
    // The static is initialised once, on the first call, and C++ makes that initialisation
    // thread-safe; later calls go straight through the stored function. The string has to match
    // the registered signature exactly, including the parameter types. As this is a static script
    // method, the texture appears in the parameter list.
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Texture::Internal_GetWidth(VantaEngine.Texture)");
    return call(texture.Get());
}

int32_t Texture::Internal_GetHeight(Ref<Texture> texture)
{
    static auto call =
        OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Texture::Internal_GetHeight(VantaEngine.Texture)");
    return call(texture.Get());
}

FilterMode Texture::get_filterMode()
{
    // For an instance method the object is still the first native argument, although the signature
    // string does not list it. The enumeration travels as a plain int32_t in both directions and
    // is cast without a range check, so a number outside the named values would pass through
    // unchanged.
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Texture::get_filterMode()");
    return static_cast<FilterMode>(call(this));
}

void Texture::set_filterMode(FilterMode value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.Texture::set_filterMode(VantaEngine.FilterMode)");
    call(this, static_cast<int32_t>(value));
}

int32_t Texture::get_anisoLevel()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Texture::get_anisoLevel()");
    return call(this);
}

void Texture::set_anisoLevel(int32_t value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.Texture::set_anisoLevel(System.Int32)");
    call(this, value);
}

TextureWrapMode Texture::get_wrapMode()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Texture::get_wrapMode()");
    return static_cast<TextureWrapMode>(call(this));
}

void Texture::set_wrapMode(TextureWrapMode value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t),
                                   "VantaEngine.Texture::set_wrapMode(VantaEngine.TextureWrapMode)");
    call(this, static_cast<int32_t>(value));
}

float Texture::get_mipMapBias()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.Texture::get_mipMapBias()");
    return call(this);
}

Vector2 Texture::get_texelSize()
{
    // The size comes back through a pointer, not as a return value. Starting from zero gives a
    // defined result even if the native function writes nothing.
    Vector2 size{0.0f, 0.0f};
    Internal_GetTexelSize(this, &size);
    return size;
}

void Texture::Internal_GetTexelSize(Ref<Texture> texture, Vector2* size)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Vector2f*),
                                   "VantaEngine.Texture::Internal_GetTexelSize(VantaEngine.Texture,VantaEngine.Vector2&)");
    // Passing a Vector2 as the engine's Vector2f depends on both having the same bytes; the size
    // assertion at the top guards part of that. The ampersand in the signature string marks the
    // by-reference parameter.
    call(texture.Get(), reinterpret_cast<Vector2f*>(size));
}

// ---------------------------------------------------------------------------
// Texture2D

void Texture2D::ctor(int32_t width, int32_t height)
{
    Texture::ctor();
    // The short form fixes the remaining choices: ARGB32, with mipmaps, not linear, and no
    // existing native texture. The base constructor comes first so that the base part is set up
    // before native code receives the object.
    Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, nullptr);
}

void Texture2D::ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    Texture::ctor();
    Internal_Create(this, width, height, format, mipmap, false, nullptr);
}

void Texture2D::ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear)
{
    Texture::ctor();
    Internal_Create(this, width, height, format, mipmap, linear, nullptr);
}

// All three constructors end here and pass a null nativeTexture, so the last argument matters only
// to a caller that invokes this function directly. The format is passed as its number, which ties
// the TextureFormat values to those the engine expects.
void Texture2D::Internal_Create(Ref<Texture2D> texture, int32_t width, int32_t height, TextureFormat format,
                                bool mipmap, bool linear, void* nativeTexture)
{
    static auto call = OBJRT_ICALL(
        void(System::Object*, int32_t, int32_t, int32_t, bool, bool, void*),
        "VantaEngine.Texture2D::Internal_Create(VantaEngine.Texture2D,System.Int32,System.Int32,"
        "VantaEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)");
    call(texture.Get(), width, height, static_cast<int32_t>(format), mipmap, linear, nativeTexture);
}

Ref<Texture2D> Texture2D::get_whiteTexture()
{
    static auto call = OBJRT_ICALL(System::Object*(), "VantaEngine.Texture2D::get_whiteTexture()");
    return Ref<Texture2D>::FromRaw(call());
}

bool Texture2D::LoadImage(Ref<objrt::Array<uint8_t>> data)
{
    static auto call =
        OBJRT_ICALL(bool(System::Object*, ArrayObject*), "VantaEngine.Texture2D::LoadImage(System.Byte[])");
    // A null byte array is forwarded as a null pointer instead of being dereferenced here; the
    // result is whatever the native call reports.
    return call(this, data ? data->Object() : nullptr);
}

Ref<objrt::Array<uint8_t>> Texture2D::EncodeToPNG()
{
    static auto call = OBJRT_ICALL(ArrayObject*(System::Object*), "VantaEngine.Texture2D::EncodeToPNG()");
    return Ref<objrt::Array<uint8_t>>::FromRaw(call(this));
}

void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, int32_t, ColorRGBAf*),
                                   "VantaEngine.Texture2D::INTERNAL_CALL_SetPixel(VantaEngine.Texture2D,System.Int32,"
                                   "System.Int32,VantaEngine.Color&)");
    // The native function takes the colour by address. It is given the address of this by-value
    // parameter, which lives until the call returns, so the caller's own colour cannot be altered.
    call(this, x, y, reinterpret_cast<ColorRGBAf*>(&color));
}

Color Texture2D::GetPixelBilinear(float u, float v)
{
    static auto call = OBJRT_ICALL(ColorRGBAf(System::Object*, float, float),
                                   "VantaEngine.Texture2D::GetPixelBilinear(System.Single,System.Single)");
    const ColorRGBAf sampled = call(this, u, v);
    Color result;
    // Copies the bytes of the engine's colour into the script type. The assertion that both types
    // have equal size is what makes this copy complete and keeps it within bounds.
    std::memcpy(&result, &sampled, sizeof(result));
    return result;
}

// Gives the length of one side at a mip level: halved per level, rounded down, never below 1. A
// side of 256 at level 3 gives 256 >> 3 = 32; at level 10 the shift gives 0, so the result is 1.
// The mask keeps the shift count within 0 to 31, since shifting a 32-bit value by more is
// undefined in C++; it also means level 32 counts as level 0 and returns the full side.
int32_t Texture2D::LevelSide(int32_t side, int32_t miplevel)
{
    const int32_t shifted = side >> (miplevel & 31);
    return shifted > 1 ? shifted : 1;
}

void Texture2D::SetPixels(Ref<objrt::Array<Color>> colors, int32_t miplevel)
{
    // Covers the whole level: the block starts at (0, 0) and takes its size from the same miplevel
    // that is passed on. Using the size of another level would describe a block that does not fit
    // this one.
    SetPixels(0, 0, LevelWidth(miplevel), LevelHeight(miplevel), colors, miplevel);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, Ref<objrt::Array<Color>> colors,
                          int32_t miplevel)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, int32_t, int32_t, int32_t, ArrayObject*, int32_t),
                                   "VantaEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,"
                                   "System.Int32,VantaEngine.Color[],System.Int32)");
    call(this, x, y, blockWidth, blockHeight, RawArray(colors), miplevel);
}

Ref<objrt::Array<Color>> Texture2D::GetPixels(int32_t miplevel)
{
    // Mirrors the whole-level SetPixels, so an array read here has the block shape that SetPixels
    // uses for the same miplevel.
    return GetPixels(0, 0, LevelWidth(miplevel), LevelHeight(miplevel), miplevel);
}

Ref<objrt::Array<Color>> Texture2D::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                              int32_t miplevel)
{
    static auto call = OBJRT_ICALL(ArrayObject*(System::Object*, int32_t, int32_t, int32_t, int32_t, int32_t),
                                   "VantaEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,"
                                   "System.Int32,System.Int32)");
    return Ref<objrt::Array<Color>>::FromRaw(call(this, x, y, blockWidth, blockHeight, miplevel));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool, bool),
                                   "VantaEngine.Texture2D::Apply(System.Boolean,System.Boolean)");
    // Both flags go to the engine unchanged, and nothing is remembered on this side about whether
    // the texture stays readable.
    call(this, updateMipmaps, makeNoLongerReadable);
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY)
{
    static auto call = OBJRT_ICALL(void(System::Object*, Rectf*, int32_t, int32_t, bool),
                                   "VantaEngine.Texture2D::INTERNAL_CALL_ReadPixels(VantaEngine.Texture2D,"
                                   "VantaEngine.Rect&,System.Int32,System.Int32,System.Boolean)");
    // The final native argument is fixed to true; the script method has no parameter for it. The
    // rectangle is passed by the address of the local copy, under the same layout assumption as
    // the colours.
    call(this, reinterpret_cast<Rectf*>(&source), destX, destY, true);
}

// ---------------------------------------------------------------------------
// Texture3D

void Texture3D::ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap)
{
    Texture::ctor();
    // Unlike Texture2D, there is no linear flag and no native texture pointer to pass, only the
    // extra depth.
    Internal_Create(this, width, height, depth, format, mipmap);
}

void Texture3D::Internal_Create(Ref<Texture3D> texture, int32_t width, int32_t height, int32_t depth,
                                TextureFormat format, bool mipmap)
{
    static auto call = OBJRT_ICALL(void(System::Object*, int32_t, int32_t, int32_t, int32_t, bool),
                                   "VantaEngine.Texture3D::Internal_Create(VantaEngine.Texture3D,System.Int32,"
                                   "System.Int32,System.Int32,VantaEngine.TextureFormat,System.Boolean)");
    call(texture.Get(), width, height, depth, static_cast<int32_t>(format), mipmap);
}

void Texture3D::SetPixels(Ref<objrt::Array<Color>> colors, int32_t miplevel)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ArrayObject*, int32_t),
                                   "VantaEngine.Texture3D::SetPixels(VantaEngine.Color[],System.Int32)");
    // The volume version has no block form, so no level size is computed here; the array and the
    // level go directly to the engine.
    call(this, RawArray(colors), miplevel);
}

void Texture3D::Apply(bool updateMipmaps)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.Texture3D::Apply(System.Boolean)");
    call(this, updateMipmaps);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::TextureFormat, "VantaEngine", "TextureFormat")
{
    // These numbers must agree with the C++ enumeration, because Internal_Create casts the format
    // to an integer. Some values have two names, for example PVRTC_RGB2 and PVRTC_2BPP_RGB are
    // both 30, so a number does not always lead back to a single name. The numbering also has
    // gaps: 5 is followed by 7.
    c.Enum({{"Alpha8", 1},           {"ARGB4444", 2},        {"RGB24", 3},           {"RGBA32", 4},
            {"ARGB32", 5},           {"RGB565", 7},          {"DXT1", 10},           {"DXT5", 12},
            {"RGBA4444", 13},        {"BGRA32", 14},         {"PVRTC_RGB2", 30},     {"PVRTC_2BPP_RGB", 30},
            {"PVRTC_RGBA2", 31},     {"PVRTC_2BPP_RGBA", 31}, {"PVRTC_RGB4", 32},    {"PVRTC_4BPP_RGB", 32},
            {"PVRTC_RGBA4", 33},     {"PVRTC_4BPP_RGBA", 33}, {"ETC_RGB4", 34},      {"ATC_RGB4", 35},
            {"ATC_RGBA8", 36},       {"ATF_RGB_DXT1", 38},   {"ATF_RGBA_JPG", 39},   {"ATF_RGB_JPG", 40},
            {"EAC_R", 41},           {"EAC_R_SIGNED", 42},   {"EAC_RG", 43},         {"EAC_RG_SIGNED", 44},
            {"ETC2_RGB", 45},        {"ETC2_RGBA1", 46},     {"ETC2_RGBA8", 47},     {"ASTC_RGB_4x4", 48},
            {"ASTC_RGB_5x5", 49},    {"ASTC_RGB_6x6", 50},   {"ASTC_RGB_8x8", 51},   {"ASTC_RGB_10x10", 52},
            {"ASTC_RGB_12x12", 53},  {"ASTC_RGBA_4x4", 54},  {"ASTC_RGBA_5x5", 55},  {"ASTC_RGBA_6x6", 56},
            {"ASTC_RGBA_8x8", 57},   {"ASTC_RGBA_10x10", 58}, {"ASTC_RGBA_12x12", 59}});
}

OBJRT_REGISTER(VantaEngine::FilterMode, "VantaEngine", "FilterMode")
{
    c.Enum({{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
}

OBJRT_REGISTER(VantaEngine::TextureWrapMode, "VantaEngine", "TextureWrapMode")
{
    c.Enum({{"Repeat", 0}, {"Clamp", 1}});
}

OBJRT_REGISTER(VantaEngine::Texture, "VantaEngine", "Texture")
{
    using T = VantaEngine::Texture;
    c.Ctor(&T::ctor);
    // Width and height are the only virtual members registered for this class. Their setters are
    // listed although the base versions raise, so the property stays writable for overriding
    // classes.
    c.Property("width", &T::get_width, &T::set_width, Public | Virtual);
    c.Property("height", &T::get_height, &T::set_height, Public | Virtual);
    c.Method("Internal_GetWidth", &T::Internal_GetWidth, Private);
    c.Method("Internal_GetHeight", &T::Internal_GetHeight, Private);
    c.Property("filterMode", &T::get_filterMode, &T::set_filterMode, Public);
    c.Property("anisoLevel", &T::get_anisoLevel, &T::set_anisoLevel, Public);
    c.Property("wrapMode", &T::get_wrapMode, &T::set_wrapMode, Public);
    // A null setter makes the property read-only to scripts; texelSize below is registered the
    // same way.
    c.Property("mipMapBias", &T::get_mipMapBias, nullptr, Public);
    c.Property("texelSize", &T::get_texelSize, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::Texture2D, "VantaEngine", "Texture2D")
{
    using T = VantaEngine::Texture2D;
    using VantaEngine::Color;
    using ColorArray = objrt::Ref<objrt::Array<Color>>;
    // The constructor is overloaded, so its address alone would be ambiguous. The explicit
    // function type selects the overload to register, and a new overload needs its own line.
    c.Ctor<void(int32_t, int32_t)>(&T::ctor);
    c.Ctor<void(int32_t, int32_t, VantaEngine::TextureFormat, bool)>(&T::ctor);
    c.Ctor<void(int32_t, int32_t, VantaEngine::TextureFormat, bool, bool)>(&T::ctor);
    c.Method("Internal_Create", &T::Internal_Create, Private);
    c.Property("whiteTexture", &T::get_whiteTexture, nullptr, Public);
    c.Method("LoadImage", &T::LoadImage, Public);
    c.Method("EncodeToPNG", &T::EncodeToPNG, Public);
    c.Method("SetPixel", &T::SetPixel, Public);
    c.Method("GetPixelBilinear", &T::GetPixelBilinear, Public);
    // The forms without a miplevel are separate script methods, not default arguments, so each is
    // registered with its own signature. The same holds for GetPixels and Apply below.
    c.Method<void(ColorArray)>("SetPixels", &T::SetPixels, Public);
    c.Method<void(ColorArray, int32_t)>("SetPixels", &T::SetPixels, Public);
    c.Method<void(int32_t, int32_t, int32_t, int32_t, ColorArray, int32_t)>("SetPixels", &T::SetPixels, Public);
    c.Method<ColorArray()>("GetPixels", &T::GetPixels, Public);
    c.Method<ColorArray(int32_t)>("GetPixels", &T::GetPixels, Public);
    c.Method<ColorArray(int32_t, int32_t, int32_t, int32_t, int32_t)>("GetPixels", &T::GetPixels, Public);
    c.Method<void()>("Apply", &T::Apply, Public);
    c.Method<void(bool, bool)>("Apply", &T::Apply, Public);
    c.Method("ReadPixels", &T::ReadPixels, Public);
}

OBJRT_REGISTER(VantaEngine::Texture3D, "VantaEngine", "Texture3D")
{
    using T = VantaEngine::Texture3D;
    using ColorArray = objrt::Ref<objrt::Array<VantaEngine::Color>>;
    // There is a single constructor here, so no function type is needed to pick it, whereas
    // SetPixels and Apply below are overloaded and do need one.
    c.Ctor(&T::ctor);
    c.Method("Internal_Create", &T::Internal_Create, Private);
    c.Method<void(ColorArray)>("SetPixels", &T::SetPixels, Public);
    c.Method<void(ColorArray, int32_t)>("SetPixels", &T::SetPixels, Public);
    c.Method<void()>("Apply", &T::Apply, Public);
    c.Method<void(bool)>("Apply", &T::Apply, Public);
}
