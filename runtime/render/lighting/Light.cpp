/*
 * Holds a light's settings, derives from them what rendering needs and keeps the light registry,
 * halo and flare in step. Loading and the setters of type, colour, intensity, range, angle and
 * cookie end in UpdateDerivedValues, which works out the final colour, texture and cone numbers
 * and then refreshes halo and flare. EnterActiveState adds the light to the registry;
 * LeaveActiveState takes it out and frees both effects. SetupVertexLight builds its device record
 * lazily, so a change to a field the record copies must clear m_VertexLightCacheValid. Halos,
 * flares and scene-wide settings are reached through two hook tables whose entries may be null.
 */
#include "runtime/render/lighting/Light.h"

#include "runtime/assets/QualitySettings.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/device/PropertyBlock.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/programs/ShaderPropertyName.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Cubemap.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

namespace
{
LightEffectHooks g_EffectHooks;
LightSettingsHooks g_SettingsHooks;

void OnTransformChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

Transform* TransformOf(const Light& light)
{
    GameObject* gameObject = light.GetGameObjectPtr();
    return gameObject ? gameObject->GetTransformComponent() : nullptr;
}

bool IsGameObjectActive(const Light& light)
{
    GameObject* gameObject = light.GetGameObjectPtr();
    return gameObject && gameObject->IsActiveInHierarchy();
}

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Values above 1 are cut before the cast,
// which is undefined for a float that does not fit the byte. Negative and NaN values give 0,
// because std::max returns its first argument when the comparison fails.
ColorRGBA32 ToColorRGBA32(const ColorRGBAf& c)
{
    auto channel = [](float v) -> uint8_t {
        if (v > 1.0f)
            return 255;
        return static_cast<uint8_t>(std::max(0.0f, v) * 255.0f + 0.5f);
    };
    return ColorRGBA32(channel(c.r), channel(c.g), channel(c.b), channel(c.a));
}

int LightVectorIndex(const char* name)
{
    int index = -1;
    return FindBuiltinVector(name, index) ? index : -1;
}
} // namespace

void SetLightEffectHooks(const LightEffectHooks* hooks)
{
    g_EffectHooks = hooks ? *hooks : LightEffectHooks{};
}

const LightEffectHooks& GetLightEffectHooks()
{
    return g_EffectHooks;
}

void SetLightSettingsHooks(const LightSettingsHooks* hooks)
{
    g_SettingsHooks = hooks ? *hooks : LightSettingsHooks{};
}

const LightSettingsHooks& GetLightSettingsHooks()
{
    return g_SettingsHooks;
}

ColorRGBAf LightColorToActiveSpace(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != 1)
        return color;
    return GammaToLinearSpace(color);
}

Light::Light(MemoryLabel label, int mode) : Behaviour(label, mode)
{
    m_RegistryLink.owner = this;
    m_VertexLightCache.position[0] = m_VertexLightCache.position[1] = m_VertexLightCache.position[2] = 0.0f;
    m_VertexLightCache.position[3] = 1.0f;
    m_VertexLightCache.spotDirection[0] = m_VertexLightCache.spotDirection[1] = 0.0f;
    m_VertexLightCache.spotDirection[2] = m_VertexLightCache.spotDirection[3] = 1.0f;
    m_VertexLightCache.color[0] = m_VertexLightCache.color[1] = m_VertexLightCache.color[2] = 0.0f;
    m_VertexLightCache.color[3] = 1.0f;
    m_VertexLightCache.range = 0.0f;
    m_VertexLightCache.quadAtten = 0.0f;
    m_VertexLightCache.spotAngle = 0.0f;
    m_VertexLightCache.type = kLightDirectional;
}

// A light destroyed while active must leave the registry, or its neighbours' links would point to
// freed memory. If the registry has gone first, only the light's own links are cleared.
Light::~Light()
{
    if (IsInRegistry())
    {
        if (LightRegistry* registry = GetLightRegistryPtr())
            registry->Remove(*this);
        else
            m_RegistryLink.prev = m_RegistryLink.next = nullptr;
    }
}

// The order of these calls is the order of the fields in the record, and Align pads the stream
// after m_DrawHalo and m_ActuallyLightmapped so that m_Flare starts on a boundary. Moving a line
// changes how existing data is read.
template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", 0x800);
    transfer.Transfer(m_Color, "m_Color", 0x800);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", 0x800);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", 0x800);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", 0x800);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800000);
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::RegisterClass()
{
    RegisterClassRecordOf<Light>("Light", false);
}

void Light::InitClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParameterInt);
}

void RegisterLightClass()
{
    // The clean-up has nothing to do: the handler goes with the message table, and the
    // light registry belongs to the render settings' class callbacks.
    RegisterClassCallbacks(Light::kClassID, &Light::RegisterClass, &Light::InitClass, nullptr, [] {});
}

void Light::Reset()
{
    Super::Reset();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // Cotangent and inverse cosine of 15 degrees, half the spot angle of 30 set above;
    // UpdateDerivedValues computes the same pair again from m_SpotAngle.
    m_CotanHalfSpotAngle = 3.7320508f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = kLightRenderAuto;
    m_Lightmapping = 1;
    m_Type = kLightPoint;
    m_DrawHalo = false;
    UpdateDerivedValues();
}

void Light::CheckConsistency()
{
    Super::CheckConsistency();
    if (Texture* cookie = m_Cookie.Get())
    {
        // A point light needs a cube map and the other types must not have one; a cookie that does
        // not fit is dropped, not converted. The checks run only if the reference resolves to a
        // texture.
        const bool isCube = cookie->GetClassID() == Cubemap::kClassID;
        if (m_Type == kLightPoint ? !isCube : isCube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", this);
            m_Cookie = PPtr<Texture>();
        }
    }
    // NaN gives the lower bound, so a damaged file never leaves one behind.
    m_Range = m_Range > 0.0f ? m_Range : 0.0f;
    // At 180 degrees the half angle's cosine would reach zero and m_InvCosHalfSpotAngle would blow
    // up; at 0 the sine would do the same to the cotangent.
    m_SpotAngle = std::max(1.0f, std::min(179.0f, m_SpotAngle));
    m_CookieSize = m_CookieSize > 0.0f ? m_CookieSize : 0.0f;
    m_Shadows.m_Bias = m_Shadows.m_Bias < 0.0f ? 0.0f : std::min(10.0f, m_Shadows.m_Bias);
    m_Shadows.m_Softness = m_Shadows.m_Softness < 1.0f ? 1.0f : std::min(8.0f, m_Shadows.m_Softness);
    m_Shadows.m_SoftnessFade = m_Shadows.m_SoftnessFade < 0.1f ? 0.1f : std::min(5.0f, m_Shadows.m_SoftnessFade);
}

void Light::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if ((mode & 1) == 0 && GetEnabled() && IsGameObjectActive(*this))
    {
        RefreshCachedTransform();
        UpdateHalo();
        UpdateFlare();
    }
    // Loading overwrites the fields without passing through the setters, so the cached record is
    // dropped here.
    m_VertexLightCacheValid = false;
    UpdateDerivedValues();
}

void Light::EnterActiveState()
{
    RefreshCachedTransform();
    if (LightRegistry* registry = GetLightRegistryPtr())
        registry->Add(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::LeaveActiveState()
{
    if (IsInRegistry())
    {
        if (LightRegistry* registry = GetLightRegistryPtr())
            registry->Remove(*this);
        else
            m_RegistryLink.prev = m_RegistryLink.next = nullptr;
    }
    DeleteHalo();
    DeleteFlare();
}

void Light::OnTransformChanged()
{
    // Only an added light refreshes now; for the others EnterActiveState reads the transform
    // again. The cached record is dropped in either case, as it holds a position or direction.
    if (IsAddedToManager())
    {
        RefreshCachedTransform();
        UpdateDerivedValues();
    }
    m_VertexLightCacheValid = false;
}

void Light::RefreshCachedTransform()
{
    if (Transform* transform = TransformOf(*this))
    {
        // The matrix without scale keeps distances in world units, so the range and cookie size
        // used in ComputeLightMatrix are not stretched by a scaled object.
        m_WorldToLight = transform->GetWorldToLocalMatrixNoScale();
        m_WorldPosition = transform->GetPosition();
    }
}

void Light::SetType(int type)
{
    m_Type = type;
    m_VertexLightCacheValid = false;
    UpdateDerivedValues();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexLightCacheValid = false;
    UpdateDerivedValues();
}

// The stored value lies in 0..8: 12 becomes 8 and -1 becomes 0.
void Light::SetIntensity(float intensity)
{
    // NaN stores 0 as a negative value does.
    m_Intensity = intensity > 0.0f ? std::min(8.0f, intensity) : 0.0f;
    m_VertexLightCacheValid = false;
    UpdateDerivedValues();
}

void Light::SetRange(float range)
{
    m_Range = range;
    m_VertexLightCacheValid = false;
    UpdateDerivedValues();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    m_VertexLightCacheValid = false;
    UpdateDerivedValues();
}

Texture* Light::GetCookie() const
{
    return m_Cookie.Get();
}

// The cached record is left valid because it carries no cookie; only the texture, its mode and the
// light kind can change.
void Light::SetCookie(Texture* cookie)
{
    m_Cookie = PPtr<Texture>(cookie);
    UpdateDerivedValues();
}

void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    UpdateHalo();
}

void Light::SetFlareID(InstanceID flare)
{
    m_Flare.SetInstanceID(flare);
    UpdateFlare();
}

int Light::GetShadowResolution() const
{
    // -1 means that the light follows the quality level. Missing settings, an empty list or an
    // index outside it give 0 rather than a read past the end.
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettings();
    if (!quality || quality->m_QualitySettings.empty() || quality->m_CurrentQuality < 0 ||
        static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
        return 0;
    return quality->GetCurrent().shadowResolution;
}

bool Light::IsRenderable() const
{
    // A NaN makes every < comparison false, so the spot test names NaN separately, while the >= of
    // the point test already refuses it. The remaining types have no size to check.
    switch (m_Type)
    {
    case kLightSpot:
        return !(m_Range < 0.001f) && !(m_SpotAngle < 0.001f) && !std::isnan(m_Range) && !std::isnan(m_SpotAngle);
    case kLightPoint:
        return m_Range >= 1e-8f;
    default:
        return true;
    }
}

Vector3f Light::GetForwardDirection() const
{
    Transform* transform = TransformOf(*this);
    return transform ? transform->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
}

Vector3f Light::GetDirectionToLight() const
{
    Transform* transform = TransformOf(*this);
    return transform ? transform->TransformDirection(Vector3f(0, 0, -1)) : Vector3f(0, 0, -1);
}

Matrix4x4f Light::GetLocalToWorldMatrixNoScale() const
{
    Transform* transform = TransformOf(*this);
    return transform ? transform->GetLocalToWorldMatrixNoScale() : Matrix4x4f::Identity();
}

// Layer 3 gives 1 << 3 = 8. A light without a game object counts as layer 0, mask 1. The bound is
// there because shifting a 32-bit value by 32 or more is undefined.
uint32_t Light::GetGameObjectLayerMask() const
{
    GameObject* gameObject = GetGameObjectPtr();
    const uint32_t layer = gameObject ? gameObject->GetLayer() : 0;
    return layer < 32 ? 1u << layer : 0u;
}

void Light::UpdateDerivedValues()
{
    Texture* cookie = m_Cookie.Get();
    switch (m_Type)
    {
    case kLightPoint:
        if (cookie)
        {
            m_LightTexture = cookie->GetInstanceID();
            m_LightKind = kLightKindPointCookie;
        }
        else
        {
            Texture* ramp = GetBuiltinLightTextureB0();
            m_LightTexture = ramp ? ramp->GetInstanceID() : 0;
            m_LightKind = kLightKindPoint;
        }
        m_LightTextureMode = kLightTexturePoint;
        break;
    case kLightDirectional:
        m_LightTexture = cookie ? cookie->GetInstanceID() : 0;
        m_LightTextureMode = cookie ? kLightTextureDirectionalCookie : kLightTextureNone;
        m_LightKind = cookie ? kLightKindDirectionalCookie : kLightKindDirectional;
        break;
    case kLightSpot:
        if (cookie)
            m_LightTexture = cookie->GetInstanceID();
        else
        {
            Texture* spot = g_SettingsHooks.spotCookie ? g_SettingsHooks.spotCookie() : nullptr;
            m_LightTexture = spot ? spot->GetInstanceID() : 0;
        }
        m_LightTextureMode = kLightTextureSpot;
        m_LightKind = kLightKindSpot;
        break;
    // Other types keep the texture, mode and kind they had; the colour and cone numbers below are
    // still updated.
    default:
        break;
    }

    // The colour is converted before the intensity multiplies it: the curve is not linear, so the
    // order changes the result. Channels can pass 1, since SetIntensity allows up to 8.
    const ColorRGBAf color = LightColorToActiveSpace(m_Color);
    m_FinalColor = ColorRGBAf(color.r * m_Intensity, color.g * m_Intensity, color.b * m_Intensity,
                              color.a * m_Intensity);

    // Half the cone angle in radians: 30 degrees gives 15 / 360 * 2 * pi, about 0.262.
    const float h = (m_SpotAngle * 0.5f / 360.0f) * 2.0f * 3.14159265358979f;
    m_CotanHalfSpotAngle = std::cos(h) / std::sin(h);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(h);

    // These come last because the flare is sent m_FinalColor.
    UpdateHalo();
    UpdateFlare();
}

void Light::DeleteHalo()
{
    // 0 marks a light without a halo, while a flare uses -1. The handle is cleared even when no
    // delete hook is set.
    if (m_HaloHandle != 0)
    {
        if (g_EffectHooks.deleteHalo)
            g_EffectHooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

void Light::DeleteFlare()
{
    if (m_FlareHandle != -1)
    {
        if (g_EffectHooks.deleteFlare)
            g_EffectHooks.deleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::UpdateHalo()
{
    if (!(m_DrawHalo && GetEnabled() && IsGameObjectActive(*this)))
    {
        DeleteHalo();
        return;
    }
    if (!g_EffectHooks.addHalo || !g_EffectHooks.updateHalo)
        return;
    const float strength = g_SettingsHooks.haloStrength ? g_SettingsHooks.haloStrength() : 0.0f;
    if (m_HaloHandle == 0)
    {
        m_HaloHandle = g_EffectHooks.addHalo();
        if (m_HaloHandle == 0)
            return;
    }
    // The stored colour is used here, not m_FinalColor. With strength 0.5, intensity 1 and alpha
    // 0.5 the scale is 0.25, so white becomes 0.25 in r, g and b and 0.125 in alpha.
    const float scale = strength * m_Intensity * m_Color.a;
    const ColorRGBAf color(m_Color.r * scale, m_Color.g * scale, m_Color.b * scale, m_Color.a * scale);
    Transform* transform = TransformOf(*this);
    const Vector3f position = transform ? transform->GetPosition() : m_WorldPosition;
    g_EffectHooks.updateHalo(m_HaloHandle, position, ToColorRGBA32(color), strength * m_Range,
                             GetGameObjectLayerMask());
}

void Light::UpdateFlare()
{
    const bool resolves = !m_Flare.IsNull() && g_EffectHooks.isFlare && g_EffectHooks.isFlare(m_Flare.GetInstanceID());
    if (!(resolves && GetEnabled() && IsGameObjectActive(*this)))
    {
        DeleteFlare();
        return;
    }
    if (!g_EffectHooks.addFlare || !g_EffectHooks.updateFlare)
        return;
    // A directional light shines from no particular place, so with a transform its position
    // argument carries the world forward direction instead.
    const bool directional = m_Type == kLightDirectional;
    Transform* transform = TransformOf(*this);
    Vector3f position = m_WorldPosition;
    if (transform)
        position = directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
    if (m_FlareHandle == -1)
        m_FlareHandle = g_EffectHooks.addFlare();
    const float brightness = g_SettingsHooks.flareStrength ? g_SettingsHooks.flareStrength() : 0.0f;
    const float fadeSpeed = g_SettingsHooks.flareFadeSpeed ? g_SettingsHooks.flareFadeSpeed() : 3.0f;
    g_EffectHooks.updateFlare(m_FlareHandle, m_Flare.GetInstanceID(), position, directional, brightness, m_FinalColor,
                              fadeSpeed, GetGameObjectLayerMask(), 6u);
}

void Light::FillVertexLightRecord(GfxVertexLight& record) const
{
    Transform* transform = TransformOf(*this);
    const Vector3f position = transform ? transform->GetPosition() : m_WorldPosition;
    const Vector3f forward = GetForwardDirection();
    // The fourth component tells the two meanings apart: 1 with a world position, 0 with a
    // direction.
    switch (m_Type)
    {
    case kLightSpot:
    case kLightPoint:
        record.position[0] = position.x;
        record.position[1] = position.y;
        record.position[2] = position.z;
        record.position[3] = 1.0f;
        break;
    case kLightDirectional:
    case kLightBakedOnly:
        record.position[0] = forward.x;
        record.position[1] = forward.y;
        record.position[2] = forward.z;
        record.position[3] = 0.0f;
        break;
    default:
        break;
    }
    if (m_Type == kLightSpot)
    {
        record.spotDirection[0] = forward.x;
        record.spotDirection[1] = forward.y;
        record.spotDirection[2] = forward.z;
        record.spotDirection[3] = 0.0f;
    }
    else if (m_Type >= 0 && m_Type <= kLightBakedOnly)
    {
        record.spotDirection[0] = 1.0f;
        record.spotDirection[1] = record.spotDirection[2] = record.spotDirection[3] = 0.0f;
    }
    record.color[0] = m_FinalColor.r;
    record.color[1] = m_FinalColor.g;
    record.color[2] = m_FinalColor.b;
    record.color[3] = m_FinalColor.a;
    record.range = m_Range;
    record.type = m_Type;
    // An unknown type is logged and keeps the attenuation, position and direction already in the
    // record. SetupVertexLight marks the record valid afterwards, so the message comes once per
    // rebuild and not on each call.
    if (m_Type < 0 || m_Type > kLightBakedOnly)
    {
        ErrorStringObject("Unsupported light type", const_cast<Light*>(this));
        return;
    }
    record.quadAtten = m_Type == kLightDirectional || m_Type == kLightBakedOnly ? 0.0f : LightQuadraticAttenuation(m_Range);
    record.spotAngle = m_Type == kLightSpot ? m_SpotAngle : -1.0f;
}

void Light::SetupVertexLight(int slot, float factor)
{
    if (!m_VertexLightCacheValid)
    {
        FillVertexLightRecord(m_VertexLightCache);
        m_VertexLightCacheValid = true;
    }
    // The colour is written anew from m_FinalColor at each call, so factors do not build up: 0.5
    // twice gives half, not a quarter. Alpha is not scaled by the factor.
    m_VertexLightCache.color[0] = m_FinalColor.r * factor;
    m_VertexLightCache.color[1] = m_FinalColor.g * factor;
    m_VertexLightCache.color[2] = m_FinalColor.b * factor;
    if (GfxDevice* device = CurrentGfxDevicePtr())
        device->SetLight(slot, m_VertexLightCache);
}

// Leaves output untouched when the light has no texture mode, so a caller that reads it regardless
// must set it beforehand.
void Light::ComputeLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& output) const
{
    Matrix4x4f m;
    switch (m_LightTextureMode)
    {
    case kLightTextureSpot: {
        Matrix4x4f projection = Matrix4x4f::Identity();
        // Puts 2 * tan(half angle) * z into w, so the edge of the cone lands at 0.5 after the
        // divide. At 90 degrees and range 10 the point (5, 0, 5) scales to (0.5, 0, 0.5), w is 1
        // and x / w is 0.5.
        projection.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(1.0f / m_Range, 1.0f / m_Range, 1.0f / m_Range));
        m = projection * scale;
        break;
    }
    case kLightTexturePoint:
        m.SetScale(Vector3f(1.0f / m_Range, 1.0f / m_Range, 1.0f / m_Range));
        break;
    case kLightTextureDirectionalCookie: {
        Matrix4x4f scale;
        // A size of 10 maps x = -5 to 0 and x = 5 to 1 once the 0.5 is added. Depth is scaled to
        // 0, as the cookie is the same all along the light's direction.
        scale.SetScale(Vector3f(1.0f / m_CookieSize, 1.0f / m_CookieSize, 0.0f));
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        m = translate * scale;
        break;
    }
    default:
        return;
    }
    output = m * worldToLight;
}

void Light::SetLightKeyword() const
{
    // The light kinds form one run of keyword numbers. The kind a previous light enabled is not
    // known here, so the whole run is cleared before this light's own is set.
    for (int i = kLightKindSpot; i <= kLightKindPointCookie; ++i)
        g_GlobalShaderKeywords.Disable(i);
    g_GlobalShaderKeywords.Enable(m_LightKind);
}

void Light::SetLightColorAndTexture(float factor) const
{
    GfxDevice* device = CurrentGfxDevicePtr();
    if (!device)
        return;
    // Looked up once for the whole run; a name that is not found stays at -1 and the colour is
    // skipped.
    static const int colorIndex = LightVectorIndex("_LightColor0");
    if (colorIndex >= 0)
        device->GetBuiltinParamValues().SetVector(colorIndex, m_FinalColor.r * factor, m_FinalColor.g * factor,
                                                  m_FinalColor.b * factor, m_FinalColor.a * factor);
    if (m_LightTexture == 0)
        return;
    Object* object = Object::FindByInstanceID(m_LightTexture);
    // The class check is what makes the static_cast below hold. An id that no longer finds an
    // object leaves the previous _LightTexture0 in place.
    if (!object || !Object::IsDerivedFrom(object->GetStoredClassID(), Texture::kClassID))
        return;
    if (ShaderLang::PropertySheet* globals = ShaderLang::GlobalProperties())
        globals->SetTexture(FastPropertyName("_LightTexture0"), static_cast<Texture*>(object));
}
