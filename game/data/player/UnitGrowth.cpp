// How a unit changes: equipping pieces, levelling, evolution, promotion, skill
// levels, and the badge the unit lists show for what can be done next.
#include "game/data/player/WaveData.h"

#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/ComboRecords.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/EvolutionRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/data/records/RecordFields.h"
#include "objrt/fmt.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
template <class T> Ref<T> Record(int64_t id, const char* table)
{
    return records::LookUp(id, table).As<T>();
}

// Percent chance of an active skill rise by the current active level.
constexpr int32_t kSkillChance[13] = {0, 9, 9, 9, 4, 4, 4, 2, 2, 2, 2, 2, 2};

bool Holds(const Ref<GamePlayer>& player, int32_t itemId, int32_t quantity)
{
    Ref<Item> stack = player->GetItemFromInventory(static_cast<uint32_t>(itemId));
    return stack && stack->amount >= quantity;
}
}

// All the refusals come before the first change, so a false return leaves both the unit and the
// inventory as they were. After that the order is: old piece back to the inventory, new piece onto
// the unit, count off the stock.
bool Unit::AddEquipment(uint32_t equipment_id, int32_t count)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Equipment> stock = player->GetEquipmentFromInventory(equipment_id);
    // An id the inventory does not hold, or holds too few of, equips nothing and says so
    // (false): answering success would tell the equip screen a piece was put on, and
    // equipping more than is held would make pieces out of nothing.
    if (!stock || stock->amount < count)
        return false;
    Ref<MItemEquipment> meta = Record<MItemEquipment>(equipment_id, "equipment_data");
    if (!meta)
        return false;
    Ref<Equipment> held = GetEquipmentOfType(static_cast<EquipmentType>(meta->get_Type()));
    if (held && held->equipmentId == equipment_id)
    {
        VantaEngine::Debug::Log(String::NewUtf8("Trying to add same item again. You can not add this item again!"));
        return false;
    }
    if (held)
    {
        player->AddEquipment(held->equipmentId, held->amount);
        equipments->Remove(objrt::fmt::ToString(held->equipmentId));
    }
    if (!equipments)
        equipments = objrt::New<Equipments>();
    // A new object is worn rather than the inventory's own stack, so the deduction below cannot
    // change the amount on the worn piece.
    Ref<Equipment> piece = objrt::New<Equipment>();
    piece->equipmentId = equipment_id;
    piece->set_ID(player->get_GetUniqueID());
    piece->amount = count;
    // The key is the id in decimal text: piece 1205 sits under "1205". GetEquipment and
    // RemoveEquipment build the same text to find it.
    equipments->set_Item(objrt::fmt::ToString(equipment_id), piece);
    player->DeductEquipment(equipment_id, count);
    MarkPlayerDirty();
    return true;
}

bool Unit::RemoveEquipment(uint32_t equipment_id)
{
    GameUtility::GetGamePlayer()->AddEquipment(equipment_id, 1);
    if (equipments)
        equipments->Remove(objrt::fmt::ToString(equipment_id));
    return true;
}

bool Unit::RemoveItem(uint32_t item_id)
{
    GameUtility::GetGamePlayer()->AddItem(item_id, 1);
    if (equipments)
        equipments->Remove(objrt::fmt::ToString(item_id));
    return true;
}

// Adds just the missing difference through AddXP, so the player-level cap and the achievements
// apply here too. With a next figure of 500 and exp at 320, it adds 180. A next figure of 0 does
// nothing.
void Unit::LevelUpUnit()
{
    uint32_t next = GetNextLevelXP();
    if (next != 0)
        AddXP(static_cast<int32_t>(next - static_cast<uint32_t>(exp)));
}

// The price sits on the record of the rarity being reached: a unit at rarity 3 reads
// evolution_data record 4. At the cap, or with no such record, the price is 0.
int32_t Unit::get_GoldNeededForNextEvolve()
{
    if (rarity >= get_MaxEvolve())
        return 0;
    Ref<MUnitEvo> evo = Record<MUnitEvo>(static_cast<int64_t>(rarity) + 1, "evolution_data");
    return evo ? evo->get_GoldCost() : 0;
}

// Raises the rarity of the same unit kind, unlike EvolveUnit, which swaps the kind. Only the cap
// is tested here, so get_isCanEvolve, which compares the shards, has to hold before the call.
void Unit::Evolve()
{
    if (rarity >= get_MaxEvolve())
        return;
    // The cost is looked up from the current rarity, so it must be taken before the increment;
    // afterwards it would be the price of the step after this one.
    shard_count -= get_ShardNeededForNextEvolve();
    ++rarity;
    if (Ref<UlviAction> panel = S().UpdateStatsPanel)
        panel->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    GameUtility::GetAchievementManager()->AchievmentActionCompleted(AchievementType::FirstTierUnit,
                                                                    static_cast<uint32_t>(rarity), 1);
}

Ref<Unit::SkillIdList> Unit::GetequipmentskillList(Ref<Item> item)
{
    Ref<MItemMaterial> material = item ? GameUtility::GetItemData(static_cast<int32_t>(item->itemId)) : nullptr;
    return GameUtility::GetSkillListForItem(material);
}

// The field holds the tick at which the cooldown ends, not a length of time. Zero, which
// BattleFinished writes, therefore reads as ready.
bool Unit::CanUseForCombo() { return combo_cooldown_Time <= System::DateTime::get_Now().get_Ticks(); }

void Unit::ComboUsed(Ref<ComboData> data)
{
    Ref<MComboData> meta = data->GetComboMeta();
    combo_cooldown_Time = System::DateTime::get_Now().get_Ticks() + static_cast<int64_t>(meta->get_CoolDownTime());
    MarkPlayerDirty();
}

// Turns the unit into the kind named by NextEvolve. A NextEvolve of 0, or one without a unit_stats
// record of its own, ends the call before any material is looked at.
bool Unit::EvolveUnit()
{
    Ref<MUnit> meta = Record<MUnit>(unit_id, "unit_stats");
    if (!meta || meta->get_NextEvolve() == 0 || !Record<MUnit>(meta->get_NextEvolve(), "unit_stats"))
        return false;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<MEvolutionMaterialRequirement::Requirement> needs = nullptr;
    if (Ref<MEvolutionMaterialRequirement> requirement =
            Record<MEvolutionMaterialRequirement>(meta->get_RarityTier(), "evo_material_requirements"))
    {
        try
        {
            needs = requirement->GetEvolutionMaterialRequirement(meta->get_UnitElement());
        }
        catch (const objrt::ManagedException&)
        {
            needs = nullptr; // an element the record does not list asks for nothing
        }
    }
    // Every item is checked before any is taken.
    if (needs)
        for (auto entry : *needs)
        {
            Ref<EvolutionItem> held = player->GetEvolutionItemFromInventory(entry.key);
            if (!held || held->amount < entry.value)
                return false;
        }
    if (needs)
        for (auto entry : *needs)
            player->DeductEvolutionItem(entry.key, entry.value);
    unit_id = meta->get_NextEvolve();
    // The cached record belongs to the old id; left in place, getMetaUnitData would go on
    // returning it for the new one.
    _refData = nullptr;
    player->set_IsDirty(true);
    if (Ref<UlviAction> panel = S().UpdateStatsPanel)
        panel->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    return true;
}

Ref<MUnitPromoMaterial> Unit::GetPromoMaterial()
{
    return GetPromoMaterial(rank);
}

// The record is chosen by class type and rank together, so no id lookup fits and the table is
// walked to the first match. A missing record, manager or table gives null.
Ref<MUnitPromoMaterial> Unit::GetPromoMaterial(int32_t ofRank)
{
    Ref<MPlayerUnitData> meta = getMetaUnitData();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    auto table = meta && manager ? manager->GetMetaTable<UlviBase::MetaTable<MUnitPromoMaterial>>("promotion_materials")
                                 : nullptr;
    if (!table || !table->data)
        return nullptr;
    for (auto entry : *table->data)
        if (entry.value && entry.value->get_ClassType() == meta->get_ClassType() && entry.value->get_Rank() == ofRank)
            return entry.value;
    return nullptr;
}

Ref<MUnitPromoEvoMaterial> Unit::GetPromoEvoMaterial()
{
    return GetPromoEvoMaterial(rank);
}

Ref<MUnitPromoEvoMaterial> Unit::GetPromoEvoMaterial(int32_t ofRank)
{
    if (!getMetaUnitData())
        return nullptr;
    return Record<MUnitPromoEvoMaterial>(ofRank, "promotion_evo_materials");
}

bool Unit::IsEnoughPromoMaterial()
{
    Ref<MUnitPromoMaterial> slots = GetPromoMaterial();
    Ref<MUnitPromoEvoMaterial> element = GetPromoEvoMaterial();
    // Both getters return null when the unit has no record, so passing this test also means
    // getMetaUnitData can be dereferenced in the switch.
    if (!slots || !element)
        return false;
    int32_t elementItem = 0;
    switch (static_cast<ELEMENT_TYPE>(getMetaUnitData()->get_Element()))
    {
    case ELEMENT_TYPE::EARTH: elementItem = element->get_Earth(); break;
    case ELEMENT_TYPE::AIR: elementItem = element->get_Air(); break;
    case ELEMENT_TYPE::FIRE: elementItem = element->get_Fire(); break;
    case ELEMENT_TYPE::WATER: elementItem = element->get_Water(); break;
    case ELEMENT_TYPE::DARK: elementItem = element->get_Dark(); break;
    case ELEMENT_TYPE::LIGHT: elementItem = element->get_Light(); break;
    default: break;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!Holds(player, elementItem, element->get_Qty()))
        return false;
    const std::pair<int32_t, int32_t> needs[] = {{slots->get_Slot2(), slots->get_Slot2Qty()},
                                                 {slots->get_Slot3(), slots->get_Slot3Qty()},
                                                 {slots->get_Slot4(), slots->get_Slot4Qty()},
                                                 {slots->get_Slot5(), slots->get_Slot5Qty()},
                                                 {slots->get_Slot6(), slots->get_Slot6Qty()}};
    // An item id below 1 marks an unused slot: {0, 0} is skipped, while {1204, 3} needs a stack of
    // at least 3.
    for (const auto& [item, quantity] : needs)
        if (item >= 1 && !Holds(player, item, quantity))
            return false;
    return true;
}

int32_t Unit::get_GoldNeededForNextPromotion()
{
    Ref<MUnitPromoGrowth> growth = Record<MUnitPromoGrowth>(static_cast<int64_t>(rank) + 1, "promotion_growth");
    return growth ? growth->get_GrowthGold() : 0;
}

void Unit::Promote()
{
    if (rank >= get_MaxPromoRank())
        return;
    ++rank;
    if (Ref<UlviAction> panel = S().UpdateStatsPanel)
        panel->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}

Ref<String> Unit::GetPromoRankColor()
{
    // Orange is what remains when no range below matches, so it covers rank 11 and up, and also 0
    // and below. Rank 5 gives blue.
    const char* colour = PROMOTION_RANK_COLOR_ORANGE;
    if (rank == 1)
        colour = PROMOTION_RANK_COLOR_WHITE;
    else if (rank >= 2 && rank <= 3)
        colour = PROMOTION_RANK_COLOR_GREEN;
    else if (rank >= 4 && rank <= 6)
        colour = PROMOTION_RANK_COLOR_BLUE;
    else if (rank >= 7 && rank <= 10)
        colour = PROMOTION_RANK_COLOR_PURPLE;
    return String::NewUtf8(colour);
}

bool Unit::CheckSkillLevelUp()
{
    // The chance table has 13 entries, indexed 0 to 12, so this return also keeps the index below
    // inside it.
    if (activeSkillLvl >= 13)
        return false;
    int32_t chance = activeSkillLvl >= 0 ? kSkillChance[activeSkillLvl] : 0;
    // The rise happens when the roll is at most the chance. At level 4 the chance is 4, so rolls 1
    // to 4 succeed; a chance of 0 fails even on the lowest roll, 1.
    if (VantaEngine::Random::Range(1, 101) > chance)
        return false;
    ++activeSkillLvl;
    MarkPlayerDirty();
    return true;
}

void Unit::SkillLevelledUp(int32_t level)
{
    MarkPlayerDirty();
    Ref<AchievementManager> achievements = GameUtility::GetAchievementManager();
    achievements->AchievmentActionCompleted(AchievementType::AnyUnitSkillLevelTimes, 0u, 1);
    achievements->AchievmentActionCompleted(AchievementType::AnyUnitSkillReachLevel, 0u, level);
}

// None means no step is open, Red that a step is open but its gold is lacking, Green that the gold
// covers at least one open step.
NotifType Unit::GetNotifType()
{
    uint64_t gold = GameUtility::GetGamePlayer()->GetResource(String::NewUtf8("resource1"));
    auto covers = [gold](int32_t cost) { return static_cast<int64_t>(gold) >= static_cast<int64_t>(cost); };
    if (!is_aquired)
    {
        if (shard_count < get_ShardToSummon())
            return NotifType::None;
        return covers(get_GoldNeededForNextEvolve()) ? NotifType::Green : NotifType::Red;
    }
    bool evolvable = get_isCanEvolve();
    bool ok = evolvable && covers(get_GoldNeededForNextEvolve());
    if (get_isCanPromote())
    {
        // One affordable step is enough. With 500 gold, an evolve at 800 and a promotion at 300,
        // ok starts false and becomes true here, giving Green.
        ok = ok || covers(get_GoldNeededForNextPromotion());
        return ok ? NotifType::Green : NotifType::Red;
    }
    if (!evolvable)
        return NotifType::None;
    return ok ? NotifType::Green : NotifType::Red;
}
}
