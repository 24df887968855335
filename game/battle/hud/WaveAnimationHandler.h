#pragma once
// The wave banner: a punch, a pause, then a shrink and a fade of its label.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "objrt/coro.h"

namespace game
{
class UILabel;

class WaveAnimationHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WaveAnimationHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_waveLabel;
    VantaEngine::Vector3 m_punchTextAmount;
    float m_punchTextDuration;
    float m_stayTime;
    float m_fadeTime;

    void ctor();
    objrt::Ref<UILabel> get_waveLabel() { return m_waveLabel; }
    void set_waveLabel(objrt::Ref<UILabel> value) { m_waveLabel = value; }
    objrt::Coro animationFlow();
    // Full size and an opaque label again, for the next wave.
    void reset();
    void Start() {}
    void Update() {}
};
}
