#pragma once
#include <cstdint>

using TextureID = uint32_t; // the device's name of a texture; 0 = none

// Sampler filter and wrap values as stored in files.
enum TextureFilterValue : int32_t
{
    kTextureFilterPoint = 0,
    kTextureFilterBilinear = 1,
    kTextureFilterTrilinear = 2,
};

enum TextureWrapValue : int32_t
{
    kTextureWrapRepeat = 0,
    kTextureWrapClamp = 1,
};

// The sampler settings of one texture.
struct GLTextureSettings
{
    int32_t m_FilterMode = kTextureFilterBilinear;
    int32_t m_Aniso = 1;
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = kTextureWrapRepeat;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }

    void Reset() { *this = GLTextureSettings(); }
    // Filter into 0..2 and wrap into 0..1; anisotropy and mip bias pass unchanged.
    void Validate();
    // The anisotropy level sent to the device under the current limits: 1 for Point
    // filtering or a level of 0, else the level raised to the lower limit or cut to
    // the upper one.
    int GetEffectiveAniso() const;
    // Hands filter, wrap and the effective anisotropy to the current device (nothing
    // without one). The mip bias reaches shaders through the texture environments only.
    void Apply(TextureID texture, int dimension, bool hasMipMap, bool sRGB) const;
};

// How the device decodes texels when sampling.
enum TextureColorSpace : int32_t
{
    kTexColorSpaceLinear = 0,
    kTexColorSpaceSRGB = 1, // decoded from sRGB (stored colour space set, Linear rendering)
};

// A fresh texture id from the current device (from a process counter while there is
// none), and its release.
TextureID CreateTextureID();
void FreeTextureID(TextureID texture);

// Anisotropic filtering policy: mode 0 disabled, 1 per texture, 2 forced on.
enum AnisotropicFilteringMode
{
    kAnisoDisable = 0,
    kAnisoEnable = 1,
    kAnisoForceEnable = 2,
};
// Stores the mode and its limits ((9, 16) in mode 2, (1, 1) in mode 0, else (1, 16))
// and re-applies every texture; nothing happens when the mode is unchanged and force
// is false.
void SetAnisotropicFilteringMode(int mode, bool force = false);
int GetAnisotropicFilteringMode();
// Limits applied to requested levels. Logs "gUserMinAniso < 1" for a minimum of 0 or
// less and "gUserMaxAniso > 16" for a maximum above 16, and keeps the values anyway.
void SetAnisoLimits(int minAniso, int maxAniso);
void GetAnisoLimits(int& minAniso, int& maxAniso);
