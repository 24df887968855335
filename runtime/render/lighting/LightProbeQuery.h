#pragma once
// What the render paths ask of the scene's light probes: whether there are any, and the
// spherical harmonics interpolated at a position. The scene holds no light-probe data
// yet, so every answer is "no probes".
#include "runtime/core/math/Vector.h"

// Whether the scene has light probes (a light-probes asset with at least one probe).
bool SceneHasLightProbes();
// The probes' 27 coefficients (3k + channel) interpolated at the position; false and all
// zero without probes.
bool InterpolateLightProbeSH(const Vector3f& position, float sh[27]);
