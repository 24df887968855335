#include "runtime/gfx/texture/Texture.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Cubemap.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/gfx/texture/Texture3D.h"
#include "runtime/gfx/sprites/Sprite.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/EngineModules.h"

#include <map>
#include <vector>

namespace
{
std::map<TextureID, Texture*> s_TextureIDMap;
TextureSystemHooks s_SystemHooks;
int s_TextureQualityLevel = 0;
constexpr int kLinearColorSpace = 1;

// Live textures; stand-ins of texture classes the program did not register are no Texture.
std::vector<Texture*> LiveTextures(int sort)
{
    std::vector<Object*> objects;
    Object::FindObjectsOfClass(Texture::kClassID, &objects, sort);
    std::vector<Texture*> textures;
    for (Object* object : objects)
        if (Texture* texture = dynamic_cast<Texture*>(object))
            if (texture->GetClassID() != Texture::kProceduralTextureClassID)
                textures.push_back(texture);
    return textures;
}
} // namespace

Texture::Texture(MemoryLabel label, int mode)
    : NamedObject(label, mode)
    , m_TexID(CreateTextureID())
    , m_UsageMode(0)
    , m_ColorSpace(0)
    , m_UVScaleX(1.0f)
    , m_UVScaleY(1.0f)
    , m_TexelSizeX(1.0f)
    , m_TexelSizeY(1.0f)
    , m_TexEnvs(kMemDynamicArray)
{
}

Texture::~Texture()
{
    Texture::MainThreadCleanup();
}

bool Texture::MainThreadCleanup()
{
    if (m_TexID != 0)
    {
        EraseTextureIDMap(m_TexID);
        FreeTextureID(m_TexID);
        m_TexID = 0;
    }
    ClearTexEnvs();
    return true;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.Validate();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

int GetActiveColorSpace()
{
    return s_SystemHooks.getActiveColorSpace ? s_SystemHooks.getActiveColorSpace() : 0;
}

TextureColorSpace Texture::GetSamplingColorSpace() const
{
    const bool linear = s_SystemHooks.getActiveColorSpace && s_SystemHooks.getActiveColorSpace() == kLinearColorSpace;
    return linear && m_ColorSpace != 0 ? kTexColorSpaceSRGB : kTexColorSpaceLinear;
}

bool Texture::ExtractImage(PixelImageRef&, int) const
{
    return false;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(),
                            GetSamplingColorSpace() == kTexColorSpaceSRGB);
    NotifyMipBiasChanged();
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::AddTexEnv(TextureEnvironment& environment)
{
    environment.m_OwnerTexture = this;
    environment.m_IndexInOwner = static_cast<int>(m_TexEnvs.Size());
    m_TexEnvs.PushBack(&environment);
}

void Texture::RemoveTexEnv(TextureEnvironment& environment, int index)
{
    const int count = static_cast<int>(m_TexEnvs.Size());
    if (index < 0 || index >= count || m_TexEnvs[index] != &environment)
        return;
    TextureEnvironment* last = m_TexEnvs[count - 1];
    m_TexEnvs[index] = last;
    last->m_IndexInOwner = index;
    last->m_OwnerTexture = this;
    m_TexEnvs.PopBack();
    environment.m_OwnerTexture = nullptr;
    environment.m_IndexInOwner = -1;
}

void Texture::ClearTexEnvs()
{
    for (TextureEnvironment* environment : m_TexEnvs)
    {
        environment->m_OwnerTexture = nullptr;
        environment->m_IndexInOwner = -1;
    }
    m_TexEnvs.ClearAndFree();
}

void Texture::NotifyMipBiasChanged()
{
    for (TextureEnvironment* environment : m_TexEnvs)
        environment->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (TextureEnvironment* environment : m_TexEnvs)
        environment->SetUVScale(m_UVScaleX, m_UVScaleY);
}

namespace
{
// An object of class Texture itself, made when produced by class id: no pixels, no
// mip maps, nothing on the device and no entry in the texture-id map.
class PlainTexture final : public Texture
{
public:
    using Texture::Texture;
    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return 0; }
    int GetDataHeight() const override { return 0; }
    bool HasMipMap() const override { return false; }
    int GetMipCount() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    // No device texture takes the settings; the environments still follow the bias.
    void ApplySettings() override { NotifyMipBiasChanged(); }
};
} // namespace

void Texture::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    Object::RegisterClassRecord(kClassID, Super::kClassID, "Texture", static_cast<int>(sizeof(Texture)),
                                &CreateObjectOfClass<PlainTexture>, true);
}

void InsertTextureIDMap(TextureID id, Texture* texture)
{
    s_TextureIDMap.emplace(id, texture);
}

void EraseTextureIDMap(TextureID id)
{
    s_TextureIDMap.erase(id);
}

Texture* FindTextureByID(TextureID id)
{
    auto found = s_TextureIDMap.find(id);
    return found == s_TextureIDMap.end() ? nullptr : found->second;
}

void SetTextureSystemHooks(const TextureSystemHooks* hooks)
{
    s_SystemHooks = hooks ? *hooks : TextureSystemHooks{};
}

TextureSystemHooks& GetTextureSystemHooks()
{
    return s_SystemHooks;
}

int GetTextureQualityLevel()
{
    return s_TextureQualityLevel;
}

void SetTextureQualityLevel(int level, bool reload)
{
    if (level == s_TextureQualityLevel)
        return;
    s_TextureQualityLevel = level;
    if (!reload)
        return;
    for (Texture* texture : LiveTextures(0))
    {
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    if (s_SystemHooks.reloadProceduralTextures)
        s_SystemHooks.reloadProceduralTextures(true, true);
    MarkAllSpritesForUVRefresh();
    if (s_SystemHooks.refreshSpriteRenderData)
        s_SystemHooks.refreshSpriteRenderData();
}

void ReloadAllTextures(bool unload, bool reload, bool force)
{
    for (Texture* texture : LiveTextures(1))
    {
        if (unload)
        {
            texture->UnloadFromGfxDevice(force);
            texture->ClearTexEnvs();
        }
        if (reload)
            texture->UploadToGfxDevice();
    }
    if (s_SystemHooks.reloadProceduralTextures)
        s_SystemHooks.reloadProceduralTextures(unload, reload);
    MarkAllSpritesForUVRefresh();
    if (s_SystemHooks.refreshSpriteRenderData)
        s_SystemHooks.refreshSpriteRenderData();
}

bool IsNPOTTextureAllowed(bool hasMipMap)
{
    const int support = GetGraphicsCaps().npotTextureSupport;
    return hasMipMap ? support == 2 : support >= 1;
}

void RegisterGraphicsClasses()
{
    RegisterClassCallbacks(Texture::kClassID, &Texture::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Texture2D::kClassID, &Texture2D::RegisterClass, nullptr, nullptr, nullptr);
    // The engine's own textures are made by the render settings' graphics start and go
    // with its clean-up.
    RegisterClassCallbacks(Cubemap::kClassID, &Cubemap::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Texture3D::kClassID, &Texture3D::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(SparseTexture::kClassID, &SparseTexture::RegisterClass, nullptr, nullptr, nullptr);
    // The temporary render-texture pool is made and destroyed by the engine's start and
    // clean-up steps, not by the class.
    RegisterClassCallbacks(RenderTexture::kClassID, &RenderTexture::RegisterClass, nullptr, nullptr, nullptr);
    RegisterSpriteClasses();
}
