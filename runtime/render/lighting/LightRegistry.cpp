/*
 * Keeps the active lights in one ring and, for each drawn object, packs a choice of lights into a
 * byte buffer. Both choice functions take indices into a camera's VisibleLightList, drop those
 * that are out of range or whose light is gone, rank the rest with SortLightsByImportance, then
 * append a header followed by raw pointers to the chosen records. Those pointers lead into the
 * list's own storage, so the list must not be resized or freed while the blocks are read. Callers
 * get byte offsets, which still hold after later appends move the buffer.
 */
#include "runtime/render/lighting/LightRegistry.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/render/lighting/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
LightRegistry* g_LightRegistry = nullptr;

// Cancels the constant basis factor in AddLightToSH: 3.5449077 × 0.2820948 is about 1, so an
// ambient value stored in coefficient 0 evaluates back to itself.
constexpr float kTwoSqrtPi = 3.5449077f;
constexpr float kSHLightScale = 2.9567908f; // 16π/17

bool MaskHasLayer(uint32_t mask, int layer)
{
    // The range test comes first because shifting a 32-bit value by a negative amount or by 32 and
    // more is undefined.
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

float Luminance(const ColorRGBAf& c)
{
    // The weights sum to 1, so a white light's importance starts out equal to its intensity.
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

void Unlink(LightListLink& link)
{
    // The link must be in a ring. Its neighbours may be the sentinel, so the first and last lights
    // need no special case.
    link.prev->next = link.next;
    link.next->prev = link.prev;
    // A null next is the mark of an unlinked light, which Add and Remove test.
    link.prev = link.next = nullptr;
}
} // namespace

LightRegistry::LightRegistry()
{
    // An empty ring points at itself, so the sentinel's links are never null and Add needs no
    // empty case.
    m_Sentinel.prev = m_Sentinel.next = &m_Sentinel;
}

LightRegistry::~LightRegistry()
{
    // The lights are not deleted, only their links are reset, so a light that outlives the
    // registry reads as unlinked. The next link is read before it is cleared.
    for (LightListLink* link = m_Sentinel.next; link != &m_Sentinel;)
    {
        LightListLink* next = link->next;
        link->prev = link->next = nullptr;
        link = next;
    }
    m_Sentinel.prev = m_Sentinel.next = &m_Sentinel;
}

void LightRegistry::Create()
{
    if (!g_LightRegistry)
        g_LightRegistry = new LightRegistry();
}

void LightRegistry::Destroy()
{
    delete g_LightRegistry;
    g_LightRegistry = nullptr;
}

LightRegistry* GetLightRegistryPtr()
{
    return g_LightRegistry;
}

void LightRegistry::Add(Light& light)
{
    LightListLink& link = light.GetRegistryLink();
    if (link.next)
        Unlink(link);
    link.prev = m_Sentinel.prev;
    link.next = &m_Sentinel;
    // The old tail is reached through m_Sentinel.prev, so this must run before that link is
    // overwritten. In an empty ring the old tail is the sentinel itself, which makes the light the
    // first one too.
    m_Sentinel.prev->next = &link;
    m_Sentinel.prev = &link;
}

void LightRegistry::Remove(Light& light)
{
    LightListLink& link = light.GetRegistryLink();
    if (link.next)
        Unlink(link);
}

DynamicArray<Light*> LightRegistry::CollectLights(int type, int layer) const
{
    DynamicArray<Light*> lights(kMemRenderer);
    ForEach([&](Light& light) {
        if (light.GetType() == type && (light.GetCullingMask() & (1u << layer)))
            lights.PushBack(&light);
    });
    return lights;
}

int LightRegistry::Count() const
{
    int count = 0;
    for (const LightListLink* link = m_Sentinel.next; link != &m_Sentinel; link = link->next)
        ++count;
    return count;
}

// The flag and the group counts describe the records, so they are reset together with them;
// ChooseForwardLights reads record 0 on the strength of hasMainLight.
void VisibleLightList::Clear()
{
    lights.Clear();
    hasMainLight = false;
    directionalCount = onScreenSpotCount = onScreenPointCount = offScreenSpotCount = offScreenPointCount = 0;
}

// Gives 1 at distance zero and 1/26, about 0.038, at the full range. It does not reach zero there,
// so a light beyond its range still ranks and still adds a little.
float LightAttenuationAt(const Light& light, float squaredDistance)
{
    const float range = light.GetRange();
    return 1.0f / (1.0f + squaredDistance * 25.0f / (range * range));
}

// Reads each Light directly, so callers must filter out bad indices and destroyed lights first.
// The output needs room for count entries, and equal importances come out in no fixed order.
void SortLightsByImportance(LightImportance* out, const uint32_t* indices, int count, const VisibleLightList& lights,
                            const Vector3f& objectPosition)
{
    for (int i = 0; i < count; ++i)
    {
        const VisibleLight& visible = lights[static_cast<int>(indices[i])];
        const Light& light = *visible.light;
        float importance = light.GetIntensity() * Luminance(light.GetColor());
        if (light.GetType() == kLightDirectional)
        {
            // A white directional light of intensity 1 scores 16 with shadows and 1 without;
            // distance plays no part.
            if (light.GetShadowType() != 0)
                importance *= 16.0f;
        }
        else
            importance *= LightAttenuationAt(light, SqrMagnitude(light.GetWorldPosition() - objectPosition));
        switch (light.GetRenderMode())
        {
        case kLightRenderImportant:
            // The offset of 1000 puts these lights ahead of the others as long as plain scores
            // stay well below it. The blend in ChooseForwardLights uses the same 1000 to spot
            // neighbours of different modes.
            importance += 1000.0f;
            break;
        case kLightRenderNotImportant:
            importance -= 1000.0f;
            break;
        default:
            break;
        }
        // A colour or intensity that is not a number (damaged data) sorts last, so
        // the order stays well defined.
        if (std::isnan(importance))
            importance = -std::numeric_limits<float>::infinity();
        out[i] = LightImportance{static_cast<int32_t>(indices[i]), importance};
    }
    std::sort(out, out + count,
              [](const LightImportance& a, const LightImportance& b) { return a.importance > b.importance; });
}

void AddLightToSH(const LitObjectInfo& object, const Light& light, float sh[27], float weight)
{
    const Vector3f objectPosition = object.worldBounds.m_Center;
    Vector3f direction(0, 0, 0);
    float intensity = light.GetIntensity();
    if (light.GetType() == kLightDirectional)
        direction = light.GetDirectionToLight();
    else
    {
        const Vector3f toLight = light.GetWorldPosition() - objectPosition;
        const float squaredLength = SqrMagnitude(toLight);
        const float length = std::sqrt(squaredLength);
        // Nearer than this the division would be unstable, so the direction stays zero and only
        // coefficient 0 is lit below.
        if (length > 1e-5f)
            direction = toLight / length;
        // The scale is an inverse factor, so dividing applies the object's scaling: extent 1 with
        // factor 0.5 gives 2.
        const Vector3f size = object.localBounds.m_Extent / object.scale;
        const float sizeSq = SqrMagnitude(size);
        const float rangeSq = light.GetRange() * light.GetRange();
        // An object larger than the light's reach is lit only in part. With range 10 and a squared
        // size of 400, the intensity falls to 100/400, a quarter.
        if (sizeSq > rangeSq)
            intensity *= rangeSq / sizeSq;
        // The object's own size is the least distance used, so a light inside a large object does
        // not flood its whole ambient term.
        intensity *= LightAttenuationAt(light, std::max(squaredLength, sizeSq));
    }
    const ColorRGBAf linear = LightColorToActiveSpace(light.GetColor());
    const float scale = intensity * 2.0f * weight * kSHLightScale;
    const float color[3] = {linear.r * scale, linear.g * scale, linear.b * scale};
    const float x = direction.x, y = direction.y, z = direction.z;
    const float basis[9] = {
        0.2820948f,
        -0.4886025f * y,
        0.4886025f * z,
        -0.4886025f * x,
        1.0925484f * x * y,
        -1.0925484f * y * z,
        0.9461747f * (z * z - 1.0f / 3.0f),
        -1.0925484f * x * z,
        0.5462742f * (x * x - y * y),
    };
    // A light without a direction (at the object's centre) lights coefficient 0 only;
    // the z² − 1/3 term would otherwise give the zero vector a directional part.
    const bool directionless = x == 0.0f && y == 0.0f && z == 0.0f;
    const int terms = directionless ? 1 : 9;
    for (int k = 0; k < terms; ++k)
        for (int c = 0; c < 3; ++c)
            sh[3 * k + c] += basis[k] * color[c];
}

size_t ChooseVertexLights(DynamicArray<uint8_t>& buffer, const uint32_t* indices, int count,
                          const VisibleLightList& lights, const LitObjectInfo& object)
{
    // Indices outside the list, and lights destroyed since the cull, give no light.
    std::vector<uint32_t> candidates;
    // A negative count would turn into a huge size_t, so it is clamped; the loop below then does
    // nothing.
    candidates.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        if (indices[i] < static_cast<uint32_t>(lights.Size()) &&
            IsObjectAlive(lights[static_cast<int>(indices[i])].light))
            candidates.push_back(indices[i]);
    const int candidateCount = static_cast<int>(candidates.size());
    std::vector<LightImportance> sorted(static_cast<size_t>(candidateCount));
    SortLightsByImportance(sorted.data(), candidates.data(), candidateCount, lights, object.worldBounds.m_Center);
    // Clamped at zero so that n is never negative when it sizes the block.
    const int limit = std::max(0, std::min(GetGraphicsCaps().maxVertexLights, 8));
    const int n = std::min(limit, candidateCount);

    const size_t offset = buffer.Size();
    const size_t bytes = sizeof(VertexLightBlock) + static_cast<size_t>(n) * sizeof(const VisibleLight*);
    buffer.ResizeUninitialized(static_cast<uint32_t>(offset + bytes));
    VertexLightBlock block{n, 0};
    // The resize left these bytes unset, so the header and each pointer are copied in. With 8-byte
    // pointers, three lights take 8 + 24 = 32 bytes.
    std::memcpy(buffer.Data() + offset, &block, sizeof block);
    for (int i = 0; i < n; ++i)
    {
        const VisibleLight* light = &lights[sorted[static_cast<size_t>(i)].index];
        std::memcpy(buffer.Data() + offset + sizeof block + static_cast<size_t>(i) * sizeof light, &light, sizeof light);
    }
    return offset;
}

size_t ChooseForwardLights(DynamicArray<uint8_t>& buffer, const uint32_t* indices, int count,
                           const VisibleLightList& lights, const LitObjectInfo& object, const ForwardLightChoice& choice)
{
    const int layer = object.layer;
    const int listSize = lights.Size();
    const bool useProbes = RendererUsesLightProbes(object.renderer);

    // Candidates: every index for vertex-lit objects, else the leading on-screen ones.
    // Indices outside the list are never used.
    int candidateCount = 0;
    std::vector<uint32_t> candidates;
    candidates.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
    {
        if (indices[i] >= static_cast<uint32_t>(listSize))
            continue;
        const VisibleLight& visible = lights[static_cast<int>(indices[i])];
        // Stops instead of skipping, which relies on the indices following the list's group order,
        // with on-screen lights before off-screen ones.
        if (!choice.vertexLit && visible.offScreen)
            break;
        // A light destroyed by a script since the cull gives no light.
        if (!IsObjectAlive(visible.light))
            continue;
        candidates.push_back(indices[i]);
    }
    candidateCount = static_cast<int>(candidates.size());
    std::vector<LightImportance> sorted(static_cast<size_t>(candidateCount));
    SortLightsByImportance(sorted.data(), candidates.data(), candidateCount, lights, object.worldBounds.m_Center);

    // Zeroes the coefficients, which the vertex-lit path leaves that way: it writes no ambient,
    // main light or pixel lights.
    ObjectLightBlock block{};
    block.mainLight = nullptr;
    block.pixelLightCount = 0;
    block.vertexLightCount = 0;
    block.lastPixelLightBlend = 1.0f;
    block.lastVertexLightBlend = 1.0f;
    std::vector<const VisibleLight*> pixelLights;
    std::vector<const VisibleLight*> vertexLights;

    if (choice.vertexLit)
    {
        const int deviceLights = std::min(GetGraphicsCaps().maxVertexLights, 8);
        const int n = std::max(0, std::min(deviceLights, candidateCount));
        for (int i = 0; i < n; ++i)
            vertexLights.push_back(&lights[sorted[static_cast<size_t>(i)].index]);
    }
    else
    {
        // Record 0 is tested directly, so it can become the main light even when the object's
        // indices do not name it. The size test must precede the access.
        if (lights.hasMainLight && listSize > 0 && MaskHasLayer(lights[0].cullingMask, layer) && !lights[0].hasCookie &&
            IsObjectAlive(lights[0].light) && !(useProbes && !choice.dualLightmaps && lights[0].lightmappingMode == 1))
            block.mainLight = &lights[0];
        block.sh[0] = choice.ambient.r * kTwoSqrtPi;
        block.sh[1] = choice.ambient.g * kTwoSqrtPi;
        block.sh[2] = choice.ambient.b * kTwoSqrtPi;

        // Position in the sorted order of the automatic light that used up the pixel budget; -1
        // means none did, and the blend stays 1.
        int lastPixelPosition = -1;
        for (int k = 0; k < candidateCount; ++k)
        {
            const int index = sorted[static_cast<size_t>(k)].index;
            const VisibleLight& visible = lights[index];
            const int mode = visible.renderMode;
            const bool realtimeOnLightmapped = choice.lightmapped && visible.lightmappingMode == 0;
            // The main light is already recorded, so it is not listed twice. A realtime light on a
            // lightmapped object goes on and can also become a pixel light.
            if (index == 0 && block.mainLight && !realtimeOnLightmapped)
                continue;
            // Candidates come in falling importance, so the first directional light to pass is the
            // strongest that qualifies.
            if (!block.mainLight && visible.type == kLightDirectional && mode != kLightRenderNotImportant &&
                !visible.hasCookie && !realtimeOnLightmapped)
            {
                block.mainLight = &visible;
                continue;
            }
            bool perPixel = false;
            // Important lights ignore the budget but still count towards it: with a budget of 2,
            // one important light leaves room for one automatic light.
            if (mode == kLightRenderImportant)
                perPixel = !choice.noExtraPixelLights;
            else if (mode == kLightRenderAuto)
                perPixel = static_cast<int>(pixelLights.size()) < choice.pixelLightBudget && !choice.noExtraPixelLights;
            // Lights that miss the pixel list are dropped on lightmapped objects. Otherwise up to
            // four non-directional ones become vertex lights, and the rest go into the SH term.
            if (perPixel)
            {
                pixelLights.push_back(&visible);
                if (static_cast<int>(pixelLights.size()) == choice.pixelLightBudget && mode != kLightRenderImportant)
                    lastPixelPosition = k;
            }
            else if (choice.lightmapped)
                continue;
            else if (visible.type == kLightDirectional || vertexLights.size() == 4)
                AddLightToSH(object, *visible.light, block.sh, 1.0f);
            else
                vertexLights.push_back(&visible);
        }

        // The blend of a candidate position between its neighbours' importances.
        auto blendAt = [&](int k, float& blend) {
            // Both neighbours must exist, so the first and last candidates get no blend.
            if (k < 1 || k > candidateCount - 2)
                return false;
            const float previous = sorted[static_cast<size_t>(k - 1)].importance;
            const float next = sorted[static_cast<size_t>(k + 1)].importance;
            // Written as a negated test so that a NaN difference, from two neighbours at minus
            // infinity, is refused too.
            if (!(previous - next < 1000.0f))
                return false;
            // Importances 4, 2, 1 give the middle light (2 − 1) / 3.001, about 0.33. It nears 0 as
            // the light sinks to the next one's level, so a swap of places causes no jump. The
            // 0.001 prevents division by zero when the neighbours are equal.
            const float value = (sorted[static_cast<size_t>(k)].importance - next) / (previous - next + 0.001f);
            blend = std::max(0.0f, std::min(1.0f, value));
            return true;
        };
        int vertexPosition = static_cast<int>(pixelLights.size() + vertexLights.size()) - 1;
        float blend = 1.0f;
        if (lastPixelPosition >= 0 && blendAt(lastPixelPosition, blend))
        {
            block.lastPixelLightBlend = blend;
            if (!choice.lightmapped)
            {
                const VisibleLight& last = *pixelLights.back();
                // The share lost per pixel returns through SH: a blend of 0.33 adds the light
                // there with weight 0.67.
                if (last.type == kLightDirectional)
                    AddLightToSH(object, *last.light, block.sh, 1.0f - blend);
                else
                {
                    // Makes room so the list stays at four; the last entry, the least important,
                    // gives way.
                    if (vertexLights.size() == 4)
                    {
                        vertexLights.pop_back();
                        --vertexPosition;
                    }
                    vertexLights.insert(vertexLights.begin(), &last);
                }
            }
        }
        if (!vertexLights.empty())
        {
            float vertexBlend = 1.0f;
            block.lastVertexLightBlend = blendAt(vertexPosition, vertexBlend) ? vertexBlend : 1.0f;
        }
        if (useProbes)
        {
            float probeSH[27];
            // The array is uninitialised, so it is added only when the call reports success.
            if (GetRendererProbeSH(object.renderer, object.worldBounds.m_Center, probeSH))
                for (int i = 0; i < 27; ++i)
                    block.sh[i] += probeSH[i];
        }
    }

    block.pixelLightCount = static_cast<int32_t>(pixelLights.size());
    block.vertexLightCount = static_cast<int32_t>(vertexLights.size());
    const size_t offset = buffer.Size();
    const size_t pointerBytes = sizeof(const VisibleLight*) * (pixelLights.size() + vertexLights.size());
    buffer.ResizeUninitialized(static_cast<uint32_t>(offset + sizeof(ObjectLightBlock) + pointerBytes));
    // Taken after the resize, which can move the storage.
    uint8_t* at = buffer.Data() + offset;
    std::memcpy(at, &block, sizeof(block));
    at += sizeof(block);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!pixelLights.empty())
        std::memcpy(at, pixelLights.data(), sizeof(const VisibleLight*) * pixelLights.size());
    at += sizeof(const VisibleLight*) * pixelLights.size();
    if (!vertexLights.empty())
        std::memcpy(at, vertexLights.data(), sizeof(const VisibleLight*) * vertexLights.size());
    return offset;
}
