#pragma once
// The light component: a real-time light source of a game object. It keeps its
// serialized settings, the values the render loops read every frame without touching
// the transform (world position, world-to-light matrix, final colour, cone values, the
// texture bound as "_LightTexture0", the keyword index of its kind) and a record for
// the fixed-function lighting path. While enabled and active it is linked into the
// light registry.
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"
#include "runtime/player/Behaviour.h"
#include "runtime/render/Camera.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>

class Light;
class Texture;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightBakedOnly = 3,
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2,
};

// The shader keyword index of a light's kind (also the first five keyword indices).
enum LightKind
{
    kLightKindSpot = 0,
    kLightKindDirectional = 1,
    kLightKindDirectionalCookie = 2,
    kLightKindPoint = 3,
    kLightKindPointCookie = 4,
};

// How "_LightMatrix0" is made for the light's texture.
enum LightTextureMode
{
    kLightTextureSpot = 0,
    kLightTexturePoint = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureNone = 3,
};

struct ShadowSettings
{
    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_Softness, "m_Softness");
        transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
    }
};

// A reference to a lens-flare asset, stored as "PPtr<Flare>"; only its instance id is
// kept until flares exist.
struct FlareReference
{
    InstanceID m_InstanceID = 0;
    InstanceID GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(InstanceID id) { m_InstanceID = id; }
    bool IsNull() const { return m_InstanceID == 0; }
};

template <>
struct SerializeTraits<FlareReference>
{
    static std::string GetTypeString(const FlareReference*) { return "PPtr<Flare>"; }
    static constexpr bool kIsPrimitive = false;
    static constexpr bool kMayContainPPtr = true;
    template <class TransferFunction>
    static void Transfer(FlareReference& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data);
    }
};

// The light's place in the registry's circular list.
struct LightListLink
{
    LightListLink* prev = nullptr;
    LightListLink* next = nullptr;
    Light* owner = nullptr;
};

// The halo and lens-flare managers as a light sees them, installed by the managers at
// start-up; without them a light makes no halo or flare entries.
struct LightEffectHooks
{
    // A new halo handle (0 when none could be made).
    int (*addHalo)() = nullptr;
    void (*updateHalo)(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerMask) =
        nullptr;
    void (*deleteHalo)(int handle) = nullptr;
    // A flare slot index.
    int (*addFlare)() = nullptr;
    void (*updateFlare)(int index, InstanceID flare, const Vector3f& position, bool directional, float brightness,
                        const ColorRGBAf& color, float fadeSpeed, uint32_t layerMask, uint32_t ignoredLayers) =
        nullptr;
    void (*deleteFlare)(int index) = nullptr;
    // Whether a reference names a flare asset.
    bool (*isFlare)(InstanceID flare) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetLightEffectHooks(const LightEffectHooks* hooks);
const LightEffectHooks& GetLightEffectHooks();

// What a light reads of the level's render settings, installed by the render
// settings' class initialisation. Without them halo and flare strengths are 0, the
// flare fade speed 3 and there is no default spot cookie.
struct LightSettingsHooks
{
    float (*haloStrength)() = nullptr;
    float (*flareStrength)() = nullptr;
    float (*flareFadeSpeed)() = nullptr;
    // The default cookie of spot lights without their own (null when none).
    Texture* (*spotCookie)() = nullptr;
};
void SetLightSettingsHooks(const LightSettingsHooks* hooks);
const LightSettingsHooks& GetLightSettingsHooks();

// r, g and b from gamma to linear when the active colour space is linear; alpha as is.
ColorRGBAf LightColorToActiveSpace(const ColorRGBAf& color);

class Light : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 108;

    Light(MemoryLabel label, int mode);
    // Unlinks a light that is still in the registry.
    ~Light() override;
    int GetClassID() const override { return kClassID; }

    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClass();
    // The class initialisation: the light handles "OnTransformChanged".
    static void InitClass();

    // Serialized values.
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Stores the intensity clamped to [0, 8].
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size) { m_CookieSize = size; }
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    ShadowSettings& GetShadowSettingsForWriting() { return m_Shadows; }
    int GetShadowType() const { return m_Shadows.m_Type; }
    void SetShadowType(int type) { m_Shadows.m_Type = type; }
    InstanceID GetCookieID() const { return m_Cookie.GetInstanceID(); }
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool value) { m_ActuallyLightmapped = value; }
    InstanceID GetFlareID() const { return m_Flare.GetInstanceID(); }
    void SetFlareID(InstanceID flare);
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    // m_Resolution, or the current quality level's resolution when it is -1.
    int GetShadowResolution() const;

    // Cached values.
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLight; }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    InstanceID GetLightTexture() const { return m_LightTexture; }
    int GetLightTextureMode() const { return m_LightTextureMode; }
    int GetLightKind() const { return m_LightKind; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    bool IsVertexLightCacheValid() const { return m_VertexLightCacheValid; }
    const GfxVertexLight& GetVertexLightCache() const { return m_VertexLightCache; }
    LightListLink& GetRegistryLink() { return m_RegistryLink; }
    bool IsInRegistry() const { return m_RegistryLink.next != nullptr; }

    // Spot and point lights with a usable range and angle; directional and baked-only
    // lights always.
    bool IsRenderable() const;
    // The light's forward direction (its transform's +z) in world space.
    Vector3f GetForwardDirection() const;
    // The direction towards a directional light: its transform's -z in world space.
    Vector3f GetDirectionToLight() const;
    // The light's local-to-world matrix from its world position and rotation.
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    uint32_t GetGameObjectLayerMask() const;

    // Recomputes the light texture, texture mode, kind, final colour and cone values,
    // then the halo and the flare.
    void UpdateDerivedValues();
    void UpdateHalo();
    void UpdateFlare();
    // The "OnTransformChanged" handler.
    void OnTransformChanged();

    // Fills the record from the current transform.
    void FillVertexLightRecord(GfxVertexLight& record) const;
    // Builds the cache when invalid, scales its colour by the factor and hands it to
    // the device's fixed-function light slot.
    void SetupVertexLight(int slot, float factor);
    // output = M · worldToLight for the light's texture mode; mode 3 leaves it untouched.
    void ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& output) const;
    // Clears keyword bits 0-4 of the global keyword set and sets the light's kind.
    void SetLightKeyword() const;
    // "_LightColor0" = final colour × factor; "_LightTexture0" = the light texture when
    // it resolves.
    void SetLightColorAndTexture(float factor) const;

private:
    void RefreshCachedTransform();
    void DeleteHalo();
    void DeleteFlare();

    LightListLink m_RegistryLink;
    Matrix4x4f m_WorldToLight = Matrix4x4f::Identity();
    Vector3f m_WorldPosition{0, 0, 0};
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color{1, 1, 1, 1};
    ColorRGBAf m_FinalColor{1, 1, 1, 1};
    FlareReference m_Flare;
    PPtr<Texture> m_Cookie;
    CameraLayerMask m_CullingMask;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 3.7320508f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    int32_t m_RenderMode = kLightRenderAuto;
    int32_t m_Lightmapping = 1;
    int32_t m_Type = kLightPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    InstanceID m_LightTexture = 0;
    int32_t m_LightTextureMode = kLightTextureNone;
    int32_t m_LightKind = kLightKindDirectional;
    int32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    GfxVertexLight m_VertexLightCache;
    bool m_VertexLightCacheValid = false;
};

// Registers the light class with its callbacks (beside the camera's).
void RegisterLightClass();
