/*
 * Implements an inventory, from item definitions in databases to the slots, storage grid and
 * cursor that show and move item instances. A 32-bit ID leads to a definition: its upper half
 * picks the database and its lower half the item, and the instance caches what was found. Slots
 * poll the equipment or storage behind them and change it only through Replace, which returns the
 * previous occupant, or the very item passed in when it is refused. The item being dragged sits in
 * one static shared by all slots, and the cursor shows its icon.
 */
#include "game/widgets/Inventory.h"

#include "api/CommonClasses.h"
#include "api/Renderer.h"
#include "api/Screen.h"
#include "api/services/Debug.h"
#include "api/services/Input.h"
#include "api/services/Random.h"
#include "api/values/Mathf.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITooltip.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Vector3;

namespace
{
Ref<String> Str(const std::string& s)
{
    return String::NewUtf8(s);
}
// Null becomes an empty string, so optional names and descriptions can be joined without checks.
std::string Text(const Ref<String>& s)
{
    return s ? objrt::ToUtf8(s) : std::string();
}
// Indexed by the value of Identifier, so the order has to match the enum numbers 0 to 9.
const char* const kIdentifierNames[] = {"Strength", "Constitution", "Agility", "Intelligence", "Damage",
                                        "Crit",     "Armor",        "Health",  "Mana",         "Other"};
// Indexed by the value of Quality, where Broken is 0 and Cursed is 1. Inserting or moving a name
// shifts the labels of existing items.
const char* const kQualityNames[] = {"Broken",   "Cursed",   "Damaged",   "Worn", "Sturdy",    "Polished", "Improved",
                                     "Crafted",  "Superior", "Enchanted", "Epic", "Legendary", "_LastDoNotUse"};
const char* const kSlotNames[] = {"None",    "Weapon", "Shield",  "Body",         "Shoulders",
                                  "Bracers", "Boots",  "Trinket", "_LastDoNotUse"};

// The sort key of a stat, with the identifiers that come first.
int32_t SortKey(const Ref<InvStat>& s, InvStat::Identifier first, InvStat::Identifier second)
{
    // The enum value, 0 to 9, is the base key, and the offsets below put the stats into bands. For
    // CompareArmor, flat Armor gets 6 - 10000 = -9994, percent Armor -9894, negative flat Damage 4
    // - 5000 + 1000 = -3996 and flat Strength 0. The penalties add up to 1100 at most, so they
    // never push a favoured stat out of its band.
    int32_t k = static_cast<int32_t>(s->id);
    if (s->id == first)
        k -= 10000;
    else if (s->id == second)
        k -= 5000;
    // Among the stats outside the two favoured ones, this moves every negative amount behind all
    // the positive ones.
    if (s->amount < 0)
        k += 1000;
    if (s->modifier == InvStat::Modifier::Percent)
        k += 100;
    return k;
}
// Returns exactly -1, 0 or 1, so equal keys count as a tie for the sort.
int32_t CompareKeys(int32_t a, int32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}
}

// ---- stats --------------------------------------------------------------------------------

Ref<String> InvStat::GetName(Identifier i)
{
    const int32_t n = static_cast<int32_t>(i);
    // A value outside the table is shown as its number, which avoids reading past the array.
    return n >= 0 && n <= 9 ? Str(kIdentifierNames[n]) : Str(std::to_string(n));
}

// Returns null for Other and for unknown values, so callers have to allow for a missing
// description.
Ref<String> InvStat::GetDescription(Identifier i)
{
    switch (i)
    {
    case Identifier::Strength: return Str("Strength increases melee damage");
    case Identifier::Constitution: return Str("Constitution increases health");
    case Identifier::Agility: return Str("Agility increases armor");
    case Identifier::Intelligence: return Str("Intelligence increases mana");
    case Identifier::Damage: return Str("Damage adds to the amount of damage done in combat");
    case Identifier::Crit: return Str("Crit increases the chance of landing a critical strike");
    case Identifier::Armor: return Str("Armor protects from damage");
    case Identifier::Health: return Str("Health prolongs life");
    case Identifier::Mana: return Str("Mana increases the number of spells that can be cast");
    default: return nullptr;
    }
}

// Puts Armor first and Damage second, with the rest in enum order. Both arguments must be
// non-null, because SortKey reads their fields directly.
int32_t InvStat::CompareArmor(Ref<InvStat> a, Ref<InvStat> b)
{
    return CompareKeys(SortKey(a, Identifier::Armor, Identifier::Damage), SortKey(b, Identifier::Armor, Identifier::Damage));
}

// The mirror of CompareArmor: Damage gets the -10000 offset and Armor the -5000 one, so Damage
// leads.
int32_t InvStat::CompareWeapon(Ref<InvStat> a, Ref<InvStat> b)
{
    return CompareKeys(SortKey(a, Identifier::Damage, Identifier::Armor), SortKey(b, Identifier::Damage, Identifier::Armor));
}

// ---- items --------------------------------------------------------------------------------

void InvBaseItem::ctor()
{
    System::Object::ctor();
    minItemLevel = 1;
    maxItemLevel = 50;
    // An item without stats still has a list, which CalculateStats counts without a null check.
    stats = objrt::New<Stats>();
    color = VE::Color(1, 1, 1, 1);
    iconName = Str("");
}

// Keeps only the ID; the definition is looked up when get_baseItem is first called.
void InvGameItem::ctor(int32_t id)
{
    System::Object::ctor();
    mBaseItemID = id;
    quality = Quality::Sturdy;
    itemLevel = 1;
}

// Fills the cache right away, so no database search is needed. The given definition is taken as it
// is, without comparing it with the ID.
void InvGameItem::ctor(int32_t id, Ref<InvBaseItem> bi)
{
    ctor(id);
    mBaseItem = bi;
}

Ref<InvBaseItem> InvGameItem::get_baseItem()
{
    // Only a successful lookup is kept. While the ID can't be resolved, each call searches again,
    // so a database that appears later is still found.
    if (!mBaseItem)
        mBaseItem = InvDatabase::FindByID(mBaseItemID);
    return mBaseItem;
}

Ref<String> InvGameItem::get_name()
{
    Ref<InvBaseItem> bi = get_baseItem();
    // Without a definition there is no name at all; UIItemSlot::Update then falls back to the
    // label's own text.
    if (!bi)
        return nullptr;
    const int32_t q = static_cast<int32_t>(quality);
    const std::string qualityName = q >= 0 && q <= 12 ? kQualityNames[q] : std::to_string(q);
    return Str(qualityName + " " + Text(bi->name));
}

// Combines a factor for the quality with a curve for the level, and CalculateStats multiplies each
// base amount by the result. Cursed is negative, so it turns bonuses into penalties, while Broken
// and unknown qualities give 0 and so leave no stats.
float InvGameItem::get_statMultiplier()
{
    float mult = 0.0f;
    switch (quality)
    {
    case Quality::Cursed: mult = -1.0f; break;
    case Quality::Broken: mult = 0.0f; break;
    case Quality::Damaged: mult = 0.25f; break;
    case Quality::Worn: mult = 0.9f; break;
    case Quality::Sturdy: mult = 1.0f; break;
    case Quality::Polished: mult = 1.1f; break;
    case Quality::Improved: mult = 1.25f; break;
    case Quality::Crafted: mult = 1.5f; break;
    case Quality::Superior: mult = 1.75f; break;
    case Quality::Enchanted: mult = 2.0f; break;
    case Quality::Epic: mult = 2.5f; break;
    case Quality::Legendary: mult = 3.0f; break;
    default: break;
    }
    // Level 50 is the reference and gives 1. The curve is the average of the linear and squared
    // share: level 25 gives (0.5 + 0.25) / 2 = 0.375, so an Epic item there has 2.5 * 0.375 =
    // 0.9375.
    const float linear = static_cast<float>(itemLevel) / 50.0f;
    return mult * VE::Mathf::Lerp(linear, linear * linear, 0.5f);
}

// Colours both the item's name in the tooltip and the slot's background. An unknown quality falls
// back to white, the same as Sturdy.
VE::Color InvGameItem::get_color()
{
    switch (quality)
    {
    case Quality::Broken: return VE::Color(0.4f, 0.2f, 0.2f, 1.0f);
    case Quality::Cursed: return VE::Color(1.0f, 0.0f, 0.0f, 1.0f);
    case Quality::Damaged: return VE::Color(0.4f, 0.4f, 0.4f, 1.0f);
    case Quality::Worn: return VE::Color(0.7f, 0.7f, 0.7f, 1.0f);
    case Quality::Sturdy: return VE::Color(1.0f, 1.0f, 1.0f, 1.0f);
    case Quality::Polished: return WidgetMath::HexToColor(0xe0ffbeffu);
    case Quality::Improved: return WidgetMath::HexToColor(0x93d749ffu);
    case Quality::Crafted: return WidgetMath::HexToColor(0x4eff00ffu);
    case Quality::Superior: return WidgetMath::HexToColor(0x00baffffu);
    case Quality::Enchanted: return WidgetMath::HexToColor(0x7376fdffu);
    case Quality::Epic: return WidgetMath::HexToColor(0x9600ffffu);
    case Quality::Legendary: return WidgetMath::HexToColor(0xff9000ffu);
    default: return VE::Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// Builds a new list on each call, so the caller may change it without touching the item. The list
// is empty, not null, when the definition can't be resolved.
Ref<InvBaseItem::Stats> InvGameItem::CalculateStats()
{
    Ref<InvBaseItem::Stats> stats = objrt::New<InvBaseItem::Stats>();
    Ref<InvBaseItem> bi = get_baseItem();
    if (!bi)
        return stats;
    const float mult = get_statMultiplier();
    for (int32_t i = 0, n = bi->stats->get_Count(); i < n; ++i)
    {
        Ref<InvStat> bs = bi->stats->get_Item(i);
        // Each amount is rounded before merging. For a Worn item at level 25 the factor is 0.9 *
        // 0.375 = 0.3375, so a base of 10 becomes 3, and a base of 1 becomes 0 and is left out.
        const int32_t amount = VE::Mathf::RoundToInt(mult * static_cast<float>(bs->amount));
        if (amount == 0)
            continue;
        bool found = false;
        for (int32_t j = 0, m = stats->get_Count(); j < m; ++j)
        {
            Ref<InvStat> s = stats->get_Item(j);
            // Only entries with the same stat and the same modifier are added together; a flat and
            // a percent bonus to one stat stay apart. Opposite amounts can cancel out, so an entry
            // of 0 may remain in the result.
            if (s->id == bs->id && s->modifier == bs->modifier)
            {
                s->amount += amount;
                found = true;
                break;
            }
        }
        if (!found)
        {
            // A new object is needed here, because adding later amounts to the definition's own
            // stat would change it for every item that shares it.
            Ref<InvStat> s = objrt::New<InvStat>();
            s->id = bs->id;
            s->modifier = bs->modifier;
            s->amount = amount;
            stats->Add(s);
        }
    }
    stats->SortWith([](Ref<InvStat> a, Ref<InvStat> b) { return InvStat::CompareArmor(a, b); });
    return stats;
}

// ---- database -----------------------------------------------------------------------------

void InvDatabase::ctor()
{
    VE::RiziBehaviour::ctor();
    items = objrt::New<Items>();
}

Ref<objrt::Array<Ref<InvDatabase>>> InvDatabase::get_list()
{
    Statics& s = S();
    // Searching the scene for databases is costly, so the array is reused until the dirty flag is
    // raised again.
    if (s.mIsDirty || !s.mList)
    {
        s.mIsDirty = false;
        s.mList = VE::Object::FindObjectsOfType<InvDatabase>();
    }
    return s.mList;
}

// The first database with the number wins if two share it, and null means that none has it.
Ref<InvDatabase> InvDatabase::GetDatabase(int32_t dbID)
{
    Ref<objrt::Array<Ref<InvDatabase>>> list = get_list();
    for (int32_t i = 0; i < list->Length(); ++i)
        if ((*list)[i]->databaseID == dbID)
            return (*list)[i];
    return nullptr;
}

// A linear search in which the first match counts, so id16 has to be unique within one database.
Ref<InvBaseItem> InvDatabase::GetItem(int32_t id16)
{
    for (int32_t i = 0, n = items->get_Count(); i < n; ++i)
        if (items->get_Item(i)->id16 == id16)
            return items->get_Item(i);
    return nullptr;
}

Ref<InvBaseItem> InvDatabase::FindByID(int32_t id32)
{
    // For example 131077, which is 0x00020005, means item 5 of database 2. The shift keeps the
    // sign, so the -1 of a failed FindItemID asks for database -1.
    Ref<InvDatabase> db = GetDatabase(id32 >> 16);
    return db ? db->GetItem(id32 & 0xFFFF) : nullptr;
}

Ref<InvBaseItem> InvDatabase::FindByName(Ref<String> exact)
{
    Ref<objrt::Array<Ref<InvDatabase>>> list = get_list();
    for (int32_t i = 0; i < list->Length(); ++i)
    {
        Ref<Items> its = (*list)[i]->items;
        for (int32_t j = 0, n = its->get_Count(); j < n; ++j)
        {
            Ref<String> name = its->get_Item(j)->name;
            // The comparison is exact, case included. A null on either side never matches, so an
            // unnamed item can't be found by passing null.
            if (name && exact && name->View() == exact->View())
                return its->get_Item(j);
        }
    }
    return nullptr;
}

int32_t InvDatabase::FindItemID(Ref<InvBaseItem> item)
{
    Ref<objrt::Array<Ref<InvDatabase>>> list = get_list();
    // The reverse of FindByID: database 2 and id16 5 give 131077. The shift is done on an unsigned
    // value to keep a large databaseID from overflowing a signed one. The id16 has to lie within 0
    // to 65535, or its bits would spill into the database half.
    for (int32_t i = 0; i < list->Length(); ++i)
        if ((*list)[i]->items->Contains(item))
            return static_cast<int32_t>(static_cast<uint32_t>((*list)[i]->databaseID) << 16) | item->id16;
    return -1;
}

// ---- equipment ----------------------------------------------------------------------------

Ref<VE::GameObject> InvAttachmentPoint::Attach(Ref<VE::GameObject> prefab)
{
    // Asking for the prefab already in place keeps the existing child, so repeated calls don't
    // spawn copies.
    if (mPrefab.Get() != prefab.Get())
    {
        mPrefab = prefab;
        if (Alive(mChild))
            VE::Object::Destroy(mChild);
        // Cleared even when nothing replaces it, so that a null prefab empties the point and the
        // method returns null.
        mChild = nullptr;
        if (Alive(prefab))
        {
            Ref<VE::Transform> t = get_transform();
            mChild = VE::Object::Instantiate(prefab, t->get_position(), t->get_rotation()).As<VE::GameObject>();
            Ref<VE::Transform> ct = mChild->get_transform();
            // The parent is set first, because the local values that follow are relative to it.
            // They place the model exactly on the point, whatever offset or scale the prefab had.
            ct->set_parent(t);
            ct->set_localPosition(Vector3::get_zero());
            ct->set_localRotation(VE::Quaternion::get_identity());
            ct->set_localScale(Vector3::get_one());
        }
    }
    return mChild;
}

// Puts an item into a slot and returns what was there; a null item empties the slot. When the slot
// is None, out of range or not the one the item belongs to, nothing changes and the same item
// comes back, which is how callers recognise a refusal.
Ref<InvGameItem> InvEquipment::Replace(Slot slot, Ref<InvGameItem> item)
{
    Ref<InvBaseItem> baseItem = item ? item->get_baseItem() : nullptr;
    if (slot == Slot::None)
    {
        if (item)
            VE::Debug::LogWarning(Str("Can't equip \"" + Text(item->get_name()) + "\" because it doesn't specify an item slot"));
        return item;
    }
    // The check needs a definition. An item whose definition can't be resolved passes it and is
    // stored, but no model is attached for it.
    if (baseItem && baseItem->slot != slot)
        return item;
    // None takes no place in the array, so Weapon (1) is stored at index 0 and Trinket (7) at
    // index 6.
    const int32_t index = static_cast<int32_t>(slot) - 1;
    if (index < 0 || index >= 8)
        return item;
    // Created on first use, so a null array means that nothing was ever stored; the query methods
    // below test for that.
    if (!mItems)
        mItems = objrt::Array<Ref<InvGameItem>>::New(8);
    Ref<InvGameItem> prev = (*mItems)[index];
    (*mItems)[index] = item;
    // The children are searched only once, so the attachment points have to be in the hierarchy by
    // the first successful call.
    if (!mAttachments)
        mAttachments = GetComponentsInChildren<InvAttachmentPoint>();
    for (int32_t i = 0; i < mAttachments->Length(); ++i)
    {
        Ref<InvAttachmentPoint> ip = (*mAttachments)[i];
        if (ip->slot != slot)
            continue;
        // Every point with this slot gets its own copy, so two points for Shoulders show two
        // models. Without a definition the null prefab removes the old model.
        Ref<VE::GameObject> go = ip->Attach(baseItem ? baseItem->attachment : Ref<VE::GameObject>(nullptr));
        if (baseItem && Alive(go))
        {
            Ref<VE::Renderer> ren = go->get_renderer();
            if (Alive(ren))
                ren->get_material()->set_color(baseItem->color);
        }
    }
    return prev;
}

// Returns the item that was displaced, null if the slot was empty, or the given item itself if it
// couldn't be equipped.
Ref<InvGameItem> InvEquipment::Equip(Ref<InvGameItem> item)
{
    if (!item)
        return nullptr;
    Ref<InvBaseItem> bi = item->get_baseItem();
    if (bi)
        return Replace(bi->slot, item);
    VE::Debug::LogWarning(Str("Can't resolve the item ID of " + std::to_string(item->get_baseItemID())));
    return item;
}

Ref<InvGameItem> InvEquipment::Unequip(Ref<InvGameItem> item)
{
    if (!item)
        return nullptr;
    Ref<InvBaseItem> bi = item->get_baseItem();
    // Works by slot: the one named by the item's definition is emptied and its occupant returned.
    // An item that can't be resolved comes straight back.
    return bi ? Replace(bi->slot, nullptr) : item;
}

// Compares object identity, so another instance with the same base ID doesn't count as equipped.
bool InvEquipment::HasEquipped(Ref<InvGameItem> item)
{
    if (mItems)
        for (int32_t i = 0; i < mItems->Length(); ++i)
            if ((*mItems)[i].Get() == item.Get())
                return true;
    return false;
}

bool InvEquipment::HasEquipped(Slot slot)
{
    if (mItems)
        for (int32_t i = 0; i < mItems->Length(); ++i)
        {
            Ref<InvGameItem> it = (*mItems)[i];
            Ref<InvBaseItem> bi = it ? it->get_baseItem() : nullptr;
            // Goes by the slot in each item's definition and not by the array index, so an
            // occupant without a definition isn't counted.
            if (bi && bi->slot == slot)
                return true;
        }
    return false;
}

Ref<InvGameItem> InvEquipment::GetItem(Slot slot)
{
    // Null covers an empty slot, the None slot and equipment that has never held anything.
    if (slot == Slot::None || !mItems)
        return nullptr;
    const int32_t index = static_cast<int32_t>(slot) - 1;
    if (index < 0 || index >= mItems->Length())
        return nullptr;
    return (*mItems)[index];
}

// Runs once: equips an instance for each ID in the list and then removes itself.
void EquipItems::Start()
{
    if (itemIDs && itemIDs->Length() > 0)
    {
        Ref<InvEquipment> eq = GetComponent<InvEquipment>();
        // Adds the equipment component if the object has none, so the list of IDs is enough to set
        // up a character.
        if (!Alive(eq))
            eq = get_gameObject()->AddComponent<InvEquipment>();
        for (int32_t i = 0; i < itemIDs->Length(); ++i)
        {
            const int32_t id = (*itemIDs)[i];
            Ref<InvBaseItem> item = InvDatabase::FindByID(id);
            if (item)
            {
                Ref<InvGameItem> gi = objrt::New<InvGameItem>(id, item);
                // The upper bound of an integer range is exclusive, as the index draw in
                // EquipRandomItem also relies on. The draw is thus 0 to 11, Broken to Legendary,
                // and never the end marker 12.
                gi->quality = static_cast<InvGameItem::Quality>(VE::Random::Range(0, 12));
                gi->itemLevel = WidgetTools::RandomRange(item->minItemLevel, item->maxItemLevel);
                eq->Equip(gi);
            }
            else
                VE::Debug::LogWarning(Str("Can't resolve the item ID of " + std::to_string(id)));
        }
    }
    // Destroys only this component; the object and its equipment stay.
    VE::Object::Destroy(Ref<VE::Object>(this));
}

void EquipRandomItem::OnClick()
{
    if (!Alive(equipment))
        return;
    Ref<objrt::Array<Ref<InvDatabase>>> list = InvDatabase::get_list();
    if (list->Length() == 0)
        return;
    // Draws only from the first database in the list, even when several are loaded.
    Ref<InvDatabase::Items> items = (*list)[0]->items;
    // An empty range has no valid index to draw, so the method stops before that.
    if (items->get_Count() == 0)
        return;
    const int32_t index = VE::Random::Range(0, items->get_Count());
    Ref<InvBaseItem> item = items->get_Item(index);
    Ref<InvGameItem> gi = objrt::New<InvGameItem>(index, item);
    gi->quality = static_cast<InvGameItem::Quality>(VE::Random::Range(0, 12));
    gi->itemLevel = WidgetTools::RandomRange(item->minItemLevel, item->maxItemLevel);
    // Equip returns the item that was displaced, and it is not kept here.
    equipment->Equip(gi);
}

// ---- slots --------------------------------------------------------------------------------

void UIItemSlot::ctor()
{
    VE::RiziBehaviour::ctor();
    // Empty marks the label's original text as not yet saved; Update fills it in at the first
    // change.
    mText = Str("");
}

void UIItemSlot::OnTooltip(bool show)
{
    // Hiding the tooltip, an empty slot and an item without a definition all end in the same
    // branch, which passes a null text.
    Ref<InvGameItem> item = show ? mItem : Ref<InvGameItem>(nullptr);
    Ref<InvBaseItem> bi = item ? item->get_baseItem() : nullptr;
    if (!bi)
    {
        UITooltip::ShowText(nullptr);
        return;
    }
    const int32_t slot = static_cast<int32_t>(bi->slot);
    // The bracketed codes are label markup: a hex colour starts a coloured run and [-] ends it.
    // The name thus appears in the colour of its quality.
    std::string t = "[" + Text(WidgetTools::EncodeColor(item->get_color())) + "]" + Text(item->get_name()) + "[-]\n";
    t += "[AFAFAF]Level " + std::to_string(item->itemLevel) + " " +
         (slot >= 0 && slot <= 8 ? kSlotNames[slot] : std::to_string(slot));
    Ref<InvBaseItem::Stats> stats = item->CalculateStats();
    for (int32_t i = 0, n = stats->get_Count(); i < n; ++i)
    {
        Ref<InvStat> stat = stats->get_Item(i);
        // Amounts that cancelled each other out while CalculateStats merged them would otherwise
        // show as a zero bonus.
        if (stat->amount == 0)
            continue;
        // A negative number brings its own minus sign, so only the positive branch adds one. A
        // bonus of 5 percent Armor reads "[00FF00]+5% Armor[-]".
        t += stat->amount < 0 ? "\n[FF0000]" + std::to_string(stat->amount) : "\n[00FF00]+" + std::to_string(stat->amount);
        if (stat->modifier == InvStat::Modifier::Percent)
            t += "%";
        t += " " + Text(InvStat::GetName(stat->id)) + "[-]";
    }
    if (!objrt::text::IsNullOrEmpty(bi->description))
        t += "\n[FF9900]" + Text(bi->description);
    UITooltip::ShowText(Str(t));
}

void UIItemSlot::OnClick()
{
    // With an item already in hand, a click counts as a drop, so items can be moved by two clicks
    // as well as by dragging.
    if (S().mDraggedItem)
        OnDrop(nullptr);
    else if (mItem)
    {
        S().mDraggedItem = Replace(nullptr);
        // mItem is only what the last Update saw, so the slot may have become empty since then.
        // The sound plays only if something was really taken.
        if (S().mDraggedItem)
            WidgetTools::PlaySound(grabSound);
        UpdateCursor();
    }
}

void UIItemSlot::OnDrag(VE::Vector2)
{
    // Drag messages keep coming during the movement. The first one fills the shared static, so the
    // later ones do nothing.
    if (!S().mDraggedItem && mItem)
    {
        if (UICamera::S().currentTouch)
            UICamera::S().currentTouch->clickNotification = UICamera::ClickNotification::BasedOnDelta;
        S().mDraggedItem = Replace(nullptr);
        WidgetTools::PlaySound(grabSound);
        UpdateCursor();
    }
}

// The dragged item comes from the shared static, so the object passed in is ignored.
void UIItemSlot::OnDrop(Ref<VE::GameObject>)
{
    Ref<InvGameItem> item = Replace(S().mDraggedItem);
    // The returned item tells the outcome: the same object means a refusal, a different one means
    // a swap, and null means that the item was placed. After a swap the old occupant becomes the
    // dragged item.
    if (item.Get() == S().mDraggedItem.Get())
        WidgetTools::PlaySound(errorSound);
    else if (item)
        WidgetTools::PlaySound(grabSound);
    else
        WidgetTools::PlaySound(placeSound);
    S().mDraggedItem = item;
    UpdateCursor();
}

void UIItemSlot::UpdateCursor()
{
    Ref<InvGameItem> item = S().mDraggedItem;
    Ref<InvBaseItem> bi = item ? item->get_baseItem() : nullptr;
    // An item without a definition has no icon, so the cursor goes back to its usual look.
    if (bi)
        UICursor::Set(bi->iconAtlas, bi->iconName);
    else
        UICursor::Clear();
}

void UIItemSlot::Update()
{
    Ref<InvGameItem> i = get_observedItem();
    // Polling with an identity check keeps the widgets untouched while nothing changes. A new
    // quality or level on the same object therefore isn't redrawn until the slot's item changes.
    if (mItem.Get() == i.Get())
        return;
    mItem = i;
    Ref<InvBaseItem> bi = i ? i->get_baseItem() : nullptr;
    if (Alive(label))
    {
        // Saves the label's text before it is first overwritten, so that the slot can show it
        // again when it is emptied.
        if (objrt::text::IsNullOrEmpty(mText))
            mText = label->get_text();
        Ref<String> name = i ? i->get_name() : nullptr;
        label->set_text(name ? name : mText);
    }
    if (Alive(icon))
    {
        if (!bi || !Alive(bi->iconAtlas))
            icon->set_enabled(false);
        else
        {
            // The sprite name refers to an entry in the atlas, so the atlas is set first, and the
            // size is fitted once both are known.
            icon->set_atlas(bi->iconAtlas);
            icon->set_spriteName(bi->iconName);
            icon->set_enabled(true);
            icon->MakePixelPerfect();
        }
    }
    if (Alive(background))
        background->set_color(i ? i->get_color() : VE::Color(1, 1, 1, 1));
}

Ref<InvGameItem> UIEquipmentSlot::get_observedItem()
{
    // Without equipment the slot simply looks empty.
    return Alive(equipment) ? equipment->GetItem(slot) : nullptr;
}

Ref<InvGameItem> UIEquipmentSlot::Replace(Ref<InvGameItem> item)
{
    // Returning the item unchanged when there is no equipment makes OnDrop treat it as a refusal,
    // so the dragged item isn't lost.
    return Alive(equipment) ? equipment->Replace(slot, item) : item;
}

Ref<InvGameItem> UIStorageSlot::get_observedItem()
{
    return Alive(storage) ? storage->GetItem(slot) : nullptr;
}

Ref<InvGameItem> UIStorageSlot::Replace(Ref<InvGameItem> item)
{
    // Follows the same rule as the equipment slot: with no storage behind it, the item goes back
    // to the caller.
    return Alive(storage) ? storage->Replace(slot, item) : item;
}

// ---- storage ------------------------------------------------------------------------------

void UIItemStorage::ctor()
{
    VE::RiziBehaviour::ctor();
    // By default 8 items fill two rows of the 4 x 4 grid, since the count ends the layout before
    // the row limit does.
    maxItemCount = 8;
    maxRows = 4;
    maxColumns = 4;
    spacing = 128;
    padding = 10;
    mItems = objrt::New<Items>();
}

Ref<UIItemStorage::Items> UIItemStorage::get_items()
{
    // Pads the list with nulls, so every slot below maxItemCount can be indexed. It never shrinks,
    // so lowering the limit leaves the entries beyond it in the list.
    while (mItems->get_Count() < maxItemCount)
        mItems->Add(nullptr);
    return mItems;
}

Ref<InvGameItem> UIItemStorage::GetItem(int32_t slot)
{
    Ref<Items> items = get_items();
    return slot >= 0 && slot < items->get_Count() ? items->get_Item(slot) : nullptr;
}

Ref<InvGameItem> UIItemStorage::Replace(int32_t slot, Ref<InvGameItem> item)
{
    // Handing the item back unchanged signals a refusal, as in InvEquipment::Replace. There is no
    // check of the item's kind, so storage takes anything.
    if (slot < 0 || slot >= maxItemCount)
        return item;
    // Goes through get_items and not mItems, because the list may not have been padded up to this
    // slot yet.
    Ref<Items> items = get_items();
    Ref<InvGameItem> prev = items->get_Item(slot);
    items->set_Item(slot, item);
    return prev;
}

void UIItemStorage::Start()
{
    if (!Alive(template_))
        return;
    int32_t count = 0;
    // Starts as a point at the origin, the grid's top left corner, so the box grows to the right
    // and down from there.
    VE::Bounds b(Vector3::get_zero(), Vector3::get_zero());
    for (int32_t y = 0; y < maxRows; ++y)
    {
        for (int32_t x = 0; x < maxColumns; ++x)
        {
            Ref<VE::GameObject> go = WidgetTools::AddChild(get_gameObject(), template_);
            // Places each child at the centre of its cell, with y going down. With padding 10 and
            // spacing 128 the first lies at (74, -74) and the next to its right at (202, -74).
            go->get_transform()->set_localPosition(Vector3(padding + (x + 0.5f) * spacing, -padding - (y + 0.5f) * spacing, 0.0f));
            Ref<UIStorageSlot> slot = go->GetComponent<UIStorageSlot>();
            if (Alive(slot))
            {
                // The index runs row by row and is the slot's key in GetItem and Replace, so each
                // child gets its own.
                slot->storage = this;
                slot->slot = count;
            }
            // Uses the cell's far corner with padding for both sides. For the default 8 slots the
            // last corner is (20 + 4 * 128, -20 - 2 * 128) = (532, -276), so the background
            // becomes 532 by 276.
            b.Encapsulate(Vector3(padding * 2.0f + (x + 1) * spacing, -padding * 2.0f - (y + 1) * spacing, 0.0f));
            if (++count >= maxItemCount)
                break;
        }
        // The inner break leaves only the current row, so the limit has to be tested again here.
        if (count >= maxItemCount)
            break;
    }
    if (Alive(background))
        background->get_transform()->set_localScale(b.get_size());
}

// ---- cursor -------------------------------------------------------------------------------

void UICursor::Start()
{
    mTrans = get_transform();
    mSprite = GetComponentInChildren<UISprite>();
    if (Alive(mSprite))
    {
        // Remembers the sprite's original look, which Clear puts back when nothing is dragged.
        mAtlas = mSprite->get_atlas();
        mSpriteName = mSprite->get_spriteName();
        mSprite->set_depth(100);
    }
    // A camera assigned beforehand is kept; otherwise one is looked up by the object's layer.
    if (!Alive(uiCamera))
        uiCamera = WidgetTools::FindCameraForLayer(get_gameObject()->get_layer());
}

void UICursor::Update()
{
    if (!Alive(mSprite) || !Alive(mSprite->get_atlas()))
        return;
    const Vector3 pos = VE::Input::get_mousePosition();
    // Without a camera these sizes move the origin to the middle of the screen: at 1280 x 720 the
    // mouse position (0, 0) becomes (-640, -360).
    const float w = static_cast<float>(VE::Screen::get_width()), h = static_cast<float>(VE::Screen::get_height());
    if (Alive(uiCamera))
    {
        // Turns pixels into a 0 to 1 share of the screen. The clamp holds the cursor at the edge
        // when the mouse leaves the window.
        const float x = VE::Mathf::Clamp01(pos.x / w);
        const float y = VE::Mathf::Clamp01(pos.y / h);
        mTrans->set_position(uiCamera->ViewportToWorldPoint(Vector3(x, y, pos.z)));
        // The half-pixel correction works on the local position, so it has to follow the world
        // position set above.
        if (uiCamera->get_orthographic())
            mTrans->set_localPosition(WidgetMath::ApplyHalfPixelOffset(mTrans->get_localPosition(), mTrans->get_localScale()));
    }
    else
        mTrans->set_localPosition(
            WidgetMath::ApplyHalfPixelOffset(Vector3(pos.x - w * 0.5f, pos.y - h * 0.5f, pos.z), mTrans->get_localScale()));
}

void UICursor::Clear()
{
    // Shows the sprite saved in Start again instead of hiding the cursor.
    if (Alive(S().mInstance))
        Set(S().mInstance->mAtlas, S().mInstance->mSpriteName);
}

void UICursor::Set(Ref<UIAtlas> atlas, Ref<String> sprite)
{
    Ref<UICursor> inst = S().mInstance;
    // Calls made before the cursor exists, or before its Start has found a sprite, have no effect.
    if (!Alive(inst) || !Alive(inst->mSprite))
        return;
    inst->mSprite->set_atlas(atlas);
    inst->mSprite->set_spriteName(sprite);
    inst->mSprite->MakePixelPerfect();
    // Moves the cursor at once, so that the new icon isn't drawn at an outdated position until the
    // next Update.
    inst->Update();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::InvStat::Identifier, "", "Identifier")
{
    c.Nested<game::InvStat>();
    // These numbers also index kIdentifierNames and feed SortKey, so a change of order affects
    // both names and sorting.
    c.Enum({{"Strength", 0}, {"Constitution", 1}, {"Agility", 2}, {"Intelligence", 3}, {"Damage", 4}, {"Crit", 5},
            {"Armor", 6}, {"Health", 7}, {"Mana", 8}, {"Other", 9}});
}
OBJRT_REGISTER(game::InvStat::Modifier, "", "Modifier")
{
    c.Nested<game::InvStat>();
    c.Enum({{"Added", 0}, {"Percent", 1}});
}
OBJRT_REGISTER(game::InvStat, "", "InvStat")
{
    c.Serializable();
    using T = game::InvStat;
    c.Field("id", &T::id, Public);
    c.Field("modifier", &T::modifier, Public);
    c.Field("amount", &T::amount, Public);
    c.Ctor(&T::ctor);
    c.Method("GetName", &T::GetName, Public);
    c.Method("GetDescription", &T::GetDescription, Public);
    c.Method("CompareArmor", &T::CompareArmor, Public);
    c.Method("CompareWeapon", &T::CompareWeapon, Public);
}
OBJRT_REGISTER(game::InvBaseItem::Slot, "", "Slot")
{
    c.Nested<game::InvBaseItem>();
    c.Enum({{"None", 0}, {"Weapon", 1}, {"Shield", 2}, {"Body", 3}, {"Shoulders", 4}, {"Bracers", 5}, {"Boots", 6},
            {"Trinket", 7}, {"_LastDoNotUse", 8}});
}
OBJRT_REGISTER(game::InvBaseItem, "", "InvBaseItem")
{
    c.Serializable();
    using T = game::InvBaseItem;
    c.Field("id16", &T::id16, Public);
    c.Field("name", &T::name, Public);
    c.Field("description", &T::description, Public);
    c.Field("slot", &T::slot, Public);
    c.Field("minItemLevel", &T::minItemLevel, Public);
    c.Field("maxItemLevel", &T::maxItemLevel, Public);
    c.Field("stats", &T::stats, Public);
    c.Field("attachment", &T::attachment, Public);
    c.Field("color", &T::color, Public);
    c.Field("iconAtlas", &T::iconAtlas, Public);
    c.Field("iconName", &T::iconName, Public);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(game::InvGameItem::Quality, "", "Quality")
{
    c.Nested<game::InvGameItem>();
    // The numbers follow the table of quality names. The end marker 12 equals the exclusive bound
    // used when a random quality is drawn.
    c.Enum({{"Broken", 0}, {"Cursed", 1}, {"Damaged", 2}, {"Worn", 3}, {"Sturdy", 4}, {"Polished", 5},
            {"Improved", 6}, {"Crafted", 7}, {"Superior", 8}, {"Enchanted", 9}, {"Epic", 10}, {"Legendary", 11},
            {"_LastDoNotUse", 12}});
}
OBJRT_REGISTER(game::InvGameItem, "", "InvGameItem")
{
    c.Serializable();
    using T = game::InvGameItem;
    c.Field("mBaseItemID", &T::mBaseItemID, Private);
    // Makes the private ID part of the saved data, while mBaseItem below is left out. After
    // loading, get_baseItem finds the definition again from the ID.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("quality", &T::quality, Public);
    c.Field("itemLevel", &T::itemLevel, Public);
    c.Field("mBaseItem", &T::mBaseItem, Private | NotSerialized);
    // The constructor is overloaded, so the signature has to be spelled out to pick one.
    c.Ctor<void(int32_t)>(&T::ctor);
    c.Ctor<void(int32_t, objrt::Ref<game::InvBaseItem>)>(&T::ctor);
    c.Method("CalculateStats", &T::CalculateStats, Public);
}
OBJRT_REGISTER(game::InvDatabase, "", "InvDatabase")
{
    using T = game::InvDatabase;
    c.StaticField("mList", &T::Statics::mList, Private);
    c.StaticField("mIsDirty", &T::Statics::mIsDirty, Private);
    c.Field("databaseID", &T::databaseID, Public);
    c.Field("items", &T::items, Public);
    c.Field("iconAtlas", &T::iconAtlas, Public);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}
OBJRT_REGISTER(game::InvAttachmentPoint, "", "InvAttachmentPoint")
{
    using T = game::InvAttachmentPoint;
    c.Field("slot", &T::slot, Public);
    c.Field("mPrefab", &T::mPrefab, Private | NotSerialized);
    c.Field("mChild", &T::mChild, Private | NotSerialized);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(game::InvEquipment, "", "InvEquipment")
{
    using T = game::InvEquipment;
    // Left out of the saved data, so equipment starts empty; EquipItems can fill it from its list
    // of IDs.
    c.Field("mItems", &T::mItems, Private | NotSerialized);
    c.Field("mAttachments", &T::mAttachments, Private | NotSerialized);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(game::EquipItems, "", "EquipItems")
{
    using T = game::EquipItems;
    c.Field("itemIDs", &T::itemIDs, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
}
OBJRT_REGISTER(game::EquipRandomItem, "", "EquipRandomItem")
{
    using T = game::EquipRandomItem;
    c.Field("equipment", &T::equipment, Public);
    c.Ctor(&T::ctor);
    c.Method("OnClick", &T::OnClick, Private);
}
OBJRT_REGISTER(game::UIItemSlot, "", "UIItemSlot")
{
    using T = game::UIItemSlot;
    c.StaticField("mDraggedItem", &T::Statics::mDraggedItem, Private);
    c.Field("icon", &T::icon, Public);
    c.Field("background", &T::background, Public);
    c.Field("label", &T::label, Public);
    c.Field("grabSound", &T::grabSound, Public);
    c.Field("placeSound", &T::placeSound, Public);
    c.Field("errorSound", &T::errorSound, Public);
    c.Field("mItem", &T::mItem, Private | NotSerialized);
    // Not saved, so the label's default text is picked up anew by each running instance.
    c.Field("mText", &T::mText, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnTooltip", &T::OnTooltip, Private);
    c.Method("OnClick", &T::OnClick, Private);
    c.Method("OnDrag", &T::OnDrag, Private);
    c.Method("OnDrop", &T::OnDrop, Private);
    c.Method("Update", &T::Update, Private);
}
OBJRT_REGISTER(game::UIEquipmentSlot, "", "UIEquipmentSlot")
{
    using T = game::UIEquipmentSlot;
    c.Field("equipment", &T::equipment, Public);
    c.Field("slot", &T::slot, Public);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(game::UIStorageSlot, "", "UIStorageSlot")
{
    using T = game::UIStorageSlot;
    c.Field("storage", &T::storage, Public);
    c.Field("slot", &T::slot, Public);
    c.Ctor(&T::ctor);
}
OBJRT_REGISTER(game::UIItemStorage, "", "UIItemStorage")
{
    using T = game::UIItemStorage;
    c.Field("maxItemCount", &T::maxItemCount, Public);
    c.Field("maxRows", &T::maxRows, Public);
    c.Field("maxColumns", &T::maxColumns, Public);
    // The member ends in an underscore because template is a C++ keyword; the registered name has
    // none.
    c.Field("template", &T::template_, Public);
    c.Field("background", &T::background, Public);
    c.Field("spacing", &T::spacing, Public);
    c.Field("padding", &T::padding, Public);
    c.Field("mItems", &T::mItems, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
}
OBJRT_REGISTER(game::UICursor, "", "UICursor")
{
    using T = game::UICursor;
    c.StaticField("mInstance", &T::Statics::mInstance, Private);
    c.Field("uiCamera", &T::uiCamera, Public);
    c.Field("mTrans", &T::mTrans, Private | NotSerialized);
    c.Field("mSprite", &T::mSprite, Private | NotSerialized);
    // The saved look is taken from the sprite in Start, so there is no need to store it with the
    // scene.
    c.Field("mAtlas", &T::mAtlas, Private | NotSerialized);
    c.Field("mSpriteName", &T::mSpriteName, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}
