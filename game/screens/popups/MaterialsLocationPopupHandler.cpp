/*
 * Fills the material popup in one pass of Init: name, picture and owned count first, then the
 * dungeon rows. Loot records naming the item yield group ids, dungeon records pointing at one of
 * those groups are kept and sorted, and each becomes a clone of the template row. Start only sets
 * the fixed captions and needs nothing from Init. The two amount queries near the end touch none
 * of the popup's fields and read the meta data and the player's state directly.
 */
#include "game/screens/popups/MaterialsLocationPopupHandler.h"

#include "game/battle/data/MorvaCommon.h"

#include "api/Physics.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/data/player/WaveData.h"
#include "objrt/exceptions.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/data/records/LootRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/home/MaterialsLocationItem.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/box.h"

#include <algorithm>
#include <string>
#include <vector>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using VantaExtensions::MorvaExtensions;

namespace
{
// Null without a meta manager, so callers test the table and then its data before walking it.
template <class T> Ref<UlviBase::MetaTable<T>> Table(const char* name)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    return manager ? manager->GetMetaTable(String::NewUtf8(name)).As<UlviBase::MetaTable<T>>() : nullptr;
}

// The one route for captions given by a text key; only the notice for an empty list turns the
// constraint off.
void Keyed(const Ref<UILabel>& label, const std::string& key, bool constraint)
{
    MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), constraint, nullptr);
}
}

void MaterialsLocationPopupHandler::Start()
{
    InitLocalizedText();
}

void MaterialsLocationPopupHandler::InitLocalizedText()
{
    Keyed(m_okBtnLabel, LocalizationConstant::OK_TEXT, true);
    Keyed(m_headerTitle, "MATERIALS_TEXT", true);
    Keyed(m_locationsFoundTitle, "LOCATION_TEXT", true);
}

// The unit and the evolution material stay unnamed because nothing here reads them; the item id
// alone drives every lookup. The count is used only in the quantity label.
void MaterialsLocationPopupHandler::Init(Ref<Unit>, Ref<MEvolutionMaterial>, uint32_t itemid, int32_t count,
                                         bool isPromo)
{
    UlviBase::Service::Get<LocalizationService>()->SetLocalizedEvolutionMaterialName(m_materialName, itemid, true);
    MorvaCommon::SetItemIconTexture(m_materialTexture, itemid, false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t owned = 0;
    // The equipment inventory is asked only when the item inventory has no entry, so an id present
    // in both shows the item's amount. With neither, owned stays 0.
    if (Ref<Item> item = player->GetItemFromInventory(itemid))
        owned = item->amount;
    else if (Ref<Equipment> equipment = player->GetEquipmentFromInventory(itemid))
        owned = equipment->amount;
    if (Alive(m_materialQuantity))
    {
        // The "[-]" ends the colour before the slash, so only the owned number is tinted. Owning 3
        // of 5 gives "[FF0000]3[-]/5"; 5 of 5 gives "[00FF00]5[-]/5", since an equal amount counts
        // as enough.
        m_materialQuantity->set_text(String::NewUtf8(std::string(owned < count ? "[FF0000]" : "[00FF00]") +
                                                     std::to_string(owned) + "[-]/" + std::to_string(count)));
        GeneralExtensions::ConstraintSize(m_materialQuantity, 0, 0);
    }
    // The same id is tried as a material and as equipment, and a loot record may match either.
    // When both are null no group is collected and no dungeon is found.
    Ref<MItemMaterial> material = GameUtility::GetItemData(static_cast<int32_t>(itemid));
    Ref<MItemEquipment> equipment = GameUtility::GetEquipmentData(static_cast<int32_t>(itemid));
    std::vector<int32_t> groups;
    if (auto loot = Table<MItemLoot>("loot_data"); loot && loot->data)
        for (auto entry : *loot->data)
        {
            Ref<MItemLoot> row = entry.value;
            // Negative ids are dropped before the cast to unsigned, where -1 would turn into
            // 4294967295.
            if (!row || row->get_ItemId() < 0)
                continue;
            const uint32_t id = static_cast<uint32_t>(row->get_ItemId());
            // Several loot records can push the same group twice; the dungeon loop stops at its
            // first match, so repeats add no rows.
            if ((material && id == material->get_ID()) || (equipment && id == equipment->get_ID()))
                groups.push_back(row->get_GroupId());
        }
    // The distance between rows is the height of the template's box collider. Without a live
    // collider it stays 0 and the rows share the template's position.
    float pitch = 0;
    if (Alive(m_materialLocationItemObject))
        if (Ref<VantaEngine::BoxCollider> box = m_materialLocationItemObject->GetComponent<VantaEngine::BoxCollider>();
            Alive(box))
            pitch = box->get_size().y;
    // Both lists are made before the early return below, so they exist, though empty, even when
    // there is no dungeon data.
    m_materialLocationItemsList = objrt::New<System::Collections::Generic::List<Ref<MaterialsLocationItem>>>();
    m_dungeondataList = objrt::New<System::Collections::Generic::List<Ref<MDungeonData>>>();
    auto dungeons = Table<MDungeonData>("dungeon_stats");
    if (!dungeons || !dungeons->data || dungeons->data->get_Count() == 0)
        return;
    std::vector<Ref<MDungeonData>> found;
    for (auto entry : *dungeons->data)
    {
        Ref<MDungeonData> d = entry.value;
        if (!d)
            continue;
        // The break follows the first matching group whether or not the dungeon is kept, so each
        // dungeon enters at most once. With groups 7, 7 and 12, a dungeon whose loot is 7 is added
        // once, or not at all if this is a promotion and it is not elite.
        for (int32_t group : groups)
            if (d->get_BigNode() == 1 && d->get_LootTableRefId() == group)
            {
                if (!isPromo || d->IsElite())
                    found.push_back(d);
                break;
            }
    }
    // Sorting by id makes the row order independent of how the table is walked.
    std::stable_sort(found.begin(), found.end(),
                     [](const Ref<MDungeonData>& a, const Ref<MDungeonData>& b) { return a->get_ID() < b->get_ID(); });
    for (const Ref<MDungeonData>& d : found)
        m_dungeondataList->Add(d);
    for (int32_t i = 0; i < m_dungeondataList->get_Count() && Alive(m_materialLocationItemObject); ++i)
    {
        Ref<MDungeonData> d = m_dungeondataList->get_Item(i);
        Ref<VantaEngine::Transform> templateTransform = m_materialLocationItemObject->get_transform();
        // Rows go downwards from the template by index times pitch: with a pitch of 80, row 0 sits
        // at the template's height, row 1 is 80 lower and row 2 is 160 lower.
        VantaEngine::Vector3 world = templateTransform->get_position();
        world.y -= static_cast<float>(i) * pitch;
        Ref<VantaEngine::GameObject> row =
            VantaEngine::Object::Instantiate(m_materialLocationItemObject, world, VantaEngine::Quaternion::get_identity())
                .As<VantaEngine::GameObject>();
        // Switched on explicitly, so the rows show even if the template is kept inactive.
        row->SetActive(true);
        Ref<VantaEngine::Transform> transform = row->get_transform();
        if (Alive(m_materialLocationListObject))
            transform->set_parent(m_materialLocationListObject->get_transform());
        // Scale and local position are set after the parent, because both are relative to it. The
        // same index times pitch offset is applied again, this time from the template's local
        // position.
        transform->set_localScale(VantaEngine::Vector3{1, 1, 1});
        VantaEngine::Vector3 local = templateTransform->get_localPosition();
        local.y -= static_cast<float>(i) * pitch;
        transform->set_localPosition(local);
        Ref<MaterialsLocationItem> item = row->GetComponent<MaterialsLocationItem>();
        if (!Alive(item))
            continue;
        item->init(d, isPromo);
        Ref<UILabel> area = item->GetLocationAreaLabel(), title = item->GetLocationTitleLabel();
        const std::string stage = "STAGE_NAME_" + std::to_string(d->get_ID());
        // An evolve dungeon puts its stage name in the area label and leaves the title alone. For
        // the others the area shows chapter and node and the title the stage name: id 1203 at
        // chapter 3, node 5 gives an area ending in "3-5" and the key STAGE_NAME_1203.
        if (d->get_DungeonType() == DUNGEON_TYPE::Evolve)
            Keyed(area, stage, true);
        else
        {
            if (Alive(area))
            {
                Ref<String> chapter = LocalizationService::GetLocalizedText(String::NewUtf8("CHAPTER_TEXT"), nullptr);
                area->set_text(String::NewUtf8((chapter ? objrt::ToUtf8(chapter) : std::string()) + " " +
                                               std::to_string(d->get_Chapter()) + "-" + std::to_string(d->get_Node())));
                GeneralExtensions::ConstraintSize(area, 0, 0);
            }
            Keyed(title, stage, true);
        }
    }
    if (Alive(m_labelCenter))
    {
        // The label is set both ways, so it is also hidden again when there are rows. On a
        // promotion the list can be empty although ordinary dungeons drop the item.
        const bool none = m_dungeondataList->get_Count() == 0;
        m_labelCenter->get_gameObject()->SetActive(none);
        if (none)
            Keyed(m_labelCenter, LocalizationConstant::SHARD_LOCATION_NONE, false);
    }
}

// Closes whichever animated popup is topmost, so it relies on this one being on top, as does
// OnCloseClicked.
void MaterialsLocationPopupHandler::OnOkClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}

void MaterialsLocationPopupHandler::OnCloseClicked()
{
    UlviBase::Service::Get<PopupService>()->CloseTopestAnimatedPopup(true, false);
}

// Follows a chain of records: the unit's id to its stats, their rarity tier to the requirement
// record, the unit's element to a table of needs, and the material's id to the amount. A broken
// link anywhere gives -1, which keeps it apart from a listed amount of 0.
int32_t MaterialsLocationPopupHandler::GetEvoMaterialRequiredAmount(Ref<Unit> currentUnit,
                                                                    Ref<MEvolutionMaterial> evoItem)
{
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    if (!currentUnit || !evoItem || !manager)
        return -1;
    Ref<MUnit> master =
        manager->GetMetaObject(static_cast<int64_t>(currentUnit->unit_id), String::NewUtf8("unit_stats")).As<MUnit>();
    Ref<MEvolutionMaterialRequirement> requirement =
        master ? manager->GetMetaObject(static_cast<int64_t>(master->get_RarityTier()),
                                        String::NewUtf8("evo_material_requirements"))
                     .As<MEvolutionMaterialRequirement>()
               : nullptr;
    if (!requirement)
        return -1;
    Ref<MEvolutionMaterialRequirement::Requirement> needs = nullptr;
    try
    {
        // The master needs no test here, since a requirement is only looked up when the master was
        // found.
        needs = requirement->GetEvolutionMaterialRequirement(master->get_UnitElement());
    }
    catch (const objrt::ManagedException&)
    {
        return -1; // an element the record does not list asks for nothing
    }
    int32_t amount = 0;
    if (needs && needs->TryGetValue(evoItem->get_ID(), amount))
        return amount;
    return -1;
}

// Reads the evolution inventory, whereas Init asks the item and equipment lookups for its owned
// count.
int32_t MaterialsLocationPopupHandler::GetCurrentItemAmount(Ref<MEvolutionMaterial> evoItem)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!evoItem || !player || !player->evolve_item_inventory || player->evolve_item_inventory->get_Count() == 0)
        return 0;
    Ref<EvolutionItem> held = player->GetEvolutionItemFromInventory(evoItem->get_ID());
    return held ? held->amount : 0;
}
}

using namespace objrt::attrs;

// The access marks here belong to the registration alone; in the C++ class all the listed members
// are public.
OBJRT_REGISTER(game::MaterialsLocationPopupHandler, "", "MaterialsLocationPopupHandler")
{
    using T = game::MaterialsLocationPopupHandler;
    c.Method("GetEvoMaterialRequiredAmount", &T::GetEvoMaterialRequiredAmount, Public);
    c.Method("GetCurrentItemAmount", &T::GetCurrentItemAmount, Public);
    c.Field("m_headerTitle", &T::m_headerTitle, Public);
    c.Field("m_locationsFoundTitle", &T::m_locationsFoundTitle, Public);
    c.Field("m_okBtnLabel", &T::m_okBtnLabel, Public);
    c.Field("m_materialTexture", &T::m_materialTexture, Public);
    c.Field("m_materialName", &T::m_materialName, Public);
    c.Field("m_materialQuantity", &T::m_materialQuantity, Public);
    c.Field("m_labelCenter", &T::m_labelCenter, Public);
    c.Field("m_materialLocationListObject", &T::m_materialLocationListObject, Public);
    c.Field("m_materialLocationItemObject", &T::m_materialLocationItemObject, Public);
    c.Field("m_materialLocationItemsList", &T::m_materialLocationItemsList, Private);
    c.Field("m_dungeondataList", &T::m_dungeondataList, Private);
    c.Field("m_okAction", &T::m_okAction, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnOkClicked", &T::OnOkClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
