/*
 * Keeps the energy tooltip's labels, alpha and position up to date along two separate paths. Each
 * frame, Update steps the alpha and then places the tooltip at the pointer, leaving both jobs to
 * the shared TooltipSteps helpers. ShowToolTip looks up the player's energy, starts
 * UpdateEnergyTime as a task when there is some, and raises mTarget. The countdown runs for as
 * long as its loop check finds m_energyTable set. Hiding only lowers mTarget, so a countdown goes
 * on behind a hidden tooltip.
 */
#include "game/ui/RefillToolTipHandler.h"
#include "game/ui/TooltipFields.h"

#include "api/YieldInstructions.h"
#include "api/services/Input.h"
#include "game/content/LocalizationService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/TooltipPlacement.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// Gives null both when there is no player and when the lookup throws a managed exception, so
// callers need only one null check. Other C++ exceptions still pass through.
Ref<TimeBasedResource> PlayersEnergy()
{
    try
    {
        Ref<GamePlayer> player = GameUtility::GetGamePlayer();
        return player ? player->GetTimeBasedResource(String::NewUtf8(GameConstant::KEY_ENERGY))
                      : Ref<TimeBasedResource>(nullptr);
    }
    catch (const objrt::ManagedException&)
    {
        return nullptr;
    }
}
}

void RefillToolTipHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    scalingTransitions = true;
    m_tooltipDepth = -30.0f;
    // Target and current value both start at zero, the value HideToolTip also sets, so nothing
    // asks for a visible tooltip before ShowToolTip.
    mTarget = 0.0f;
    mCurrent = 0.0f;
    m_offsetx = -70.0f;
    m_offsety = -110.0f;
    offsetToScreenRatio = 0.5f;
}

void RefillToolTipHandler::Awake()
{
    TooltipSteps::Awake(*this, m_refillTransform);
}

void RefillToolTipHandler::Update()
{
    UpdateTooltipAlpha();
    UpdateTooltipLocalPos();
}

void RefillToolTipHandler::SetAlpha(float alpha)
{
    TooltipSteps::SetAlpha(mWidgets, alpha);
}

void RefillToolTipHandler::UpdateTooltipAlpha()
{
    TooltipSteps::StepAlphaScaled(*this);
}

void RefillToolTipHandler::UpdateTooltipLocalPos()
{
    // The tooltip follows the finger.
    Vector3 finger = VE::Input::get_mousePosition();
    finger.z = 0.0f;
    TooltipSteps::Place(*this, finger, 0.0f, 0.0f, VE::Vector2(m_offsetx, m_offsety));
}

void RefillToolTipHandler::ShowToolTip()
{
    getTimeBasedResources();
    // Set even when no energy was found; no countdown is started then.
    mTarget = 1.0f;
}

void RefillToolTipHandler::getTimeBasedResources()
{
    m_energyTable = PlayersEnergy();
    if (m_energyTable)
        VantaExtensions::CoroutineExtensions::StartTask(this, UpdateEnergyTime());
}

Ref<String> RefillToolTipHandler::TimeText(int32_t remaining)
{
    // Each part is wrapped to its own range: 3725 seconds give h 1, m 2 and s 5, so " 01:02:05",
    // while 125 seconds give " 02:05". Whole days are dropped: 90000 seconds read " 01:00:00".
    const int32_t s = remaining % 60, m = remaining / 60 % 60, h = remaining / 3600 % 24;
    if (h >= 1)
        return objrt::fmt::Format(" {0:00}:{1:00}:{2:00}", objrt::Box(h), objrt::Box(m), objrt::Box(s));
    return objrt::fmt::Format(" {0:00}:{1:00}", objrt::Box(m), objrt::Box(s));
}

objrt::Coro RefillToolTipHandler::UpdateEnergyTime()
{
    while (m_energyTable)
    {
        const int32_t remaining = m_energyTable->GetRemainingTime();
        if (remaining >= 1)
        {
            // After this branch or the one for -1, exactly one of the full label and the countdown
            // line is active.
            m_fullLabel->get_gameObject()->SetActive(false);
            m_refillTimeLine->SetActive(true);
            m_frontLabel->set_text(String::NewUtf8(" +1 "));
            m_tailLabel->set_text(TimeText(remaining));
            // Runs after both labels have their new text, so the line is laid out for what it now
            // shows.
            VantaExtensions::GeneralExtensions::FormatLine(m_refillTimeLine, UIWidget::Pivot::Center, 0.0f);
            co_yield objrt::New<VE::WaitForSeconds>(1.0f);
            // The value was read before the wait, so a 1 has run out by now and the energy is
            // looked up afresh. From 2 up, the same object is asked again.
            if (remaining <= 1)
                m_energyTable = PlayersEnergy();
            continue;
        }
        // Only -1 selects the full text. Zero matches neither branch: the labels stay as they are
        // and the value is read again next frame.
        if (remaining == -1)
        {
            m_refillTimeLine->SetActive(false);
            m_fullLabel->get_gameObject()->SetActive(true);
            m_fullLabel->set_text(
                LocalizationService::GetLocalizedTextOr("FULL_ENERGY_TEXT", "Full Energy", m_fullLabel->get_gameObject()));
            VantaExtensions::GeneralExtensions::ConstraintSize(m_fullLabel, 0, 0);
        }
        // While full the check runs every frame.
        co_yield nullptr;
        // A null result here ends the loop and leaves the labels as last set.
        m_energyTable = PlayersEnergy();
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::RefillToolTipHandler, "", "RefillToolTipHandler")
{
    using T = game::RefillToolTipHandler;
    // The fields from uiCamera to offsetToScreenRatio are not listed below; this shared helper is
    // the only other place that receives the class's table.
    game::RegisterTooltipFields<T>(c);
    c.Field("m_fullLabel", &T::m_fullLabel, Public);
    c.Field("m_frontLabel", &T::m_frontLabel, Public);
    c.Field("m_tailLabel", &T::m_tailLabel, Public);
    c.Field("m_refillTimeLine", &T::m_refillTimeLine, Public);
    c.Field("m_refillTransform", &T::m_refillTransform, Public);
    c.Field("m_slicedBackground", &T::m_slicedBackground, Public);
    c.Field("m_energyTable", &T::m_energyTable, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("ShowToolTip", &T::ShowToolTip, Public);
    c.Method("HideToolTip", &T::HideToolTip, Public);
    c.Method("getTimeBasedResources", &T::getTimeBasedResources, Public);
    c.Method("UpdateEnergyTime", &T::UpdateEnergyTime, Private);
    c.Method("SetAlpha", &T::SetAlpha, Public);
    c.Method("UpdateTooltipAlpha", &T::UpdateTooltipAlpha, Public);
    c.Method("UpdateTooltipLocalPos", &T::UpdateTooltipLocalPos, Public);
}
