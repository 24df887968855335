/*
 * Runs a popup that hides its window, waits, then plays the window's tweens in, while a separate
 * call fills in the helper from the last stage result. Awake starts the delayed animation on its
 * own, and InitPopupwithData supplies the data, so the two don't wait for each other. The stored
 * stage result is what the yes button later reads the helper from. Both buttons end in the same
 * closing step, so listeners hear one event whichever answer is given.
 */
#include "game/screens/battle/BattleAddfriendPopupHandler.h"

#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
}

void BattleAddfriendPopupHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // A default only: the field is registered without NotSerialized, unlike m_lastStageResult.
    m_delayToSlidePanel = 1.0f;
}

void BattleAddfriendPopupHandler::Awake()
{
    if (Alive(m_animatedWindow))
    {
        // The tweens are switched off along with the window, so showing it again doesn't play them
        // until DoSlidePanelAnimation enables them.
        m_animatedWindow->SetActive(false);
        if (Ref<TweenPosition> move = m_animatedWindow->GetComponent<TweenPosition>())
            move->set_enabled(false);
        if (Ref<TweenAlpha> fade = m_animatedWindow->GetComponent<TweenAlpha>())
            fade->set_enabled(false);
    }
    using Extensions = VantaExtensions::MorvaExtensions;
    Extensions::SetLocalizedSqlText(m_addfriendTitleLabel, String::NewUtf8("BATTLERESULT_ADDFRIEND_TEXT"), true,
                                    nullptr);
    Extensions::SetLocalizedSqlText(m_addfriendDescriptionLabel,
                                    String::NewUtf8("BATTLERESULT_ADDFRIEND_DESCRIPTION_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_btnYesLabel, String::NewUtf8("YES_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_btnNoLabel, String::NewUtf8("NO_TEXT"), true, nullptr);
    // The task is hosted by this component, not by the window hidden above.
    VantaExtensions::CoroutineExtensions::StartTask(this, Ref<System::Collections::IEnumerator>(DoSlidePanelAnimation()));
}

objrt::Coro BattleAddfriendPopupHandler::DoSlidePanelAnimation()
{
    co_yield objrt::New<VE::WaitForSeconds>(m_delayToSlidePanel);
    // The popup can be answered and closed during the wait, so the window is checked again after
    // it.
    if (!Alive(m_animatedWindow))
        co_return;
    m_animatedWindow->SetActive(true);
    if (Ref<TweenPosition> move = m_animatedWindow->GetComponent<TweenPosition>())
        move->set_enabled(true);
    if (Ref<TweenAlpha> fade = m_animatedWindow->GetComponent<TweenAlpha>())
        fade->set_enabled(true);
}

void BattleAddfriendPopupHandler::InitPopupwithData(Ref<StageResult> lastStageResult)
{
    // Stored before the ally check, because OnYesButtonClicked reads the ally from here. A null
    // result or ally leaves the name and icon as they were.
    m_lastStageResult = lastStageResult;
    Ref<SocialPlayer> ally = lastStageResult ? lastStageResult->m_ally : nullptr;
    if (!ally)
        return;
    if (Alive(m_friendName))
    {
        m_friendName->set_text(ally->playerName);
        VantaExtensions::GeneralExtensions::ConstraintSize(m_friendName, 0, 0);
    }
    // The icon is set by a coroutine, so it may appear after the name. Without a leader card none
    // is started.
    if (ally->leaderCard)
        VantaExtensions::CoroutineExtensions::StartTask(
            this, Ref<System::Collections::IEnumerator>(
                      MorvaCommon::SetUnitIconTextureCoroutine(m_iconTexture, ally->leaderCard->unit_id)));
}

void BattleAddfriendPopupHandler::OnYesButtonClicked()
{
    Ref<SocialPlayer> ally = m_lastStageResult ? m_lastStageResult->m_ally : nullptr;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Needs both the ally and the player. If either is missing the error is logged, and the popup
    // is still answered so that listeners aren't left waiting.
    if (ally && player)
        player->AddFriend(ally);
    else
        D::Error(String::NewUtf8("social player from last stage result is null!"), false);
    Answered();
}

void BattleAddfriendPopupHandler::OnNoButtonClicked()
{
    Answered();
}

void BattleAddfriendPopupHandler::Answered()
{
    // Raised before the close, so handlers run while the popup is still open. The close names no
    // popup, so this one must still be on top when they return.
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnAddFriendComplete, objrt::Array<Ref<System::Object>>::New(0));
    UlviBase::Service::Get<PopupService>()->CloseTopestPopup(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BattleAddfriendPopupHandler, "", "BattleAddfriendPopupHandler")
{
    using T = game::BattleAddfriendPopupHandler;
    c.StaticField("OnAddFriendComplete", &T::Statics::OnAddFriendComplete, Public);
    c.Field("m_addfriendTitleLabel", &T::m_addfriendTitleLabel, Public);
    c.Field("m_addfriendDescriptionLabel", &T::m_addfriendDescriptionLabel, Public);
    c.Field("m_btnYesLabel", &T::m_btnYesLabel, Public);
    c.Field("m_btnNoLabel", &T::m_btnNoLabel, Public);
    c.Field("m_friendName", &T::m_friendName, Public);
    c.Field("m_iconTexture", &T::m_iconTexture, Public);
    c.Field("m_animatedWindow", &T::m_animatedWindow, Public);
    c.Field("m_delayToSlidePanel", &T::m_delayToSlidePanel, Public);
    // Runtime state handed over by InitPopupwithData, hence kept out of serialization.
    c.Field("m_lastStageResult", &T::m_lastStageResult, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitPopupwithData", &T::InitPopupwithData, Public);
    c.Method("OnYesButtonClicked", &T::OnYesButtonClicked, Private);
    c.Method("OnNoButtonClicked", &T::OnNoButtonClicked, Private);
    c.Method("DoSlidePanelAnimation", &T::DoSlidePanelAnimation, Private);
}
