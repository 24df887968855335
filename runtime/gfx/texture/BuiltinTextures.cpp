/*
 * Builds a set of small textures from per-texel fill functions and hands them out by kind.
 * InitBuiltinTextures creates them, remembers their instance ids and the device they were made
 * for, and ends by calling BindBuiltinTextures, which writes texture ids and texel sizes into the
 * device's built-in shader values. The getters look the object up by id on each call, so a texture
 * destroyed elsewhere comes back as null instead of a stale pointer. Calling InitBuiltinTextures
 * again does nothing while the device is the same and the white texture is alive; otherwise it
 * cleans up and builds anew.
 */
#include "runtime/gfx/texture/BuiltinTextures.h"

#include "runtime/core/math/Random.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/texture/Cubemap.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/texture/Texture3D.h"
#include "runtime/objects/Object.h"

#include <cmath>
#include <cstring>
#include <string>

// Range 10 gives 0.25. Multiplied by a squared distance, this equals the 25 * x term in
// LightAttenuationCurve when x is squared distance over squared range. The range must not be 0.
float LightQuadraticAttenuation(float range)
{
    return 25.0f / (range * range);
}

// Follows 1 / (1 + 25x) up to t, then scales it by a line that falls from 1 at t to 0 at x = 1, so
// the curve has no jump. At x = 0.82 the base is 1 / 21.5 = 0.0465 and the line is at one half,
// giving about 0.023.
float LightAttenuationCurve(float x)
{
    // The fade starts at the single-precision value just above 0.64.
    const float t = 0.64000005f;
    const float a = 1.0f / (1.0f + 25.0f * x);
    if (x < t)
        return a;
    if (x > 1.0f)
        return 0.0f;
    // The divisor is t - 1, which makes the factor exactly reach 0 at the end of the range; change
    // it together with t.
    return a * (1.0f + (x - t) / -0.35999995f);
}

namespace
{
constexpr int kAlpha8 = 1;
constexpr int kRGBA32 = 4;
constexpr int kR16 = 9;
constexpr int kHideFlags = 13; // hidden, not saved

constexpr int kKindCount = static_cast<int>(BuiltinTexture::Count);
// Instance ids indexed by BuiltinTexture, with 0 for a kind that was not made. Ids are kept
// instead of pointers because a pass over the objects may destroy the textures first.
InstanceID s_Textures[kKindCount] = {};
bool s_Created = false;
// The device current when the textures were made (null: none).
GfxDevice* s_CreatedFor = nullptr;

// Whether the texture classes are registered by this layer: a program that left them out
// has only the class table's stand-ins, which are not textures.
bool TextureClassesRegistered()
{
    for (int classID : {Texture2D::kClassID, Texture3D::kClassID, Cubemap::kClassID})
    {
        const Object::ClassRecord* record = Object::ClassIDToRecord(classID);
        if (!record || record->isPlaceholder)
            return false;
    }
    return true;
}

// T must be a texture class with a registered kClassID; InitBuiltinTextures checks that with
// TextureClassesRegistered before it gets here.
template <class T>
T* ProduceHidden()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->SetHideFlags(kHideFlags);
    return object;
}

void SetRGBA(uint8_t* texel, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    texel[0] = r;
    texel[1] = g;
    texel[2] = b;
    texel[3] = a;
}

// Rounds to nearest and limits the upper end only, so the input must not be negative.
// FillRandomRotation meets this by mapping sine and cosine from -1..1 to 0..1.
uint8_t ToByte(float value)
{
    return value >= 1.0f ? 255 : static_cast<uint8_t>(value * 255.0f + 0.5f);
}

// The rotation texture's generator, seeded with 0.
RandomGenerator s_Rotations;

// Stores a 2 x 2 rotation matrix as (cos, -sin, sin, cos), moved from -1..1 to bytes. Angle 0
// gives (255, 128, 128, 255). Each texel draws one number from the shared generator, so the result
// depends on the fill order.
void FillRandomRotation(uint8_t* texel, int, int, int, int)
{
    // The low 23 bits divided by 2^23 give a value from 0 up to but not including 1, so the angle
    // stays below a full turn.
    const float r = static_cast<float>(s_Rotations.Get() & 0x7FFFFFu) * (1.0f / 8388608.0f);
    const float a = 2.0f * 3.14159265358979323846f * r;
    const float c = std::cos(a), s = std::sin(a);
    SetRGBA(texel, ToByte(c * 0.5f + 0.5f), ToByte(-s * 0.5f + 0.5f), ToByte(s * 0.5f + 0.5f), ToByte(c * 0.5f + 0.5f));
}

// Samples the curve at x / width, which stays below 1. In a 1024-wide texture the last texel is at
// 1023/1024 and stores 7 of 65535.
void FillLightFalloff16(uint8_t* texel, int x, int, int width, int)
{
    const uint16_t value = static_cast<uint16_t>(LightAttenuationCurve(static_cast<float>(x) / width) * 65535.0f + 0.5f);
    std::memcpy(texel, &value, 2);
}

// The 8-bit form of the same ramp; at width 1024 its last texel rounds to 0.
void FillLightFalloff8(uint8_t* texel, int x, int, int width, int)
{
    texel[0] = static_cast<uint8_t>(LightAttenuationCurve(static_cast<float>(x) / width) * 255.0f + 0.5f);
}

// The centre and radius of 32 are fixed for a 64 x 64 texture. Texel (32, 32) gets 255, (48, 32)
// has e = 0.25 and gets 191, and texels at or beyond the radius get 0.
void FillHalo(uint8_t* texel, int x, int y, int, int)
{
    const float dx = (x - 32) / 32.0f, dy = (y - 32) / 32.0f;
    const float e = dx * dx + dy * dy;
    texel[0] = e > 1.0f ? 0 : static_cast<uint8_t>((1.0f - e) * 255.0f + 0.5f);
}

void FillDither(uint8_t* texel, int x, int y, int z, int, int, int)
{
    // The 9s mark the eight texels that stay clear in slices 0-7. Slice z sets z texels there, for
    // example 7 in slice 7; slice 8 sets the eight 9s and the 7, so 9 texels, and slice 15 sets
    // all 16. The table fits a 4 x 4 x 16 texture.
    static const int kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    const int k = kOrder[y * 4 + x];
    // Slices 0-7 fill up as i grows past the order; slices 8-15 mirror them.
    const bool set = z < 8 ? k < z : k >= 15 - z;
    texel[0] = set ? 255 : 0;
}

void SetTexture(BuiltinTexture kind, Texture* texture)
{
    s_Textures[static_cast<int>(kind)] = texture ? texture->GetInstanceID() : 0;
}

// The cast is valid just for kinds created as Texture2D, not for DitherMask, Default3D or
// DefaultCube.
Texture2D* Get2D(BuiltinTexture kind)
{
    return static_cast<Texture2D*>(GetBuiltinTexture(kind));
}
} // namespace

// Fills the texels row by row and then applies them. If InitTexture fails, the object is still
// returned, unfilled, so a non-null result does not prove that there is an image.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinFill2D fill, bool mipMaps)
{
    Texture2D* texture = ProduceHidden<Texture2D>();
    if (!texture->InitTexture(width, height, format, mipMaps ? Texture2D::kFlagMipMap : 0, 1))
        return texture;
    const int bpp = GetBytesPerPixel(format);
    uint8_t* texel = texture->GetRawImageData();
    // The pointer runs on across rows, so the fill writes exactly bpp bytes per texel and relies
    // on rows without padding.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += bpp)
            fill(texel, x, y, width, height);
    texture->Apply(mipMaps, false);
    return texture;
}

Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinFill3D fill)
{
    Texture3D* texture = ProduceHidden<Texture3D>();
    if (!texture->InitTexture(width, height, depth, format, false))
        return texture;
    const int bpp = GetBytesPerPixel(format);
    uint8_t* texel = texture->GetImageData();
    // x runs fastest, then y, then z, so one pointer walks the slices one after another.
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, texel += bpp)
                fill(texel, x, y, z, width, height, depth);
    texture->Apply(false);
    return texture;
}

Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinFillCube fill)
{
    Cubemap* cube = ProduceHidden<Cubemap>();
    if (!cube->InitTexture(size, size, format, 0, Cubemap::kFaceCount))
        return cube;
    const int bpp = GetBytesPerPixel(format);
    for (int face = 0; face < Cubemap::kFaceCount; ++face)
    {
        // Each face starts a whole image size after the one before; the 64-bit cast keeps the
        // offset from overflowing an int.
        uint8_t* texel = cube->GetRawImageData() + static_cast<int64_t>(face) * cube->GetCompleteImageSize();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x, texel += bpp)
            {
                // Texel centres mapped to -1..1: size 2 gives -0.5 and 0.5, and size 1 gives 0, so
                // the direction is the face's axis.
                const float u = (x + 0.5f) / size * 2.0f - 1.0f, v = (y + 0.5f) / size * 2.0f - 1.0f;
                // Faces run +X, -X, +Y, -Y, +Z, -Z. The direction passed to fill is not
                // normalized: its largest component is 1 in size and the other two come from u and
                // v.
                switch (face)
                {
                    case 0: fill(texel, 1.0f, -v, -u); break;
                    case 1: fill(texel, -1.0f, -v, u); break;
                    case 2: fill(texel, u, 1.0f, v); break;
                    case 3: fill(texel, u, -1.0f, -v); break;
                    case 4: fill(texel, u, -v, 1.0f); break;
                    default: fill(texel, -u, -v, -1.0f); break;
                }
            }
    }
    // Clamped so that filtering at a face's border does not wrap round to its opposite side.
    cube->SetWrapMode(kTextureWrapClamp);
    cube->Apply(false, false);
    return cube;
}

void InitBuiltinTextures()
{
    if (s_Created)
    {
        // The white texture stands for the whole set: if it is gone, the others are taken to be
        // gone too. Textures made with no device have s_CreatedFor null, so the first call with a
        // device rebuilds them.
        if (s_CreatedFor == CurrentGfxDevicePtr() && GetBuiltinTexture(BuiltinTexture::White))
            return;
        // Made before this device (the class graphics start of a process that had none
        // yet), or destroyed since by a pass over every object: the textures are made
        // again, uploaded to the device now current.
        CleanupBuiltinTextures();
    }
    // Without the texture classes (a program of the layers above that did not register
    // them) there is nothing to make them with.
    if (!TextureClassesRegistered())
        return;
    s_Created = true;
    s_CreatedFor = CurrentGfxDevicePtr();
    const GraphicsCaps& caps = GetGraphicsCaps();
    using K = BuiltinTexture;
    SetTexture(K::White, CreateBuiltinTexture2D(4, 4, kRGBA32, [](uint8_t* t, int, int, int, int) {
                   SetRGBA(t, 255, 255, 255, 255);
               }, false));
    SetTexture(K::Black, CreateBuiltinTexture2D(4, 4, kRGBA32, [](uint8_t* t, int, int, int, int) {
                   SetRGBA(t, 0, 0, 0, 0);
               }, false));
    SetTexture(K::Red, CreateBuiltinTexture2D(4, 4, kRGBA32, [](uint8_t* t, int, int, int, int) {
                   SetRGBA(t, 255, 0, 0, 0);
               }, true));
    SetTexture(K::Gray, CreateBuiltinTexture2D(4, 4, kRGBA32, [](uint8_t* t, int, int, int, int) {
                   SetRGBA(t, 127, 127, 127, 127);
               }, false));
    SetTexture(K::Bump, CreateBuiltinTexture2D(4, 4, kRGBA32, [](uint8_t* t, int, int, int, int) {
                   SetRGBA(t, 127, 127, 255, 127);
               }, false));
    // 256 texels wide, so that texel x holds the byte x exactly, from 0 to 255.
    Texture2D* ramp = CreateBuiltinTexture2D(256, 2, kRGBA32, [](uint8_t* t, int x, int, int, int) {
        SetRGBA(t, uint8_t(x), uint8_t(x), uint8_t(x), uint8_t(x));
    }, false);
    // Without clamping, a filtered sample at the bright end could mix in the dark end.
    ramp->SetWrapMode(kTextureWrapClamp);
    SetTexture(K::GrayscaleRamp, ramp);
    // Seeding just before the fill makes a rebuilt texture identical to the first one.
    s_Rotations.SetSeed(0);
    SetTexture(K::RandomRotation, CreateBuiltinTexture2D(16, 16, kRGBA32, &FillRandomRotation, false));
    // Without volume textures this kind keeps id 0, and BindBuiltinTextures then writes texture id
    // 0 for its name.
    if (caps.hasVolumeTextures)
        SetTexture(K::DitherMask, CreateBuiltinTexture3D(4, 4, 16, kAlpha8, &FillDither));
    Texture2D* halo = CreateBuiltinTexture2D(64, 64, kAlpha8, &FillHalo, false);
    halo->SetWrapMode(kTextureWrapClamp);
    SetTexture(K::HaloFalloff, halo);
    // The format and the fill function must change together: the 16-bit fill writes two bytes per
    // texel, the 8-bit one writes one.
    const bool wide = caps.supportsTextureFormat[kR16];
    Texture2D* light = CreateBuiltinTexture2D(1024, 1, wide ? kR16 : kAlpha8,
                                              wide ? &FillLightFalloff16 : &FillLightFalloff8, false);
    light->SetWrapMode(kTextureWrapClamp);
    SetTexture(K::LightFalloff, light);
    SetTexture(K::Default2D, CreateBuiltinTexture2D(16, 16, kRGBA32, [](uint8_t* t, int, int, int, int) {
                   SetRGBA(t, 128, 128, 128, 128);
               }, false));
    if (caps.hasVolumeTextures)
        SetTexture(K::Default3D, CreateBuiltinTexture3D(1, 1, 1, kRGBA32, [](uint8_t* t, int, int, int, int, int, int) {
                       SetRGBA(t, 128, 128, 128, 128);
                   }));
    SetTexture(K::DefaultCube, CreateBuiltinCubemap(1, kRGBA32, [](uint8_t* t, float, float, float) {
                   SetRGBA(t, 128, 128, 128, 128);
               }));
    BindBuiltinTextures();
}

// Points the device's built-in texture names at the current textures. It does nothing without a
// device; InitBuiltinTextures binds again when it rebuilds for one.
void BindBuiltinTextures()
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    using K = BuiltinTexture;
    // The texture behind each built-in name, in the order of the name table.
    static const struct
    {
        const char* name;
        BuiltinTexture kind;
    } kBindings[] = {
        {"white", K::White},
        {"black", K::Black},
        {"red", K::Red},
        {"gray", K::Gray},
        {"grey", K::Gray},
        {"grayscaleRamp", K::GrayscaleRamp},
        {"greyscaleRamp", K::GrayscaleRamp},
        {"bump", K::Bump},
        {"lightmap", K::Black},
        {"vanta_Lightmap", K::Black},
        {"vanta_LightmapInd", K::Black},
        {"vanta_LightmapThird", K::Black},
        {"_DitherMaskLOD", K::DitherMask},
        {"vanta_RandomRotation16", K::RandomRotation},
    };
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (const auto& binding : kBindings)
    {
        // A name that the shader parameter table does not know is skipped, and the rest are still
        // bound.
        int index = -1;
        if (!FindBuiltinTexture(binding.name, index))
            continue;
        BuiltinTextureEnv& env = values.GetWritableTextureEnv(index);
        Texture* texture = GetBuiltinTexture(binding.kind);
        if (!texture)
        {
            // The old id may belong to a destroyed texture, so it is cleared instead of being left
            // in place.
            env.textureID = 0;
            continue;
        }
        env.textureID = texture->GetTextureID();
        env.dimension = static_cast<int32_t>(texture->GetDimension());
        int vector = -1;
        // Holds (1/width, 1/height, width, height) for names that have such a vector; the 4 x 4
        // white texture would give (0.25, 0.25, 4, 4).
        if (FindBuiltinVector((std::string(binding.name) + "_TexelSize").c_str(), vector))
        {
            const float w = static_cast<float>(texture->GetDataWidth());
            const float h = static_cast<float>(texture->GetDataHeight());
            values.SetVector(vector, 1.0f / w, 1.0f / h, w, h);
        }
    }
}

void CleanupBuiltinTextures()
{
    for (InstanceID& id : s_Textures)
    {
        // Textures already destroyed by someone else are not found and are passed over; their ids
        // are still cleared, so a second call does no harm.
        if (Object* texture = id != 0 ? Object::FindByInstanceID(id) : nullptr)
            DestroyObjectNow(texture);
        id = 0;
    }
    s_Created = false;
    s_CreatedFor = nullptr;
}

// Null for a kind out of range, one not made on this device, or one destroyed since, so callers
// have to check.
Texture* GetBuiltinTexture(BuiltinTexture kind)
{
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kKindCount || s_Textures[index] == 0)
        return nullptr;
    // Found only while alive: the engine's shut-down destroys every object first.
    return static_cast<Texture*>(Object::FindByInstanceID(s_Textures[index]));
}

Texture2D* GetBuiltinWhiteTexture()
{
    return Get2D(BuiltinTexture::White);
}

Texture2D* GetBuiltinBlackTexture()
{
    return Get2D(BuiltinTexture::Black);
}

Texture2D* GetBuiltinLightTextureB0()
{
    return Get2D(BuiltinTexture::LightFalloff);
}

Texture2D* GetBuiltinHaloTexture()
{
    return Get2D(BuiltinTexture::HaloFalloff);
}

TextureID GetBlackTextureID()
{
    Texture* black = GetBuiltinTexture(BuiltinTexture::Black);
    return black ? black->GetTextureID() : 0;
}

// Falls back to 0 both for a dimension not listed and for a kind that does not exist, such as the
// 3D default without volume textures. kTexDimAny shares the 2D texture.
TextureID GetDefaultTextureID(int dimension)
{
    auto id = [](BuiltinTexture kind) -> TextureID {
        Texture* texture = GetBuiltinTexture(kind);
        return texture ? texture->GetTextureID() : 0;
    };
    switch (dimension)
    {
        case kTexDim2D:
        case kTexDimAny: return id(BuiltinTexture::Default2D);
        case kTexDim3D: return id(BuiltinTexture::Default3D);
        case kTexDimCube: return id(BuiltinTexture::DefaultCube);
        default: return 0;
    }
}
