// The splat maps at run time: the alphamaps a terrain is painted with and the base map
// computed from them for distant patches.
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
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
    // Only NaN differs from itself. The tests come before the cast because converting NaN or an
    // out-of-range value to int is undefined.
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
    // The defaults describe a single texel: with masks and steps of 0 every position reads texel
    // 0, which is what a missing splat texture relies on.
    uint32_t width = 1;
    // A mask is size * 65536 - 1, so a masked position shifted right by 16 stays below the size.
    // For power-of-two sizes the mask is exactly the wrap to the next tile.
    uint32_t xMask = 0, zMask = 0;
    uint32_t xStep = 0, zStep = 0;
    uint32_t xStart = 0, zStart = 0;
    // The current row position, kept from one base-map row to the next, while the x position
    // starts afresh on each row.
    uint32_t z = 0;
};
// The inputs of one row. The weights are interleaved, one byte per splat and texel, and the column
// offsets are already multiplied by the splat count; rows, xs, xSteps and xMasks have one entry
// per splat.
struct BlendRowArgs
{
    uint32_t* out;
    int width;
    const uint8_t* weightRow;
    const uint32_t* columns;
    const uint32_t* const* rows;
    uint32_t* xs;
    const uint32_t* xSteps;
    const uint32_t* xMasks;
    size_t splats;
};

// One base-map row: per texel, the splats' texels weighted by the alphamap and summed
// channel by channel (alpha not accumulated, no saturation); one splat at a time over
// the row, so that its stepping stays in registers.
void BlendRow(const BlendRowArgs& a)
{
    std::fill(a.out, a.out + a.width, 0u);
    for (size_t k = 0; k < a.splats; ++k)
    {
        const uint32_t* row = a.rows[k];
        // Shifting the base by k makes the shared column offsets land on splat k's weight.
        const uint8_t* weights = a.weightRow + k;
        const uint32_t step = a.xSteps[k], mask = a.xMasks[k];
        uint32_t position = a.xs[k];
        for (int x = 0; x < a.width; ++x)
        {
            const uint32_t p = row[position >> 16];
            const uint32_t w = weights[a.columns[x]];
            // A product of two bytes fits 16 bits, and dropping the low 8 gives the weighted
            // channel: weight 128 of 200 is 25600 >> 8 = 100. Green is masked in place, as it is
            // already 8 bits up. While a texel's weights sum to at most 255, a channel's total
            // stays at or below 254, so nothing carries into the next channel.
            a.out[x] += ((w * (p & 0xFF)) >> 8) | ((w * ((p >> 8) & 0xFF)) & 0xFF00) |
                        (((w * ((p >> 16) & 0xFF)) >> 8) << 16);
            position = (position + step) & mask;
        }
    }
}
} // namespace

Texture2D* ResolveTextureFromAnyThread(const PPtr<Texture2D>& texture)
{
    if (Thread::IsMainThread())
        return texture.Get();
    // A reference's own resolution would read a missing texture with the main thread's
    // load, which runs its post-load (the device upload) here, where no context is
    // current, and integrates a waiting one early.
    Object* object = ResolveInstanceIDFromAnyThread(texture.GetInstanceID());
    // The lookup gives a plain Object, so its class is checked before the cast; an id naming
    // something else counts as no texture.
    if (!object || !Object::IsDerivedFrom(object->GetClassID(), Texture2D::kClassID))
        return nullptr;
    return static_cast<Texture2D*>(object);
}

// Calls the class factory directly, so the texture has no instance id yet. The caller owns it and
// must pass it on to RegisterProducedTexture or DeleteUnregisteredTexture. Null when the class has
// no factory or the factory fails.
Texture2D* ProduceUnregisteredTexture()
{
    const Object::ClassRecord* record = Object::ClassIDToRecord(Texture2D::kClassID);
    if (!record || !record->factory)
        return nullptr;
    Object* object = record->factory(kMemTexture, kCreateObjectFromNonMainThread);
    if (!object)
        return nullptr;
    // The stored class id comes with the instance id, at registration.
    auto* texture = static_cast<Texture2D*>(object);
    texture->Reset();
    return texture;
}

// Only for textures without an id; a registered one is destroyed as an object, as the destructor
// of SplatDatabase does.
void DeleteUnregisteredTexture(Texture2D* texture)
{
    if (texture)
        Object::DeleteWithoutUnregister(texture);
}

void RegisterProducedTexture(Texture2D& texture)
{
    Object::AssignNewInstanceID(&texture);
    texture.SetHideFlags(kHideAndDontSave);
    texture.SetWrapMode(1);
}

// The base map is owned in one of two ways: by id once registered, or by pointer before that.
// Looking the id up first means a base map already destroyed elsewhere is simply not found. The
// alphamaps are not destroyed here.
SplatDatabase::~SplatDatabase()
{
    if (m_BasemapID != 0)
        if (Object* texture = Object::FindByInstanceID(m_BasemapID))
            DestroyObjectNow(texture);
    DeleteUnregisteredTexture(m_UnregisteredBasemap);
}

Texture2D* SplatDatabase::GetBasemap() const
{
    // A base map still waiting for registration wins over the id; UploadBasemap turns the one into
    // the other.
    if (m_UnregisteredBasemap)
        return m_UnregisteredBasemap;
    return m_BasemapID != 0 ? PPtr<Texture2D>::FromInstanceID(m_BasemapID).Get() : nullptr;
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AlphaTextures.size())
        return nullptr;
    return ResolveTextureFromAnyThread(m_AlphaTextures[static_cast<size_t>(index)]);
}

void SplatDatabase::PostLoad(int mode)
{
    if (mode & 2)
        return;
    // Each alphamap carries four splats, one per channel, so the count rounds up: 5 splats need 2
    // maps, 0 need none.
    const size_t needed = (m_Splats.size() + 3) / 4;
    // A list shorter than the splats need is completed with empty alphamaps.
    if (m_AlphaTextures.size() < needed)
        m_AlphaTextures.resize(needed);
    for (size_t i = 0; i < needed; ++i)
    {
        if (m_AlphaTextures[i].Get())
            continue;
        // Full red in the first map gives splat 0 the whole weight everywhere; the other maps
        // start with no weight, so the terrain shows its first splat alone.
        Texture2D* texture = AllocateAlphamap(i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
        m_AlphaTextures[i] = PPtr<Texture2D>(texture);
    }
    // The base map is not computed here, only marked for the next RecalculateBasemapIfDirty.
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
    // The added half rounds to nearest: 0.5 becomes 128, and 1 becomes 255.
    auto byte = [](float c) { return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // This format stores alpha first, so the colour (1, 0, 0, 0) is written as the bytes 0, 255,
    // 0, 0.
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

// Fills `out` with one weight byte per splat for each texel, r * r * n bytes, with the splats of a
// texel side by side. It may also change m_AlphamapResolution, so callers must read that after the
// call.
void SplatDatabase::GetAlphamaps(std::vector<uint8_t>& out)
{
    char message[200];
    for (size_t i = 0; i < m_AlphaTextures.size(); ++i)
    {
        Texture2D* texture = ResolveTextureFromAnyThread(m_AlphaTextures[i]);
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
            // The first texture decides: with a setting of 512 and a first map of 256 the
            // resolution becomes 256, and the later maps are compared with 256.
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
    // Taken only now, since the loop above may have replaced the resolution. A resolution of 0 or
    // less gives an empty result.
    const int r = std::clamp(m_AlphamapResolution, 0, kMaxResolution);
    const size_t n = std::min(m_Splats.size(), static_cast<size_t>(kMaxSplats));
    const size_t texels = static_cast<size_t>(r) * static_cast<size_t>(r);
    out.assign(n * texels, 0);
    std::vector<uint8_t> rgba;
    for (size_t i = 0; 4 * i < n; ++i)
    {
        // The last map may be used in part: 6 splats take four channels of map 0 and two of map 1.
        // Green of map 1 at texel 10 then goes to byte 10 * 6 + 4 + 1 = 65.
        const size_t channels = std::min<size_t>(4, n - 4 * i);
        Texture2D* texture = GetAlphaTexture(static_cast<int>(i));
        rgba.assign(texels * 4, 0);
        // The size test must come before the extraction, because `rgba` has room for exactly r * r
        // texels.
        if (!texture || texture->GetDataWidth() != r || texture->GetDataHeight() != r ||
            !texture->ExtractMipLevelRGBA32(0, rgba.data()))
        {
            std::snprintf(message, sizeof message, "splatdatabase alphamap %d is invalid", static_cast<int>(i));
            ErrorStringObject(message, m_Owner);
            // Whatever a failed extraction left behind is wiped, so these splats get weight 0.
            std::fill(rgba.begin(), rgba.end(), 0);
        }
        // With exactly four splats the output has the same layout as the texture's RGBA bytes, so
        // one copy does it.
        if (n == 4)
            std::memcpy(out.data(), rgba.data(), texels * 4);
        else if (channels == 4)
            for (size_t texel = 0; texel < texels; ++texel)
                std::memcpy(&out[texel * n + 4 * i], &rgba[texel * 4], 4);
        else
            for (size_t texel = 0; texel < texels; ++texel)
                for (size_t j = 0; j < channels; ++j)
                    out[texel * n + 4 * i + j] = rgba[texel * 4 + j];
    }
}

// Sets up a sampler per splat, blends the base map row by row, then builds its mips. With `upload`
// false the result stays in memory until UploadBasemap is called, which leaves registration and
// the device to the main thread.
void SplatDatabase::RecalculateBasemap(bool upload)
{
    const int b = std::clamp(m_BaseMapResolution, 1, kMaxResolution);
    const size_t n = std::min(m_Splats.size(), static_cast<size_t>(kMaxSplats));
    const Vector3f size = m_Owner ? m_Owner->GetHeightmap().GetSize() : Vector3f(1, 1, 1);

    std::vector<SplatSampler> samplers(n);
    bool linear = false;
    char message[96];
    for (size_t k = 0; k < n; ++k)
    {
        SplatSampler& s = samplers[k];
        const SplatPrototype& splat = m_Splats[k];
        Texture2D* texture = ResolveTextureFromAnyThread(splat.texture);
        if (!texture)
        {
            std::snprintf(message, sizeof message, "Terrain splat %d is null.", static_cast<int>(k));
            ErrorStringObject(message, m_Owner);
            // One white texel stands in for the missing texture; the sampler's defaults already
            // fit it.
            s.pixels.assign(4, 255);
            continue;
        }
        // A single texture with a non-zero colour space is enough to mark the whole base map.
        if (texture->GetStoredColorSpace() != 0)
            linear = true;
        const double tilesX = static_cast<double>(size.x) / splat.tileSize.x;
        const double tilesZ = static_cast<double>(size.z) / splat.tileSize.y;
        // Base-map texels covered by one tile. A terrain of 1000 units with tiles of 10 has 100
        // tiles, and a base map of 1024 gives each 10 texels. A tile size of 0 makes the tile
        // count infinite and the quotient 0; the lower limit of 1 keeps the division below valid.
        const int mx = std::max(1, ToIntClamped(b / tilesX));
        const int mz = std::max(1, ToIntClamped(b / tilesZ));
        int w = texture->GetDataWidth(), h = texture->GetDataHeight();
        const int64_t ratio = (static_cast<int64_t>(w) * h) / (static_cast<int64_t>(mx) * mz);
        // The ratio counts source texels per base-map texel by area, so half its log2 is the mip
        // level. For a 512 x 512 texture over 10 x 10 texels it is 2621, half the log2 is 5.68,
        // and mip 5 with 16 texels per side is read.
        int mip = ratio >= 1 ? static_cast<int>(0.5 * std::log2(static_cast<double>(ratio))) : 0;
        mip = std::clamp(mip, 0, std::max(0, texture->GetMipCount() - 1));
        const int minimum = GetTextureFormatMinSize(texture->GetTextureFormat());
        // Shifting a small side could reach 0 or fall under the format's minimum: 8 >> 3 is 1,
        // raised to 4 if that is the minimum.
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
        // Source texels per base-map texel in 16.16: 100 tiles of 16 texels over 1024 make 1.5625,
        // stored as 102400.
        s.xStep = static_cast<uint32_t>(ToIntClamped(tilesX * w / b * 65536.0));
        s.zStep = static_cast<uint32_t>(ToIntClamped(tilesZ * h / b * 65536.0));
        // The offset goes from world units to tiles to texels: 5 units with tiles of 10 is half a
        // tile, 8 of 16 texels.
        s.xStart = static_cast<uint32_t>(ToIntClamped(tilesX * (splat.tileOffset.x / size.x) * w * 65536.0));
        s.zStart = static_cast<uint32_t>(ToIntClamped(tilesZ * (splat.tileOffset.y / size.z) * h * 65536.0));
        // Starting half a step in samples the middle of each base-map texel instead of its edge.
        // The mask also brings a negative offset, huge once unsigned, back into the tile.
        s.z = (s.zStart + s.zStep / 2) & s.zMask;
    }

    Texture2D* basemap = PrepareBasemap(b);
    // Leaving here keeps m_BasemapDirty as it was, so a dirty base map is tried again later.
    if (!basemap)
        return;
    basemap->SetStoredColorSpaceNoApply(linear ? 1 : 0);
    uint8_t* target = basemap->GetRawImageData();
    uint32_t* texels = reinterpret_cast<uint32_t*>(target);
    // Without splats the map is plain white, alpha included.
    if (n == 0)
        std::fill(target, target + static_cast<size_t>(b) * static_cast<size_t>(b) * 4, uint8_t(0xFF));
    else
    {
        std::vector<uint8_t> weights;
        GetAlphamaps(weights);
        // Must follow GetAlphamaps, which may have adopted the first texture's size; the weights
        // are laid out for that size.
        int64_t r = std::clamp(m_AlphamapResolution, 0, kMaxResolution);
        if (r <= 0)
        {
            // No alphamap texels at all: one texel of zero weights keeps the lookups below in
            // range and gives black.
            r = 1;
            weights.assign(n, 0);
        }
        // Alphamap texels per base-map texel in 16.16, rounded down so that the last column stays
        // inside the row. With r = 512 and b = 1024 it is 32768: column 5 reads texel 2, at offset
        // 12 for 6 splats.
        const int64_t alphaStep = (r * 65536) / b;
        // Where each base-map column's weights start inside an alphamap row.
        std::vector<uint32_t> columns(static_cast<size_t>(b));
        for (int x = 0; x < b; ++x)
            columns[static_cast<size_t>(x)] =
                static_cast<uint32_t>(((static_cast<int64_t>(x) * alphaStep) >> 16) * static_cast<int64_t>(n));
        std::vector<const uint32_t*> rows(n);
        std::vector<uint32_t> xs(n), xSteps(n), xMasks(n);
        for (size_t k = 0; k < n; ++k)
        {
            xSteps[k] = samplers[k].xStep;
            xMasks[k] = samplers[k].xMask;
        }
        for (int y = 0; y < b; ++y)
        {
            for (size_t k = 0; k < n; ++k)
            {
                SplatSampler& s = samplers[k];
                // Each row starts again from the splat's offset; only z carries over.
                xs[k] = (s.xStart + s.xStep / 2) & s.xMask;
                rows[k] = reinterpret_cast<const uint32_t*>(s.pixels.data()) + (s.z >> 16) * s.width;
            }
            // The weights come from a single alphamap row, without blending between rows, as the
            // columns do.
            const int64_t ay = (static_cast<int64_t>(y) * alphaStep) >> 16;
            const uint8_t* weightRow = weights.data() + static_cast<size_t>(ay * r) * n;
            uint32_t* out = texels + static_cast<size_t>(y) * static_cast<size_t>(b);
            const BlendRowArgs row{out, b, weightRow, columns.data(), rows.data(), xs.data(), xSteps.data(),
                                   xMasks.data(), n};
            BlendRow(row);
            for (SplatSampler& s : samplers)
                s.z = (s.z + s.zStep) & s.zMask;
        }
    }
    m_BasemapDirty = false;
    // Built before the upload, whose PostLoad hands over the finished chain.
    BuildBasemapMipMaps(*basemap);
    if (upload)
        UploadBasemap();
}

// Returns a readable b x b RGBA32 texture with mips, reusing the present base map where possible.
// Null when none can be made or it does not get that size.
Texture2D* SplatDatabase::PrepareBasemap(int b)
{
    Texture2D* basemap = GetBasemap();
    if (!basemap)
    {
        // Made without an id: the upload registers it (this may be the loading thread).
        basemap = ProduceUnregisteredTexture();
        if (!basemap)
            return nullptr;
        // Stored at once, so the database owns the texture even if the checks below fail.
        m_UnregisteredBasemap = basemap;
    }
    if (basemap->GetDataWidth() != b || basemap->GetDataHeight() != b ||
        basemap->GetTextureFormat() != kFormatRGBA32 || !basemap->HasMipMap())
        basemap->InitTexture(b, b, kFormatRGBA32, Texture2D::kFlagMipMap, 1);
    // Checks what InitTexture achieved, since the blend writes b * b texels without looking at the
    // size again.
    if (!basemap->GetRawImageData() || basemap->GetDataWidth() != b || basemap->GetDataHeight() != b)
        return nullptr;
    return basemap;
}

// The mip chain of the RGBA32 base map, each texel the rounded mean of the four above it.
// A texel's four channels are summed at once: the even and the odd channels each in two
// 16-bit lanes of a word (four channels of at most 255 and the rounding 2 stay below
// 1024), so a texel costs two sums and no loop over its channels.
void SplatDatabase::BuildBasemapMipMaps(Texture2D& basemap)
{
    constexpr uint32_t kLanes = 0x00FF00FFu;
    constexpr uint32_t kRounding = 0x00020002u;
    uint8_t* data = basemap.GetRawImageData();
    int side = basemap.GetDataWidth();
    for (int level = 1; level < basemap.GetMipCount() && side > 1; ++level)
    {
        // Each level is averaged from the one just written in the same buffer, so levels must go
        // from fine to coarse.
        const uint8_t* above = data + basemap.GetMipLevelOffset(level - 1);
        uint8_t* below = data + basemap.GetMipLevelOffset(level);
        const int half = side / 2;
        for (int y = 0; y < half; ++y)
        {
            const uint8_t* row0 = above + static_cast<size_t>(2 * y) * static_cast<size_t>(side) * 4;
            const uint8_t* row1 = row0 + static_cast<size_t>(side) * 4;
            uint8_t* out = below + static_cast<size_t>(y) * static_cast<size_t>(half) * 4;
            for (int x = 0; x < half; ++x)
            {
                uint32_t t[4];
                // Eight bytes are two neighbouring texels, so the two copies gather the 2 x 2
                // block.
                std::memcpy(&t[0], row0 + 8 * x, 8);
                std::memcpy(&t[2], row1 + 8 * x, 8);
                const uint32_t even = (t[0] & kLanes) + (t[1] & kLanes) + (t[2] & kLanes) + (t[3] & kLanes) + kRounding;
                const uint32_t odd = ((t[0] >> 8) & kLanes) + ((t[1] >> 8) & kLanes) + ((t[2] >> 8) & kLanes) +
                                     ((t[3] >> 8) & kLanes) + kRounding;
                // Dividing by 4 moves the upper lane's two lowest bits into the lower lane, and
                // the mask removes them. Values 10, 11, 12 and 14 sum to 47, plus 2 is 49, and the
                // result is 12.
                const uint32_t mean = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
                std::memcpy(out + 4 * x, &mean, 4);
            }
        }
        side = half;
    }
}

// True means a recalculation was attempted, not that it succeeded. It uploads too, so it belongs
// on the main thread.
bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BasemapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::UploadBasemap()
{
    if (m_UnregisteredBasemap)
    {
        RegisterProducedTexture(*m_UnregisteredBasemap);
        m_BasemapID = m_UnregisteredBasemap->GetInstanceID();
        // Clearing the pointer once the id is stored leaves one owner; otherwise the destructor
        // would delete the texture twice.
        m_UnregisteredBasemap = nullptr;
    }
    // A base map registered earlier comes straight here and is only uploaded again; without one
    // nothing happens.
    if (Texture2D* basemap = GetBasemap())
    {
        basemap->PostLoad(0);
        basemap->SetWrapMode(1);
    }
}
