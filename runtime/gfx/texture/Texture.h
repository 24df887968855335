#pragma once
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/gfx/texture/TextureSettings.h"
#include "runtime/objects/NamedObject.h"

class Texture;
struct PixelImageRef;

// A user of a texture's sampler values: the shader system's texture environments. The
// texture keeps the list of environments that reference it; each environment records
// its owner and its index in that list.
class TextureEnvironment
{
public:
    virtual void SetMipBias(float bias) = 0;
    virtual void SetUVScale(float x, float y) = 0;

    Texture* GetOwnerTexture() const { return m_OwnerTexture; }
    int GetIndexInOwner() const { return m_IndexInOwner; }

protected:
    ~TextureEnvironment() = default;

private:
    friend class Texture;
    Texture* m_OwnerTexture = nullptr;
    int m_IndexInOwner = -1;
};

// The abstract base of every texture: sampler settings, the device texture id (taken
// at construction, kept until the device resources are released), texel size and UV
// scale, the colour space of the texels and the environments using the texture.
class Texture : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 27;
    static constexpr int kProceduralTextureClassID = 186;

    Texture(MemoryLabel label, int mode);
    ~Texture() override;

    // Frees the device id (and leaves the id map), detaches every environment.
    bool MainThreadCleanup() override;
    // Clamps filter and wrap values read from a file.
    void CheckConsistency() override;
    void Reset() override;
    bool ClassTraitQuery() const override { return true; }
    int GetClassID() const override { return kClassID; }

    // Texture dimension as the device counts it: 2 for 2D, 3 for 3D, 4 for cube maps.
    virtual int GetDimension() const = 0;
    // Copies the texture's pixels (of image `imageIndex`: a cube face, a slice) into the
    // image, at the image's own size and format; false when the texture has no pixels
    // on the CPU side, as for a texture class that does not override it.
    virtual bool ExtractImage(PixelImageRef& image, int imageIndex) const;
    virtual TextureID GetUnscaledTextureID() const { return m_TexID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNonPowerOfTwoUsable() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int GetMipCount() const = 0;
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool force) = 0;
    virtual void UploadToGfxDevice() = 0;

    TextureID GetTextureID() const { return m_TexID; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWriting() { return m_TextureSettings; }

    // Each setter stores a changed value and applies the settings; the current value
    // changes nothing.
    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int mode);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    // sRGB decoding when the texels are stored in sRGB and the player renders in Linear.
    TextureColorSpace GetSamplingColorSpace() const;

    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    float GetUVScaleX() const { return m_UVScaleX; }
    float GetUVScaleY() const { return m_UVScaleY; }

    void AddTexEnv(TextureEnvironment& environment);
    void RemoveTexEnv(TextureEnvironment& environment, int index);
    void ClearTexEnvs();
    int GetTexEnvCount() const { return static_cast<int>(m_TexEnvs.Size()); }
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    static void RegisterClass();

protected:
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void SetUVScale(float x, float y)
    {
        m_UVScaleX = x;
        m_UVScaleY = y;
    }

    GLTextureSettings m_TextureSettings;
    TextureID m_TexID;
    int m_UsageMode;
    int m_ColorSpace;
    float m_UVScaleX, m_UVScaleY;
    float m_TexelSizeX, m_TexelSizeY;
    DynamicArray<TextureEnvironment*> m_TexEnvs;
};

// The process-wide map from device texture id to texture, filled when textures are
// uploaded. Insertion keeps an entry already present.
void InsertTextureIDMap(TextureID id, Texture* texture);
void EraseTextureIDMap(TextureID id);
Texture* FindTextureByID(TextureID id);

// Where textures meet systems that are not part of graphics; each installs its hook at
// start-up. Without hooks the colour space is Gamma and nothing else happens.
struct TextureSystemHooks
{
    // The player settings' active colour space (1 = Linear).
    int (*getActiveColorSpace)() = nullptr;
    // Regenerates the procedural materials' textures after a sweep.
    void (*reloadProceduralTextures)(bool unload, bool reload) = nullptr;
    // Marks every sprite's render data for refresh after textures were re-uploaded.
    void (*refreshSpriteRenderData)() = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetTextureSystemHooks(const TextureSystemHooks* hooks);
// The installed hooks, for a system that fills its own entry.
TextureSystemHooks& GetTextureSystemHooks();
// The active colour space through the hook: 1 Linear, 0 Gamma (also without a hook).
int GetActiveColorSpace();

// Mip levels skipped at upload. Setting a new level with reload re-uploads every
// texture (procedural ones are left to their materials).
int GetTextureQualityLevel();
void SetTextureQualityLevel(int level, bool reload);
// Unloads and/or re-uploads every texture in instance-id order (after a loss of the
// graphics context: unload and reload).
void ReloadAllTextures(bool unload, bool reload, bool force);
// Whether a non-power-of-two texture can be used, with or without mip maps.
bool IsNPOTTextureAllowed(bool hasMipMap);

// Enters the graphics classes' registration callbacks; added to the player's class
// registrations at start-up.
void RegisterGraphicsClasses();
