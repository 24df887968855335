/*
 * Fills the detail layer for one unit, plays its attack on a tap and, once the unit is chosen,
 * rebuilds the player's squads around it. Init keeps the unit record in m_curMUnit, and
 * onChooseClicked later reads it back, so choosing does nothing until Init has received a unit.
 * Loading the model and playing the attack are left to the selchar helpers, which the cards of the
 * choice screen use too.
 */
#include "game/screens/menus/SelCharDetailLayerHandler.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/base/Wire.h"
#include "game/base/server/ServerService.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/menus/SelCharModel.h"
#include "game/tutorial/TutorialSeqState.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/FadePopup.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void SelCharDetailLayerHandler::Init(Ref<MUnit> unit)
{
    // Stored before the null check, so a null unit also clears an earlier one: onChooseClicked
    // then returns at once, while the labels keep their former text.
    m_curMUnit = unit;
    if (!unit)
        return;
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>(); texts && Alive(m_labelTitle))
        texts->SetLocalizedUnitName(m_labelTitle, unit->get_ID(), true);
    // The story key is built from the unit id: id 1001 gives "UNITSTORY_1001". Each label is
    // checked on its own, so a missing one does not hold back the others or the model.
    if (Alive(m_labelDesc))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_labelDesc, String::NewUtf8("UNITSTORY_" + std::to_string(unit->get_ID())), false, nullptr);
    if (Alive(m_labelChooseBtn))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelChooseBtn, String::NewUtf8("CHOOSE_TEXT"), true,
                                                              nullptr);
    if (Alive(m_labelCancelBtn))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_labelCancelBtn, String::NewUtf8("CANCEL_TEXT"), true,
                                                              nullptr);
    // Runs as a coroutine, so Init returns with the texts set while the model may still be
    // loading.
    StartCoroutine(loadUnitCoroutine(unit->get_ID()));
}

Coro SelCharDetailLayerHandler::loadUnitCoroutine(uint32_t unitId)
{
    return selchar::LoadModel(Ref<SelCharDetailLayerHandler>(this), unitId, true);
}

Coro SelCharDetailLayerHandler::PlayAnimation()
{
    return selchar::PlayAttack(Ref<SelCharDetailLayerHandler>(this));
}

void SelCharDetailLayerHandler::OnUnitClicked()
{
    // A tap during a running attack is dropped, not queued.
    if (!m_isPlayingAnim)
        StartCoroutine(PlayAnimation());
}

void SelCharDetailLayerHandler::onBackClicked()
{
    // Closes whichever popup is on top, so it relies on this layer being the topmost one.
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}

void SelCharDetailLayerHandler::onChooseClicked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !m_curMUnit)
        return;
    // Given (or the unit of that kind already held), then the only member and leader
    // of every squad and arena squad: its owned id and five empty slots.
    Ref<Unit> unit = player->AddUnit(m_curMUnit->get_ID(), true, true);
    // Without a unit nothing has been changed in the squads yet, and the tutorial sequence stays
    // open.
    if (!unit)
        return;
    // This is the id of the player's own unit, not the kind id that m_curMUnit carries. It is
    // signed to fit the squad lists and cast back for the leader lists.
    const int32_t owned = static_cast<int32_t>(unit->get_ID());
    // Builds a new list on each call, so no two squads share one list object. Owned id 42 gives
    // {42, 0, 0, 0, 0, 0}.
    auto squad = [owned] {
        Ref<GamePlayer::IntList> list = objrt::New<GamePlayer::IntList>();
        list->Add(owned);
        for (int k = 0; k < 5; ++k)
            list->Add(0);
        return list;
    };
    if (player->formations)
        for (int32_t i = 0; i < player->formations->get_Count(); ++i)
        {
            player->ChangeFormation(i, squad());
            // The leader list may be shorter than the squad list: with 5 squads and 3 leaders,
            // squads 3 and 4 get their members but no leader entry is written.
            if (player->curr_leader_unit && i < player->curr_leader_unit->get_Count())
                player->curr_leader_unit->set_Item(i, static_cast<uint32_t>(owned));
        }
    if (player->pvp_formations)
        for (int32_t j = 0; j < player->pvp_formations->get_Count(); ++j)
        {
            player->ChangePVPFormation(j, squad());
            if (player->pvp_curr_leader_unit && j < player->pvp_curr_leader_unit->get_Count())
                player->pvp_curr_leader_unit->set_Item(j, static_cast<uint32_t>(owned));
        }
    // Offline only the connection is skipped; the squads keep the choice and the tutorial still
    // moves on.
    if (!UlviBase::UlviBaseUtilities::IsNetworkNotAvailable())
        ConnectChosenPlayer();
    // Completed last, so whatever follows the sequence finds the unit, squads and leaders already
    // in place.
    if (Ref<TutorialSeqState> sequence = TutorialService::getCurSeqAs<TutorialSeqState>())
        sequence->completeSeq();
}

// The chosen unit's player is sent to the server; its answer is not awaited.
void SelCharDetailLayerHandler::ConnectChosenPlayer()
{
    if (Ref<UlviBase::ServerService> server = UlviBase::Service::Get<UlviBase::ServerService>())
        server->Connect(1, nullptr);
}

Coro SelCharDetailLayerHandler::FadePopup()
{
    // The popup is closed between the two fades: the fade-out is awaited first, then come the
    // close and a half-second pause, then the fade-in. The fade object is checked again before its
    // second use because it may have been destroyed during the waits.
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<game::FadePopup> fade = popups ? popups->get_FadePopup() : nullptr;
    if (Alive(fade))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, fade->FadeOutCoroutine(1.0f))->get_UntilDone();
    if (popups)
        popups->CloseTopestAnimatedPopup(true, false);
    co_yield objrt::New<VE::WaitForSeconds>(0.5f);
    if (Alive(fade))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(this, fade->FadeInCoroutine(1.0f))->get_UntilDone();
}
} // namespace game

using namespace objrt::attrs;

// Members are registered under string names, so renaming one in C++ does not change the name it is
// looked up by. ConnectChosenPlayer is not registered and is reached by a direct C++ call.
OBJRT_REGISTER(game::SelCharDetailLayerHandler, "", "SelCharDetailLayerHandler")
{
    using T = game::SelCharDetailLayerHandler;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelDesc", &T::m_labelDesc, Public);
    c.Field("m_labelChooseBtn", &T::m_labelChooseBtn, Public);
    c.Field("m_labelCancelBtn", &T::m_labelCancelBtn, Public);
    c.Field("m_unitModel", &T::m_unitModel, Public);
    c.Field("m_unitObj", &T::m_unitObj, Public);
    c.Field("m_isPlayingAnim", &T::m_isPlayingAnim, Public);
    c.Field("m_curMUnit", &T::m_curMUnit, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("OnUnitClicked", &T::OnUnitClicked, Private);
    c.Method("onBackClicked", &T::onBackClicked, Private);
    c.Method("onChooseClicked", &T::onChooseClicked, Private);
    c.Method("FadePopup", &T::FadePopup, Private);
    c.Method("loadUnitCoroutine", &T::loadUnitCoroutine, Private);
    c.Method("PlayAnimation", &T::PlayAnimation, Private);
}
