#pragma once
// VantaEngine.Texture, Texture2D and Texture3D: the script side of the engine's
// textures. Sizes, sampler settings, creation, pixel access and read-back forward to
// the engine; the constructors' defaults and the whole-level sizes of the pixel calls
// are computed here.
#include "api/VantaObject.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    ATF_RGB_DXT1 = 38,
    ATF_RGBA_JPG = 39,
    ATF_RGB_JPG = 40,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_RGB_4x4 = 48,
    ASTC_RGB_5x5 = 49,
    ASTC_RGB_6x6 = 50,
    ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52,
    ASTC_RGB_12x12 = 53,
    ASTC_RGBA_4x4 = 54,
    ASTC_RGBA_5x5 = 55,
    ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57,
    ASTC_RGBA_10x10 = 58,
    ASTC_RGBA_12x12 = 59,
};

enum class FilterMode : int32_t
{
    Point = 0,
    Bilinear = 1,
    Trilinear = 2,
};

enum class TextureWrapMode : int32_t
{
    Repeat = 0,
    Clamp = 1,
};

class Texture : public Object
{
    OBJRT_CLASS(Texture, Object)

public:
    void ctor() { Object::ctor(); }

    // Only render textures can be resized: the setters of other textures raise
    // System.Exception "not implemented".
    virtual int32_t get_width() { return Internal_GetWidth(this); }
    virtual void set_width(int32_t value);
    virtual int32_t get_height() { return Internal_GetHeight(this); }
    virtual void set_height(int32_t value);
    static int32_t Internal_GetWidth(objrt::Ref<Texture> texture);
    static int32_t Internal_GetHeight(objrt::Ref<Texture> texture);

    FilterMode get_filterMode();
    void set_filterMode(FilterMode value);
    int32_t get_anisoLevel();
    void set_anisoLevel(int32_t value);
    TextureWrapMode get_wrapMode();
    void set_wrapMode(TextureWrapMode value);
    float get_mipMapBias();
    Vector2 get_texelSize();
    static void Internal_GetTexelSize(objrt::Ref<Texture> texture, Vector2* size);
};

class Texture2D : public Texture
{
    OBJRT_CLASS(Texture2D, Texture)

public:
    // ARGB32 with mip maps.
    void ctor(int32_t width, int32_t height);
    void ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    void ctor(int32_t width, int32_t height, TextureFormat format, bool mipmap, bool linear);
    // Raises VantaException "Failed to create texture because of invalid parameters."
    // when the engine refuses the size or the format.
    static void Internal_Create(objrt::Ref<Texture2D> texture, int32_t width, int32_t height, TextureFormat format,
                                bool mipmap, bool linear, void* nativeTexture);

    // The engine's white texture (made when graphics start).
    static objrt::Ref<Texture2D> get_whiteTexture();
    // Fills the texture from PNG or JPEG bytes (other bytes give the decoder's 8x8 error
    // image) and uploads it; the texture's size and format follow the image.
    bool LoadImage(objrt::Ref<objrt::Array<uint8_t>> data);
    // The texture as PNG bytes; null for a block-compressed texture.
    objrt::Ref<objrt::Array<uint8_t>> EncodeToPNG();

    // The pixel calls raise VantaException on a texture that is not readable.
    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixelBilinear(float u, float v);
    void SetPixels(objrt::Ref<objrt::Array<Color>> colors) { SetPixels(colors, 0); }
    void SetPixels(objrt::Ref<objrt::Array<Color>> colors, int32_t miplevel);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, objrt::Ref<objrt::Array<Color>> colors,
                   int32_t miplevel);
    objrt::Ref<objrt::Array<Color>> GetPixels() { return GetPixels(0); }
    objrt::Ref<objrt::Array<Color>> GetPixels(int32_t miplevel);
    // A new array of blockWidth x blockHeight colours; zero-filled where the engine
    // refuses the request.
    objrt::Ref<objrt::Array<Color>> GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                              int32_t miplevel);
    void Apply() { Apply(true, false); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    // Copies the rectangle of the current render target (the screen, or the active
    // render texture) into the texture at (destX, destY) and rebuilds the mip maps.
    void ReadPixels(Rect source, int32_t destX, int32_t destY);

private:
    // The whole-level block of a mip level: the size shifted by the level's low five bits.
    int32_t LevelWidth(int32_t miplevel) { return LevelSide(get_width(), miplevel); }
    int32_t LevelHeight(int32_t miplevel) { return LevelSide(get_height(), miplevel); }
    static int32_t LevelSide(int32_t side, int32_t miplevel);
};

class Texture3D : public Texture
{
    OBJRT_CLASS(Texture3D, Texture)

public:
    void ctor(int32_t width, int32_t height, int32_t depth, TextureFormat format, bool mipmap);
    static void Internal_Create(objrt::Ref<Texture3D> texture, int32_t width, int32_t height, int32_t depth,
                                TextureFormat format, bool mipmap);
    void SetPixels(objrt::Ref<objrt::Array<Color>> colors) { SetPixels(colors, 0); }
    void SetPixels(objrt::Ref<objrt::Array<Color>> colors, int32_t miplevel);
    void Apply() { Apply(true); }
    void Apply(bool updateMipmaps);
};
} // namespace VantaEngine
