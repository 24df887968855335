/*
 * Shows what the unit held by UnitSoloDisplay needs in order to evolve, and what it would become.
 * Enabling the material list turns the unit's promo records into id and quantity entries, clones a
 * template cell per entry, then fills cells by matching index, so those steps must run in that
 * order. Disabling destroys the cells and empties the lists. A second list, sorted by id, comes
 * from the rarity requirements and does not feed the cells. The evolved form, reached through the
 * unit's master record, decides which controls are switched on and supplies the preview's stats
 * and element sprite.
 */
#include "game/screens/units/UnitEvolutionMaterialList.h"

#include "api/Physics.h"
#include "api/Resources.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/ManagedText.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/content/LocalizationService.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/units/UnitSoloDisplay.h"
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
Ref<String> Str(const std::string& s)
{
    return String::NewUtf8(s);
}
// A label that fails Alive is skipped, so callers can pass optional labels, or the null that
// DisplayData's lookup gives for a missing slot, without checking first.
void SetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(Str(text));
}
// The master record of the unit's evolved form; null when it has none.
Ref<MUnit> EvolvedForm(const Ref<Unit>& unit)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<MUnit> master = manager && unit ? manager->GetMetaObject(unit->unit_id, Str("unit_stats")).As<MUnit>()
                                        : Ref<MUnit>(nullptr);
    // A next id of 0 means there is no further form, so it must not be used as a key. A null
    // manager or unit also leaves here, because master is then null, so the manager is known to be
    // set below.
    if (!master || master->get_NextEvolve() == 0)
        return nullptr;
    return manager->GetMetaObject(master->get_NextEvolve(), Str("unit_stats")).As<MUnit>();
}
// The record of the unit as it is now, read from the same table as EvolvedForm. Requirements and
// cost use this one because they depend on the current rarity tier, not on the tier after
// evolving.
Ref<MUnit> MasterOf(const Ref<Unit>& unit)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return manager && unit ? manager->GetMetaObject(unit->unit_id, Str("unit_stats")).As<MUnit>()
                           : Ref<MUnit>(nullptr);
}
// The promo record holds a separate item id for each element, and this picks the one for the given
// element. A value without a case logs a warning and gives 0. The record must not be null.
uint32_t ElementItem(const Ref<MUnitPromoEvoMaterial>& record, int32_t element)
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
        D::Warn(Str("Element Not Exist"), false);
        return 0;
    }
}
// The value is the quantity required, not the quantity owned; the owned count is looked up when
// the cell is drawn. The entry's m_evm is not set here.
Ref<PromoMaterial> Promo(uint32_t id, int32_t value)
{
    Ref<PromoMaterial> p = objrt::New<PromoMaterial>();
    p->m_id = id;
    p->m_value = value;
    return p;
}
// Goes down through the children recursively, so nested parts of a figure get the same layer as
// its root. The transform must not be null.
void SetLayerDeep(const Ref<VE::Transform>& t, int32_t layer)
{
    t->get_gameObject()->set_layer(layer);
    for (int32_t i = 0; i < t->get_childCount(); ++i)
        SetLayerDeep(t->GetChild(i), layer);
}
}

// Reversed on purpose to sort from the highest id to the lowest: comparing 5 with 9 gives 1, so 9
// comes first. Comparing the ids, rather than subtracting them, avoids wraparound if they are
// unsigned. Equal ids give 0.
int32_t SortByID::Compare(Ref<EvolveMaterial> x, Ref<EvolveMaterial> y)
{
    if (x->m_id < y->m_id)
        return 1;
    if (x->m_id > y->m_id)
        return -1;
    return 0;
}

// ---------------------------------------------------------------------------

void UnitEvolveMaterial::SetMaterialData(Ref<MEvolutionMaterial> data, uint32_t itemId, int32_t count)
{
    // These three fields are what OnReqClicked later sends, so they must agree with what the cell
    // shows. PopulateDisplayList writes the same fields itself, with a null record.
    matdata = data;
    m_itemid = itemId;
    m_count = count;
    DisplayMaterialData(itemId, count);
    if (Alive(m_textureItem))
        MorvaCommon::SetItemIconTexture(m_textureItem, itemId, false);
}

// Redraws the name and the owned/required text but not the icon, which callers set themselves. The
// bracket codes are the label's colour markup: owning 3 of 5 gives "[FF0000]3[-]/5" in red, and
// owning 5 of 5 turns the first number green.
void UnitEvolveMaterial::DisplayMaterialData(uint32_t itemId, int32_t required)
{
    if (Alive(m_name))
        if (Ref<LocalizationService> names = UlviBase::Service::Get<LocalizationService>())
            names->SetLocalizedItemName(m_name, itemId, true);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Item> item = player ? player->GetItemFromInventory(itemId) : Ref<Item>(nullptr);
    // An item absent from the inventory, or a missing player, counts as 0 owned, so the cell still
    // shows the requirement.
    const int32_t owned = item ? item->amount : 0;
    SetText(m_labelItemCount, std::string(owned >= required ? "[00FF00]" : "[FF0000]") + std::to_string(owned) +
                                  "[-]/" + std::to_string(required));
}

void UnitEvolveMaterial::OnReqClicked()
{
    // Listeners read the arguments by position: record, item id, required count. The first is null
    // for cells filled by PopulateDisplayList, so a listener has to rely on the id in that case.
    Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(3);
    (*args)[0] = matdata;
    (*args)[1] = objrt::Box(m_itemid);
    (*args)[2] = objrt::Box(m_count);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnReqClickedAction, args);
}

void UnitEvolveMaterial::Test(uint32_t itemId)
{
    if (Ref<GamePlayer> player = GameUtility::GetGamePlayer())
    {
        // Adds ten of the item straight to the player and marks the player as changed. The cell's
        // text is not redrawn here.
        player->AddEvolutionItem(itemId, 10);
        player->set_IsDirty(true);
    }
}

// ---------------------------------------------------------------------------

void UnitEvolutionMaterialList::ctor()
{
    VE::RiziBehaviour::ctor();
    // Default spacing between cell columns and rows, used by CreateDisplay to place the grid.
    m_gap = 120.0f;
    m_gapHeight = 95.0f;
    // The lists are made once here and afterwards cleared rather than replaced, which is why the
    // other methods use them without null checks.
    m_visualList = objrt::New<Objects>();
    m_evolveList = objrt::New<Materials>();
    m_promoMaterialList = objrt::New<Promos>();
    m_materialList = objrt::New<Evolves>();
}

void UnitEvolutionMaterialList::OnEnable()
{
    // A crafted evolution material changes the owned counts while the layer is open.
    if (!m_onCraft)
        m_onCraft = objrt::NewDelegate<UlviAction>(Ref<UnitEvolutionMaterialList>(this),
                                                   &UnitEvolutionMaterialList::OnCraftSuccess);
    // The delegate is kept in a field so that OnDisable can remove the very handler that was
    // added. Each enable needs its matching disable, or one craft would call OnCraftSuccess more
    // than once.
    objrt::AddHandler(EvoMaterialCraftPopupHandler::S().OnEvoMaterialCombineSuccess, m_onCraft);
    // Creates the entries and their cells; the next call depends on both lists being filled.
    CreateMaterialList();
    PopulateDisplayList();
    if (Alive(m_material))
        m_material->SetActive(false);
}

// Undoes OnEnable. The lists have to be emptied because CreateMaterialList appends to them: with
// four entries left over, the next enable would hold eight and create eight cells.
void UnitEvolutionMaterialList::OnDisable()
{
    if (m_onCraft)
        objrt::RemoveHandler(EvoMaterialCraftPopupHandler::S().OnEvoMaterialCombineSuccess, m_onCraft);
    for (int32_t i = 0; i < m_visualList->get_Count(); ++i)
        if (Ref<VE::GameObject> cell = m_visualList->get_Item(i); Alive(cell))
            VE::Object::Destroy(cell);
    m_visualList->Clear();
    m_evolveList->Clear();
    m_materialList->Clear();
    m_promoMaterialList->Clear();
}

// Without a unit or a slot record it returns early, leaving no entries and no cells. It does not
// clear old entries, so it relies on OnDisable having emptied the lists since the last call.
void UnitEvolutionMaterialList::CreateMaterialList()
{
    Ref<Unit> unit = UnitSoloDisplay::S().m_unitData;
    if (!unit)
        return;
    Ref<MUnitPromoMaterial> slots = unit->GetPromoMaterial();
    if (!slots)
        return;
    if (Ref<MUnitPromoEvoMaterial> element = unit->GetPromoEvoMaterial())
    {
        Ref<MPlayerUnitData> record = unit->getMetaUnitData();
        // The element material takes the place of a first slot and so comes first in the list. The
        // unit's element decides the item, while the quantity is the same for any element.
        m_promoMaterialList->Add(Promo(ElementItem(element, record ? record->get_Element() : 0), element->get_Qty()));
    }
    // Slots 2 to 6 keep their order. An id of 0 or less marks an unused slot, which is dropped
    // without leaving a gap: with slots 2 and 4 set, their entries are adjacent.
    const std::pair<int32_t, int32_t> rest[] = {{slots->get_Slot2(), slots->get_Slot2Qty()},
                                                {slots->get_Slot3(), slots->get_Slot3Qty()},
                                                {slots->get_Slot4(), slots->get_Slot4Qty()},
                                                {slots->get_Slot5(), slots->get_Slot5Qty()},
                                                {slots->get_Slot6(), slots->get_Slot6Qty()}};
    for (const auto& [id, qty] : rest)
        if (id > 0)
            m_promoMaterialList->Add(Promo(static_cast<uint32_t>(id), qty));
    // Passes the size of the whole list, so there is a cell for the element entry as well as for
    // the used slots.
    CreateDisplay(m_promoMaterialList->get_Count());
}

void UnitEvolutionMaterialList::PopulateDisplayList()
{
    // Entry i belongs to cell i, and the loop stops at the shorter list. No cells are created
    // here, so it can be run again to refresh the counts.
    for (int32_t i = 0; i < m_promoMaterialList->get_Count() && i < m_evolveList->get_Count(); ++i)
    {
        Ref<UnitEvolveMaterial> cell = m_evolveList->get_Item(i);
        Ref<PromoMaterial> entry = m_promoMaterialList->get_Item(i);
        if (!Alive(cell) || !entry)
            continue;
        // These entries carry only an id and a quantity, so any record from an earlier
        // SetMaterialData is dropped rather than left beside a new id.
        cell->matdata = nullptr;
        cell->m_itemid = entry->m_id;
        cell->m_count = entry->m_value;
        cell->DisplayMaterialData(entry->m_id, entry->m_value);
        if (Alive(cell->m_textureItem))
            MorvaCommon::SetItemIconTexture(cell->m_textureItem, entry->m_id, false);
    }
}

void UnitEvolutionMaterialList::UpdateMaterialList()
{
    // Cleared before the lookups, so when any of them fails the list ends up empty instead of
    // keeping another unit's requirements.
    m_materialList->Clear();
    Ref<MUnit> master = MasterOf(UnitSoloDisplay::S().m_unitData);
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!master || !manager)
        return;
    // Requirements are found in two steps: the rarity tier is the key of the record, then the
    // unit's element picks the set of item and quantity pairs inside it.
    Ref<MEvolutionMaterialRequirement> record =
        manager->GetMetaObject(static_cast<uint32_t>(master->get_RarityTier()), Str("evo_material_requirements"))
            .As<MEvolutionMaterialRequirement>();
    Ref<MEvolutionMaterialRequirement::Requirement> needs =
        record ? record->GetEvolutionMaterialRequirement(master->get_UnitElement())
               : Ref<MEvolutionMaterialRequirement::Requirement>(nullptr);
    if (!needs)
        return;
    Ref<SortByID> order = objrt::New<SortByID>();
    for (auto need : *needs)
    {
        Ref<EvolveMaterial> m = objrt::New<EvolveMaterial>();
        m->m_evm = manager->GetMetaObject(need.key, Str("evo_material_list")).As<MEvolutionMaterial>();
        m->m_id = need.key;
        m->m_value = need.value;
        // Kept in order as it grows: the new entry goes before the first lower id.
        int32_t at = m_materialList->get_Count();
        // Walks back from the end past lower ids. With [9, 5] and a new 7, it steps over 5, stops
        // at 9 and inserts at index 1, giving [9, 7, 5]. An equal id stops the walk, so the new
        // entry goes after it.
        while (at > 0 && order->Compare(m_materialList->get_Item(at - 1), m) > 0)
            --at;
        m_materialList->Insert(at, m);
    }
}

void UnitEvolutionMaterialList::ComputeCost()
{
    Ref<MUnit> master = MasterOf(UnitSoloDisplay::S().m_unitData);
    // A missing master record is treated as tier 0 and takes the early exit below.
    const int32_t tier = master ? master->get_RarityTier() : 0;
    // Without a tier the last cost stands as it is: it was discounted when computed.
    if (tier <= 0)
    {
        SetCost(m_cost);
        return;
    }
    int32_t cost = 0;
    // The base price rises by tier, and 5 and above share the highest one. Tier 3, for example,
    // starts from 50000 before any discount.
    if (tier == 1)
        cost = 10000;
    else if (tier == 2)
        cost = 30000;
    else if (tier == 3)
        cost = 50000;
    else if (tier == 4)
        cost = 100000;
    else if (tier >= 5)
        cost = 500000;
    // The discounted figure is what gets stored, so it must be computed from the base price each
    // time; feeding m_cost back in would discount it twice.
    m_cost = GameUtility::GetDiscountedAmountForEvolution(cost);
    SetCost(m_cost);
}

// The event's arguments are ignored. The existing cells are refilled with fresh owned counts, so
// nothing is cloned or destroyed while the list is open.
void UnitEvolutionMaterialList::OnCraftSuccess(Ref<objrt::Array<Ref<System::Object>>>)
{
    UpdateMaterialList();
    PopulateDisplayList();
}

void UnitEvolutionMaterialList::CreateDisplay(int32_t count)
{
    // Without a start marker the grid begins at the parent's local origin.
    const VE::Vector3 origin = Alive(m_startpos) ? m_startpos->get_localPosition() : VE::Vector3(0, 0, 0);
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<VE::GameObject> cell = CreateVisualMaterial();
        if (!Alive(cell))
            continue;
        // Lays cells out in two columns, left to right and then down; the integer division gives
        // the row. With the default gaps, cell 3 is in column 1, row 1, at 120 right of and 95
        // below the origin.
        cell->get_transform()->set_localPosition(
            VE::Vector3(origin.x + m_gap * static_cast<float>(i % 2),
                        origin.y - m_gapHeight * static_cast<float>(i / 2), origin.z));
        m_evolveList->Add(cell->GetComponent<UnitEvolveMaterial>());
    }
}

// Clones the template under this object and records the clone in m_visualList, which is what
// OnDisable destroys. Placing the cell and storing its component are left to CreateDisplay.
// Returns null when there is no template or the clone fails.
Ref<VE::GameObject> UnitEvolutionMaterialList::CreateVisualMaterial()
{
    Ref<VE::GameObject> cell =
        Alive(m_material) ? VE::Object::Instantiate(m_material).As<VE::GameObject>() : Ref<VE::GameObject>(nullptr);
    if (!Alive(cell))
    {
        D::Warn(Str("Failed to Initialize visuals"), false);
        return nullptr;
    }
    // Parented before the local scale is set here and the local position in CreateDisplay, since
    // both are relative to the parent.
    cell->get_transform()->set_parent(get_transform());
    cell->get_transform()->set_localScale(VE::Vector3(1, 1, 1));
    // OnEnable hides the template after the first build, so clones made on later enables have to
    // be switched on explicitly.
    cell->SetActive(true);
    m_visualList->Add(cell);
    return cell;
}

// Changes the label alone; m_cost keeps its value. UnitEvolve::Init relies on this to show 0
// without a computed cost.
void UnitEvolutionMaterialList::SetCost(int32_t cost)
{
    SetText(m_evolvecost, std::to_string(cost));
}

// Gives the ids in display order, element material first, in a new list the caller may change
// freely. Quantities are left out and repeated ids are kept.
Ref<UnitEvolutionMaterialList::Ids> UnitEvolutionMaterialList::GetEvolveMaterialList()
{
    Ref<Ids> ids = objrt::New<Ids>();
    for (int32_t i = 0; i < m_promoMaterialList->get_Count(); ++i)
        ids->Add(static_cast<int32_t>(m_promoMaterialList->get_Item(i)->m_id));
    return ids;
}

// Switches input on the cells on or off without hiding them.
void UnitEvolutionMaterialList::SetMatColliderEnabled(bool enabled)
{
    for (int32_t i = 0; i < m_visualList->get_Count(); ++i)
    {
        Ref<VE::GameObject> entry = m_visualList->get_Item(i);
        if (!Alive(entry))
            continue;
        // The button is found by name, so this string must match the child's name in the cell
        // template. Cells without that child or its collider are passed over.
        Ref<VE::Transform> button = entry->get_transform()->Find(Str("LabelItemButton"));
        if (!Alive(button))
            continue;
        if (Ref<VE::Collider> collider = button->GetComponent<VE::Collider>(); Alive(collider))
            collider->set_enabled(enabled);
    }
}

// ---------------------------------------------------------------------------

void UnitEvolve::Init()
{
    // One test drives the whole panel: a unit with no evolved form loses the preview, materials
    // and arrow, and its evolve button is disabled rather than hidden.
    const bool evolves = static_cast<bool>(EvolvedForm(UnitSoloDisplay::S().m_unitData));
    if (Alive(m_EvolveDisplay))
        m_EvolveDisplay->get_gameObject()->SetActive(evolves);
    if (Alive(m_materialList))
        m_materialList->SetActive(evolves);
    if (Alive(m_btnArrow))
        m_btnArrow->SetActive(evolves);
    if (Alive(m_btnEvolve))
        m_btnEvolve->set_isEnabled(evolves);
    if (!evolves && Alive(m_evolveMatList))
        m_evolveMatList->SetCost(0);
}

// ---------------------------------------------------------------------------

void UnitEvolveDisplay::ctor()
{
    VE::RiziBehaviour::ctor();
    m_intervalTime = 3.0f;
    colors = Colors::New(2);
    (*colors)[0] = VE::Color::get_white();
    (*colors)[1] = VE::Color::get_green();
    // Four slots in a fixed order: HP, attack, defence, recovery. DisplayData writes and reads
    // them by that order.
    baseStats = Ints::New(4);
    bonusStats = Ints::New(4);
}

void UnitEvolveDisplay::DisplayData()
{
    // Assigned before the check, so evolveunit becomes null for a unit that cannot evolve. The
    // labels then keep their previous text, and hiding the panel is left to UnitEvolve::Init.
    evolveunit = EvolvedForm(UnitSoloDisplay::S().m_unitData);
    if (!evolveunit)
        return;
    (*baseStats)[0] = evolveunit->get_MaxHP();
    (*baseStats)[1] = evolveunit->get_MaxAttack();
    (*baseStats)[2] = evolveunit->get_MaxDefence();
    (*baseStats)[3] = evolveunit->get_MaxRecovery();
    D::Warn(Str("evolveunit: " + std::to_string(evolveunit->get_ID())), false);
    D::Warn(Str("Attack: " + std::to_string((*baseStats)[1])), false);
    D::Warn(Str("Def: " + std::to_string((*baseStats)[2])), false);
    D::Warn(Str("Recovery: " + std::to_string((*baseStats)[3])), false);
    const int32_t labels = m_statsDisplay ? m_statsDisplay->Length() : 0;
    // Indexes past the end, or a missing label array, give null instead of reading out of range.
    // Label 0 is the level, 1 to 4 the stats, 5 the cost, 6 the id and 7 the name.
    auto label = [&](int32_t i) { return i < labels ? (*m_statsDisplay)[i] : Ref<UILabel>(nullptr); };
    SetText(label(0), "1/" + std::to_string(evolveunit->get_MaxLevel()));
    if (labels > 7 && Alive(label(7)))
        if (Ref<LocalizationService> names = UlviBase::Service::Get<LocalizationService>())
            names->SetLocalizedUnitName(label(7), evolveunit->get_DisplayUnit(), true);
    if (labels > 6)
        SetText(label(6), std::to_string(evolveunit->get_ID()));
    if (labels > 5)
        SetText(label(5), std::to_string(evolveunit->get_Cost()));
    // Stat labels start at 1 because label 0 holds the level, hence the shift: label 2 shows
    // baseStats[1], the attack.
    for (int32_t i = 1; i <= 4; ++i)
        SetText(label(i), std::to_string((*baseStats)[i - 1]));
    if (Alive(m_rarity))
        m_rarity->SetRarity(evolveunit->get_RarityTier());
    if (Alive(m_logo))
    {
        static const char* const kSprites[] = {"element_nature", "element_air", "element_fire",
                                               "element_water", "element_dark", "element_light"};
        const int32_t element = evolveunit->get_UnitElement();
        // Element numbers 3 to 8 map onto the six sprites by subtracting 3, so 5 gives index 2,
        // "element_fire". The range check keeps the index inside the array; other values leave the
        // old sprite in place.
        if (element < 3 || element > 8)
            D::Warn(Str("Element Doesn not Exist"), false);
        else
            m_logo->set_spriteName(Str(kSprites[element - 3]));
    }
}

void UnitEvolveDisplay::initUnit(Ref<String> name)
{
    // The old figure goes first and the field is reset, so every early return below leaves no
    // figure and no reference to a destroyed one. An empty name therefore just clears the preview.
    if (Alive(m_unitObj))
        VE::Object::Destroy(m_unitObj);
    m_unitObj = nullptr;
    if (IsEmpty(name))
        return;
    const std::string folder = objrt::ToUtf8(MorvaConstant::S().UNIT_PREFAB_DIRECTORY);
    Ref<VE::Object> prefab = VE::Resources::Load(Str(folder + objrt::ToUtf8(name)), objrt::TypeOf<VE::GameObject>());
    if (!Alive(prefab))
    {
        D::Warn(Str("you have try to load unvalid unit object!!! system force it to load unit object 0110"), false);
        // Figure 0110 stands in when the named prefab cannot be loaded; if that fails too, the
        // preview stays empty.
        prefab = VE::Resources::Load(Str(folder + "0110"), objrt::TypeOf<VE::GameObject>());
        if (!Alive(prefab))
            return;
    }
    Ref<VE::GameObject> figure = VE::Object::Instantiate(prefab).As<VE::GameObject>();
    if (!Alive(figure))
        return;
    Ref<VE::Transform> t = figure->get_transform();
    // The figure takes this panel's layer in all its parts, so it is drawn with the panel rather
    // than on the layer saved in the prefab.
    SetLayerDeep(t, get_gameObject()->get_layer());
    if (Alive(m_unitpreview))
        t->set_parent(m_unitpreview->get_transform());
    // Set after parenting, because the offset and the 200 times scale are meant relative to the
    // preview object.
    t->set_localPosition(VE::Vector3(0, -160, -1));
    t->set_localScale(VE::Vector3(200, 200, 1));
    if (Ref<AnimationPlayer> player = figure->GetComponent<AnimationPlayer>(); Alive(player))
        player->play(UnitAnimName::IDLE, true);
    // With its collider off, the figure cannot catch touches meant for the controls around it.
    if (Ref<VE::BoxCollider> box = figure->GetComponent<VE::BoxCollider>(); Alive(box))
        box->set_enabled(false);
    // Stored last, once set up, so the next call can find and destroy it.
    m_unitObj = figure;
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::PromoMaterial, "", "PromoMaterial")
{
    using T = game::PromoMaterial;
    c.Field("m_evm", &T::m_evm, Public);
    c.Field("m_id", &T::m_id, Public);
    c.Field("m_value", &T::m_value, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::EvolveMaterial, "", "EvolveMaterial")
{
    using T = game::EvolveMaterial;
    c.Field("m_evm", &T::m_evm, Public);
    c.Field("m_id", &T::m_id, Public);
    c.Field("m_value", &T::m_value, Public);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(game::SortByID, "", "SortByID")
{
    using T = game::SortByID;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}

// The static event is registered beside the instance fields. The strings are the names the runtime
// knows the members by, so renaming a C++ member does not change them, and changing a string does.
OBJRT_REGISTER(game::UnitEvolveMaterial, "", "UnitEvolveMaterial")
{
    using T = game::UnitEvolveMaterial;
    c.StaticField("OnReqClickedAction", &T::Statics::OnReqClickedAction, Public);
    c.Field("matdata", &T::matdata, Public | NotSerialized);
    c.Method("GetitemID", &T::GetitemID, Public);
    c.Field("m_itemid", &T::m_itemid, Public);
    c.Field("m_count", &T::m_count, Public);
    c.Field("m_name", &T::m_name, Public);
    c.Field("m_labelItemCount", &T::m_labelItemCount, Public);
    c.Field("m_textureItem", &T::m_textureItem, Public);
    c.Ctor(&T::ctor);
    c.Method("SetMaterialData", &T::SetMaterialData, Public);
    c.Method("DisplayMaterialData", &T::DisplayMaterialData, Public);
    c.Method("OnReqClicked", &T::OnReqClicked, Public);
    c.Method("Test", &T::Test, Public);
}

// The lists and the craft handler are marked NotSerialized because the constructor and OnEnable
// make them at run time. Properties given a null setter are read-only through the runtime.
OBJRT_REGISTER(game::UnitEvolutionMaterialList, "", "UnitEvolutionMaterialList")
{
    using T = game::UnitEvolutionMaterialList;
    c.Field("m_gap", &T::m_gap, Public);
    c.Field("m_gapHeight", &T::m_gapHeight, Public);
    c.Field("m_evolvecost", &T::m_evolvecost, Public);
    c.Field("m_material", &T::m_material, Public);
    c.Field("m_startpos", &T::m_startpos, Public);
    c.Field("m_cost", &T::m_cost, Private);
    c.Field("m_visualList", &T::m_visualList, Private | NotSerialized);
    c.Field("m_evolveList", &T::m_evolveList, Private | NotSerialized);
    c.Field("m_promoMaterialList", &T::m_promoMaterialList, Private | NotSerialized);
    c.Field("m_materialList", &T::m_materialList, Private | NotSerialized);
    c.Field("m_onCraft", &T::m_onCraft, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CreateMaterialList", &T::CreateMaterialList, Public);
    c.Method("PopulateDisplayList", &T::PopulateDisplayList, Public);
    c.Method("UpdateMaterialList", &T::UpdateMaterialList, Public);
    c.Method("ComputeCost", &T::ComputeCost, Public);
    c.Method("OnCraftSuccess", &T::OnCraftSuccess, Private);
    c.Method("CreateDisplay", &T::CreateDisplay, Private);
    c.Method("CreateVisualMaterial", &T::CreateVisualMaterial, Private);
    c.Method("SetCost", &T::SetCost, Public);
    c.Property("Cost", &T::get_Cost, nullptr, Public);
    c.Property("PromoMaterialList", &T::get_PromoMaterialList, nullptr, Public);
    c.Method("GetEvolveMaterialList", &T::GetEvolveMaterialList, Public);
    c.Property("MaterialList", &T::get_MaterialList, nullptr, Public);
    c.Method("SetMatColliderEnabled", &T::SetMatColliderEnabled, Public);
}

OBJRT_REGISTER(game::UnitEvolve, "", "UnitEvolve")
{
    using T = game::UnitEvolve;
    c.Field("m_evolveMatList", &T::m_evolveMatList, Public);
    c.Field("m_UnitDisplay", &T::m_UnitDisplay, Public);
    c.Field("m_EvolveDisplay", &T::m_EvolveDisplay, Public);
    c.Field("m_btnArrow", &T::m_btnArrow, Public);
    c.Field("m_btnEvolve", &T::m_btnEvolve, Public);
    c.Field("m_materialList", &T::m_materialList, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("Init", &T::Init, Public);
}

// The evolved record and the stat and colour arrays are NotSerialized for the same reason: the
// constructor allocates the arrays and DisplayData looks the record up again.
OBJRT_REGISTER(game::UnitEvolveDisplay, "", "UnitEvolveDisplay")
{
    using T = game::UnitEvolveDisplay;
    c.Field("m_statsDisplay", &T::m_statsDisplay, Public);
    c.Field("m_logo", &T::m_logo, Public);
    c.Field("m_intervalTime", &T::m_intervalTime, Public);
    c.Field("m_flash", &T::m_flash, Public);
    c.Field("m_unitpreview", &T::m_unitpreview, Public);
    c.Field("m_rarity", &T::m_rarity, Public);
    c.Field("m_avatar", &T::m_avatar, Public);
    c.Field("m_unitObj", &T::m_unitObj, Public);
    c.Field("evolveunit", &T::evolveunit, Private | NotSerialized);
    c.Field("colors", &T::colors, Private | NotSerialized);
    c.Field("baseStats", &T::baseStats, Private | NotSerialized);
    c.Field("bonusStats", &T::bonusStats, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("DisplayData", &T::DisplayData, Public);
    c.Method("initUnit", &T::initUnit, Public);
    c.Property("EvolvedUnit", &T::get_EvolvedUnit, &T::set_EvolvedUnit, Public);
}
