#pragma once
// The effects bundle's script, on the effect camera: logs "Effect none" at its first
// frame, then every 20 frames turns on the next effect of its list alone ("Effect
// <class name> on"), and after the last one logs "Showcase done".
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class EffectShowcase : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(EffectShowcase, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t kFramesPerEffect = 20;

    objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Behaviour>>> effects;
    int32_t m_Frame;
    int32_t m_Current;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_Frame = 0;
        m_Current = -1;
    }
    void Update();
};
} // namespace game
