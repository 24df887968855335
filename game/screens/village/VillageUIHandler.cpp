/*
 * Drives the village screen: resource buildings that can be tapped for materials, the gold bar,
 * and the taps that open building layers. A tap on a ready building records the collection with
 * the player model, then drops one icon per granted entry, which pops up, flies along randomised
 * waypoints and vanishes on touching the store house. These steps are coroutines, so they test
 * again after waits that their objects still exist. The screen handler checks level requirements,
 * remembers the selected building for the upgrade effect and refreshes gold. Two small helpers
 * link panel alphas and repeat a held button.
 */
#include "game/screens/village/VillageUIHandler.h"

#include "api/Physics.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/battle/presentation/BattleDrops.h"
#include "api/Resources.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/BuildingRecords.h"
#include "game/ui/Extensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/village/BuildingUpgradePopupHandler.h"
#include "game/screens/village/ItemSellPopupLayerHandler.h"
#include "game/tween/HashTween.h"
#include "game/tween/HashTweenPath.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIButtonReactions.h"
#include "game/widgets/UIEventListener.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"
#include "game/widgets/UITweener.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector3 = VE::Vector3;

namespace
{
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}

// Gives null while there is no loader, so code that runs early gets no record instead of a crash.
Ref<GameMetaManager> MetaManager()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    return loader ? loader->get_MetaDataManager().As<GameMetaManager>() : Ref<GameMetaManager>(nullptr);
}

// Looks up a meta record by id in the named table and casts it to T. The type and the table name
// must belong together, as MResourceBuilding does with resource_buildings; callers test the result
// for null.
template <class T> Ref<T> Record(int64_t id, const char* table)
{
    Ref<GameMetaManager> manager = MetaManager();
    return manager ? manager->GetMetaObject(id, Str(table)).As<T>() : Ref<T>(nullptr);
}

// Plays nothing when the sound service is not available, so effects never depend on audio being
// ready.
void PlayUISound(const char* name)
{
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playUISound(Str(name), SoundOpt::None, true, 1.0f, 1.0f, 128);
}

void SetActive(const Ref<VE::GameObject>& go, bool active)
{
    if (Alive(go))
        go->SetActive(active);
}

// A clone of the template at its own place, under its parent, shown.
Ref<VE::GameObject> CloneBeside(const Ref<VE::GameObject>& source)
{
    Ref<VE::Transform> from = source->get_transform();
    Ref<VE::GameObject> clone =
        VE::Object::Instantiate(source, from->get_position(), from->get_rotation()).As<VE::GameObject>();
    if (!Alive(clone))
        return clone;
    // The parent is set before the local scale, which is measured relative to it.
    Ref<VE::Transform> to = clone->get_transform();
    to->set_parent(from->get_parent());
    to->set_position(from->get_position());
    to->set_localScale(from->get_localScale());
    clone->SetActive(true);
    return clone;
}
} // namespace

// ---------------------------------------------------------------- resource buildings

void ResourceBuildingHandler::Awake()
{
    // This runs first because it sets m_isTappable, which ShowReadiness reads at the end. The
    // waypoints must be cached before the first drop flies.
    setBuildingData(m_buildID);
    RandomizeFloatingIcon();
    InitWaypoints();
    ShowReadiness();
}

// Loads the meta record and the player's own building for this id and takes level and readiness
// from them. Without a player or a record it returns early, and CollectResource then refuses taps
// because it needs both objects.
void ResourceBuildingHandler::setBuildingData(int32_t buildID)
{
    VillageBuildingHandler::setBuildingData(buildID);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    m_buildingMeta = Record<MResourceBuilding>(buildID, "resource_buildings");
    if (!m_buildingMeta)
        return;
    m_building = player->GetResourceBuilding(m_buildingMeta);
    m_level = m_building->buildingLevel;
    // The name is the record's id as text, so id 3 gives "3".
    m_strName = Str(std::to_string(m_buildingMeta->get_ID()));
    m_isTappable = m_building->IsTapable();
    SetActive(m_resourceCollectionFX, m_isTappable);
}

// Shows the floating icon and enables the tap sound by the same flag, so a building with nothing
// to collect has no icon and stays silent.
void ResourceBuildingHandler::ShowReadiness()
{
    SetActive(m_resourceCollectionFX, m_isTappable);
    if (Ref<UIButtonSound> sound = GetComponent<UIButtonSound>(); Alive(sound))
        sound->set_enabled(m_isTappable);
}

void ResourceBuildingHandler::RandomizeFloatingIcon()
{
    if (!Alive(m_resourceCollectionFX))
        return;
    // Each building draws its own bobbing time between 0.7 and 1 second, so several icons on the
    // screen drift out of step.
    if (Ref<TweenPosition> bob = m_resourceCollectionFX->GetComponent<TweenPosition>(); Alive(bob))
        bob->duration = VE::Random::Range(0.7f, 1.0f);
}

// Stores the first three waypoints as fixed starting values. GetRandomizeWayPoint moves the
// transforms themselves, so it needs these copies to offset from.
void ResourceBuildingHandler::InitWaypoints()
{
    if (!m_dropItem_waypointsPath || m_dropItem_waypointsPath->Length() < 3)
    {
        ::D::Error(Str("Village waypoints null or out of bounds!"), false);
        return;
    }
    // Pointers to the three fields let one loop fill them; slot i belongs to array entry i, and
    // entries after the third are not cached.
    Vector3* slots[] = {&m_wayPoint1_pos, &m_wayPoint2_pos, &m_wayPoint3_pos};
    for (int32_t i = 0; i < 3; ++i)
    {
        Ref<VE::Transform> point = (*m_dropItem_waypointsPath)[i];
        Vector3 at = Alive(point) ? point->get_localPosition() : Vector3(0, 0, 0);
        // The depth is replaced with -10, the same local z that DropItem gives a drop. A waypoint
        // that is not alive ends up as (0, 0, -10).
        at.z = -10;
        *slots[i] = at;
    }
}

void ResourceBuildingHandler::OnDrawGizmos()
{
    if (m_dropItem_waypointsPath)
        HashTween::DrawPathGizmos(m_dropItem_waypointsPath, VE::Color::get_red());
}

void ResourceBuildingHandler::OnCollectClick()
{
    VantaExtensions::CoroutineExtensions::StartTask(this, CollectResource());
}

objrt::Coro ResourceBuildingHandler::CollectResource()
{
    // Holds a reference across the yields, so the object can still be asked whether it is alive
    // after a wait.
    Ref<ResourceBuildingHandler> self(this);
    if (!m_building || !m_buildingMeta || !m_isTappable)
        co_return;
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        co_return;
    // The tap is recorded and the flag read again before the first yield, so another click during
    // the animation is judged by the new state.
    m_building->setTapped();
    m_isTappable = m_building->IsTapable();
    ShowReadiness();
    // The roll's gold is reported to analytics by the player model; a collection
    // grants materials only.
    int32_t gold = 0;
    auto granted = player->BuildingTapped(m_buildingMeta, gold);
    if (!granted || granted->get_Count() == 0)
    {
        co_yield nullptr;
        co_return;
    }
    for (int32_t i = 0; i < granted->get_Count(); ++i)
    {
        Ref<Item> entry = granted->get_Item(i);
        if (!entry)
            continue;
        // Waits for one drop before starting the next, which spaces them out. DropItem does not
        // wait for the flight, so several drops can be in the air together. The last argument is
        // the number of icons: one per entry.
        co_yield VantaExtensions::CoroutineExtensions::StartTask(
                     self, DropItem(nullptr, 0, Str(std::to_string(entry->itemId)), 1))
            ->get_UntilDone();
        if (!Alive(self))
            co_return;
    }
}

// Creates totalDrop icons for one item beside the building and sends them off. The first two
// parameters are unnamed and play no part; the item id arrives as decimal text.
objrt::Coro ResourceBuildingHandler::DropItem(Ref<VE::GameObject>, int32_t, Ref<String> itemID, int32_t totalDrop)
{
    Ref<ResourceBuildingHandler> self(this);
    Ref<DroppedItems> record = objrt::New<DroppedItems>();
    const std::string path = "MorvaItems/ItemDrop";
    Ref<VE::GameObject> prefab = VE::Resources::Load<VE::GameObject>(Str(path));
    if (!Alive(prefab))
    {
        VE::Debug::LogError(Str("Prefab not exist = " + path));
        co_return;
    }
    // stoul throws on text that does not start with a number, so itemID must be numeric.
    // CollectResource builds it from the entry's itemId.
    const uint32_t id = static_cast<uint32_t>(std::stoul(objrt::ToUtf8(itemID)));
    for (int32_t i = 0; i < totalDrop; ++i)
    {
        if (!Alive(self))
            co_return;
        Ref<VE::GameObject> drop = VE::Object::Instantiate(prefab).As<VE::GameObject>();
        if (!Alive(drop))
            continue;
        Ref<VE::Transform> mine = get_transform();
        Ref<VE::Transform> t = drop->get_transform();
        // The drop joins the building's layer and parent, so the building's local position can be
        // used for it directly.
        drop->set_layer(get_gameObject()->get_layer());
        t->set_parent(mine->get_parent());
        const Vector3 at = mine->get_localPosition();
        t->set_localPosition(Vector3(at.x, at.y, -10));
        t->set_localScale(Vector3(1, 1, 1));
        if (Ref<game::DropItem> dropped = drop->GetComponent<game::DropItem>(); Alive(dropped))
        {
            if (Alive(dropped->m_imgItem))
            {
                // The icon image is enlarged on its own transform, apart from the drop's root,
                // whose scale the pop-up animation changes.
                dropped->m_imgItem->get_transform()->set_localScale(Vector3(60, 60, 1));
                MorvaCommon::SetItemIconTexture(dropped->m_imgItem, id, false);
            }
            // Scatters the drop by up to about 50 units sideways and 20 up or down, so icons from
            // one building do not lie exactly on each other.
            const Vector3 now = t->get_localPosition();
            t->set_localPosition(Vector3(now.x + static_cast<float>(VE::Random::Range(-50, 50)),
                                         now.y + static_cast<float>(VE::Random::Range(-20, 20)), now.z));
            // Starts tiny because PlayMoveToItemHouseAnimation scales the drop up to 1 as its
            // first step.
            t->set_localScale(Vector3(0.1f, 0.1f, 0.1f));
        }
        // The drop must be in the record before DoItemCollection starts, because the move
        // coroutine takes its count from the record at the beginning.
        record->m_droppedItems->Add(drop);
        co_yield VantaExtensions::CoroutineExtensions::StartTask(self, DoItemCollection(record))->get_UntilDone();
        // Together with the frames spent yielding, this short pause sets the gap between one drop
        // and the next.
        co_yield objrt::New<VE::WaitForSeconds>(0.05f);
    }
    if (!Alive(self))
        co_return;
    m_droppedItemsList->Add(record);
    co_yield nullptr;
}

// Starts the move without waiting for it and ends after one yield. This is why DropItem can go on
// to the next icon while the last one is still flying.
objrt::Coro ResourceBuildingHandler::DoItemCollection(Ref<DroppedItems> dropItem)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, MoveDropItemToStoreHouse(dropItem));
    co_yield nullptr;
}

// Launches the drops of one record one after another, then clears the building's list. It stops if
// the building or the store house is gone, since the target position comes from the latter.
objrt::Coro ResourceBuildingHandler::MoveDropItemToStoreHouse(Ref<DroppedItems> droppedItems)
{
    Ref<ResourceBuildingHandler> self(this);
    const int32_t count = droppedItems->m_droppedItems->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        if (!Alive(self) || !Alive(m_itemHouseObj))
            co_return;
        const Vector3 target = m_itemHouseObj->get_transform()->get_position();
        auto flight = VantaExtensions::CoroutineExtensions::StartTask(
            self, PlayMoveToItemHouseAnimation(droppedItems->m_droppedItems, droppedItems->m_droppedItems->get_Item(i),
                                               target));
        // Leaves one yield between launches and waits only for the last. With three drops, the
        // first two are each followed by a single yield and the third is waited for.
        if (i + 1 < count)
            co_yield nullptr;
        else
            co_yield flight->get_UntilDone();
    }
    if (!Alive(self))
        co_return;
    // The flight coroutine ends soon after its tween starts, so icons may still be moving here.
    // Clearing the list does not destroy them; the tween callbacks do that.
    RemoveAllDroppedItems();
    co_yield nullptr;
}

// Pops the icon up to full size, waits, then sends it along the waypoints to destPos. It ends one
// yield after the tween has started and leaves the rest to the callbacks.
objrt::Coro ResourceBuildingHandler::PlayMoveToItemHouseAnimation(Ref<DroppedItems::Objects>,
                                                                  Ref<VE::GameObject> target, Vector3 destPos)
{
    Ref<ResourceBuildingHandler> self(this);
    if (!Alive(target))
        co_return;
    HashTween::ScaleTo(target, HashTween::HashOf("scale", Vector3(1, 1, 1), "time", 0.25f, "easetype",
                                                 HashTween::EaseType::easeOutBack));
    // The first wait matches the 0.25 second scale tween and the second adds a short hold, so the
    // flight starts 0.35 seconds after the pop begins.
    co_yield objrt::New<VE::WaitForSeconds>(0.25f);
    co_yield objrt::New<VE::WaitForSeconds>(0.1f);
    // Building and icon can both disappear during the waits, for example when the screen is
    // closed.
    if (!Alive(self) || !Alive(target))
        co_return;
    Ref<Transforms> points = GetRandomizeWayPoint();
    const int32_t n = points ? points->Length() : 0;
    // World positions are copied out at once because the waypoint transforms are shared, and the
    // next drop moves them again. A dead waypoint is replaced by the destination, which keeps the
    // path free of stray points.
    Ref<objrt::Array<Vector3>> path = objrt::Array<Vector3>::New(n);
    for (int32_t i = 0; i < n; ++i)
        (*path)[i] = Alive((*points)[i]) ? (*points)[i]->get_position() : destPos;
    Ref<VE::GameObject> me = get_gameObject();
    // The callbacks are given as text and called on this object, with the icon as their argument.
    // Their names must match the registered methods OnUpdateAnimation and OnCompleteAnimation. The
    // flight takes 1.5 seconds and speeds up towards the end.
    HashTween::MoveTo(target, HashTween::HashOf("position", destPos, "time", 1.5f, "path", path, "easetype",
                                                HashTween::EaseType::easeInQuad, "onupdate", Str("OnUpdateAnimation"),
                                                "onupdateparams", target, "onupdatetarget", me, "oncomplete",
                                                Str("OnCompleteAnimation"), "oncompleteparams", target,
                                                "oncompletetarget", me));
    co_yield nullptr;
}

// Moves the real waypoint transforms to new random places and returns the same array, so callers
// have to read the positions before the next call.
Ref<ResourceBuildingHandler::Transforms> ResourceBuildingHandler::GetRandomizeWayPoint()
{
    if (!m_dropItem_waypointsPath)
        return m_dropItem_waypointsPath;
    const Vector3 cached[] = {m_wayPoint1_pos, m_wayPoint2_pos, m_wayPoint3_pos};
    for (int32_t i = 0; i < 3 && i < m_dropItem_waypointsPath->Length(); ++i)
    {
        Ref<VE::Transform> point = (*m_dropItem_waypointsPath)[i];
        if (!Alive(point))
            continue;
        // The offset is added to the cached position and not to the current one, so offsets do not
        // pile up from drop to drop.
        Vector3 at = cached[i];
        if (i < 2)
        {
            // Only the first two points vary, to the right by up to 80 and upwards by up to 20. A
            // cached point at (100, 50) lands between (100, 50) and (180, 70); the third stays in
            // place so the paths come together.
            at.x += VE::Random::Range(0.0f, 80.0f);
            at.y += VE::Random::Range(0.0f, 20.0f);
        }
        point->set_localPosition(at);
    }
    return m_dropItem_waypointsPath;
}

// Called by the tween while an icon flies. It looks for the store house in a small sphere around
// the icon and ends that icon's trip at the first hit.
void ResourceBuildingHandler::OnUpdateAnimation(Ref<VE::GameObject> dropItemObject)
{
    if (!Alive(dropItemObject) || !Alive(m_itemHouseObj))
        return;
    Ref<VE::Physics::Colliders> hits = VE::Physics::OverlapSphere(dropItemObject->get_transform()->get_position(), 0.03f);
    const std::string house = objrt::ToUtf8(m_itemHouseObj->get_name());
    for (int32_t i = 0; hits && i < hits->Length(); ++i)
    {
        Ref<VE::Collider> hit = (*hits)[i];
        // The store house is recognised by its object name, so it needs a collider on an object of
        // that name, and any other collider with the same name counts as well.
        if (!Alive(hit) || objrt::ToUtf8(hit->get_gameObject()->get_name()) != house)
            continue;
        HashTween::PunchScale(m_itemHouseObj, HashTween::HashOf("x", 0.25f, "y", 0.25f, "time", 0.5f));
        PlayUISound("ui_village_collect_resource");
        DestroyDropItem(dropItemObject);
        // Has to return here, because the icon is already destroyed and further hits would repeat
        // the punch and the sound.
        return;
    }
}

// Catches an icon that reached the end of its path without touching the store house's collider.
// One already collected is no longer alive and is passed over, so the error is logged only for a
// real miss.
void ResourceBuildingHandler::OnCompleteAnimation(Ref<VE::GameObject> dropItemObject)
{
    if (!Alive(dropItemObject))
        return;
    VE::Debug::LogError(Str("Missed to destroy gameobject onupdateanimation "));
    DestroyDropItem(dropItemObject);
}

void ResourceBuildingHandler::RemoveAllDroppedItems()
{
    m_droppedItemsList->Clear();
}

void ResourceBuildingHandler::DestroyDropItem(Ref<VE::GameObject> droppedItem)
{
    // Immediate destruction makes the icon fail Alive straight away, so a callback arriving later
    // in the same frame does not collect it twice.
    if (Alive(droppedItem))
        VE::Object::DestroyImmediate(droppedItem);
}

// Places a copy of the collection effect where the floating icon sits, under the icon's parent.
// Position and scale are set after the parent because both are local values.
void ResourceBuildingHandler::InitDropItemCollectionFX()
{
    if (!Alive(m_dropItemCollectionFX) || !Alive(m_resourceCollectionFX))
        return;
    Ref<VE::GameObject> fx = VE::Object::Instantiate(m_dropItemCollectionFX).As<VE::GameObject>();
    if (!Alive(fx))
        return;
    fx->set_name(m_dropItemCollectionFX->get_name());
    Ref<VE::Transform> icon = m_resourceCollectionFX->get_transform();
    fx->get_transform()->set_parent(icon->get_parent());
    fx->get_transform()->set_localPosition(icon->get_localPosition());
    fx->get_transform()->set_localScale(Vector3(1, 1, 1));
    fx->SetActive(true);
}

void VillageItemDrop::PlayDropAnimation(Vector3 endPosition)
{
    VantaExtensions::CoroutineExtensions::StartTask(this, DropItem(endPosition));
}

objrt::Coro VillageItemDrop::DropItem(Vector3)
{
    // The route is taken from the HashTweenPath named CamPathForward and runs for 10 seconds, slow
    // at both ends.
    HashTween::MoveTo(get_gameObject(), HashTween::HashOf("path", HashTweenPath::GetPath(Str("CamPathForward")), "time",
                                                          10.0f, "easeType", HashTween::EaseType::easeInOutSine));
    co_yield nullptr;
}

// ---------------------------------------------------------------- the village screen

void VillageUIHandler::Start()
{
    // A background layer left with the popup service is destroyed before the village sets up its
    // own display.
    Ref<PopupService> popups = Popups();
    if (popups && Alive(popups->GetBackgroundLayerObj()))
        VE::Object::Destroy(popups->GetBackgroundLayerObj());
    InitVillageUI();
    InitLocalizedText();
    if (Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>())
        sound->playBGM(Str("BGM_VILLAGE"), 1.0f, 1.0f, 128);
    // Lets the village open straight into a building: 1 goes to the blacksmith and 2 to the
    // apothecary, and other values open nothing. The value is static, so it can be set before this
    // screen exists. The usual level check still applies.
    if (S().m_AchievementBuildingId == 1)
        onBlacksmithLayer();
    else if (S().m_AchievementBuildingId == 2)
        onApothecaryLayer();
}

void VillageUIHandler::OnEnable()
{
    Ref<VillageUIHandler> self(this);
    // The three delegates are kept in fields because OnDisable must remove the very same ones.
    m_onResourceUpgrade = objrt::NewDelegate<UlviAction>(self, &VillageUIHandler::OnUpgradeResourceBuilding);
    m_onCraftingUpgrade = objrt::NewDelegate<UlviAction>(self, &VillageUIHandler::OnUpgradeCraftingBuilding);
    m_onSale = objrt::NewDelegate<UlviAction>(self, &VillageUIHandler::OnRefreshGoldBar);
    objrt::AddHandler(BuildingUpgradePopupHandler::S().OnUpgradeResourceBuilding, m_onResourceUpgrade);
    objrt::AddHandler(BuildingUpgradePopupHandler::S().OnUpgradeCraftingBuilding, m_onCraftingUpgrade);
    objrt::AddHandler(ItemSellPopupLayerHandler::S().OnSellItemSuccess, m_onSale);
}

void VillageUIHandler::OnDisable()
{
    // The events are static and outlive the screen, so a handler left on them would keep reaching
    // this object after it is disabled.
    objrt::RemoveHandler(BuildingUpgradePopupHandler::S().OnUpgradeResourceBuilding, m_onResourceUpgrade);
    objrt::RemoveHandler(BuildingUpgradePopupHandler::S().OnUpgradeCraftingBuilding, m_onCraftingUpgrade);
    objrt::RemoveHandler(ItemSellPopupLayerHandler::S().OnSellItemSuccess, m_onSale);
}

void VillageUIHandler::InitVillageUI()
{
    if (GameUtility::GetGamePlayer())
        RefreshGoldBar();
}

void VillageUIHandler::InitLocalizedText()
{
    // Pairs each building object with its text key. Entries whose object is not alive are skipped,
    // so a scene may lack some of the buildings.
    const std::pair<GO, const char*> labels[] = {
        {m_apothecary, "VILLAGE_APOTHECARY_TEXT"}, {m_blackSmith, "VILLAGE_BLACKSMITH_TEXT"},
        {m_river, "VILLAGE_RIVER_TEXT"},           {m_itemStoreHouse, "VILLAGE_STOREHOUSE_TEXT"},
        {m_materialStorehouse, "VILLAGE_TOOLSHED_TEXT"}, {m_musicHall, "VILLAGE_MUSICHALL_TEXT"},
        {m_mine, "VILLAGE_MINE_TEXT"},             {m_forest, "VILLAGE_FOREST_TEXT"},
        {m_farm, "VILLAGE_FARM_TEXT"}};
    for (const auto& [building, key] : labels)
        if (Alive(building))
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(building, Str(key), true, nullptr);
}

void VillageUIHandler::RefreshGoldBar()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player || !Alive(m_goldbarLabel))
        return;
    // Brace initialisation allows only a conversion to int64_t that cannot lose values, so a gold
    // type that does not fit would fail to compile.
    m_goldbarLabel->set_text(VantaExtensions::GeneralExtensions::Format(objrt::Box(int64_t{player->GetGold()})));
    VantaExtensions::GeneralExtensions::ConstraintSize(m_goldbarLabel, 0, 0);
}

// Opens the blacksmith for id 1 and the apothecary for any other id; the two callers pass 1 and 2.
// The player's level is checked against the building's current level row, and without a record,
// player or row nothing happens.
void VillageUIHandler::OpenCraftingBuilding(uint32_t id)
{
    Ref<MCraftingBuilding> meta = Record<MCraftingBuilding>(id, "buildings");
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!meta || !player)
        return;
    Ref<CraftingBuilding> building = player->GetCraftingBuilding(meta);
    Ref<MCraftingBuildingData> row = building ? building->GetCurrentLevelData() : nullptr;
    if (!row)
        return;
    const int32_t required = row->get_PlayerLevelRequired();
    Ref<PopupService> popups = Popups();
    // A level equal to the requirement is enough. With 5 required, a player at level 4 sees
    // "Unlock at level 5" and a player at level 5 gets in.
    if (player->GetCurrentLevel() < required)
    {
        // One empty close action per building, created on the first locked tap and reused later
        // because it is kept in the statics.
        Ref<UlviAction>& close = id == 1 ? S().m_blacksmithLockedClose : S().m_apothecaryLockedClose;
        if (!close)
            close = objrt::NewDelegate<UlviAction>([](objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) {});
        if (popups)
            popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Str("BUILDING_LOCKED_TITLE"), nullptr),
                                         Str("Unlock at level " + std::to_string(required)), Str("OK"), true, close,
                                         false);
        return;
    }
    // Building ids and icon types are numbered differently: id 1 is the blacksmith, but
    // VillageIconType 1 is the apothecary. The id must therefore be mapped as here and not cast.
    m_currentSelected = id == 1 ? VillageIconType::BlackSmith : VillageIconType::Apothecary;
    if (popups)
        popups->HideNavigationLayer(true);
    if (id == 1)
        goToBlackSmith();
    else
        goToApothecary();
}

void VillageUIHandler::onBlacksmithLayer()
{
    OpenCraftingBuilding(1);
}

void VillageUIHandler::onApothecaryLayer()
{
    OpenCraftingBuilding(2);
}

// Opens the layer only, as do the three methods after it. The level check, the selection and the
// hiding of the navigation belong to the click handlers, so a direct call skips them.
void VillageUIHandler::goToBlackSmith()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowBlackSmithLayer();
}

void VillageUIHandler::goToApothecary()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowApothecaryLayer();
}

void VillageUIHandler::goToItemStoreHouse()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowItemHouseLayer();
}

void VillageUIHandler::goToMaterialStoreHouse()
{
    if (Ref<PopupService> popups = Popups())
        popups->ShowMaterialHouseLayer();
}

void VillageUIHandler::onitemStoreHouseClicked()
{
    // The selection is stored for ShowUpgradeAnimation, which picks its effect by it.
    m_currentSelected = VillageIconType::ItemStorehouse;
    if (Ref<PopupService> popups = Popups())
        popups->HideNavigationLayer(true);
    goToItemStoreHouse();
}

void VillageUIHandler::onMaterialStoreHouseClicked()
{
    m_currentSelected = VillageIconType::MaterialStorehouse;
    if (Ref<PopupService> popups = Popups())
        popups->HideNavigationLayer(true);
    goToMaterialStoreHouse();
}

// Opens the popup that covers all four resource buildings and leaves m_currentSelected as it was.
// The popup's close button brings the navigation layer back.
void VillageUIHandler::OnResourcesClicked()
{
    if (Ref<PopupService> popups = Popups())
    {
        popups->HideNavigationLayer(true);
        popups->ShowResourcePopup();
    }
}

void VillageUIHandler::OpenBuildingPopup()
{
    if (Ref<PopupService> popups = Popups())
        popups->HideNavigationLayer(true);
}

void VillageUIHandler::OnOutsideClicked()
{
    SetActive(m_iconButton, false);
    SetActive(m_upgradeButton, false);
}

// Plays a burst and, where the selected building has one, a fading glow. The building is the one
// in m_currentSelected, so that field must be set before this is called.
void VillageUIHandler::ShowUpgradeAnimation()
{
    if (!Alive(m_upgradeBuildingFX))
        return;
    Ref<VE::Transform> from = m_upgradeBuildingFX->get_transform();
    Ref<VE::GameObject> burst =
        VE::Object::Instantiate(m_upgradeBuildingFX, from->get_position(), from->get_rotation()).As<VE::GameObject>();
    if (!Alive(burst))
        return;
    GO glow;
    switch (m_currentSelected)
    {
    case VillageIconType::Apothecary:
        // The positions are fixed scene coordinates for each building, so moving a building in the
        // scene means changing its value here.
        burst->get_transform()->set_localPosition(Vector3(-0.1889631f, -0.3f, -1.0f));
        glow = m_fxUpgradeApothecary;
        break;
    case VillageIconType::Forest:
        burst->get_transform()->set_localPosition(Vector3(-1.272996f, 0.5260282f, -1.0f));
        glow = m_fxUpgradeForest;
        break;
    case VillageIconType::Farm:
        // The farm has no position of its own, so its burst stays where the template is.
        glow = m_fxUpgradeFarm;
        break;
    case VillageIconType::River:
        burst->get_transform()->set_localPosition(Vector3(0.9428816f, -0.3825228f, -1.0f));
        glow = m_fxUpgradeRiver;
        break;
    case VillageIconType::Mine:
        burst->get_transform()->set_localPosition(Vector3(1.316991f, 0.7480274f, -1.0f));
        glow = m_fxUpgradeMine;
        break;
    // The blacksmith, both storehouses, the music hall and None get the burst at the template's
    // place and no glow.
    default:
        break;
    }
    if (Alive(glow))
        VantaExtensions::CoroutineExtensions::StartTask(this, DoUpgradeAnimation(glow, 1.0f));
    // The burst is removed after 5 seconds, well after the glow, which fades in and out within 2.
    VE::Object::Destroy(burst, 5.0f);
}

// Fades a copy of the glow in and then out, each over the given duration, leaving the original
// untouched. The copy is destroyed as the last step, after both waits.
objrt::Coro VillageUIHandler::DoUpgradeAnimation(GO upgradeObj, float duration)
{
    if (!Alive(upgradeObj))
        co_return;
    Ref<VE::GameObject> clone = CloneBeside(upgradeObj);
    if (!Alive(clone))
        co_return;
    // Sets alpha to 0 at once, so the following tween rises from there and not from the template's
    // own alpha.
    TweenAlpha::Begin(clone, 0.0f, 0.0f);
    TweenAlpha::Begin(clone, duration, 1.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    if (!Alive(clone))
        co_return;
    TweenAlpha::Begin(clone, 0.0f, 1.0f);
    TweenAlpha::Begin(clone, duration, 0.0f);
    co_yield objrt::New<VE::WaitForSeconds>(duration);
    if (Alive(clone))
        VE::Object::Destroy(clone);
}

void VillageUIHandler::DoAnimationScale(GO targetBtn)
{
    if (Alive(targetBtn))
        HashTween::PunchScale(targetBtn, Vector3(0.25f, 0.25f, 0.25f), 0.8f);
}

// ---------------------------------------------------------------- companions

void UIPanelsAlphaLink::Start()
{
    // The parent panel is the one on this same object; without it Update does nothing.
    parentPanel = GetComponent<UIPanel>();
}

// Copies this panel's alpha to the child panels whenever it changes, so that they fade together.
void UIPanelsAlphaLink::Update()
{
    if (!Alive(parentPanel) || !childPanels || childPanels->get_Count() == 0)
        return;
    const float alpha = parentPanel->get_alpha();
    Ref<UIPanel> first = childPanels->get_Item(0);
    // The first child stands for all of them: if it already matches, the frame's work is skipped.
    // The exact comparison works because the children are given the very same value. If the first
    // child is not alive, the loop runs every frame.
    if (Alive(first) && first->get_alpha() == alpha)
        return;
    for (int32_t i = 0; i < childPanels->get_Count(); ++i)
        if (Ref<UIPanel> child = childPanels->get_Item(i); Alive(child))
            child->set_alpha(alpha);
}

void SliderButtonHandler::Start()
{
    // The button's message component supplies the function name that is repeated while the button
    // is held.
    m_buttonMessage = GetComponent<UIButtonMessage>();
}

// Repeats a button's message while it is held down. The held time grows by one fixed step per
// call, and once it reaches m_maxDelayTime the message goes out on every further step until
// release.
void SliderButtonHandler::FixedUpdate()
{
    if (!m_isButtonPressed)
    {
        // Letting go resets the time, so each new press has to wait out the full delay again.
        m_numberOfSecondsPressed = 0;
        return;
    }
    if (!Alive(m_buttonMessage))
        return;
    // The test comes before the time is added. With a delay of 0.5 and a step of 0.02, about 25
    // steps pass before the first message. No function name means no message, and a missing
    // receiver is not an error.
    if (m_numberOfSecondsPressed >= m_maxDelayTime && m_buttonMessage->functionName)
        SendMessageUpwards(m_buttonMessage->functionName, nullptr, VE::SendMessageOptions::DontRequireReceiver);
    m_numberOfSecondsPressed += VE::Time::get_fixedDeltaTime();
}
}

using namespace objrt::attrs;

// Base of the resource buildings. setBuildingData is registered as virtual because
// ResourceBuildingHandler overrides it and calls this version first.
OBJRT_REGISTER(game::VillageBuildingHandler, "", "VillageBuildingHandler")
{
    using T = game::VillageBuildingHandler;
    c.Field("m_level", &T::m_level, Public);
    c.Field("m_buildID", &T::m_buildID, Public);
    c.Field("m_strName", &T::m_strName, Public);
    c.Ctor(&T::ctor);
    c.Method("OnClick", &T::OnClick, Public | Virtual);
    c.Method("setBuildingData", &T::setBuildingData, Public | Virtual);
}

// Record that carries a batch of dropped icons between the coroutines; DropItem fills its object
// list and the move coroutine reads it.
OBJRT_REGISTER(game::DroppedItems, "", "DroppedItems")
{
    using T = game::DroppedItems;
    c.Field("m_droppedItems", &T::m_droppedItems, Public);
    c.Field("m_itemID", &T::m_itemID, Public);
    c.Field("m_itemType", &T::m_itemType, Public);
    c.Ctor(&T::ctor);
    c.Property("list", &T::get_list, &T::set_list, Public);
    c.Property("ItemID", &T::get_ItemID, &T::set_ItemID, Public);
    c.Property("ItemType", &T::get_ItemType, &T::set_ItemType, Public);
    c.Method("GetTotal", &T::GetTotal, Public);
}

OBJRT_REGISTER(game::ResourceBuildingHandler, "", "ResourceBuildingHandler")
{
    using T = game::ResourceBuildingHandler;
    // Private, yet without NotSerialized, unlike the private fields below. Awake overwrites the
    // value as soon as player and record are found.
    c.Field("m_isTappable", &T::m_isTappable, Private);
    c.Field("m_resourceCollectionFX", &T::m_resourceCollectionFX, Public);
    c.Field("m_Camera", &T::m_Camera, Public);
    c.Field("m_itemHouseObj", &T::m_itemHouseObj, Public);
    c.Field("m_jumpHeights", &T::m_jumpHeights, Public);
    c.Field("m_effectDuration", &T::m_effectDuration, Public);
    c.Field("m_dropItemCollectionFX", &T::m_dropItemCollectionFX, Public);
    c.Field("m_droppedItemsList", &T::m_droppedItemsList, Private | NotSerialized);
    c.Field("m_building", &T::m_building, Private | NotSerialized);
    c.Field("m_buildingMeta", &T::m_buildingMeta, Private | NotSerialized);
    c.Field("m_dropItem_waypointsPath", &T::m_dropItem_waypointsPath, Public);
    c.Field("m_wayPoint1_pos", &T::m_wayPoint1_pos, Private | NotSerialized);
    c.Field("m_wayPoint2_pos", &T::m_wayPoint2_pos, Private | NotSerialized);
    c.Field("m_wayPoint3_pos", &T::m_wayPoint3_pos, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("setBuildingData", &T::setBuildingData, Public | Virtual);
    c.Property("isResourceAvailable", &T::get_isResourceAvailable, nullptr, Public);
    c.Property("BuildingID", &T::get_BuildingID, nullptr, Public);
    c.Method("OnCollectClick", &T::OnCollectClick, Public);
    // This name and the next are passed to HashTween as text, so renaming either method means
    // changing the strings in PlayMoveToItemHouseAnimation as well.
    c.Method("OnUpdateAnimation", &T::OnUpdateAnimation, Public);
    c.Method("OnCompleteAnimation", &T::OnCompleteAnimation, Public);
    c.Method("RemoveAllDroppedItems", &T::RemoveAllDroppedItems, Public);
    c.Method("DestroyDropItem", &T::DestroyDropItem, Public);
    c.Method("RandomizeFloatingIcon", &T::RandomizeFloatingIcon, Public);
    c.Method("InitWaypoints", &T::InitWaypoints, Public);
    c.Method("InitDropItemCollectionFX", &T::InitDropItemCollectionFX, Public);
    c.Method("OnDrawGizmos", &T::OnDrawGizmos, Private);
}

OBJRT_REGISTER(game::VillageItemDrop, "", "VillageItemDrop")
{
    using T = game::VillageItemDrop;
    c.Field("m_villageCollectionType", &T::m_villageCollectionType, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("PlayDropAnimation", &T::PlayDropAnimation, Public);
}

// The building objects, effects and labels are public fields, while the selection and the three
// event delegates are NotSerialized because they only have meaning while the screen runs.
OBJRT_REGISTER(game::VillageUIHandler, "", "VillageUIHandler")
{
    using T = game::VillageUIHandler;
    c.StaticField("m_AchievementBuildingId", &T::Statics::m_AchievementBuildingId, Public);
    c.StaticField("m_blacksmithLockedClose", &T::Statics::m_blacksmithLockedClose, Private);
    c.StaticField("m_apothecaryLockedClose", &T::Statics::m_apothecaryLockedClose, Private);
    c.Field("m_goldbarLabel", &T::m_goldbarLabel, Public);
    c.Field("m_iconButton", &T::m_iconButton, Public);
    c.Field("m_upgradeButton", &T::m_upgradeButton, Public);
    c.Field("m_iconSprite", &T::m_iconSprite, Public);
    c.Field("m_iconLabel", &T::m_iconLabel, Public);
    c.Field("m_apothecary", &T::m_apothecary, Public);
    c.Field("m_blackSmith", &T::m_blackSmith, Public);
    c.Field("m_river", &T::m_river, Public);
    c.Field("m_itemStoreHouse", &T::m_itemStoreHouse, Public);
    c.Field("m_materialStorehouse", &T::m_materialStorehouse, Public);
    c.Field("m_musicHall", &T::m_musicHall, Public);
    c.Field("m_mine", &T::m_mine, Public);
    c.Field("m_forest", &T::m_forest, Public);
    c.Field("m_farm", &T::m_farm, Public);
    c.Field("m_buildingResources", &T::m_buildingResources, Public);
    c.Field("m_upgradeBuildingFX", &T::m_upgradeBuildingFX, Public);
    c.Field("m_fxUpgradeApothecary", &T::m_fxUpgradeApothecary, Public);
    c.Field("m_fxUpgradeFarm", &T::m_fxUpgradeFarm, Public);
    c.Field("m_fxUpgradeMine", &T::m_fxUpgradeMine, Public);
    c.Field("m_fxUpgradeForest", &T::m_fxUpgradeForest, Public);
    c.Field("m_fxUpgradeRiver", &T::m_fxUpgradeRiver, Public);
    c.Field("m_currentSelected", &T::m_currentSelected, Private | NotSerialized);
    c.Field("m_onResourceUpgrade", &T::m_onResourceUpgrade, Private | NotSerialized);
    c.Field("m_onCraftingUpgrade", &T::m_onCraftingUpgrade, Private | NotSerialized);
    c.Field("m_onSale", &T::m_onSale, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitVillageUI", &T::InitVillageUI, Public);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("RefreshGoldBar", &T::RefreshGoldBar, Public);
    c.Method("onBlacksmithLayer", &T::onBlacksmithLayer, Public);
    c.Method("onApothecaryLayer", &T::onApothecaryLayer, Public);
    c.Method("goToBlackSmith", &T::goToBlackSmith, Public);
    c.Method("goToApothecary", &T::goToApothecary, Public);
    c.Method("goToItemStoreHouse", &T::goToItemStoreHouse, Public);
    c.Method("goToMaterialStoreHouse", &T::goToMaterialStoreHouse, Public);
    c.Method("onitemStoreHouseClicked", &T::onitemStoreHouseClicked, Public);
    c.Method("onMaterialStoreHouseClicked", &T::onMaterialStoreHouseClicked, Public);
    c.Method("onRiverClicked", &T::onRiverClicked, Public);
    c.Method("onMineClicked", &T::onMineClicked, Public);
    c.Method("onFarmClicked", &T::onFarmClicked, Public);
    c.Method("onForestClicked", &T::onForestClicked, Public);
    c.Method("OnResourcesClicked", &T::OnResourcesClicked, Public);
    c.Method("OpenBuildingPopup", &T::OpenBuildingPopup, Public);
    c.Method("OnOutsideClicked", &T::OnOutsideClicked, Public);
    c.Method("ShowUpgradeAnimation", &T::ShowUpgradeAnimation, Public);
    c.Method("DoUpgradeAnimation", &T::DoUpgradeAnimation, Public);
    c.Method("DoAnimationScale", &T::DoAnimationScale, Public);
    c.Method("HighlightButton", &T::HighlightButton, Public);
    c.Method("OnUpgradeResourceBuilding", &T::OnUpgradeResourceBuilding, Public);
    c.Method("OnUpgradeCraftingBuilding", &T::OnUpgradeCraftingBuilding, Public);
    c.Method("OnRefreshGoldBar", &T::OnRefreshGoldBar, Public);
    // The button getters are registered as methods, with get_ as part of the name, and not as
    // properties; lookups by name have to use the full form.
    c.Method("get_GetApothecaryButton", &T::get_GetApothecaryButton, Public);
    c.Method("get_GetBlacksmithButton", &T::get_GetBlacksmithButton, Public);
    c.Method("get_GetResourceRiverButton", &T::get_GetResourceRiverButton, Public);
    c.Method("get_GetResourceMineButton", &T::get_GetResourceMineButton, Public);
    c.Method("get_GetResourceForestButton", &T::get_GetResourceForestButton, Public);
    c.Method("get_GetResourceFarmButton", &T::get_GetResourceFarmButton, Public);
}

OBJRT_REGISTER(game::UIPanelsAlphaLink, "", "UIPanelsAlphaLink")
{
    using T = game::UIPanelsAlphaLink;
    c.Field("childPanels", &T::childPanels, Public);
    c.Field("parentPanel", &T::parentPanel, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::SliderButtonHandler, "", "SliderButtonHandler")
{
    using T = game::SliderButtonHandler;
    c.Field("m_buttonMessage", &T::m_buttonMessage, Private | NotSerialized);
    c.Field("m_maxDelayTime", &T::m_maxDelayTime, Public);
    c.Field("m_isButtonPressed", &T::m_isButtonPressed, Private | NotSerialized);
    c.Field("m_numberOfSecondsPressed", &T::m_numberOfSecondsPressed, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("OnPress", &T::OnPress, Public);
    c.Method("FixedUpdate", &T::FixedUpdate, Private);
    c.Method("ResetTime", &T::ResetTime, Public);
}

// The numbers are written out and have to agree with the C++ enum. They are not building ids: the
// mine is 6 here but id 1 in the resource popup's tables.
OBJRT_REGISTER(game::VillageIconType, "", "VillageIconType")
{
    c.Enum({{"None", 0},
            {"Apothecary", 1},
            {"BlackSmith", 2},
            {"Forest", 3},
            {"Farm", 4},
            {"River", 5},
            {"Mine", 6},
            {"MaterialStorehouse", 7},
            {"MusicHall", 8},
            {"ItemStorehouse", 9}});
}

// Registers the three effect kinds with fixed numbers, so values stored as numbers depend on these
// staying unchanged.
OBJRT_REGISTER(game::VillageItemDrop::VillageCollectionEffect, "", "VillageCollectionEffect")
{
    c.Enum({{"CURVE", 0}, {"ROTATE", 1}, {"STRAIGHT", 2}});
}
