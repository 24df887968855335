/*
 * Previews a unit's next form and carries out the evolution when the button is pressed. Init works
 * out whether a next form exists and sets the preview, the cost and the visible layers to suit.
 * The button handler runs CheckRequirements, shows a refusal popup or evolves the unit, then calls
 * Init again so the layer moves on to the following form. The cost lives in m_materialList, which
 * the check and the payment both read.
 */
#include "game/screens/units/UIUnitEvolve.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "api/values/Color.h"
#include "game/base/Service.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/units/UnitEvolutionMaterialList.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace unit_evolve
{
Ref<String> EvolveText(const char* key, const Ref<VE::GameObject>& owner)
{
    return SqlText::LoadSqlText(String::NewUtf8(key), owner);
}

// May give null, which Init treats the same way as a unit that has no next form.
Ref<MUnit> StatsRecord(uint32_t id)
{
    return records::LookUp(id, "unit_stats").As<MUnit>();
}

}
using namespace unit_evolve;

// Called from Awake, so the texts are set once and Init does not touch them. Each label is handled
// on its own and skipped when absent.
void UIUnitEvolve::InitLocalizedText()
{
    Ref<VE::GameObject> owner = get_gameObject();
    if (Alive(m_materialRequiredLabel))
    {
        m_materialRequiredLabel->set_text(EvolveText("UNIT_MATERIALS_REQUIRED_TEXT", owner));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_materialRequiredLabel, 0, 0);
    }
    if (Alive(m_evolveCostLabel))
    {
        // The two texts are joined with nothing in between, so any gap between the words has to
        // come from the texts themselves.
        m_evolveCostLabel->set_text(String::NewUtf8(objrt::ToUtf8(EvolveText("UNIT_EVOLVE_TEXT", owner)) +
                                                    objrt::ToUtf8(EvolveText("COST_TEXT", owner))));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_evolveCostLabel, 0, 0);
    }
    if (Alive(m_evolveLabel))
    {
        m_evolveLabel->set_text(EvolveText("UNIT_EVOLVE_TEXT", owner));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_evolveLabel, 0, 0);
    }
}

// Can be called repeatedly, and the evolve handler does so after each success. A null unit is
// stored and ends the method at once; CheckRequirements then answers kBelowMaxLevel, so the button
// cannot evolve anything.
void UIUnitEvolve::Init(Ref<Unit> unitData)
{
    m_currentUnit = unitData;
    if (!unitData)
        return;
    Ref<MUnit> meta = unitData->getMetaUnit();
    // next is null in three cases: the unit has no record, its record names 0 as the next form, or
    // the named form is not found. All three are shown as fully evolved.
    Ref<MUnit> next = meta && meta->get_NextEvolve() != 0 ? StatsRecord(meta->get_NextEvolve()) : nullptr;
    const bool list = Alive(m_materialList);
    // Hidden first so that showing it below is a real change from inactive to active. A list that
    // was already visible would otherwise see no change and keep its old entries.
    if (list)
        m_materialList->get_gameObject()->SetActive(false);
    if (next)
    {
        // Showing the list again rebuilds its entries for the unit; its cost by the
        // unit's rarity tier is what the check asks for and the evolution takes.
        if (list)
        {
            m_materialList->get_gameObject()->SetActive(true);
            m_materialList->ComputeCost();
        }
        // A temporary unit built from the next form's id, used only for display, so the player's
        // own unit stays unchanged until the evolution itself. The type is copied over because the
        // constructor is given only the id.
        Ref<Unit> preview = objrt::New<Unit>(static_cast<uint32_t>(next->get_ID()));
        preview->unit_type = unitData->unit_type;
        if (Alive(m_unitDisplay))
        {
            m_unitDisplay->InitUnitPreview(preview, true, true);
            m_unitDisplay->SetStatColor(VE::Color::get_green());
        }
    }
    else
    {
        // Clears the cost left from an earlier unit or form. With 0 the gold test in
        // CheckRequirements is skipped.
        if (list)
            m_materialList->SetCost(0);
        if (Alive(m_unitDisplay))
        {
            m_unitDisplay->InitUnitPreview(unitData, true, true);
            m_unitDisplay->SetStatColor(VE::Color::get_white());
        }
    }
    // The evolve layer and the "max" label are driven by the same value, so exactly one of them is
    // switched on.
    if (Alive(m_layerEvolve))
        m_layerEvolve->SetActive(static_cast<bool>(next));
    if (Alive(m_labelMaxEvolve))
        m_labelMaxEvolve->SetActive(!next);
}

// Returns the first requirement that fails, in the order level, gold, materials, so a unit that
// lacks several reports just one. It only reads state and can be called at any time. Without a
// record the level and material tests are skipped, but the gold test still applies.
int32_t UIUnitEvolve::CheckRequirements()
{
    Ref<Unit> unit = m_currentUnit;
    if (!unit)
        return kBelowMaxLevel;
    Ref<MUnit> meta = unit->getMetaUnit();
    if (meta && unit->GetCurrentLevel() < meta->get_MaxLevel())
        return kBelowMaxLevel;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t cost = Alive(m_materialList) ? m_materialList->get_Cost() : 0;
    // Testing cost > 0 first keeps a negative cost from turning into a huge unsigned number in the
    // cast. The comparison is strict: with a cost of 500, 499 gold is refused and 500 is enough.
    if (cost > 0 && player->GetGold() < static_cast<uint32_t>(cost))
        return kShortOfGold;
    if (!meta)
        return kRequirementsMet;
    // The requirement is found in two steps: the record by the unit's rarity tier, then the
    // materials within it by the unit's element. A missing result at either step means no
    // materials are needed.
    Ref<MEvolutionMaterialRequirement> requirement =
        records::LookUp(meta->get_RarityTier(), "evo_material_requirements").As<MEvolutionMaterialRequirement>();
    if (!requirement)
        return kRequirementsMet;
    Ref<MEvolutionMaterialRequirement::Requirement> needs = nullptr;
    try
    {
        needs = requirement->GetEvolutionMaterialRequirement(meta->get_UnitElement());
    }
    catch (const objrt::ManagedException&)
    {
        needs = nullptr; // an element the record does not list asks for nothing
    }
    if (!needs)
        return kRequirementsMet;
    for (auto entry : *needs)
    {
        // A material that is not in the inventory counts as short. For a need of 5, holding 4
        // fails and holding 5 passes; the first shortage ends the loop.
        Ref<EvolutionItem> held = player->GetEvolutionItemFromInventory(entry.key);
        if (!held || held->amount < entry.value)
            return kShortOfMaterial;
    }
    return kRequirementsMet;
}

// The requirements are checked again on each press, so gold or materials spent elsewhere since
// Init are taken into account. Each refusal returns before anything is changed.
void UIUnitEvolve::OnEvolveButtonClicked()
{
    Ref<PopupService> popups = Popups();
    Ref<VE::GameObject> owner = get_gameObject();
    auto refuse = [&](const char* title, const char* message) {
        if (popups)
            popups->ShowGeneralInfoPopup(EvolveText(title, owner), EvolveText(message, owner), String::Empty(), true,
                                         nullptr, false);
    };
    switch (CheckRequirements())
    {
    case kBelowMaxLevel: refuse("UNIT_EVOLVE_TEXT", "UNIT_IS_NOT_MAX_LEVEL_TEXT"); return;
    case kShortOfGold: refuse("VILLAGE_INSUFFICIENT_GOLD_TEXT", "NOT_ENOUGH_GOLD_TEXT"); return;
    case kShortOfMaterial: refuse("INSUFFICIENT_MAT", "MAT_TEXT"); return;
    default: break;
    }
    // Cannot be null here: CheckRequirements returns kBelowMaxLevel for a missing unit, and that
    // case has already returned.
    Ref<Unit> unit = m_currentUnit;
    if (popups)
    {
        popups->HideNavigationLayer(false);
        // The material ids are collected and the popup is opened while the unit is still in its
        // old form; EvolveUnit comes afterwards.
        Ref<UnitEvolutionMaterialList::Ids> ids = Alive(m_materialList)
                                                      ? m_materialList->GetEvolveMaterialList()
                                                      : objrt::New<UnitEvolutionMaterialList::Ids>();
        popups->ShowUnitEvolveSuccess(unit, ids);
    }
    if (!unit->EvolveUnit())
        return;
    // Must be read before Init below, which recomputes the list's cost for the following form or
    // sets it to 0. Reading it later would charge and report the wrong amount.
    const int32_t cost = Alive(m_materialList) ? m_materialList->get_Cost() : 0;
    // A negative cost is raised to 0 before the cast; -1 would otherwise become 4294967295.
    GameUtility::GetGamePlayer()->DeductGold(static_cast<uint32_t>(cost > 0 ? cost : 0));
    Init(unit);
    AnalyticsManager::trackResourceSpending(UlviBase::Analytics::SPEND_EVENT::EVOLVE_UNIT,
                                            UlviBase::Analytics::RESOURCE_TYPE::GOLD, cost);
    // Raised last, so listeners see the evolved unit, the reduced gold and the refreshed layer.
    if (Ref<UlviAction> evolved = S().OnUnitEvolveEvent)
        evolved->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

// Restores the unit details title in the header; closing this layer is not done here.
void UIUnitEvolve::OnBackButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowHeaderLayer(EvolveText("POPUP_UNIT_DETAILS_TEXT", get_gameObject()), true, true);
}

void UIUnitEvolve::OnHomeButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->CloseAllPopups();
        popups->DestroyHeaderLayer();
        popups->ShowNavigationLayer(false);
    }
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIUnitEvolve, "", "UIUnitEvolve")
{
    using T = game::UIUnitEvolve;
    c.StaticField("OnUnitEvolveEvent", &T::Statics::OnUnitEvolveEvent, Public);
    c.Field("m_unitDisplay", &T::m_unitDisplay, Public);
    c.Field("m_materialList", &T::m_materialList, Public);
    c.Field("m_btnEvolve", &T::m_btnEvolve, Public);
    c.Field("m_layerEvolve", &T::m_layerEvolve, Public);
    c.Field("m_labelMaxEvolve", &T::m_labelMaxEvolve, Public);
    c.Field("m_materialRequiredLabel", &T::m_materialRequiredLabel, Public);
    c.Field("m_evolveCostLabel", &T::m_evolveCostLabel, Public);
    c.Field("m_evolveLabel", &T::m_evolveLabel, Public);
    // Set by Init at run time, hence not serialized, unlike the widget references above it.
    c.Field("m_currentUnit", &T::m_currentUnit, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("CheckRequirements", &T::CheckRequirements, Public);
    c.Method("OnEvolveButtonClicked", &T::OnEvolveButtonClicked, Public);
    c.Method("OnBackButtonClicked", &T::OnBackButtonClicked, Public);
    c.Method("OnHomeButtonClicked", &T::OnHomeButtonClicked, Public);
    // Registered with no setter, so the button can be read through this property but not replaced.
    c.Property("getEvolveBtn", &T::get_getEvolveBtn, nullptr, Public);
}
