/*
 * Answers each light-probe query as if the scene had no probes.
 */
#include "runtime/render/lighting/LightProbeQuery.h"

#include <algorithm>

bool SceneHasLightProbes()
{
    return false;
}

bool InterpolateLightProbeSH(const Vector3f&, float sh[27])
{
    std::fill(sh, sh + 27, 0.0f);
    return false;
}
