#pragma once
// Components that scenes and prefabs attach: DontDestory keeps its object across
// scene loads; FrameRate shows the mean frames per second of each half second in
// a label, green from 24, yellow from 10, red below.
#include "api/Behaviours.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class UILabel;

class DontDestory : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DontDestory, VantaEngine::RiziBehaviour)

public:
    void Awake();
};

class FrameRate : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(FrameRate, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_frameRate;
    float m_updateInterval;
    float m_accum;
    int32_t m_frames;
    float m_timeLeft;

    void ctor();
    void Start();
    // With the time scale at 0 the frame time is 0: the frame adds nothing and the
    // label keeps its value.
    void Update();
};
}
