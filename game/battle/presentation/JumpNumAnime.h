#pragma once
// The animation components of the battle's floating numbers and words. Each
// builds and hands out the task that animates its own pooled object; the caller
// runs it. Damage-like signs punch, stay and fade while they fly in an arc to a
// random landing point; a critical number shrinks and flies in two legs; a
// recovery number grows, then rises and fades; a plain word shows for half a
// second under its target. Every scale they set is mirrored on x (-s, s, 1).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/tasks/JumpingNumberTask.h"
#include "game/tween/HashTween.h"
#include "objrt/coro.h"

namespace game
{
class UILabel;
class ParabolaToTask;

class JumpNumAnime : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(JumpNumAnime, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_uiLabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // The scale factor is not read by any kind.
    virtual objrt::Ref<UlviBase::Task> generateTask(JumpingNumType type, float scale, int32_t num,
                                                    objrt::Ref<VantaEngine::GameObject> target,
                                                    VantaEngine::Vector3 relativePos);

protected:
    static VantaEngine::Vector3 generateScale(float a, float b) { return VantaEngine::Vector3(-a * b, a * b, 1.0f); }
    // Places the object at the point relative to the anchor's transform.
    void place(objrt::Ref<VantaEngine::GameObject> anchor, VantaEngine::Vector3 relativePos);
};

class DamageNumAnime : public JumpNumAnime
{
    OBJRT_CLASS(DamageNumAnime, JumpNumAnime)

public:
    float m_fadeOutTime;
    float m_startScale;
    float m_endScale;
    float m_punchScaleTime;
    float m_stayTime;
    objrt::Ref<FloatRange> m_jumpHeightRange;
    objrt::Ref<FloatRange> m_floorHeightRatioRange;
    objrt::Ref<FloatRange> m_xRange;
    objrt::Ref<FloatRange> m_zRange;

    void ctor();
    objrt::Ref<UlviBase::Task> generateTask(JumpingNumType type, float scale, int32_t num,
                                            objrt::Ref<VantaEngine::GameObject> target,
                                            VantaEngine::Vector3 relativePos) override;
    // Punch, stay and fade: the sign's whole life.
    float totalTime() { return m_fadeOutTime + m_punchScaleTime + m_stayTime; }

    objrt::Coro generatePunchScaleFlow(float duration, float extra);
    objrt::Ref<ParabolaToTask> generateDropTask(objrt::Ref<VantaEngine::GameObject> target, float duration);

protected:
    // Text, label alpha, and the parallel result of the punch series and the flight.
    void showValue(int32_t num);
    // The landing point's draws, in their order: jump height, floor ratio, x, z.
    struct Landing
    {
        float jump;
        float dx;
        float dz;
        VantaEngine::Vector3 point;
    };
    Landing drawLanding(objrt::Ref<VantaEngine::GameObject> target);
};

class CriticalNumAnime : public DamageNumAnime
{
    OBJRT_CLASS(CriticalNumAnime, DamageNumAnime)

public:
    HashTween::EaseType m_scaleEaseType;
    float m_upTimeRatio;

    void ctor();
    objrt::Ref<UlviBase::Task> generateTask(JumpingNumType type, float scale, int32_t num,
                                            objrt::Ref<VantaEngine::GameObject> target,
                                            VantaEngine::Vector3 relativePos) override;
    objrt::Coro scaleFlow(float duration);
    objrt::Ref<UlviBase::SeriesTasks> generateMoveTask(objrt::Ref<VantaEngine::GameObject> target, float duration);
};

class RecoverNumAnime : public JumpNumAnime
{
    OBJRT_CLASS(RecoverNumAnime, JumpNumAnime)

public:
    float m_startScale;
    float m_scaleTime;
    float m_moveUpDistance;
    float m_fadeDuration;
    objrt::Bool m_isScaling;
    objrt::Bool m_isMovingUp;

    void ctor() { JumpNumAnime::ctor(); }
    // HP and MP recovery only; any other type is refused with a warning.
    objrt::Ref<UlviBase::Task> generateTask(JumpingNumType type, float scale, int32_t num,
                                            objrt::Ref<VantaEngine::GameObject> target,
                                            VantaEngine::Vector3 relativePos) override;
    objrt::Coro scaleFlow();
    objrt::Coro moveUpFlow(objrt::Ref<VantaEngine::GameObject> owner, VantaEngine::Vector3 relativePos);
    void onScaleComplete() { m_isScaling = false; }
    void onMovingUpCompelete() { m_isMovingUp = false; }
};

class DamageTextAnime : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DamageTextAnime, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual objrt::Ref<UlviBase::Task> generateTask(objrt::Ref<VantaEngine::GameObject> target,
                                                    VantaEngine::Vector3 relativePos);
    // Shows the localized text of the key on the first label under the object.
    void setText(objrt::Ref<System::String> text);
    // Shown under the target for half a second of frame time, then hidden.
    objrt::Coro play(objrt::Ref<VantaEngine::GameObject> target, VantaEngine::Vector3 relativePos);
};

class AbsorbTextAnime : public DamageTextAnime
{
    OBJRT_CLASS(AbsorbTextAnime, DamageTextAnime)

public:
    float m_fadeOutTime;
    float m_startScale;
    float m_endScale;
    float m_punchScaleTime;
    float m_stayTime;
    objrt::Ref<FloatRange> m_jumpHeightRange;
    objrt::Ref<FloatRange> m_floorHeightRatioRange;
    objrt::Ref<FloatRange> m_xRange;
    objrt::Ref<FloatRange> m_zRange;

    void ctor();
    // As a damage number, without text and font.
    objrt::Ref<UlviBase::Task> generateTask(objrt::Ref<VantaEngine::GameObject> target,
                                            VantaEngine::Vector3 relativePos) override;

private:
    objrt::Coro generatePunchScaleFlow(float duration, float extra);
    objrt::Ref<ParabolaToTask> generateDropTask(objrt::Ref<VantaEngine::GameObject> target, float duration);
};
}
