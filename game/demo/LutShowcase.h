#pragma once
// The effects bundle's lookup-strip script, on the effect camera: at start it converts
// its lookup effect's volume from a strip of the wrong height (refused with a warning),
// from no strip (an error), then from a 16-slice strip whose channels are rotated.
#include "api/Behaviours.h"
#include "api/Textures.h"
#include "api/standard-assets/effects/ColorCorrectionLut.h"
#include "objrt/prelude.h"

namespace game
{
class LutShowcase : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(LutShowcase, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<standard_assets::ColorCorrectionLut> lut;
    objrt::Ref<VantaEngine::Texture2D> strip15;
    objrt::Ref<VantaEngine::Texture2D> strip16;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
};
} // namespace game
