#pragma once
// The filter camera's image filter: draws the camera's picture into the destination
// through the grey-scale material.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/RenderTexture.h"
#include "objrt/prelude.h"

namespace game
{
class DemoGrayscale : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DemoGrayscale, VantaEngine::RiziBehaviour)

public:
    // The material drawn with (set in the level).
    objrt::Ref<VantaEngine::Material> material;

    void OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source, objrt::Ref<VantaEngine::RenderTexture> destination);
};
}
