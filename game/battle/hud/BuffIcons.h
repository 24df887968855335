#pragma once
// A unit's status effects in battle: the small icon of one status kind on an HP
// bar or avatar button (BuffIconHandler, with its localized caption), and the
// large status sprite that pops up over an HP bar, one pop-up after another
// (BuffEffectHandler).
#include "api/Behaviours.h"
#include "api/values/Vector.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class UILabel;
class UISprite;


class BuffIconHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BuffIconHandler, VantaEngine::RiziBehaviour)

public:
    Icon_Type m_iconType;
    objrt::Ref<UILabel> m_label;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    Icon_Type get_iconType() { return m_iconType; }
    // Writes the caption of the icon's kind and fits the label.
    void init();
};

class BuffEffectHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BuffEffectHandler, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Vector3 m_startScale;
    VantaEngine::Vector3 m_punchScale;
    VantaEngine::Vector3 m_fadeOutScale;
    float m_punchDuration;
    float m_stayDuration;
    float m_fadeOutDuration;
    objrt::Ref<UISprite> m_sprite;
    Icon_Type m_iconType;
    objrt::Bool m_punchScaleRunning;
    objrt::Bool m_fadeOutScaleRunning;
    objrt::Ref<UlviBase::LinkListTask> m_mainTask;

    void ctor();
    void Start() {}
    // Queues the pop-up of one kind; the kind being shown is cut short.
    void playEffect(Icon_Type type);
    objrt::Ref<UlviBase::Task> generateTask(Icon_Type type);
    objrt::Coro onEnterFlow(Icon_Type type);
    objrt::Coro punchScaleFlow();
    objrt::Coro fadeOutScaleFlow();
    void onPunchScaleCompleted() { m_punchScaleRunning = false; }
    void onFadeOutScaleCompleted() { m_fadeOutScaleRunning = false; }
};
}
