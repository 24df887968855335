// Bytes from outside as the records the dungeon screens read: the first byte picks
// the "dungeon_stats" or "loot_data" table (the rest its dictionary form beside the
// seed's other tables), an event list (the rest the event answer the vortex page
// reads) or elite tries (the rest two tries records, the dungeon's and the daily
// refreshes'), and which of the table's first 12 dungeons is shown. The dungeon
// confirmation layer then shows that dungeon and what the table names, sweeps it
// once and ten times, switches tabs and refreshes;
// the vortex page is built from the events and reopens a retried one. Any bytes give
// screens or managed errors, never a crash or an unbounded loop.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/GameObject.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/SeededTables.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/battle/hud/BossUnitAppearListHandler.h"
#include "game/battle/hud/MayDropListHandler.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/DungeonRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/screens/home/VortexMenus.h"
#include "game/screens/world/DungeonConfirmLayerHandler.h"
#include "game/screens/world/VortexSceneHandler.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/gc.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using vanta::fuzz::Try;

// Bounds the pick taken from the first byte to 0..11. A table with fewer rows than the pick shows
// no dungeon at all for that input.
constexpr int kMaxDungeons = 12;
// Both the seed reading in Seeds() and the installing of each input's tables take this one array,
// so names and seed texts stay in step. Add or reorder tables here, not at the calls.
const char* const kSeedTables[] = {"dungeon_stats", "dungeon_battle_group", "mob_group_data", "loot_data",
                                   "monster_data",  "game_variables",       "vip_info",       "elite_refresh_cost"};

// The seed texts are read on the first call and kept for the life of the process, so later inputs
// do no file work. Callers share the one vector by reference and must not expect a fresh copy.
const std::vector<std::string>& Seeds()
{
    static const std::vector<std::string> seeds = vanta::fuzz::ReadSeedTables(kSeedTables);
    return seeds;
}

// Setup shared by all inputs. The static's initializer runs on the first call only, so the class
// registration is added once and later calls cost a flag test.
void World()
{
    static const bool s_Ready = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        // An empty resource table: the popups the screens open have no prefab.
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        return true;
    }();
    (void)s_Ready;
}

// Only an object without a parent is put in made. A child hangs from its parent's transform and
// goes when the root is destroyed, so listing it too would destroy it twice.
Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent, std::vector<Ref<VE::GameObject>>& made)
{
    Ref<VE::GameObject> object = objrt::New<VE::GameObject>(String::NewUtf8(name));
    if (parent)
        object->get_transform()->set_parent(parent->get_transform());
    else
        made.push_back(object);
    return object;
}

// The layer with its rows, labels and buttons (bare objects).
Ref<game::DungeonConfirmLayerHandler> Layer(std::vector<Ref<VE::GameObject>>& made)
{
    Ref<VE::GameObject> root = Make("DungeonConfirmLayer", nullptr, made);
    Ref<game::DungeonConfirmLayerHandler> h = root->AddComponent<game::DungeonConfirmLayerHandler>();
    // The loop walks the addresses of the layer's fields, so assigning through the pointer fills
    // the field itself. Each label gets its own child object; a field missing from the list is
    // left unset when the layer runs.
    for (Ref<game::UILabel>* label : {&h->m_labelDungeonTitle, &h->m_headerTitle, &h->m_labelDugeonDesc,
                                      &h->m_labelWaveValue, &h->m_labelEnergyValue, &h->m_labelPassTicketLeft,
                                      &h->m_labelRetries, &h->m_nextLabel})
        *label = Make("Label", root, made)->AddComponent<game::UILabel>();
    for (Ref<VE::GameObject>* button : {&h->m_passTicketBtn, &h->m_passTenTicketBtn, &h->m_normalBtn, &h->m_eliteBtn,
                                        &h->m_raidBtn, &h->m_rightArrowBtn, &h->m_leftArrowBtn, &h->m_refreshBtn,
                                        &h->m_dungeonConfirmNextButton})
        *button = Make("Button", root, made);
    Ref<VE::GameObject> monsters = Make("Monsters", root, made);
    h->m_bossUnitAppearListHandler = monsters->AddComponent<game::BossUnitAppearListHandler>();
    // The row template is filled before the list handler gets it: item component, portrait
    // texture, then switched off, so the template itself does not count as a visible row. The drop
    // template below is built in the same order.
    Ref<VE::GameObject> monster = Make("Monster", monsters, made);
    monster->AddComponent<game::BossUnitAppearItemHandler>()->m_textureObj =
        Make("Portrait", monster, made)->AddComponent<game::UITexture>();
    monster->SetActive(false);
    h->m_bossUnitAppearListHandler->m_listItemTemplate = monster;
    Ref<VE::GameObject> drops = Make("Drops", root, made);
    h->m_mayDropListHandler = drops->AddComponent<game::MayDropListHandler>();
    Ref<VE::GameObject> drop = Make("Drop", drops, made);
    drop->AddComponent<game::MayDropItem>()->m_textureObj = Make("Icon", drop, made)->AddComponent<game::UITexture>();
    drop->SetActive(false);
    h->m_mayDropListHandler->m_listItemTemplate = drop;
    return h;
}

// One of the table's first dungeons (the input picks which: the screen's work for
// each is the same, so one an input keeps an input cheap).
void Dungeons(const Ref<game::GameMetaManager>& manager, const Ref<game::DungeonConfirmLayerHandler>& layer, int pick)
{
    auto table = manager->GetMetaTable<UlviBase::MetaTable<game::MDungeonData>>("dungeon_stats");
    if (!table || !table->data)
        return;
    int count = 0;
    for (auto row : *table->data)
    {
        // The comparison uses the count before it is raised, so pick 0 takes the first row. With
        // pick 5, five rows are passed over while count goes from 0 to 5, and the sixth is shown.
        if (count++ != pick)
            continue;
        Ref<game::MDungeonData> dungeon = row.value;
        // A null row ends the walk instead of falling through to the next one, so a pick stands
        // for one position only.
        if (!dungeon)
            break;
        // Each step has its own Try, so a managed error in one press does not keep the later ones
        // from running. The layer must be given its dungeon first; the presses then work on
        // whatever state the earlier steps left, even a half-filled one.
        Try([&] { layer->initWithData(dungeon); });
        Try([&] { layer->OnMorvaPassOnePressed(); });
        Try([&] { layer->OnMorvaPassTenPressed(); });
        Try([&] { layer->OnEliteClicked(); });
        Try([&] { layer->OnRefreshPressed(); });
        // Called directly with a null argument, so the refresh path runs whether or not the press
        // above got as far as asking for it.
        Try([&] { layer->RefreshEliteDungeon(nullptr); });
        Try([&] { layer->OnNormalClicked(); });
        Try([&] { layer->OnArrowRightClicked(); });
        Try([&] { layer->OnArrowLeftClicked(); });
        Try([&] { UlviBase::Service::Get<game::PopupService>()->CloseAllPopups(); });
        break;
    }
}

// Builds the vortex page from the text as an event list. The page reads its events from the
// player's other data, so both entries are stored before the scene is initialised.
void Vortex(std::string_view text, std::vector<Ref<VE::GameObject>>& made)
{
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // Stays null when the text does not parse. The null is still stored and the page still built,
    // which covers a page without events; only the retry part below is then left out.
    Ref<game::MEventMainData> events = nullptr;
    Try([&] { events = UlviBase::Json::Read<game::MEventMainData>(std::string(text)); });
    player->SetOtherData(String::NewUtf8(game::GameConstant::KEY_EVENT_MAIN_DATA), events);
    // The length of the text picks the page type, so no input byte is spent on it: a text of 7
    // bytes opens as "Bounty", one of 8 as "vortex".
    player->SetOtherData(String::NewUtf8(game::GameConstant::KEY_EVENT_TYPE),
                         String::NewUtf8(text.size() % 2 ? "Bounty" : "vortex"));
    Ref<VE::GameObject> root = Make("VortexScene", nullptr, made);
    Ref<game::VortexSceneHandler> scene = root->AddComponent<game::VortexSceneHandler>();
    scene->m_vortexMenuHandler = Make("Menu", root, made)->AddComponent<game::VortexMenuListHandler>();
    scene->m_bountyListHandler = Make("Bounty", root, made)->AddComponent<game::BountyListHandler>();
    for (Ref<VE::GameObject>* tile : {&scene->goldMenu, &scene->xpMenu, &scene->fireEvoMenu, &scene->earthEvoMenu,
                                      &scene->darkEvoMenu, &scene->waterEvoMenu, &scene->airEvoMenu, &scene->lightEvoMenu})
        (*tile = Make("Tile", root, made))->AddComponent<game::VortexEventItem>();
    Try([&] { scene->InitEventData(); });
    // Runs through the values 0 to 7, cast straight to the enum, with a Try for each so that one
    // failing type does not hide the rest.
    for (int32_t type = 0; type < 8; ++type)
        Try([&] { (void)scene->OpeningDaysText(static_cast<game::VORTEX_EVENT_TYPE>(type)); });
    // Reopening needs an event to go back to, so an absent or empty list stops here. The first
    // event is then used as it stands, even if that entry is null.
    if (events && events->event_list && events->event_list->get_Count() > 0)
    {
        Ref<game::BattleData> battle = objrt::New<game::BattleData>();
        battle->m_eventData = events->event_list->get_Item(0);
        battle->m_eventLocationData = objrt::New<game::MEventLocationData>();
        // Again taken from the length, giving 0 to 3: a text of 10 bytes gives 2.
        battle->m_eventLocationData->d = static_cast<int32_t>(text.size() % 4);
        player->battleData = battle;
        // The battle data and this flag are set on the player before the reopening call, which
        // gets nothing but a null argument and so has to find its state there.
        player->set_isAutoOpenDungeon(true);
        Try([&] { scene->AutoOpenRetryNode(nullptr); });
        Try([&] { scene->OnVortexItemClicked(scene->fireEvoMenu); });
    }
}

// Puts up to two records on the player before the layer is built. Text that is not a dictionary
// leaves the player as created, and the dungeon is still shown.
void Tries(std::string_view text)
{
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    Ref<UlviBase::Dict> dict = nullptr;
    Try([&] { dict = UlviBase::Json::Deserialize(text).As<UlviBase::Dict>(); });
    if (!dict)
        return;
    for (const char* key : {"tries", "refresh"})
    {
        Ref<System::Object> value = nullptr;
        // A missing key and a value that is not a dictionary both end as null and are skipped, so
        // either record can be present without the other.
        Ref<UlviBase::Dict> entry = dict->TryGetValue(String::NewUtf8(key), value) ? value.As<UlviBase::Dict>() : nullptr;
        if (!entry)
            continue;
        Ref<game::TimeBasedResource> record = objrt::New<game::TimeBasedResource>();
        // An error while reading leaves the record with whatever was filled so far, and it is
        // still handed to the player below. Partly read records are thus part of what the screen
        // meets.
        Try([&] { record->FromDict(objrt::New<UlviBase::DictionaryExtended>(entry)); });
        // Compared as a string because comparing the two literal pointers would not reliably
        // compare their text. Tries are filed under dungeon 20002 whichever dungeon is picked; the
        // refresh record takes no id.
        if (std::string(key) == "tries")
            player->SetEliteDungeonTriesTBR(20002, record);
        else
            player->SetEliteDungeonRefreshTBR(record);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vanta::fuzz::WithoutEntropicScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is read as the selector below, so an empty input has to leave before that.
    if (size == 0)
        return 0;
    World();
    // A view into the fuzzer's buffer without a terminating NUL, valid for this call only. Code
    // that keeps the text or needs a string must copy it, as Vortex does. A one-byte input gives
    // an empty view.
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The low two bits pick the kind and the upper six the dungeon. A first byte of 45 gives kind
    // 45 % 4 = 1, "loot_data", and 45 / 4 = 11, the twelfth dungeon. Kind 2 does not use the
    // dungeon.
    const int kind = data[0] % 4;
    const int dungeon = data[0] / 4 % kMaxDungeons;
    const char* table = kind == 0 ? "dungeon_stats" : kind == 1 ? "loot_data" : "";
    Ref<game::GameMetaManager> manager = vanta::fuzz::InstallSeededTables(kSeedTables, Seeds(), table, kind < 2 ? text : "");
    Ref<game::GamePlayer> player = vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    // The loader is a process-wide singleton, so this swap outlives the call unless it is undone;
    // the end of the function puts the world's own tables back.
    UlviBase::GameLoader::get_Instance()->m_metaDataManager = manager;
    // Energy and passes are stocked before the layer exists, so both sweep presses start from 1000
    // energy and 20 passes.
    player->GetTimeBasedResource(String::NewUtf8(game::GameConstant::KEY_ENERGY))->value = 1000;
    player->AddItem(game::GameConstant::ITEM_MORVA_PASS_ID, 20);
    // Eight history entries, ids 10001 to 10008, each with its own dictionary holding three stars,
    // so a change to one entry cannot show up in another.
    for (uint32_t id = 10001; id <= 10008; ++id)
    {
        Ref<UlviBase::Dict> stars = objrt::New<UlviBase::Dict>();
        stars->set_Item(String::NewUtf8("stars"), objrt::Box(3));
        player->SavePlayerHistory(String::NewUtf8("level_stats"), id, stars);
    }
    std::vector<Ref<VE::GameObject>> made;
    if (kind == 2)
        Vortex(text, made);
    else
    {
        // Must come before Layer() and Dungeons(), so that the records are already on the player
        // when the layer is given its dungeon.
        if (kind == 3)
            Tries(text);
        Dungeons(manager, Layer(made), dungeon);
    }
    // Vortex closes no popups itself, and Dungeons can return before it does, so they are closed
    // here for every kind, ahead of the objects that opened them.
    Try([&] { UlviBase::Service::Get<game::PopupService>()->CloseAllPopups(); });
    for (const Ref<VE::GameObject>& object : made)
        VE::Object::DestroyImmediate(object);
    // Undone only after the screens are destroyed, so their teardown still sees this input's
    // tables. Without it the next input would start with these tables in the loader while its
    // player is made.
    UlviBase::GameLoader::get_Instance()->m_metaDataManager = vanta::fuzz::GamePlayerWorld::Get().tables.Target();
    // Batched while fuzzing (see CollectAfterInput); the shared seed records checked
    // at the same pace (a replay checks them once, after its last input).
    if (vanta::fuzz::CollectAfterInput())
        vanta::fuzz::CheckSeededTablesUnchanged();
    return 0;
}
