/*
 * Shows a word over a unit by extending its own task list while it runs. The constructor queues
 * onEnterFlow, which draws a text object from the pool, writes the localized word if the type has
 * one, sets the camera, and then appends the animation and the return to the pool, in that order.
 * If no object can be drawn, an error is logged and nothing is appended.
 */
#include "game/battle/tasks/JumpingTextTask.h"

#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/BattleUnitView.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "game/content/LocalizationConstant.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;

void JumpingTextTask::ctor(Ref<VantaEngine::GameObject> target, JumpingTextType type)
{
    LinkListTask::ctor(UlviBase::Service::Get<BattleService>());
    m_target = target;
    m_type = type;
    addTask(onEnterFlow());
}

Coro JumpingTextTask::onEnterFlow()
{
    Ref<BattleService> battle = UlviBase::Service::Get<BattleService>();
    Ref<NonLoopResourcePool> resourcePool = battle->get_resourcePool();
    Ref<VantaEngine::GameObject> textPrefab = battle->get_battlePrefabPool()->get_jumpingTextPrefab();
    Ref<VantaEngine::GameObject> textObject = resourcePool->getResource(textPrefab);
    if (!textObject)
    {
        D::Error(System::String::NewUtf8("[ERROR]JumpingTextTask->onEnterFlow: prefab for jumping text can't be null."),
                 false);
        co_return;
    }
    // The label of a pooled instance outlives its use: for a type that matches neither branch
    // below, such as CRITICAL or 36 (DODGE plus STUN), it keeps whatever it showed last.
    Ref<DamageTextAnime> textControl = textObject->GetComponent<DamageTextAnime>();
    // Types compare whole: a combination of bits sets no text.
    if (m_type == JumpingTextType::DODGE)
        textControl->setText(System::String::NewUtf8(LocalizationConstant::DODGE_TEXT));
    else if (m_type == JumpingTextType::ABSORB)
        textControl->setText(System::String::NewUtf8(LocalizationConstant::ABSORB_TEXT));
    textObject->GetComponent<alwaysFacingCamera>()->setCamera(
        resourcePool->get_gameObject()->GetComponent<CameraHandler>()->get_camera3D(), false);
    const VantaEngine::Vector3 relativePos(0.0f, m_target->GetComponent<BattleUnitView>()->getSize().y, 0.0f);
    addTask(textControl->generateTask(m_target, relativePos));
    addTask(resourcePool->enqueueIdleResourceFlow(textObject, textPrefab->get_name()));
    co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::JumpingTextType, "", "JumpingTextType")
{
    // These pairs repeat the header's values by hand, so a new type needs its bit in both places.
    c.Enum({{"NONE", 0}, {"CRITICAL", 1}, {"ABSORB", 2}, {"STUN", 4}, {"SILENCE", 8}, {"SHIELDBREAK", 16}, {"DODGE", 32}});
}

OBJRT_REGISTER(game::JumpingTextTask, "", "JumpingTextTask")
{
    using T = game::JumpingTextTask;
    c.Field("m_target", &T::m_target, Private);
    c.Field("m_type", &T::m_type, Private);
}
