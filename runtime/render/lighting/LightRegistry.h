#pragma once
// The registry of active lights, the per-camera list of lights that survived culling,
// and the forward renderer's choice of lights for one object: which light is the main
// directional light, which are drawn per pixel, which per vertex and which are folded
// into the object's spherical-harmonics ambient term.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/render/lighting/Light.h"

#include <cstdint>
#include <vector>

class BaseRenderer;

// A circular doubly linked list of lights with a sentinel: a walk along the next links
// visits the lights in the order they were added. Main thread only.
class LightRegistry
{
public:
    LightRegistry();
    ~LightRegistry();
    LightRegistry(const LightRegistry&) = delete;
    LightRegistry& operator=(const LightRegistry&) = delete;

    // The one registry: the render settings' class initialisation makes it and their
    // clean-up destroys it (every light still linked is unlinked).
    static void Create();
    static void Destroy();

    // Appends the light at the tail (unlinking it first when linked).
    void Add(Light& light);
    // Unlinks the light when linked.
    void Remove(Light& light);

    template <class Function>
    void ForEach(Function&& function) const
    {
        for (LightListLink* link = m_Sentinel.next; link != &m_Sentinel;)
        {
            LightListLink* next = link->next;
            function(*link->owner);
            link = next;
        }
    }
    int Count() const;
    // The registered lights of the type whose culling mask holds the layer, in order.
    DynamicArray<Light*> CollectLights(int type, int layer) const;

private:
    LightListLink m_Sentinel;
};

// Null before LightRegistry::Create and after LightRegistry::Destroy.
LightRegistry* GetLightRegistryPtr();

// One light that survived a camera's culling.
struct VisibleLight
{
    Light* light = nullptr;
    // The light's shadow record for this camera (set by the camera's culling).
    void* shadowData = nullptr;
    bool inShadowRange = false;
    bool onScreen = false;
    // 2 for baked-only lights, else "m_Lightmapping" when actually lightmapped, else 0.
    int32_t lightmappingMode = 0;
    uint32_t cullingMask = 0;
    bool intersectsNear = false;
    bool intersectsFar = false;
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    // Viewport units; zero when not on screen.
    Rectf screenRect{0, 0, 0, 0};
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t type = 0;
    // Kept only because it is near the view; the forward choice ignores it.
    bool offScreen = false;
    float fade = 1.0f;
};

// The groups of a camera's visible lights, stored in this order.
enum VisibleLightGroup
{
    kVisibleDirectional = 0,
    kVisibleSpotOnScreen,
    kVisiblePointOnScreen,
    kVisibleSpotOffScreen,
    kVisiblePointOffScreen,
    kVisibleLightGroupCount
};

struct VisibleLightList
{
    DynamicArray<VisibleLight> lights{kMemRenderer};
    // The first record is the scene's main directional light.
    bool hasMainLight = false;
    // Records per group: directional (main first), on-screen spot, on-screen point,
    // off-screen spot, off-screen point, stored group after group in that order.
    int32_t directionalCount = 0;
    int32_t onScreenSpotCount = 0;
    int32_t onScreenPointCount = 0;
    int32_t offScreenSpotCount = 0;
    int32_t offScreenPointCount = 0;

    int Size() const { return static_cast<int>(lights.Size()); }
    const VisibleLight& operator[](int index) const { return lights[static_cast<uint32_t>(index)]; }
    VisibleLight& operator[](int index) { return lights[static_cast<uint32_t>(index)]; }
    void Clear();
};

// What the light choice and the per-object light lists read of one visible object.
struct LitObjectInfo
{
    AABB worldBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    AABB localBounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    Matrix4x4f objectMatrix = Matrix4x4f::Identity();
    // The renderer's inverse-scale factor (1 for an unscaled object).
    float scale = 1.0f;
    int layer = 0;
    int rendererKind = 1;
    // The renderer drawn, for its light probes; null for none.
    BaseRenderer* renderer = nullptr;
};

// The forward choice of one object: followed in the buffer by (pixel light count +
// vertex light count) pointers into the camera's visible lights, per-pixel first.
struct ObjectLightBlock
{
    // Coefficient k of channel c (red, green, blue) at 3k + c, k = 0..8.
    float sh[27];
    const VisibleLight* mainLight;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    float lastPixelLightBlend;
    float lastVertexLightBlend;

    const VisibleLight* const* GetLights() const { return reinterpret_cast<const VisibleLight* const*>(this + 1); }
    const VisibleLight* GetLight(int i) const { return GetLights()[i]; }
};
static_assert(sizeof(ObjectLightBlock) % alignof(const VisibleLight*) == 0);

struct LightImportance
{
    int32_t index;
    float importance;
};

// 1 / (1 + d² · 25 / range²).
float LightAttenuationAt(const Light& light, float squaredDistance);

// One importance per index, sorted by decreasing importance.
void SortLightsByImportance(LightImportance* out, const uint32_t* indices, int count, const VisibleLightList& lights,
                            const Vector3f& objectPosition);

struct ForwardLightChoice
{
    bool lightmapped = false;
    bool dualLightmaps = false;
    bool vertexLit = false;
    int pixelLightBudget = 0;
    bool noExtraPixelLights = false;
    // The ambient colour in the active colour space.
    ColorRGBAf ambient{0, 0, 0, 0};
};

// Appends the object's ObjectLightBlock to the buffer and returns its byte offset. A
// renderer that uses light probes gets the probe light added to its SH; then, without
// dual lightmaps, a main light that is lightmapped in mode 1 (baked for the probes)
// is not taken as the main light.
size_t ChooseForwardLights(DynamicArray<uint8_t>& buffer, const uint32_t* indices, int count,
                           const VisibleLightList& lights, const LitObjectInfo& object, const ForwardLightChoice& choice);
inline const ObjectLightBlock& GetObjectLightBlock(const DynamicArray<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const ObjectLightBlock*>(buffer.Data() + offset);
}

// The vertex-lit choice of one object: followed in the buffer by `count` pointers into
// the camera's visible lights, the most important first.
struct VertexLightBlock
{
    int32_t count;
    int32_t reserved;

    const VisibleLight* const* GetLights() const { return reinterpret_cast<const VisibleLight* const*>(this + 1); }
};
static_assert(sizeof(VertexLightBlock) % alignof(const VisibleLight*) == 0);

// Appends the object's VertexLightBlock: its lights by importance, at most the device's
// vertex-light count (never more than 8). Returns the block's byte offset.
size_t ChooseVertexLights(DynamicArray<uint8_t>& buffer, const uint32_t* indices, int count,
                          const VisibleLightList& lights, const LitObjectInfo& object);
inline const VertexLightBlock& GetVertexLightBlock(const DynamicArray<uint8_t>& buffer, size_t offset)
{
    return *reinterpret_cast<const VertexLightBlock*>(buffer.Data() + offset);
}

// Adds the light's contribution at the object, times the weight, into the coefficients.
void AddLightToSH(const LitObjectInfo& object, const Light& light, float sh[27], float weight);
