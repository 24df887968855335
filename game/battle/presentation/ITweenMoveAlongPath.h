#pragma once
// Path movement beside the battle: a component that moves its object along a
// tween path when it starts or when an effect starts it (ITweenMoveAlongPath),
// one that sends its object along the trail path "trail1_pink" with a random
// second point and time (itween_move), and a log check (riziTest).
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/tween/HashTween.h"
#include "game/tween/HashTweenPath.h"
#include "objrt/coro.h"

namespace game
{
class ITweenMoveAlongPath : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ITweenMoveAlongPath, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<HashTweenPath> m_path;
    float m_duration;
    float m_delay;
    HashTween::EaseType m_easeType;
    HashTween::LoopType m_loopType;
    objrt::Bool m_startOnAwake;
    objrt::Bool m_isLocal;
    objrt::Bool m_isRunning;

    void ctor();
    void Start();
    void Update() {}
    // The entry the effects' particle tasks use.
    void start() { startITween(); }
    // Starts the move along the path's points (offsets from the object's
    // position when local). A path of fewer than two points moves nothing and
    // leaves isRunning as it was: the tweens refuse such a path and would never
    // report its end.
    void startITween();
    // Starts the move and waits for its end; ends at once when nothing moved.
    objrt::Coro startFlow();
    void onITweenFinish() { m_isRunning = false; }
    bool get_isRunning() { return m_isRunning; }
};

class itween_move : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(itween_move, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnParticleFxAnimationComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<itween_move>(); }

    float m_maxtime;
    float m_mintime;
    float m_exclusiveLowerLimit;
    float m_exclusiveUpperLimit;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Moves along a copy of "trail1_pink" whose second point is drawn at random.
    void Start();
    void OnAnimationComplete();
};

class riziTest : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(riziTest, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void Update() {}
};
}
