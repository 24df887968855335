// The splat maps at run time: the alphamaps a terrain is painted with and the base map
// computed from them for distant patches.
#include "runtime/core/files/Log.h"
#include "runtime/gfx/TextureFormat.h"
#include "runtime/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kFormatRGBA32 = 4;
constexpr int kFormatARGB32 = 5;

// A float turned into an int, clamped into the int range (NaN: 0).
int ToIntClamped(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

Texture2D* NewTexture()
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    if (texture)
        texture->Reset();
    return texture;
}

// A splat texture read at one mip level, stepped in 16.16 fixed point.
struct SplatSampler
{
    std::vector<uint8_t> pixels;
    uint32_t width = 1;
    uint32_t xMask = 0, zMask = 0;
    uint32_t xStep = 0, zStep = 0;
    uint32_t xStart = 0, zStart = 0;
    uint32_t x = 0, z = 0;
    uint32_t row = 0;
};
} // namespace

SplatDatabase::~SplatDatabase()
{
    if (m_BasemapID != 0)
        if (Object* texture = Object::FindByInstanceID(m_BasemapID))
            DestroyObjectNow(texture);
}

Texture2D* SplatDatabase::GetBasemap() const
{
    return m_BasemapID != 0 ? PPtr<Texture2D>::FromInstanceID(m_BasemapID).Get() : nullptr;
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AlphaTextures.size())
        return nullptr;
    return m_AlphaTextures[static_cast<size_t>(index)].Get();
}

void SplatDatabase::PostLoad(int mode)
{
    if (mode & 2)
        return;
    const size_t needed = (m_Splats.size() + 3) / 4;
    // A list shorter than the splats need is completed with empty alphamaps.
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    for (size_t i = 0; i < needed; ++i)
    {
        if (m_AlphaTextures[i].Get())
            continue;
        Texture2D* texture = AllocateAlphamap(i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
        m_AlphaTextures[i] = PPtr<Texture2D>(texture);
    }
    m_BasemapDirty = true;
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& color)
{
    Texture2D* texture = NewTexture();
    if (!texture)
        return nullptr;
    const int resolution = std::clamp(m_AlphamapResolution, 1, kMaxResolution);
    if (!texture->InitTexture(resolution, resolution, kFormatARGB32, Texture2D::kFlagMipMap, 1))
        return texture;
    texture->SetWrapMode(1);
    auto byte = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uint8_t argb[4] = {byte(color.a), byte(color.r), byte(color.g), byte(color.b)};
    uint8_t* data = texture->GetRawImageData();
    if (!data)
        ErrorStringObject("Unable to retrieve image reference", m_Owner);
    else
    {
        const size_t texels = static_cast<size_t>(resolution) * static_cast<size_t>(resolution);
        for (size_t i = 0; i < texels; ++i)
            std::memcpy(data + 4 * i, argb, 4);
        texture->Apply(true, false);
    }
    char name[32];
    std::snprintf(name, sizeof name, "SplatAlpha %u", static_cast<unsigned>(m_AlphaTextures.size()));
    texture->SetName(name);
    return texture;
}

void SplatDatabase::GetAlphamaps(std::vector<uint8_t>& out)
{
    char message[200];
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = m_AlphaTextures[i].Get();
        if (!texture)
        {
            std::snprintf(message, sizeof message, "splatdatabase alphamap %d is null", static_cast<int>(i));
            ErrorStringObject(message, m_Owner);
            continue;
        }
        if (texture->GetDataWidth() == m_AlphamapResolution)
            continue;
        if (i == 0)
        {
            std::snprintf(message, sizeof message,
                          "splatdatabase alphamap %d texture size doesn't match alphamap resolution setting: please "
                          "resave the terrain asset.",
                          0);
            LogEngineMessage(message, 0, "", __LINE__, kLogScriptingWarning, m_Owner, 0);
            m_AlphamapResolution = texture->GetDataWidth();
        }
        else
        {
            std::snprintf(message, sizeof message,
                          "splatdatabase alphamap %d texture size doesn't match to other alphamap textures.",
                          static_cast<int>(i));
            ErrorStringObject(message, m_Owner);
        }
    }
    const int r = std::clamp(m_AlphamapResolution, 0, kMaxResolution);
    const size_t n = std::min(m_Splats.size(), static_cast<size_t>(kMaxSplats));
    const size_t texels = static_cast<size_t>(r) * static_cast<size_t>(r);
    out.assign(n * texels, 0);
    std::vector<uint8_t> rgba;
    for (size_t i = 0; 4 * i < n; ++i)
    {
        const size_t channels = std::min<size_t>(4, n - 4 * i);
        Texture2D* texture = GetAlphaTexture(static_cast<int>(i));
        rgba.assign(texels * 4, 0);
        if (!texture || texture->GetDataWidth() != r || texture->GetDataHeight() != r ||
            !texture->ExtractMipLevelRGBA32(0, rgba.data()))
        {
            std::snprintf(message, sizeof message, "splatdatabase alphamap %d is invalid", static_cast<int>(i));
            ErrorStringObject(message, m_Owner);
            std::fill(rgba.begin(), rgba.end(), 0);
        }
        for (size_t texel = 0; texel < texels; ++texel)
            for (size_t j = 0; j < channels; ++j)
                out[texel * n + 4 * i + j] = rgba[texel * 4 + j];
    }
}

void SplatDatabase::RecalculateBasemap(bool upload)
{
    const int b = std::clamp(m_BaseMapResolution, 1, kMaxResolution);
    std::vector<uint8_t> pixels(static_cast<size_t>(b) * static_cast<size_t>(b) * 4);
    uint8_t* target = pixels.data();
    const size_t n = std::min(m_Splats.size(), static_cast<size_t>(kMaxSplats));
    const Vector3f size = m_Owner ? m_Owner->GetHeightmap().GetSize() : Vector3f(1, 1, 1);

    std::vector<SplatSampler> samplers(n);
    bool linear = false;
    char message[96];
    for (size_t k = 0; k < n; ++k)
    {
        SplatSampler& s = samplers[k];
        const SplatPrototype& splat = m_Splats[k];
        Texture2D* texture = splat.texture.Get();
        if (!texture)
        {
            std::snprintf(message, sizeof message, "Terrain splat %d is null.", static_cast<int>(k));
            ErrorStringObject(message, m_Owner);
            s.pixels.assign(4, 255);
            continue;
        }
        if (texture->GetStoredColorSpace() != 0)
            linear = true;
        const double tilesX = static_cast<double>(size.x) / splat.tileSize.x;
        const double tilesZ = static_cast<double>(size.z) / splat.tileSize.y;
        const int mx = std::max(1, ToIntClamped(b / tilesX));
        const int mz = std::max(1, ToIntClamped(b / tilesZ));
        int w = texture->GetDataWidth(), h = texture->GetDataHeight();
        const int64_t ratio = (static_cast<int64_t>(w) * h) / (static_cast<int64_t>(mx) * mz);
        int mip = ratio >= 1 ? static_cast<int>(0.5 * std::log2(static_cast<double>(ratio))) : 0;
        mip = std::clamp(mip, 0, std::max(0, texture->GetMipCount() - 1));
        const int minimum = GetTextureFormatMinSize(texture->GetTextureFormat());
        w = std::max(w >> mip, minimum);
        h = std::max(h >> mip, minimum);
        s.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
        if (!texture->ExtractMipLevelRGBA32(mip, s.pixels.data()))
        {
            std::fill(s.pixels.begin(), s.pixels.end(), 0);
            ErrorStringObject("Failed to get pixels of splat texture", m_Owner);
        }
        s.width = static_cast<uint32_t>(w);
        s.xMask = static_cast<uint32_t>(w) * 65536u - 1u;
        s.zMask = static_cast<uint32_t>(h) * 65536u - 1u;
        s.xStep = static_cast<uint32_t>(ToIntClamped(tilesX * w / b * 65536.0));
        s.zStep = static_cast<uint32_t>(ToIntClamped(tilesZ * h / b * 65536.0));
        s.xStart = static_cast<uint32_t>(ToIntClamped(tilesX * (splat.tileOffset.x / size.x) * w * 65536.0));
        s.zStart = static_cast<uint32_t>(ToIntClamped(tilesZ * (splat.tileOffset.y / size.z) * h * 65536.0));
        s.z = (s.zStart + s.zStep / 2) & s.zMask;
    }

    uint32_t* texels = reinterpret_cast<uint32_t*>(target);
    if (n == 0)
        std::fill(target, target + static_cast<size_t>(b) * static_cast<size_t>(b) * 4, uint8_t(0xFF));
    else
    {
        std::vector<uint8_t> weights;
        GetAlphamaps(weights);
        int64_t r = std::clamp(m_AlphamapResolution, 0, kMaxResolution);
        if (r <= 0)
        {
            r = 1;
            weights.assign(n, 0);
        }
        const int64_t alphaStep = (r * 65536) / b;
        std::vector<const uint32_t*> rows(n);
        for (int y = 0; y < b; ++y)
        {
            for (size_t k = 0; k < n; ++k)
            {
                SplatSampler& s = samplers[k];
                s.x = (s.xStart + s.xStep / 2) & s.xMask;
                s.row = (s.z >> 16) * s.width;
                rows[k] = reinterpret_cast<const uint32_t*>(s.pixels.data()) + s.row;
            }
            const int64_t ay = (static_cast<int64_t>(y) * alphaStep) >> 16;
            const uint8_t* weightRow = weights.data() + static_cast<size_t>(ay * r) * n;
            uint32_t* out = texels + static_cast<size_t>(y) * static_cast<size_t>(b);
            for (int x = 0; x < b; ++x)
            {
                const int64_t ax = (static_cast<int64_t>(x) * alphaStep) >> 16;
                const uint8_t* weight = weightRow + static_cast<size_t>(ax) * n;
                uint32_t sum = 0;
                for (size_t k = 0; k < n; ++k)
                {
                    SplatSampler& s = samplers[k];
                    uint32_t p;
                    std::memcpy(&p, rows[k] + (s.x >> 16), 4);
                    const uint32_t wgt = weight[k];
                    sum += ((wgt * (p & 0xFF)) >> 8) | ((wgt * ((p >> 8) & 0xFF)) & 0xFF00) |
                           (((wgt * ((p >> 16) & 0xFF)) >> 8) << 16);
                    s.x = (s.x + s.xStep) & s.xMask;
                }
                out[x] = sum;
            }
            for (SplatSampler& s : samplers)
                s.z = (s.z + s.zStep) & s.zMask;
        }
    }
    m_BasemapDirty = false;
    ApplyBasemapPixels(pixels, b, linear);
    if (upload)
        UploadBasemap();
}

void SplatDatabase::ApplyBasemapPixels(const std::vector<uint8_t>& pixels, int b, bool linear)
{
    Texture2D* basemap = GetBasemap();
    if (!basemap)
    {
        basemap = NewTexture();
        if (!basemap)
            return;
        m_BasemapID = basemap->GetInstanceID();
        basemap->SetHideFlags(kHideAndDontSave);
    }
    if (basemap->GetDataWidth() != b || basemap->GetDataHeight() != b ||
        basemap->GetTextureFormat() != kFormatRGBA32 || !basemap->HasMipMap())
        basemap->InitTexture(b, b, kFormatRGBA32, Texture2D::kFlagMipMap, 1);
    uint8_t* target = basemap->GetRawImageData();
    if (!target || basemap->GetDataWidth() != b || pixels.size() != static_cast<size_t>(b) * b * 4)
        return;
    std::memcpy(target, pixels.data(), pixels.size());
    basemap->SetStoredColorSpaceNoApply(linear ? 1 : 0);
    basemap->RebuildMipMaps();
}

bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BasemapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::UploadBasemap()
{
    if (Texture2D* basemap = GetBasemap())
    {
        basemap->PostLoad(0);
        basemap->SetWrapMode(1);
    }
}
