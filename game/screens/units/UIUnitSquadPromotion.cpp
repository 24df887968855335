// The hub's promotion: the requirement check, the stat gains, the promote button and
// the link from a required material to where it is found. The promotion animation's
// steps are entered by the animation object; here they run their waits only.
#include "api/GameObject.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/ui/PopupService.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace unit_hub_promotion
{
// The element material of the promotion record for the unit's element; 0 (with the
// log warning) for an element outside 3-8.
uint32_t ElementMaterial(const Ref<MUnitPromoEvoMaterial>& record, int32_t element)
{
    switch (static_cast<ELEMENT_TYPE>(element))
    {
    case ELEMENT_TYPE::EARTH: return static_cast<uint32_t>(record->get_Earth());
    case ELEMENT_TYPE::AIR: return static_cast<uint32_t>(record->get_Air());
    case ELEMENT_TYPE::FIRE: return static_cast<uint32_t>(record->get_Fire());
    case ELEMENT_TYPE::WATER: return static_cast<uint32_t>(record->get_Water());
    case ELEMENT_TYPE::DARK: return static_cast<uint32_t>(record->get_Dark());
    case ELEMENT_TYPE::LIGHT: return static_cast<uint32_t>(record->get_Light());
    default:
        D::Warn(String::NewUtf8("Element Not Exist"), false);
        return 0;
    }
}

bool Holds(const Ref<GamePlayer>& player, uint32_t item, int32_t count)
{
    Ref<Item> held = player->GetItemFromInventory(item);
    return held && held->amount >= count;
}
}
using namespace unit_hub_promotion;

int32_t UIUnitSquad::CheckUnitPromoteRequirements()
{
    Ref<Unit> unit = m_currentUnit;
    if (unit->IsMaxPromoRank())
        return static_cast<int32_t>(promoteCondition::failRank);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t price = unit->get_GoldNeededForNextPromotion();
    if (price >= 0 && static_cast<int64_t>(price) > static_cast<int64_t>(player->GetGold()))
        return static_cast<int32_t>(promoteCondition::failGold);
    Ref<MUnitPromoMaterial> slots = unit->GetPromoMaterial();
    if (!slots)
        return static_cast<int32_t>(promoteCondition::success);
    // A rank with slot materials but no element-material record asks for no element
    // material.
    if (Ref<MUnitPromoEvoMaterial> element = unit->GetPromoEvoMaterial())
    {
        Ref<MPlayerUnitData> meta = unit->getMetaUnitData();
        const int32_t code = meta ? meta->get_Element() : 0;
        if (code < 3 || code > 8)
        {
            D::Warn(String::NewUtf8("Element Not Exist"), false);
            return static_cast<int32_t>(promoteCondition::failMat);
        }
        if (!Holds(player, ElementMaterial(element, code), element->get_Qty()))
            return static_cast<int32_t>(promoteCondition::failMat);
    }
    const std::pair<int32_t, int32_t> needs[] = {{slots->get_Slot2(), slots->get_Slot2Qty()},
                                                 {slots->get_Slot3(), slots->get_Slot3Qty()},
                                                 {slots->get_Slot4(), slots->get_Slot4Qty()},
                                                 {slots->get_Slot5(), slots->get_Slot5Qty()},
                                                 {slots->get_Slot6(), slots->get_Slot6Qty()}};
    for (const auto& [item, count] : needs)
        if (item > 0 && !Holds(player, static_cast<uint32_t>(item), count))
            return static_cast<int32_t>(promoteCondition::failMat);
    return static_cast<int32_t>(promoteCondition::success);
}

void UIUnitSquad::GetPromoteStatsValue()
{
    m_promoteStatValues = objrt::New<Texts>();
    Ref<Unit> u = m_currentUnit;
    const std::pair<int32_t, const char*> gains[] = {
        {u->GetNextPromoRankHP() - u->GetTotalHP(), LocalizationConstant::HP_TEXT},
        {u->GetNextPromoRankAtk() - u->GetTotalAttack(), LocalizationConstant::ATK_TEXT},
        {u->GetNextPromoRankDef() - u->GetTotalDefense(), LocalizationConstant::DEF_TEXT},
        {u->GetNextPromoRankDex() - u->GetTotalDex(), LocalizationConstant::DEX_TEXT},
        {u->GetNextPromoRankRec() - u->GetTotalRecovery(), LocalizationConstant::REC_TEXT}};
    for (const auto& [gain, key] : gains)
        if (gain >= 1)
            m_promoteStatValues->Add(String::NewUtf8(
                "+" + std::to_string(gain) +
                objrt::ToUtf8(LocalizationService::GetLocalizedText(String::NewUtf8(key), get_gameObject()))));
}

void UIUnitSquad::OnPromoteButtonClicked()
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<VantaEngine::GameObject> owner = get_gameObject();
    auto text = [&owner](const char* key) { return SqlText::LoadSqlText(String::NewUtf8(key), owner); };
    auto info = [&](Ref<String> title, Ref<String> message) {
        popups->ShowGeneralInfoPopup(title, message, String::Empty(), true, nullptr, false);
        CheckUnitMaxed();
    };
    switch (static_cast<promoteCondition>(CheckUnitPromoteRequirements()))
    {
    case promoteCondition::failLevel:
        info(text(LocalizationConstant::UNIT_EVOLVE_TEXT), text("UNIT_IS_NOT_MAX_LEVEL_TEXT"));
        return;
    case promoteCondition::failGold:
        info(text(LocalizationConstant::VILLAGE_INSUFFICIENT_GOLD_TEXT), text("NOT_ENOUGH_GOLD_TEXT"));
        return;
    case promoteCondition::failMat: info(text("INSUFFICIENT_MAT"), text("MAT_TEXT")); return;
    case promoteCondition::failRank:
        info(String::NewUtf8("Rank Error"), String::NewUtf8("Unit is Max Rank"));
        return;
    case promoteCondition::success: break;
    }
    GetPromoteStatsValue();
    popups->ShowUnitPromotionDetailLayer(m_currentUnit, nullptr);
}

void UIUnitSquad::OnRequiredItemClicked(Args values)
{
    UlviBase::Service::Get<PopupService>()->ShowMaterialsLocation(
        m_currentUnit, (*values)[0].Cast<MEvolutionMaterial>(), objrt::Unbox<uint32_t>((*values)[1]),
        objrt::Unbox<int32_t>((*values)[2]), true);
}

objrt::Coro UIUnitSquad::PromoteAnimateTask()
{
    co_return;
}

objrt::Coro UIUnitSquad::PromoteAnimateIconMove()
{
    co_return;
}

objrt::Coro UIUnitSquad::PromoteAnimateSuccess()
{
    co_return;
}

objrt::Coro UIUnitSquad::PromoteAnimateUpdateStars()
{
    co_return;
}

objrt::Coro UIUnitSquad::PromoteItemMoveComplete(objrt::Ref<VantaEngine::Object>)
{
    co_return;
}
}
