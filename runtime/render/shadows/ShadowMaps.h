#pragma once
// One light's shadow map for one camera: its size from the screen, the light type, the
// quality level and the free video memory; the casters; the light's views (one per
// cascade of a directional light, six cube faces of a point light, one spot
// perspective) and the matrices that take world positions into the map.
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/render/shadows/ShadowCulling.h"

class RenderTexture;
struct VisibleLight;

// Split distances and fractions of `count` cascades between near and far: the ends,
// and inside 1/3 for two, 1/15, 3/15, 7/15 for four (three is not supported).
void CalculateCascadeSplits(float nearDistance, float farDistance, int count, float distances[5],
                            float fractions[5]);

// The map's edge before the memory budget: from the camera's pixel size and the
// light's screen rectangle (viewport units), shifted down by the resolution shift and
// held within the type's limits.
int CalculateShadowMapSize(int lightType, float pixelWidth, float pixelHeight, float lightWidth, float lightHeight,
                           int resolutionShift, float videoMemoryMB, int maxRenderTextureSize, int maxCubeMapSize);
// Halves width and height while the map takes budgetKB or more; a side below 10 is
// halved once more and ends the loop. False when a side ends below 5. budgetKB = 0.3 x
// (free video memory in KB).
bool FitShadowMapToBudget(int& width, int& height, int colorFormat, bool cube, float videoMemoryMB,
                          int64_t usedBytes);

// Renders the light's map over the receivers; none for empty receivers, no casters, a
// map that does not fit or cannot be made. worldToShadow gets one matrix per cascade.
// The render target is left changed.
RenderTexture* RenderShadowMap(ShadowCullingInput& input, const VisibleLight& light, const MinMaxBox& receiverBounds,
                               Matrix4x4f worldToShadow[4]);
