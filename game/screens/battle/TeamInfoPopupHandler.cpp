/*
 * Fills a popup with two leader skills, the player's own leader's and the chosen helper's, and
 * handles its close and squad-edit buttons. InitPopup sets the fixed captions, looks up both units
 * and passes them to SetSkillInfoUI, which writes a name and a description for each. The click
 * handlers leave through PopupService and touch none of the labels. The registration at the end
 * exposes the members by name.
 */
#include "game/screens/battle/TeamInfoPopupHandler.h"

#include "api/GameObject.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;
using System::String;

void TeamInfoPopupHandler::InitPopup()
{
    using Extensions = VantaExtensions::MorvaExtensions;
    // The captions need no player data, so they are set before the lookups below and are in place
    // even when one of those returns early.
    Extensions::SetLocalizedSqlText(m_labelFriendSkill, String::NewUtf8("FRIEND_SKILL_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_labelLeaderSkill, String::NewUtf8("LEADERSKILL_TEXT"), true, nullptr);
    Extensions::SetLocalizedSqlText(m_labelLeaderCost, String::NewUtf8("LEADERSHIP_COST_TEXT"), true, nullptr);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
    {
        D::Error(String::NewUtf8("Game player is null!!"), false);
        return;
    }
    Ref<SocialPlayer> helper = player->GetOtherData(String::NewUtf8(GameConstant::KEY_SELECTED_ALLY)).As<SocialPlayer>();
    // Without a helper neither skill is filled, not even the player's own leader's, because a
    // single call below writes both. The labels then keep the text they had.
    if (!helper)
        return;
    SetSkillInfoUI(player->GetCurrentLeaderUnit(), helper->leaderCard);
}

// Either unit may be null: its two labels are then left untouched while the other unit's are still
// written.
void TeamInfoPopupHandler::SetSkillInfoUI(Ref<Unit> leader, Ref<Unit> friendLeader)
{
    Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>();
    const auto fill = [&](const Ref<Unit>& unit, const Ref<UILabel>& name, const Ref<UILabel>& description) {
        if (!unit)
            return;
        // The leader skill of the unit's "unit_stats" record.
        Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
        Ref<MUnit> record =
            manager ? manager->GetMetaObject(unit->unit_id, String::NewUtf8("unit_stats")).As<MUnit>() : nullptr;
        // Only the name depends on the record. With no manager or no matching record the name
        // label keeps its old text, yet the description is still set, as it is worked out from the
        // unit itself.
        if (record)
            texts->SetLocalizedUnitSkillName(name, record->get_Leadership(), true);
        texts->SetLocalizedUnitDynamicSkillDescription(description, unit, UnitSkillType::LEADER_SKILL, true);
    };
    fill(leader, m_leadershipSkillName, m_leadershipSkillDescription);
    fill(friendLeader, m_friendSkillName, m_friendSkillDescription);
}

void TeamInfoPopupHandler::OnCloseClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}

void TeamInfoPopupHandler::OnEditSquadClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // Closing comes first, while this popup is still the one the call is meant for; the squad
    // layer is opened after it.
    popups->CloseTopestPopup(true);
    popups->ShowSquadSelectionLayer(false, true);
    // The squad screen brings its own stamina bar.
    if (VantaEngine::Object::op_Implicit(popups->get_GetStaminaLayerObj()))
        VantaEngine::Object::Destroy(popups->get_GetStaminaLayerObj());
}
}

using namespace objrt::attrs;

// The strings are separate from the C++ identifiers, so renaming a member does not change the name
// it is registered under.
OBJRT_REGISTER(game::TeamInfoPopupHandler, "", "TeamInfoPopupHandler")
{
    using T = game::TeamInfoPopupHandler;
    c.Field("m_leadershipCostValue", &T::m_leadershipCostValue, Public);
    c.Field("m_leadershipSkillName", &T::m_leadershipSkillName, Public);
    c.Field("m_leadershipSkillDescription", &T::m_leadershipSkillDescription, Public);
    c.Field("m_friendSkillName", &T::m_friendSkillName, Public);
    c.Field("m_friendSkillDescription", &T::m_friendSkillDescription, Public);
    c.Field("m_buttonClose", &T::m_buttonClose, Public);
    c.Field("m_buttonSquadEdit", &T::m_buttonSquadEdit, Public);
    c.Field("m_editSquadBtnLabel", &T::m_editSquadBtnLabel, Public);
    c.Field("m_labelLeaderCost", &T::m_labelLeaderCost, Public);
    c.Field("m_labelLeaderSkill", &T::m_labelLeaderSkill, Public);
    c.Field("m_labelFriendSkill", &T::m_labelFriendSkill, Public);
    c.Ctor(&T::ctor);
    c.Method("InitPopup", &T::InitPopup, Public);
    c.Method("SetSkillInfoUI", &T::SetSkillInfoUI, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Private);
    c.Method("OnEditSquadClicked", &T::OnEditSquadClicked, Private);
    // The nullptr stands in the setter's place, so both button properties are read-only.
    c.Property("GetCloseButton", &T::get_GetCloseButton, nullptr, Public);
    c.Property("GetSquadEditButton", &T::get_GetSquadEditButton, nullptr, Public);
}
