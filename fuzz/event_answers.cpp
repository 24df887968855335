// Bytes from outside as the event screens' answers and records: the first byte picks
// the start answer (the next byte its status, the rest its decoded text) handed to
// the event layer's and the difficulty popup's completion as the request would
// hand it, or an event list whose events and locations fill cards, bounty rows,
// fixed entries and a location list and run their timers and locks. Any bytes give
// screens, popups or managed errors, never a crash or an unbounded loop.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/screens/events/WavePathIndicatorHandler.h"
#include "game/screens/home/VortexDifficultyPopup.h"
#include "game/screens/home/VortexEventLayerHandler.h"
#include "game/screens/home/VortexMenus.h"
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

// Caps the events taken from a list and, separately, the locations shown for each, so one input
// fills at most 8 * 8 = 64 location rows.
constexpr int kMaxEvents = 8;

// One-time setup through a static initializer: the first input pays for it and later ones reuse
// the same world and resource manager.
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

// Roots are recorded in made for the cleanup at the end of the input. Children are not, since
// destroying the root takes them along.
Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent, std::vector<Ref<VE::GameObject>>& made)
{
    Ref<VE::GameObject> object = objrt::New<VE::GameObject>(String::NewUtf8(name));
    if (parent)
        object->get_transform()->set_parent(parent->get_transform());
    else
        made.push_back(object);
    return object;
}

// Gives each label an object of its own under root, so root's destruction also removes it.
Ref<game::UILabel> Label(const Ref<VE::GameObject>& root, std::vector<Ref<VE::GameObject>>& made)
{
    return Make("Label", root, made)->AddComponent<game::UILabel>();
}

// Hands one answer to both completions, then walks the wave path if the player has waves. The
// status byte steers three choices through different remainders: 5 gives the retry limit (5 % 4 =
// 1), a real response (5 % 8 = 5) and a download result of 2 (5 % 3).
void Answer(uint8_t status, std::string_view text, std::vector<Ref<VE::GameObject>>& made)
{
    auto response = objrt::New<UlviBase::HttpResponse>();
    response->status_data = objrt::New<UlviBase::ResponseStatus>();
    // Success, the retry limit, maintenance or another failure.
    const UlviBase::StatusCode codes[] = {UlviBase::StatusCode::SUCCESS, UlviBase::StatusCode::EVENT_RETRY_LIMIT_REACHED,
                                          static_cast<UlviBase::StatusCode>(5), static_cast<UlviBase::StatusCode>(1)};
    response->status_data->status_no = codes[status % 4];
    response->call_data = String::NewUtf8(std::string(text));
    // A null argument stands for no response. It replaces the last status for one byte value in
    // eight: 3 still delivers that status with its text, while 7 delivers null.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = status % 8 == 7 ? Ref<System::Object>(nullptr) : Ref<System::Object>(response);
    Ref<VE::GameObject> root = Make("Layer", nullptr, made);
    Ref<game::VortexEventLayerHandler> layer = root->AddComponent<game::VortexEventLayerHandler>();
    Try([&] { layer->StartEventRequestCompleted(args); });
    Ref<game::VortexDifficultyPopup> popup = Make("Popup", root, made)->AddComponent<game::VortexDifficultyPopup>();
    Ref<game::MEventData> e = objrt::New<game::MEventData>();
    // The popup's event gets an empty location list rather than none, so its completion can look
    // at the locations without meeting null.
    e->li = objrt::New<game::EventLocations>();
    popup->m_eventData = e;
    // Receives the same args array and response object as the layer, so it sees anything the first
    // completion changed in them.
    Try([&] { popup->StartEventRequestCompleted(args); });
    Try([&] { layer->AllDownloadComplete(static_cast<int32_t>(status % 3)); });
    // The answer's waves on the wave path.
    Ref<game::GamePlayer> player = game::GameUtility::GetGamePlayer();
    // Read after both completions, so a battle they stored on the player is the one used. Without
    // a battle or a wave list the path part is skipped.
    Ref<game::BattleData> battle = player ? player->battleData : nullptr;
    if (battle && battle->get_waveList())
    {
        Ref<VE::GameObject> pathRoot = Make("Path", nullptr, made);
        Ref<game::WavePathIndicatorHandler> path = pathRoot->AddComponent<game::WavePathIndicatorHandler>();
        path->m_wavePathObj = Make("Node", pathRoot, made);
        path->m_waveIndicator = Make("Marker", pathRoot, made);
        // Turns the one-based current wave into a position: wave 1 starts at 0. A current wave of
        // 0 passes -1, and the wave list may be empty, so the path has to cope with both.
        Try([&] { path->CreateWavePath(battle->curr_wave - 1, battle->get_waveList()->get_Count()); });
        Try([&] { path->MoveIndicatorToNextWave(); });
        Try([&] { path->RemoveWavePath(); });
    }
}

// Shows every kept event in each kind of row. Text that fails to parse, or that has no event list,
// ends here with nothing built.
void Records(std::string_view text, std::vector<Ref<VE::GameObject>>& made)
{
    Ref<game::MEventMainData> main = nullptr;
    Try([&] { main = UlviBase::Json::Read<game::MEventMainData>(std::string(text)); });
    if (!main || !main->event_list)
        return;
    auto events = objrt::New<game::vortex::Events>();
    // Null entries are copied too and keep their position, so the rows below are also tried with a
    // missing event.
    for (int32_t i = 0; i < main->event_list->get_Count() && i < kMaxEvents; ++i)
        events->Add(main->event_list->get_Item(i));
    // The cards take their list wrapped in a one-slot array, and all of them share this one; each
    // card finds its own event by the index given to InitItem.
    auto data = game::ListRecycling::Data::New(1);
    (*data)[0] = events;
    Ref<VE::GameObject> root = Make("Menus", nullptr, made);
    for (int32_t i = 0; i < events->get_Count(); ++i)
    {
        Ref<game::MEventData> e = events->get_Item(i);
        Ref<game::VortexMenuItem> card = Make("Card", root, made)->AddComponent<game::VortexMenuItem>();
        // The labels and lock panel are set before InitItem, which together with Update may write
        // to them.
        card->m_lockItemsPanel = Make("Lock", card->get_gameObject(), made);
        card->m_timeLeftLabel = Label(card->get_gameObject(), made);
        card->m_lockTimeLeftLabel = Label(card->get_gameObject(), made);
        card->m_eventNameLabel = Label(card->get_gameObject(), made);
        card->SetData(data);
        Try([&] { card->InitItem(VE::Vector3(0, 0, 0), i, 1, events->get_Count(), 402, game::ListType::Horizontal, false); });
        Try([&] { card->Update(); });
        Ref<game::BountyListHandler> list = Make("Bounty", root, made)->AddComponent<game::BountyListHandler>();
        list->m_eventDataList = events;
        Ref<game::BountyMenuItem> row = Make("Row", root, made)->AddComponent<game::BountyMenuItem>();
        // The row gets no event directly; it is linked to the list handler holding the events, and
        // this must be done before InitItem passes it the index.
        row->m_bountyListHandler = list;
        row->m_labelTitle = Label(row->get_gameObject(), made);
        row->m_labelTimeValue = Label(row->get_gameObject(), made);
        Try([&] { row->InitItem(VE::Vector3(0, 0, 0), i, 1, events->get_Count(), 70, game::ListType::Vertical, false); });
        Try([&] { row->Update(); });
        Ref<game::VortexEventItem> entry = Make("Entry", root, made)->AddComponent<game::VortexEventItem>();
        // The type follows the position in the list, not the record: the third event is shown as
        // type 2. With the cap of eight the values stay within 0 to 7.
        entry->m_eventType = static_cast<game::VORTEX_EVENT_TYPE>(i);
        entry->m_timeValueLabel = Label(entry->get_gameObject(), made);
        entry->SetData(e);
        Try([&] { entry->Init(); });
        Try([&] { entry->Update(); });
        // The event's locations in the event layer's rows and the popup.
        Ref<game::VortexEventMenuItem> location = Make("Location", root, made)->AddComponent<game::VortexEventMenuItem>();
        // One Try spans all of an event's locations, so an error in one row ends the remaining
        // rows of that event but not the popup or the next event.
        Try([&] {
            auto rows = game::ListRecycling::Data::New(2);
            (*rows)[0] = e;
            (*rows)[1] = e ? e->get_LocationIds() : nullptr;
            location->SetData(rows);
            const int32_t count = e && e->li ? e->li->get_Count() : 0;
            // The loop stops at eight while the rows are still told the full count. With 20
            // locations, rows 0 to 7 are filled, each passed 20.
            for (int32_t k = 0; k < count && k < kMaxEvents; ++k)
                location->InitItem(VE::Vector3(0, 0, 0), k, 1, count, 140, game::ListType::Vertical, false);
        });
        Ref<game::VortexDifficultyPopup> popup = Make("Popup", root, made)->AddComponent<game::VortexDifficultyPopup>();
        Try([&] { popup->Init(e); });
        // Has its own Try, so it also runs on a popup whose Init failed partway. The result is
        // dropped; only reaching an end matters.
        Try([&] { (void)popup->TriesUsedUp(); });
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Both leading bytes are read below. The text starts at the third byte for either kind, so
    // with an event list the second byte has no effect.
    if (size < 2)
        return 0;
    World();
    Ref<game::GamePlayer> player = vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    // A fixed server time instead of the machine's clock, so that a saved input meets the same
    // starting time when it is replayed.
    player->set_server_time(1767230000.0);
    std::vector<Ref<VE::GameObject>> made;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    if (data[0] % 2 == 0)
        Answer(data[1], text, made);
    else
        Records(text, made);
    // Popups are closed while the screens that opened them still exist; the roots are destroyed
    // after that.
    Try([&] { UlviBase::Service::Get<game::PopupService>()->CloseAllPopups(); });
    for (const Ref<VE::GameObject>& object : made)
        VE::Object::DestroyImmediate(object);
    // Two passes, because an object with a finalizer has to outlive the collection that finds it
    // dead. The first pass runs its finalizer, and the second can then reclaim it and whatever it
    // alone kept alive.
    for (int pass = 0; pass < 2; ++pass)
    {
        objrt::gc::Collect();
        objrt::gc::RunPendingFinalizers();
    }
    return 0;
}
