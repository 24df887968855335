/*
 * Shows one unit in a details popup: name, stars, level, total stats, equipment and skills.
 * InitData stores the unit, fills the labels, starts the thumbnail load beside the rest of its
 * work and ends with FillSkills, which rebuilds the skill list and hands it to the list widget.
 * Whatever runs after InitData's null check relies on m_selectedUnit, and the thumbnail coroutine
 * reads it again after its wait. Figures come from the unit itself, while names, stars and skill
 * ids come from its records, with a fallback to the unit for the first two.
 */
#include "game/screens/party/UnitDetailsLayerHandler.h"

#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/content/UnitAssetService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/unithub/UnitSkillListHandler.h"
#include "game/ui/UnitSkillObject.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }
// The label is constrained after the text is set, since the fit depends on the digits it now
// holds.
void Number(const Ref<UILabel>& label, int32_t value)
{
    if (!Alive(label))
        return;
    label->set_text(Text(std::to_string(value)));
    GeneralExtensions::ConstraintSize(label, 0, 0);
}
// Null both for no unit and for a unit without a stats record, so callers need a single check.
Ref<MUnit> StatsRecord(const Ref<Unit>& unit)
{
    return unit ? unit->getMetaUnit() : nullptr;
}
}

void UnitDetailsLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // One list serves the popup's whole life; FillSkills empties and refills it instead of making
    // another.
    m_unitSkillList = objrt::New<Skills>();
}

void UnitDetailsLayerHandler::InitData(Ref<Unit> selectedUnit)
{
    // Stored before the check, so a null unit also clears the earlier selection; the widgets then
    // keep what they showed.
    m_selectedUnit = selectedUnit;
    if (!selectedUnit)
    {
        D::Error(Text("[UnitDetailsLayerHandler] - No unit data available!"), false);
        return;
    }
    using VantaExtensions::MorvaExtensions;
    MorvaExtensions::SetLocalizedSqlText(m_labelAtk, Text("ATK_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_labelDef, Text("DEF_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_labelRec, Text("REC_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_labelHp, Text("HP_TEXT"), true, nullptr);
    MorvaExtensions::SetLocalizedSqlText(m_popupTitleLabel, Text("UNIT_DETAIL_TEXT"), true, nullptr);
    Ref<MPlayerUnitData> record = selectedUnit->getMetaUnitData();
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>(); texts && Alive(m_unitNameLabel))
        texts->SetLocalizedUnitName(m_unitNameLabel, record ? record->get_DisplayUnit() : selectedUnit->unit_id, true);

    // Started after m_selectedUnit is set, because the coroutine takes the icon's unit from there.
    // The rest of the popup does not wait for it.
    VantaExtensions::CoroutineExtensions::StartTask(
        this, Ref<System::Collections::IEnumerator>(LoadUnitThumbnail(selectedUnit->unit_id)));
    Ref<MUnit> stats = StatsRecord(selectedUnit);
    // The stats record's tier comes first; the unit's own rarity is used only when there is no
    // record.
    if (Alive(m_unitStarControl))
        m_unitStarControl->SetRarity(stats ? stats->get_RarityTier() : selectedUnit->GetRarity(), true);
    if (Alive(m_labelLevel))
    {
        // A missing caption becomes an empty string, so the level number is shown in any case.
        Ref<String> caption = SqlText::LoadSqlText(Text("UNIT_LEVEL_TEXT"), get_gameObject());
        m_labelLevel->set_text(Text((caption ? objrt::ToUtf8(caption) : std::string()) + " " +
                                    std::to_string(selectedUnit->GetCurrentLevel())));
        GeneralExtensions::ConstraintSize(m_labelLevel, 0, 0);
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The leader is matched by get_ID, the id that formations store, not by unit_id, which selects
    // names and thumbnails.
    if (Alive(m_leaderIconObj))
        m_leaderIconObj->SetActive(IsLeaderUnit(static_cast<int32_t>(selectedUnit->get_ID())));
    if (Alive(m_friendIconObj))
        m_friendIconObj->SetActive(player && player->IsAllyUnit(selectedUnit));

    // These are the unit's totals as it computes them; nothing is added to them here.
    Number(m_unitAtkValue, selectedUnit->GetTotalAttack());
    Number(m_unitDefValue, selectedUnit->GetTotalDefense());
    Number(m_unitRecValue, selectedUnit->GetTotalRecovery());
    Number(m_unitHpValue, selectedUnit->GetTotalHP());

    // The empty-slot sprite and the item's icon are opposites, so one of them shows at a time.
    // With no item the icon is hidden and given id 0, and the previous unit's equipment does not
    // linger in it. Either widget may be missing without affecting the other.
    auto slot = [](const Ref<Equipment>& item, const Ref<UISprite>& empty, const Ref<UITexture>& icon) {
        if (Alive(empty))
            empty->get_gameObject()->SetActive(!item);
        if (!Alive(icon))
            return;
        icon->get_gameObject()->SetActive(static_cast<bool>(item));
        MorvaCommon::SetItemIconTexture(icon, item ? item->equipmentId : 0u, false);
    };
    slot(selectedUnit->GetWeapon(), m_weaponSprite, m_weaponTexture);
    slot(selectedUnit->GetArmor(), m_armorSprite, m_armorTexture);
    slot(selectedUnit->GetAccessory(), m_accessorySprite, m_accessoryTexture);
    FillSkills();
}

// Rows come in a fixed order: trigger skill, special skill, then the passives from first to
// fourth. The caller must have set m_selectedUnit, which is used here without a check.
void UnitDetailsLayerHandler::FillSkills()
{
    m_unitSkillList->Clear();
    Ref<Unit> unit = m_selectedUnit;
    Ref<MPlayerUnitData> record = unit->getMetaUnitData();
    if (record)
    {
        // The id is stored and tested in one step, and an id below 1 means the unit has no such
        // skill and adds no row. m_skillId is only a working value and ends up holding the last id
        // read.
        if ((m_skillId = record->get_TriggerSkill()) >= 1)
            m_unitSkillList->Add(objrt::New<UnitSkillObject>(m_skillId, unit->m_triggeredSkillLevel,
                                                             unit->GetLevelCostForTriggerSkill(), true, false, unit,
                                                             false, false, false));
        // Built like the trigger skill's row, but with the special skill's own level and cost, and
        // false for the fourth argument.
        if ((m_skillId = record->get_SpecialSkill()) >= 1)
            m_unitSkillList->Add(objrt::New<UnitSkillObject>(m_skillId, unit->m_specialSkillLevel,
                                                             unit->GetLevelUpCostForSpecialSkill(), false, false, unit,
                                                             false, false, false));
    }
    // Passives have no level or cost to pass, so both are -1, and no unit is attached. Passive ids
    // 40, 0, 0 and 12 add two rows, for 40 and 12.
    if (Ref<MUnit> stats = StatsRecord(unit))
        for (int32_t id : {stats->get_Passive1(), stats->get_Passive2(), stats->get_Passive3(), stats->get_Passive4()})
            if ((m_skillId = id) >= 1)
                m_unitSkillList->Add(
                    objrt::New<UnitSkillObject>(m_skillId, -1, -1, false, true, nullptr, false, false, false));
    if (!Alive(m_unitSkillListHandler))
        return;
    // The list widget takes an array of data lists; the skills are its single entry.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_unitSkillList;
    // The data goes in before the rows are created, so that they have it to draw from.
    m_unitSkillListHandler->SetData(data);
    const int32_t count = m_unitSkillList->get_Count();
    // The displayed and the real count are the same, so each skill gets a row of its own and the
    // list does not loop.
    m_unitSkillListHandler->CreateList(count, count, ListType::Vertical, false);
}

void UnitDetailsLayerHandler::OnCloseClicked()
{
    // Closes whichever animated popup is on top; this popup does not name itself.
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}

bool UnitDetailsLayerHandler::IsLeaderUnit(int32_t dbID)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Only the leader of the player's current formation counts; a unit leading another formation
    // gives false, as does having no player.
    return player && static_cast<uint32_t>(dbID) == player->GetLeaderIDForFormation(player->curr_formation_id);
}

bool UnitDetailsLayerHandler::IsUnitInSquad(int32_t unitId)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // IsInCurrentSquad answers with -1 for a unit outside the squad; any other value counts as
    // inside.
    return player && player->IsInCurrentSquad(unitId) != -1;
}

// Loads the thumbnail only when it is not held yet, then sets the icon. Without the asset service
// it skips the load and still goes on to set the icon.
objrt::Coro UnitDetailsLayerHandler::LoadUnitThumbnail(uint32_t unitID)
{
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (assets && !Alive(assets->getAsset(unitID, UNIT_ASSET_TYPE::THUMB)))
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                      this, Ref<System::Collections::IEnumerator>(
                                assets->loadSingleUnitFlow(unitID, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
                      ->get_UntilDone();
    // The wait may outlast the popup or its selection, so both are checked again before the icon
    // is touched.
    if (!Alive(m_unitIconTexture) || !m_selectedUnit)
        co_return;
    // Uses the unit selected now, not the id the load began with, so a popup given another unit
    // meanwhile does not fall back to the earlier one.
    MorvaCommon::SetUnitIconTexture(m_unitIconTexture, m_selectedUnit->unit_id, true);
    // Set after the texture, so this scale is the one that remains.
    m_unitIconTexture->get_transform()->set_localScale(VE::Vector3(115, 115, 1));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitDetailsLayerHandler, "", "UnitDetailsLayerHandler")
{
    using T = game::UnitDetailsLayerHandler;
    c.Ctor(&T::ctor);
    c.Field("m_popupTitleLabel", &T::m_popupTitleLabel, Public);
    c.Field("m_unitIconTexture", &T::m_unitIconTexture, Public);
    c.Field("m_friendIconObj", &T::m_friendIconObj, Public);
    c.Field("m_leaderIconObj", &T::m_leaderIconObj, Public);
    c.Field("m_labelLevel", &T::m_labelLevel, Public);
    c.Field("m_unitStarControl", &T::m_unitStarControl, Public);
    c.Field("m_unitNameLabel", &T::m_unitNameLabel, Public);
    c.Field("m_unitAtkValue", &T::m_unitAtkValue, Public);
    c.Field("m_unitDefValue", &T::m_unitDefValue, Public);
    c.Field("m_unitRecValue", &T::m_unitRecValue, Public);
    c.Field("m_unitHpValue", &T::m_unitHpValue, Public);
    c.Field("m_labelAtk", &T::m_labelAtk, Public);
    c.Field("m_labelDef", &T::m_labelDef, Public);
    c.Field("m_labelRec", &T::m_labelRec, Public);
    c.Field("m_labelHp", &T::m_labelHp, Public);
    c.Field("m_weaponSprite", &T::m_weaponSprite, Public);
    c.Field("m_armorSprite", &T::m_armorSprite, Public);
    c.Field("m_accessorySprite", &T::m_accessorySprite, Public);
    c.Field("m_weaponTexture", &T::m_weaponTexture, Public);
    c.Field("m_armorTexture", &T::m_armorTexture, Public);
    c.Field("m_accessoryTexture", &T::m_accessoryTexture, Public);
    c.Field("m_unitSkillListHandler", &T::m_unitSkillListHandler, Public);
    // Rebuilt from the selected unit by each FillSkills, so there is nothing in it to serialize.
    c.Field("m_unitSkillList", &T::m_unitSkillList, Private | NotSerialized);
    c.Field("m_skillId", &T::m_skillId, Private | NotSerialized);
    c.Field("m_selectedUnit", &T::m_selectedUnit, Private | NotSerialized);
    c.Method("InitData", &T::InitData, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnWeaponButtonClicked", &T::OnWeaponButtonClicked, Public);
    c.Method("OnArmorButtonClicked", &T::OnArmorButtonClicked, Public);
    c.Method("OnAccesoryButtonClicked", &T::OnAccesoryButtonClicked, Public);
}
