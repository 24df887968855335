/*
 * Turns a touch-holding collider on when asked and takes it back in the per-frame update. While
 * the popup service reports a cheat layer object, the update leaves the collider as it is and
 * clears the active flag; otherwise it switches the collider off. A caller that wants the hold to
 * last must therefore ask again each frame.
 */
#include "game/screens/home/TutorialBlockerLayerHandler.h"

#include "api/Physics.h"
#include "game/base/Service.h"
#include "game/ui/PopupService.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;

void TutorialBlockerLayerHandler::ActivateTutorialBlocker()
{
    // A missing collider is passed over, and the enabled state is written only when it really
    // changes.
    if (VE::Object::op_Implicit(m_tutorialBlockerCollider) && !m_tutorialBlockerCollider->get_enabled())
        m_tutorialBlockerCollider->set_enabled(true);
}

void TutorialBlockerLayerHandler::DeactivateTutorialBlocker()
{
    if (VE::Object::op_Implicit(m_tutorialBlockerCollider) && m_tutorialBlockerCollider->get_enabled())
        m_tutorialBlockerCollider->set_enabled(false);
}

void TutorialBlockerLayerHandler::Update()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // With no popup service at all, the other branch runs and the collider is switched off.
    if (popups && popups->get_GetMorvaCheaLayerObj())
        m_activateBlocker = false;
    else
        DeactivateTutorialBlocker();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialBlockerLayerHandler, "", "TutorialBlockerLayerHandler")
{
    using T = game::TutorialBlockerLayerHandler;
    c.Field("m_tutorialBlockerCollider", &T::m_tutorialBlockerCollider, Public);
    c.Field("m_activateBlocker", &T::m_activateBlocker, Private);
    c.Field("m_forceActivateBlocker", &T::m_forceActivateBlocker, Private);
    c.Ctor(&T::ctor);
    c.Method("ActivateTutorialBlocker", &T::ActivateTutorialBlocker, Public);
    c.Method("DeactivateTutorialBlocker", &T::DeactivateTutorialBlocker, Public);
    c.Property("IsActive", &T::get_IsActive, &T::set_IsActive, Public);
    c.Property("ForceActivate", &T::get_ForceActivate, &T::set_ForceActivate, Public);
    c.Method("Update", &T::Update, Private);
}
