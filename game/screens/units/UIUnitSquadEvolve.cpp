// The hub's star evolution with shards: the evolution button, the confirmation's
// answer and the animation that spends the shards; and the tutorial's shortcuts that
// prepare a unit for its promotion.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/presentation/CameraHandler.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_hub_evolve
{
bool EvolveAlive(const Ref<VE::Object>& o)
{
    return VE::Object::op_Implicit(o);
}

// The unit's record of the "unit_stats" table, or none.
Ref<MUnit> HubEvolveStatsRecord(const Ref<Unit>& unit)
{
    // The record is looked up under the unit's own id. A null manager or a null unit gives none,
    // so callers must test the result.
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return manager && unit ? manager->GetMetaObject(unit->unit_id, String::NewUtf8("unit_stats")).As<MUnit>()
                           : Ref<MUnit>(nullptr);
}
}
using namespace unit_hub_evolve;

void UIUnitSquad::OnEvolveShardClicked()
{
    Ref<Unit> unit = m_currentUnit;
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    // The order of the tests decides the answer: a unit at its last evolution gets only the
    // notice, one that can evolve gets the confirmation layer, and the remaining ones are shown
    // how to get the unit.
    if (unit->IsMaxEvolve())
        popups->ShowGeneralInfoPopup(String::NewUtf8("EVOLVE_TEXT"), String::NewUtf8("UNIT_ALREADY_AT_MAX_TEXT"),
                                     String::Empty(), false, nullptr, true);
    else if (unit->get_isCanEvolve())
        popups->ShowUnitEvolveDetailLayer(unit);
    else
        popups->ShowUnitHowToGetLayer(unit);
}

void UIUnitSquad::OnEvolvePopupClicked(Args values)
{
    // A missing first value and a value that is not a Unit both end as null here, so either one is
    // logged and no animation starts.
    Ref<Unit> unit = values && values->Length() > 0 ? (*values)[0].As<Unit>() : nullptr;
    if (!unit)
    {
        D::Error(String::NewUtf8("UIUnitSquad OnEvolvePopupClicked, unit is null!"), false);
        return;
    }
    VantaExtensions::CoroutineExtensions::StartTask(this, EvolveAnimateTask(unit));
}

// Works on the unit it was given and not on m_currentUnit, so a change of selection during the
// waits does not change which unit evolves. The unit is changed only after the first wait; the
// list, the preview, the buttons and the completion event follow in that order.
objrt::Coro UIUnitSquad::EvolveAnimateTask(Ref<Unit> unit)
{
    if (EvolveAlive(m_EvolveAnimation))
        m_EvolveAnimation->SetActive(true);
    Ref<VE::Transform> star = EvolveAlive(m_EvolveStar) ? m_EvolveStar->get_transform() : nullptr;
    const VE::Vector3 home = star ? star->get_localPosition() : VE::Vector3::get_zero();
    if (star)
    {
        VE::Vector3 moved = home;
        // The star shifts 18 units per rank, counted from rank 2: a next rank of 2 leaves it at
        // home, and a next rank of 5 moves it by (5 - 2) * 18 = 54.
        moved.x += static_cast<float>((unit->get_GetNextEvolveRank() - 2) * 18);
        star->set_localPosition(moved);
    }
    // The second argument is the enabled state. The buttons stay off through both waits and come
    // back on once the unit has evolved and the preview is redrawn.
    DisableButton(true, false);
    co_yield objrt::New<VE::WaitForSeconds>(2.5f);
    unit->Evolve();
    co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    // The camera's shake lives on the hub's parent; without one there is no shake.
    Ref<VE::Transform> parent = get_transform()->get_parent();
    Ref<CameraVibration> vibration = EvolveAlive(parent) ? parent->GetComponent<CameraVibration>() : nullptr;
    if (!EvolveAlive(vibration))
        D::Warn(String::NewUtf8("UIUnitSquad EvolveAnimateTask: no camera vibration on the parent"), false);
    else if (Ref<UlviBase::Task> shake = vibration->generateSingleVibrationTask())
        shake->Start();
    // The list is rebuilt together with the preview, so both are skipped when the display is gone.
    if (EvolveAlive(m_unitDisplay))
    {
        PopulateUnitList();
        m_unitDisplay->InitUnitPreview(unit, false, true);
    }
    DisableButton(true, true);
    if (star)
        star->set_localPosition(home);
    if (EvolveAlive(m_EvolveAnimation))
        m_EvolveAnimation->SetActive(false);
    // Raised after the evolution is done and the animation is hidden. The array is empty, so a
    // listener gets no unit from it.
    if (S().OnEvolveUnitComplete)
        S().OnEvolveUnitComplete->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    // Comes after the buttons are switched on again, so that call cannot overwrite what this check
    // sets.
    CheckUnitMaxed();
}

void UIUnitSquad::AddGoldToEvolveForTutorial()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The cost is the one the material list holds, so the list must exist before the tutorial
    // calls this.
    const int32_t cost = m_materialList->get_Cost();
    // Both sides are widened to 64 bits so that signed and unsigned amounts compare correctly. A
    // player who is short gets the whole cost, not the difference: with 300 gold and a cost of 500
    // the total becomes 800.
    if (static_cast<int64_t>(player->GetGold()) < static_cast<int64_t>(cost))
        player->AddGold(static_cast<uint32_t>(cost));
}

void UIUnitSquad::AddUnitToMaxLevelForTutorial()
{
    if (!m_currentUnit)
    {
        D::Error(String::NewUtf8("Unit is null for tutorial leveling up :AddUnitToMaxLevelForTutorial"), false);
        return;
    }
    // The level cap of the unit's stats record; a unit without one stops at the cap of
    // player units, so that the lesson still reaches a promotable level.
    Ref<MUnit> stats = HubEvolveStatsRecord(m_currentUnit);
    const int32_t top = stats ? stats->get_MaxLevel() : m_currentUnit->get_MaxLevel();
    // The level is counted here and not read again, so the loop ends after a fixed number of
    // calls: from level 17 with a cap of 20 it makes three. A unit at or above the cap gets none.
    for (int32_t level = m_currentUnit->GetCurrentLevel(); level < top; ++level)
        m_currentUnit->LevelUpUnit();
}

void UIUnitSquad::AddMaterialsToEvolveForTutorial()
{
    // The requirement of the unit's stats record: its rarity tier and element, the same
    // record the evolution reads when it takes the materials.
    Ref<MUnit> meta = HubEvolveStatsRecord(m_currentUnit);
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!meta || !manager)
        return;
    // The lookup has two steps: the rarity tier picks the record, then the element picks the list
    // of materials inside it. If either step finds nothing, no material is added.
    Ref<MEvolutionMaterialRequirement> requirement =
        manager->GetMetaObject(static_cast<uint32_t>(meta->get_RarityTier()), String::NewUtf8("evo_material_requirements"))
            .As<MEvolutionMaterialRequirement>();
    if (!requirement)
        return;
    Ref<MEvolutionMaterialRequirement::Requirement> needs =
        requirement->GetEvolutionMaterialRequirement(meta->get_UnitElement());
    if (!needs)
        return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Only the shortfall is added. For a need of 5, a player without the item gets 5, one holding
    // 2 gets 3, and one holding 7 gets nothing.
    for (auto entry : *needs)
    {
        Ref<EvolutionItem> held = player->GetEvolutionItemFromInventory(entry.key);
        if (!held)
            player->AddEvolutionItem(entry.key, entry.value);
        else if (held->amount < entry.value)
            player->AddEvolutionItem(entry.key, entry.value - held->amount);
    }
}
}
