#pragma once
// VantaEngine.RenderTexture: a texture cameras and scripts render into, made by its
// constructor (its surfaces when it is first used), and the pool of temporary ones.
#include "api/CommonClasses.h"

namespace VantaEngine
{
enum class RenderTextureFormat : int32_t
{
    ARGB32 = 0,
    Depth = 1,
    ARGBHalf = 2,
    RGB565 = 4,
    ARGB4444 = 5,
    ARGB1555 = 6,
    Default = 7,
    DefaultHDR = 9,
    ARGBFloat = 11,
    RGFloat = 12,
    RGHalf = 13,
    RFloat = 14,
    RHalf = 15,
    R8 = 16,
    ARGBInt = 17,
    RGInt = 18,
    RInt = 19,
};

enum class RenderTextureReadWrite : int32_t
{
    Default = 0,
    Linear = 1,
    sRGB = 2,
};

class RenderTexture : public Texture
{
    OBJRT_CLASS(RenderTexture, Texture)

public:
    void ctor(int32_t width, int32_t height, int32_t depth, RenderTextureFormat format);
    void ctor(int32_t width, int32_t height, int32_t depth) { ctor(width, height, depth, RenderTextureFormat::Default); }

    int32_t get_width();
    void set_width(int32_t value);
    int32_t get_height();
    void set_height(int32_t value);
    // Bits of the depth buffer: 0 none, up to 16 a 16-bit buffer, more a 24-bit one.
    void set_depth(int32_t bits);
    RenderTextureFormat get_format();
    void set_format(RenderTextureFormat value);
    void DiscardContents();
    void MarkRestoreExpected();
    // Null binds the screen.
    static void set_active(objrt::Ref<RenderTexture> value);

    // Null when the request cannot be met (a width or height of 0 or less takes the
    // size of the camera being rendered).
    static objrt::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depth,
                                                  RenderTextureFormat format, RenderTextureReadWrite readWrite,
                                                  int32_t antiAliasing);
    static objrt::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depth,
                                                  RenderTextureFormat format)
    {
        return GetTemporary(width, height, depth, format, RenderTextureReadWrite::Default, 1);
    }
    static objrt::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height, int32_t depth)
    {
        return GetTemporary(width, height, depth, RenderTextureFormat::Default);
    }
    static objrt::Ref<RenderTexture> GetTemporary(int32_t width, int32_t height)
    {
        return GetTemporary(width, height, 0);
    }
    static void ReleaseTemporary(objrt::Ref<RenderTexture> texture);

    // Registered as private members of the script class.
    static void Internal_CreateRenderTexture(objrt::Ref<RenderTexture> texture);
    static void Internal_SetSRGBReadWrite(objrt::Ref<RenderTexture> texture, bool sRGB);
};
}
