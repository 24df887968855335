#pragma once
// Per-camera light culling: turns the light registry into the camera's visible-light
// list (main directional light first, then the spot and point lights near the view
// with their bounds, screen rectangles, near/far flags and shadow range; lights just
// outside the view are kept off screen with a fade), and lists the lights of each
// visible object.
#include "runtime/core/math/Intersection.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/render/shadows/ShadowCulling.h"

#include <cstdint>

namespace occlusion
{
struct Query;
}

// Culls the registry's lights for the camera of the record against its culling planes
// and fills the list (cleared first). With the camera's occlusion query (occlusion
// culling in use) the spot and point lights near the view whose boxes the occluders
// hide are dropped too.
void CullLights(const Plane* planes, int planeCount, const ShadowCullingInput& input, VisibleLightList& out,
                const occlusion::Query* occlusionQuery = nullptr);

// The part of the viewport that the light's volume (clipped by the near plane) covers,
// in viewport units; false when nothing of it projects.
bool ComputeLightScreenRect(const ShadowCullingInput& input, const Light& light, const Matrix4x4f& lightToWorld,
                            Rectf& out);

// Whether a visible spot (point) light is culled for the object: excluded by its layer
// mask or, for a lightmapped object (`lit`) outside dual lightmaps, by being baked; its
// bounds miss the object's world bounds; or its cone (range sphere, in the object's
// scaled space) misses the object's local bounds. Sprite renderers (kind 4) take every
// point light whose bounds overlap theirs.
bool SpotLightAffectsBounds(const VisibleLight& visible, const LitObjectInfo& object, bool lit, bool dualLightmaps);
bool PointLightAffectsBounds(const VisibleLight& visible, const LitObjectInfo& object, bool lit, bool dualLightmaps);

// Appends the indices of the visible lights that reach the object. `lit` is set for
// lightmapped objects (and light-probe users outside dual-lightmap mode).
void CollectObjectLights(const VisibleLightList& lights, const LitObjectInfo& object, bool lit, bool dualLightmaps,
                         DynamicArray<uint32_t>& out);
