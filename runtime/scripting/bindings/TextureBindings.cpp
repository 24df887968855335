// Internal calls of VantaEngine.Texture, Texture2D and Texture3D over the engine's
// textures, of VantaEngine.Sprite and VantaEngine.Sprites.DataUtility over its sprites,
// and the colour of VantaEngine.SpriteRenderer.
// Pixel calls of a 2D texture pass a readability gate first; textures made
// from scripts are readable until Apply makes them not.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/FloatToInt.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/texture/Texture3D.h"
#include "runtime/objects/Object.h"
#include "runtime/objects/ScriptingHandles.h"
#include "runtime/render/SpriteRenderer.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Forwards script calls to native textures, sprites and the sprite renderer by turning the script
// object into its engine object and passing plain values or addresses on. Both texture creators
// keep one order: produce the object, initialise it, bind the script object to it, then call
// PostLoad; a failed initialisation destroys the object and raises before anything is bound.
// Colour arrays travel as spans over the script array's own storage, so a block read fills the
// returned array directly. The only mutable state kept here is this flag, which ReadPixels
// consults on each call. The two Register functions at the end make the calls known to the script
// runtime.
std::atomic<bool> gScreenReadAllowed{true};

// Handed to PostLoad by both creators, as their last step.
constexpr int kPostLoadFromCode = 4;
// Shared by the three ways creation fails: no object of the class, a refused 2D initialisation and
// a refused 3D one. It is passed as an argument to "%s", never as the format itself.
constexpr const char* kInvalidCreation = "Failed to create texture because of invalid parameters.";

// The result is dereferenced unchecked, so this relies on the conversion raising rather than
// returning null. Callers can therefore use the reference at once.
Texture& TextureOf(ScriptingObject* texture)
{
    return *ScriptingObjectToEngineObjectOrRaise<Texture>(texture);
}

// Only converts; it does not ask whether the pixels are readable. Calls that touch pixels use
// ReadableTexture2D, with LoadImage as the exception.
Texture2D& Texture2DOf(ScriptingObject* texture)
{
    return *ScriptingObjectToEngineObjectOrRaise<Texture2D>(texture);
}

// The gate in front of every pixel call of a 2D texture.
Texture2D& ReadableTexture2D(ScriptingObject* self)
{
    Texture2D& texture = Texture2DOf(self);
    // Asked anew on every call, because Apply can take readability away between two calls on the
    // same texture.
    if (!texture.IsReadable())
        ScriptingRaiseVantaException("Texture '%s' is not readable, the texture memory can not be accessed from "
                                     "scripts. You can make the texture readable in the Texture Import Settings.",
                                     texture.GetName());
    return texture;
}

// The colours of a script Color[]: its length and first element (none for null).
struct ColorSpan
{
    int count = 0;
    // Points into the script array, so the span owns nothing and must not outlive the array;
    // writing through it changes the array. It stays null whenever count is 0.
    ColorRGBAf* colors = nullptr;
};
ColorSpan ColorsOf(ScriptingArray* array)
{
    ColorSpan span;
    // A null array and an empty one give the same span, count 0 with no pointer, so callers need
    // no null check of their own.
    if (!array)
        return span;
    span.count = ScriptingArrayGetLength(array);
    // The first element's address is taken only if there is one. Elements are reinterpreted, not
    // converted, so the script colour must have the layout of ColorRGBAf.
    if (span.count > 0)
        span.colors = static_cast<ColorRGBAf*>(ScriptingArrayElementAddress(array, 0, sizeof(ColorRGBAf)));
    return span;
}

// The element class for the arrays GetPixels returns; null when there is no manager.
ScriptingClass* ColorClass()
{
    RiziManager* manager = GetRiziManagerPtr();
    return manager ? manager->GetCommonClasses().color : nullptr;
}

// The script object becomes the new engine object's wrapper.
void BindWrapper(ScriptingObject* self, Object& object)
{
    // Held over the check and all three writes below, so that code taking the same lock never sees
    // the two objects linked in one direction only.
    ObjectRegistryLock lock;
    // The first wrapper wins: an object that already has one keeps it, and self is left untouched.
    if (object.GetManagedWrapper())
        return;
    // The link runs both ways: the script object gets the native pointer and the instance ID, and
    // the engine object gets its wrapper. Setting only one side would let calls find the texture
    // but not the way back, or the reverse.
    ScriptingObjectSetCachedPtr(ToEngineScriptingObject(self), &object);
    ScriptingObjectSetInstanceID(self, object.GetInstanceID());
    object.SetManagedWrapper(ToEngineScriptingObject(self));
}

// A program that does not build the class makes a placeholder of it, which is no T:
// refused (logged by ProduceBuilt) with the managed error rather than written into.
template <class T>
T& ProduceForScript()
{
    T* object = Object::ProduceAs<T>(kMemBaseObject, kCreateObjectDefault);
    // Must come before Reset, which would otherwise be called through a null pointer.
    if (!object)
        ScriptingRaiseVantaException("%s", kInvalidCreation);
    // Runs before the caller's InitTexture, so the creation parameters are applied on top of the
    // reset state and are not wiped by it.
    object->Reset();
    return *object;
}

// ---------------------------------------------------------------------------
// VantaEngine.Texture

int32_t Texture_Internal_GetWidth(ScriptingObject* texture)
{
    return TextureOf(texture).GetDataWidth();
}

int32_t Texture_Internal_GetHeight(ScriptingObject* texture)
{
    return TextureOf(texture).GetDataHeight();
}

int32_t Texture_get_filterMode(ScriptingObject* self)
{
    return TextureOf(self).GetFilterMode();
}

void Texture_set_filterMode(ScriptingObject* self, int32_t mode)
{
    TextureOf(self).SetFilterMode(mode);
}

int32_t Texture_get_anisoLevel(ScriptingObject* self)
{
    return TextureOf(self).GetAnisoLevel();
}

void Texture_set_anisoLevel(ScriptingObject* self, int32_t level)
{
    TextureOf(self).SetAnisoLevel(level);
}

int32_t Texture_get_wrapMode(ScriptingObject* self)
{
    return TextureOf(self).GetWrapMode();
}

void Texture_set_wrapMode(ScriptingObject* self, int32_t mode)
{
    TextureOf(self).SetWrapMode(mode);
}

float Texture_get_mipMapBias(ScriptingObject* self)
{
    return TextureOf(self).GetMipMapBias();
}

void Texture_Internal_GetTexelSize(ScriptingObject* texture, Vector2f* size)
{
    // Resolved before the result is written, so a raise here leaves the caller's size as it was.
    Texture& native = TextureOf(texture);
    *size = Vector2f(native.GetTexelSizeX(), native.GetTexelSizeY());
}

// ---------------------------------------------------------------------------
// VantaEngine.Texture2D

void Texture2D_Internal_Create(ScriptingObject* self, int32_t width, int32_t height, int32_t format, bool mipmap,
                               bool linear, void* nativeTexture)
{
    Texture2D& texture = ProduceForScript<Texture2D>();
    // The script's mipmap bool becomes a flag word: kFlagMipMap when true, 0 when false.
    // nativeTexture is passed through untouched.
    if (!texture.InitTexture(width, height, format, mipmap ? Texture2D::kFlagMipMap : 0, 1, nativeTexture))
    {
        // The object has to go before the raise, which does not come back here. No script object
        // refers to it yet, so nothing else would release it.
        DestroyObjectNow(&texture);
        ScriptingRaiseVantaException("%s", kInvalidCreation);
    }
    // Script-made textures hold gamma (sRGB) data unless made linear.
    texture.SetStoredColorSpace(linear ? 0 : 1);
    // Binding waits until initialisation has succeeded, so a failed creation never leaves the
    // script object pointing at a destroyed texture.
    BindWrapper(self, texture);
    texture.PostLoad(kPostLoadFromCode);
}

// Takes no self, unlike its neighbours, because the script property is static.
ScriptingObject* Texture2D_get_whiteTexture()
{
    return GetScriptingWrapper(GetBuiltinWhiteTexture());
}

// DXT compression is asked for when the texture holds DXT1 or DXT5 now; never made
// non-readable here.
bool Texture2D_LoadImage(ScriptingObject* self, ScriptingArray* data)
{
    // Goes through Texture2DOf, so the readability gate does not apply: a texture that Apply made
    // non-readable still reaches LoadImage.
    Texture2D& texture = Texture2DOf(self);
    // Read before LoadImage runs, so the compression choice follows the format the texture has on
    // entry.
    const int format = texture.GetTextureFormat();
    // A null array counts as size 0, and then bytes is null too; the native loader decides what an
    // empty image means.
    const int size = data ? ScriptingArrayGetLength(data) : 0;
    const auto* bytes = size > 0 ? static_cast<const uint8_t*>(ScriptingArrayElementAddress(data, 0, 1)) : nullptr;
    return texture.LoadImage(bytes, static_cast<size_t>(size), format >= 10 && format <= 12, false);
}

ScriptingArray* Texture2D_EncodeToPNG(ScriptingObject* self)
{
    // Encoding reads the pixels, so a non-readable texture raises, whereas an encoder failure
    // below returns null to the script without an exception.
    Texture2D& texture = ReadableTexture2D(self);
    DynamicArray<uint8_t> buffer;
    if (!texture.EncodeToPNG(buffer))
        return nullptr;
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* byteClass = manager ? manager->GetCommonClasses().systemByte : nullptr;
    // The encoder writes to a native buffer first because the length is known only afterwards; the
    // script array is then made to fit exactly and the bytes are copied, so the buffer can die
    // with this call.
    ScriptingArray* bytes = ScriptingArrayNew(byteClass, 1, static_cast<int>(buffer.Size()));
    if (buffer.Size() > 0)
        std::memcpy(ScriptingArrayElementAddress(bytes, 0, 1), buffer.Data(), buffer.Size());
    return bytes;
}

void Texture2D_INTERNAL_CALL_SetPixel(ScriptingObject* self, int32_t x, int32_t y, ColorRGBAf* color)
{
    ReadableTexture2D(self).SetPixel(0, x, y, *color);
}

ColorRGBAf Texture2D_GetPixelBilinear(ScriptingObject* self, float u, float v)
{
    return ReadableTexture2D(self).GetPixelBilinear(0, u, v);
}

void Texture2D_SetPixels(ScriptingObject* self, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                         ScriptingArray* colors, int32_t mipLevel)
{
    Texture2D& texture = ReadableTexture2D(self);
    // The array's length travels along with the block size, since the pointer alone cannot tell
    // how many colours exist. A 2 by 2 block with a three-colour array arrives as sizes 2 and 2
    // with count 3, which lets the texture compare them.
    const ColorSpan span = ColorsOf(colors);
    texture.SetPixels(x, y, blockWidth, blockHeight, span.count, span.colors, mipLevel, 0);
}

ScriptingArray* Texture2D_GetPixels(ScriptingObject* self, int32_t x, int32_t y, int32_t blockWidth,
                                    int32_t blockHeight, int32_t mipLevel)
{
    Texture2D& texture = ReadableTexture2D(self);
    // One factor is widened first so that the product is formed in 64 bits. 65536 by 65536 gives
    // 4294967296 and is refused below; in 32 bits it would wrap to 0 and pass the check.
    const int64_t count = int64_t{blockWidth} * blockHeight;
    // The array a script would make for the block: a negative or oversized count is
    // refused as the runtime refuses such an array.
    if (count < 0 || count > std::numeric_limits<int32_t>::max())
        ScriptingRaiseException("System", "OverflowException", "Arithmetic operation resulted in an overflow.");
    // The cast to int is exact here because the range check has already run. A block with a zero
    // side gives an empty array, not an error.
    ScriptingArray* result = ScriptingArrayNew(ColorClass(), sizeof(ColorRGBAf), static_cast<int>(count));
    // Refused requests leave the array zero-filled.
    const ColorSpan span = ColorsOf(result);
    // With no elements the span has no pointer, so the texture is not asked at all. Otherwise it
    // writes straight into the result through the span, without a second copy.
    if (span.count > 0)
        texture.GetPixels(x, y, blockWidth, blockHeight, mipLevel, span.colors, 0);
    return result;
}

void Texture2D_Apply(ScriptingObject* self, bool updateMipmaps, bool makeNoLongerReadable)
{
    // Apply passes the gate too, so after a call that made the texture non-readable, a second
    // Apply raises like the other gated calls.
    ReadableTexture2D(self).Apply(updateMipmaps, makeNoLongerReadable);
}

// A rectangle value in whole pixels, truncated; NaN is 0 and magnitudes are held to
// 2^30, far beyond any texture or screen, so that the read-back's offset and clipping
// sums stay within 32 bits.
int PixelCoordinate(float value)
{
    // For example 12.9 becomes 12, and 5e9 is held to 1073741824.
    return ClampedFloatToInt(value, 1073741824.0f);
}

void Texture2D_INTERNAL_CALL_ReadPixels(ScriptingObject* self, Rectf* source, int32_t destX, int32_t destY,
                                        bool recalculateMipMaps)
{
    // The gate comes before the screen permission, so a non-readable texture reports that error
    // even while screen reads are forbidden.
    Texture2D& texture = ReadableTexture2D(self);
    if (!IsScriptScreenReadAllowed())
        ScriptingRaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded "
                                        "texture without proper crossdomain.xml authorization");
    GfxDevice* device = CurrentGfxDevicePtr();
    // Without a device the image counts as not flipped; the pointer is tested before it is used.
    const bool flipped = device && device->GetInvertProjectionMatrix();
    // The four values are cut separately, so the right edge comes from the cut parts: x 10.6 with
    // width 5.6 reads 5 pixels from 10 and ends at 15, although the sum is 16.2.
    texture.ReadPixels(0, PixelCoordinate(source->x), PixelCoordinate(source->y), PixelCoordinate(source->width),
                       PixelCoordinate(source->height), destX, destY, flipped, recalculateMipMaps);
}

// ---------------------------------------------------------------------------
// VantaEngine.Texture3D

void Texture3D_Internal_Create(ScriptingObject* self, int32_t width, int32_t height, int32_t depth, int32_t format,
                               bool mipmap)
{
    // Follows the order of Texture2D_Internal_Create, but has no colour space step and takes no
    // native texture.
    Texture3D& texture = ProduceForScript<Texture3D>();
    if (!texture.InitTexture(width, height, depth, format, mipmap))
    {
        // Destroyed while still unbound, for the same reason as in the 2D case.
        DestroyObjectNow(&texture);
        ScriptingRaiseVantaException("%s", kInvalidCreation);
    }
    BindWrapper(self, texture);
    texture.PostLoad(kPostLoadFromCode);
}

void Texture3D_SetPixels(ScriptingObject* self, ScriptingArray* colors, int32_t mipLevel)
{
    // No readability gate stands here or in Texture3D_Apply; only the conversion can raise before
    // the texture is called.
    Texture3D& texture = *ScriptingObjectToEngineObjectOrRaise<Texture3D>(self);
    const ColorSpan span = ColorsOf(colors);
    texture.SetPixels(span.count, span.colors, mipLevel);
}

void Texture3D_Apply(ScriptingObject* self, bool updateMipmaps)
{
    ScriptingObjectToEngineObjectOrRaise<Texture3D>(self)->Apply(updateMipmaps);
}

// ---------------------------------------------------------------------------
// VantaEngine.Sprite and VantaEngine.Sprites.DataUtility

Sprite& SpriteOf(ScriptingObject* sprite)
{
    // Shared by the Sprite properties and the DataUtility calls, which differ only in which value
    // they ask the sprite for.
    return *ScriptingObjectToEngineObjectOrRaise<Sprite>(sprite);
}

Rectf Sprite_get_rect(ScriptingObject* self)
{
    return SpriteOf(self).GetRect();
}

float Sprite_get_pixelsPerUnit(ScriptingObject* self)
{
    return SpriteOf(self).GetPixelsToUnits();
}

ScriptingObject* Sprite_get_texture(ScriptingObject* self)
{
    return GetScriptingWrapper(SpriteOf(self).GetTexture());
}

Rectf Sprite_get_textureRect(ScriptingObject* self)
{
    // The native call reports failure by its result and may name a reason in error. The rectangle
    // reaches the script only on success.
    Rectf rect{0, 0, 0, 0};
    const char* error = nullptr;
    // error can still be null after a failure; an empty text then replaces it, as a null must not
    // be given to "%s".
    if (!SpriteOf(self).GetTextureRect(rect, error))
        ScriptingRaiseVantaException("%s", error ? error : "");
    return rect;
}

Vector4f Sprite_get_border(ScriptingObject* self)
{
    return SpriteOf(self).GetBorder();
}

Vector4f DataUtility_GetInnerUV(ScriptingObject* sprite)
{
    return SpriteOf(sprite).GetInnerUV();
}

Vector4f DataUtility_GetOuterUV(ScriptingObject* sprite)
{
    return SpriteOf(sprite).GetOuterUV();
}

Vector4f DataUtility_GetPadding(ScriptingObject* sprite)
{
    return SpriteOf(sprite).GetPadding();
}

void DataUtility_Internal_GetMinSize(ScriptingObject* sprite, Vector2f* size)
{
    *size = SpriteOf(sprite).GetMinSize();
}
// The sprite renderer's colour travels by address in the engine's colour layout; it
// takes effect at the renderer's next draw.
void SpriteRenderer_INTERNAL_get_color(ScriptingObject* self, ColorRGBAf* value)
{
    *ScriptingNotNull(value) = ScriptingObjectToEngineObjectOrRaise<SpriteRenderer>(self)->GetColor();
}

void SpriteRenderer_INTERNAL_set_color(ScriptingObject* self, ColorRGBAf* value)
{
    // The renderer is resolved before the colour address is checked, so if both are bad the
    // renderer's error is the one raised. In either case no colour is set.
    SpriteRenderer* renderer = ScriptingObjectToEngineObjectOrRaise<SpriteRenderer>(self);
    renderer->SetColor(*ScriptingNotNull(value));
}
} // namespace

bool IsScriptScreenReadAllowed()
{
    // Relaxed order is enough because the flag stands alone: no other data is published through
    // it. A reader on another thread may see a change slightly late, but never a torn value.
    return gScreenReadAllowed.load(std::memory_order_relaxed);
}

// Affects later ReadPixels calls only; one that has already passed its check goes on. Reading is
// allowed until this is called with false.
void SetScriptScreenReadAllowed(bool allowed)
{
    gScreenReadAllowed.store(allowed, std::memory_order_relaxed);
}

void RegisterTextureBindings()
{
    // Each string joins the script class and method name and must match the script declaration.
    // The function's parameters must match as well, because the runtime calls it through the bare
    // pointer.
    RegisterInternalCall("VantaEngine.Texture::Internal_GetWidth", &Texture_Internal_GetWidth);
    RegisterInternalCall("VantaEngine.Texture::Internal_GetHeight", &Texture_Internal_GetHeight);
    RegisterInternalCall("VantaEngine.Texture::get_filterMode", &Texture_get_filterMode);
    RegisterInternalCall("VantaEngine.Texture::set_filterMode", &Texture_set_filterMode);
    RegisterInternalCall("VantaEngine.Texture::get_anisoLevel", &Texture_get_anisoLevel);
    RegisterInternalCall("VantaEngine.Texture::set_anisoLevel", &Texture_set_anisoLevel);
    RegisterInternalCall("VantaEngine.Texture::get_wrapMode", &Texture_get_wrapMode);
    RegisterInternalCall("VantaEngine.Texture::set_wrapMode", &Texture_set_wrapMode);
    RegisterInternalCall("VantaEngine.Texture::get_mipMapBias", &Texture_get_mipMapBias);
    RegisterInternalCall("VantaEngine.Texture::Internal_GetTexelSize", &Texture_Internal_GetTexelSize);

    RegisterInternalCall("VantaEngine.Texture2D::Internal_Create", &Texture2D_Internal_Create);
    RegisterInternalCall("VantaEngine.Texture2D::get_whiteTexture", &Texture2D_get_whiteTexture);
    RegisterInternalCall("VantaEngine.Texture2D::LoadImage", &Texture2D_LoadImage);
    RegisterInternalCall("VantaEngine.Texture2D::EncodeToPNG", &Texture2D_EncodeToPNG);
    RegisterInternalCall("VantaEngine.Texture2D::INTERNAL_CALL_SetPixel", &Texture2D_INTERNAL_CALL_SetPixel);
    RegisterInternalCall("VantaEngine.Texture2D::GetPixelBilinear", &Texture2D_GetPixelBilinear);
    RegisterInternalCall("VantaEngine.Texture2D::SetPixels", &Texture2D_SetPixels);
    RegisterInternalCall("VantaEngine.Texture2D::GetPixels", &Texture2D_GetPixels);
    RegisterInternalCall("VantaEngine.Texture2D::Apply", &Texture2D_Apply);
    RegisterInternalCall("VantaEngine.Texture2D::INTERNAL_CALL_ReadPixels", &Texture2D_INTERNAL_CALL_ReadPixels);

    RegisterInternalCall("VantaEngine.Texture3D::Internal_Create", &Texture3D_Internal_Create);
    RegisterInternalCall("VantaEngine.Texture3D::SetPixels", &Texture3D_SetPixels);
    RegisterInternalCall("VantaEngine.Texture3D::Apply", &Texture3D_Apply);
}

// Separate from RegisterTextureBindings, so both have to be called. It also covers the sprite
// renderer's colour and the DataUtility calls.
void RegisterSpriteBindings()
{
    RegisterInternalCall("VantaEngine.SpriteRenderer::INTERNAL_get_color", &SpriteRenderer_INTERNAL_get_color);
    RegisterInternalCall("VantaEngine.SpriteRenderer::INTERNAL_set_color", &SpriteRenderer_INTERNAL_set_color);
    RegisterInternalCall("VantaEngine.Sprite::get_rect", &Sprite_get_rect);
    RegisterInternalCall("VantaEngine.Sprite::get_pixelsPerUnit", &Sprite_get_pixelsPerUnit);
    RegisterInternalCall("VantaEngine.Sprite::get_texture", &Sprite_get_texture);
    RegisterInternalCall("VantaEngine.Sprite::get_textureRect", &Sprite_get_textureRect);
    RegisterInternalCall("VantaEngine.Sprite::get_border", &Sprite_get_border);
    RegisterInternalCall("VantaEngine.Sprites.DataUtility::GetInnerUV", &DataUtility_GetInnerUV);
    RegisterInternalCall("VantaEngine.Sprites.DataUtility::GetOuterUV", &DataUtility_GetOuterUV);
    RegisterInternalCall("VantaEngine.Sprites.DataUtility::GetPadding", &DataUtility_GetPadding);
    RegisterInternalCall("VantaEngine.Sprites.DataUtility::Internal_GetMinSize", &DataUtility_Internal_GetMinSize);
}
