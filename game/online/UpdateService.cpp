/*
 * Fetches arena, shop, gacha and event data by coroutine and stores the parsed answers on the
 * player. The request coroutines yield until their task is done and test it with Succeeded; those
 * that keep data then hand the decoded text to a static Keep method, which parses it and stores it
 * under a fixed key. Callers get no result from the coroutine, so they must look in the player
 * state afterwards. Failures go through PopupService, and only entering the arena adds a popup
 * from this class.
 */
#include "game/online/UpdateService.h"
#include "game/ui/ConnectionRetry.h"

#include "api/services/Debug.h"
#include "game/base/ServerText.h"
#include "game/base/D.h"
#include "game/base/Json.h"
#include "game/base/server/ServerService.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/GachaRecords.h"
#include "game/data/records/RefreshCostRecords.h"
#include "game/online/GameServerService.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/box.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;
using UlviBase::Dict;
using UlviBase::HttpResponse;
using UlviBase::HttpTask;
using UlviBase::ResponseStatus;

namespace
{
Ref<String> Text(const char* text) { return String::NewUtf8(text); }

void EngineLog(const std::string& line) { VantaEngine::Debug::Log(String::NewUtf8(line)); }

// Throws instead of returning null, so callers can chain calls on the result without a check of
// their own.
Ref<GamePlayer> Player()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        objrt::ThrowNullReference("No player state.");
    return player;
}

// The answer's status, or an unknown status when the answer has none.
Ref<ResponseStatus> StatusOf(const Ref<HttpResponse>& response)
{
    if (response && response->status_data)
        return response->status_data;
    // Callers can therefore read status_no without a null check; a request that got no answer
    // looks like one with an unknown status.
    return objrt::New<ResponseStatus>(UlviBase::StatusCode::UNKNOWN, Ref<String>());
}

// The task itself must not be null, which is why the coroutines test it before they yield. A true
// result also proves that the response exists, so the success paths use it directly.
bool Succeeded(const Ref<HttpTask>& task) { return task->get_Response() && task->get_Response()->IsSuccess(); }

// Reads response and status_data unchecked, so it belongs on the success path, after Succeeded.
void SetServerTime(const Ref<HttpResponse>& response)
{
    Player()->set_server_time(response->status_data->time);
}

// The failure of a request whose coroutine shows nothing of its own: the error
// handler sees the status, then the server's message is logged.
void LogFailure(const Ref<HttpTask>& task)
{
    Ref<HttpResponse> response = task->get_Response();
    // The handler's result is ignored here, whereas EnterMainArenaCoroutine uses it to decide
    // whether to show its own popup.
    PopupService::HandleErrorMessage(StatusOf(response));
    EngineLog(Utf8(response ? response->get_Message() : Ref<String>()));
}

// Reads the answer's data into a new record of T; null, with an error logged,
// when the text is no such record.
template <class T> Ref<T> ReadRecord(const Ref<String>& decoded, const char* what)
{
    // A null text never reaches the parser; it ends in the same null record and log line as text
    // that cannot be read.
    Ref<T> record = decoded ? UlviBase::Json::Read<T>(objrt::ToUtf8(decoded)) : Ref<T>(nullptr);
    if (!record)
        ::D::Error(String::NewUtf8(std::string("The ") + what + " answer is no record; nothing kept."), false);
    return record;
}

// Keeps the answer's record of T in the player's store under key (through
// `store`, the arena's or the other data's); false, nothing kept, when the text
// is no such record.
template <class T>
bool Keep(const Ref<String>& decoded, const char* what, void (GamePlayer::*store)(Ref<String>, Ref<System::Object>),
          const char* key)
{
    // Parsing comes before storing, so a bad answer leaves whatever the key held before untouched.
    Ref<T> data = ReadRecord<T>(decoded, what);
    if (data)
        ((*Player()).*store)(Text(key), data);
    return static_cast<bool>(data);
}
}

namespace
{
// A unit of the arena formation as other players' arena readers take it: its save
// form, with the master id, the stat gains and its equipment's ids as numbers. The
// server hands the formation back as an opponent's squad, which the arena records read
// into units by public field name and type (unit_id unsigned, the gains doubles); the
// save form writes those as text, which that reader refuses, so a formation sent in
// the plain save form would come back as an opponent without units.
Ref<Dict> ArenaUnitForm(const Ref<Unit>& unit)
{
    // Starts from the save form and replaces single entries, so the fields not named below travel
    // exactly as they are saved.
    Ref<Dict> form = unit->ToDict();
    if (unit->equipments)
    {
        Ref<Dict> stacks = objrt::New<Dict>();
        for (auto stack : *unit->equipments)
        {
            // A stack without a value is left out of the result altogether, so its key does not
            // appear there.
            if (!stack.value)
                continue;
            Ref<Dict> entry = stack.value->ToDict();
            entry->set_Item(Text("iId"), objrt::Box(stack.value->equipmentId));
            stacks->set_Item(stack.key, entry);
        }
        form->set_Item(Text("equipments"), stacks);
    }
    // set_Item overwrites the text that the save form put under the same key. The boxed value
    // keeps the field's own type, which is what the reader at the other end matches on.
    form->set_Item(Text("unit_id"), objrt::Box(unit->unit_id));
    form->set_Item(Text("recovery_gained"), objrt::Box(unit->recovery_gained));
    form->set_Item(Text("hp_gained"), objrt::Box(unit->hp_gained));
    form->set_Item(Text("def_gained"), objrt::Box(unit->def_gained));
    form->set_Item(Text("attack_gained"), objrt::Box(unit->attack_gained));
    form->set_Item(Text("dex_gained"), objrt::Box(unit->dex_gained));
    return form;
}
}

// Builds two parallel lists in which index i stands for the same slot. With a unit of id 7 in the
// first slot and nothing in the second, the ids begin 7, 0 and the dictionaries begin with that
// unit's form, then null.
Ref<Dict> UpdateService::ArenaFormation(Ref<GamePlayer> player)
{
    if (!player)
        objrt::ThrowNullReference("No player state.");
    Ref<Dict> formation = objrt::New<Dict>();
    // The 5 is only an initial capacity; the list grows when a sixth slot is added.
    auto ids = objrt::New<System::Collections::Generic::List<int32_t>>(5);
    Ref<GamePlayer::UnitList> units = player->GetPVPFormation(player->pvp_curr_formation_id);
    // A player without an arena formation at the index sends six empty slots.
    int32_t slots = units ? units->get_Count() : 6;
    auto dictionaries = objrt::New<System::Collections::Generic::List<Ref<System::Object>>>(slots);
    for (int32_t i = 0; i < slots; ++i)
    {
        Ref<Unit> unit = units ? units->get_Item(i) : nullptr;
        if (unit)
        {
            dictionaries->Add(ArenaUnitForm(unit));
            ids->Add(static_cast<int32_t>(unit->get_ID()));
        }
        else
        {
            // Empty slots are added rather than skipped, since leaving one out would shift the
            // later units to other positions.
            dictionaries->Add(nullptr);
            ids->Add(0);
        }
    }
    formation->Add(Text("current_formation"), ids);
    formation->Add(Text("current_formation_units"), dictionaries);
    // Uses the same formation index as the units above, so the leader and the squad describe one
    // formation.
    formation->Add(Text("leader_id"), objrt::Box(player->GetPVPLeaderIDForFormation(player->pvp_curr_formation_id)));
    return formation;
}

bool UpdateService::KeepArenaMain(Ref<String> decoded)
{
    // The record is stored first and then fetched back by the same key, so the names are bounded
    // on what the player state holds. The key and the store must match those of the GetPVPData
    // call below.
    if (!Keep<PVPData>(decoded, "arena", &GamePlayer::SetPVPData, GameConstant::KEY_PVP_MAIN_DATA))
        return false;
    // The opponents' names come from the server's answer and are drawn on their cards:
    // their length is bounded where the answer is read, as every answer's names are.
    if (Ref<PVPData> arena = Player()->GetPVPData(Text(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>())
    {
        UlviBase::ServerText::Reading reading("the arena's opponents");
        BoundArenaNames(arena->matching_list, reading);
    }
    // The result speaks only for the parsing and storing; it does not depend on the bounding step
    // having found a record.
    return true;
}

bool UpdateService::KeepBattleDetail(Ref<String> decoded)
{
    return Keep<PVPBattleDetail>(decoded, "arena battle", &GamePlayer::SetPVPData, GameConstant::KEY_PVP_BATTLE_DATA);
}

bool UpdateService::KeepArenaShop(Ref<String> decoded)
{
    return Keep<MPVPShopMainData>(decoded, "arena shop", &GamePlayer::SetPVPData, GameConstant::KEY_PVP_SHOP);
}

bool UpdateService::KeepGachaList(Ref<String> decoded)
{
    // Gacha and event records go through SetOtherData, the counterpart of the ClearOtherData calls
    // in GetGachaList and GetEventList. The arena records use SetPVPData instead, so a key must be
    // read back from the store it was written to.
    return Keep<GachaData>(decoded, "gacha", &GamePlayer::SetOtherData, GameConstant::KEY_GACHA_LIST);
}

bool UpdateService::KeepEventList(Ref<String> decoded)
{
    return Keep<MEventMainData>(decoded, "event", &GamePlayer::SetOtherData, GameConstant::KEY_EVENT_MAIN_DATA);
}

// The status must not be null; the caller obtains it from StatusOf, which guarantees that. A
// missing answer arrives as UNKNOWN and so takes the connection error branch.
void UpdateService::ShowArenaFailure(Ref<ResponseStatus> status)
{
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    Ref<UlviAction> toMainScreen = objrt::NewDelegate<UlviAction>(
        [](Ref<objrt::Array<Ref<System::Object>>>)
        {
            // The scene service is looked up when the button is pressed, not when the popup is
            // built, and a missing one makes the press do nothing.
            if (Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>())
                scenes->EnterMainScreen(true);
        });
    Ref<VantaEngine::GameObject> popup = nullptr;
    // The maintenance branch passes text keys with a last argument of true, while the other passes
    // texts already looked up through LoadSqlText with false. Keep the flag and the kind of text
    // together when changing either.
    if (status->status_no == UlviBase::StatusCode::ARENA_MAINTENANCE_MODE)
        popup = popups->ShowGeneralInfoPopup(Text("ARENA_UNDER_MAINTANACE_TITLE"), Text("ARENA_UNDER_MAINTANACE_BODY"),
                                             Text("OK_TEXT"), true, toMainScreen, true);
    else
        popup = popups->ShowGeneralInfoPopup(SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_TEXT"), get_gameObject()),
                                             SqlText::LoadSqlText(Text("POPUP_CONNECTION_ERROR_DESCRIPTION_TEXT"),
                                                                  get_gameObject()),
                                             String::Empty(), true, toMainScreen, false);
    // Runs for both branches, so whichever popup was created gets the same depth.
    popups->SetCameraDepth(popup, 200);
}

objrt::Coro UpdateService::EnterMainArenaCoroutine()
{
    Ref<Dict> params = objrt::New<Dict>();
    params->Add(Text("formation_arena"), ArenaFormation(Player()));
    params->Add(Text("need_league_detail_list"), objrt::Box(int32_t{1}));
    Ref<HttpTask> task = UlviBase::Service::Get<GameServerService>()->EnterMainArena(params, 0, nullptr);
    // Without a task there is nothing to wait for, and the coroutine ends with neither a log line
    // nor a popup.
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    Ref<HttpResponse> response = task->get_Response();
    if (Succeeded(task))
    {
        // Set before the body is parsed, so the server time is updated even when the arena data
        // turns out to be unreadable.
        SetServerTime(response);
        Ref<String> decoded = response->GetDecodedResponse();
        EngineLog("PVP Main Arena json is " + UlviBase::ServerText::ForLog(decoded));
        // The result is not used: on unreadable data ReadRecord logs the error and an earlier
        // arena record stays in place.
        KeepArenaMain(decoded);
        co_return;
    }
    Ref<ResponseStatus> status = StatusOf(response);
    // True means the handler has dealt with the status, so a second popup on top of it is avoided.
    if (PopupService::HandleErrorMessage(status))
        co_return;
    EngineLog(Utf8(response ? response->get_Message() : Ref<String>()));
    ShowArenaFailure(status);
}

objrt::Coro UpdateService::UpdateArenaFormation()
{
    Ref<Dict> params = objrt::New<Dict>();
    params->Add(Text("formation_arena"), ArenaFormation(Player()));
    Ref<HttpTask> task = UlviBase::Service::Get<GameServerService>()->UpdateArenaFormation(params, 0, nullptr);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    if (!Succeeded(task))
    {
        LogFailure(task);
        co_return;
    }
    SetServerTime(task->get_Response());
    // The answer's body is only logged; the player's stored arena record does not change here.
    EngineLog("PVP UpdateArenaFormation json is " + UlviBase::ServerText::ForLog(task->get_Response()->GetDecodedResponse()));
}

// Unlike the arena entry, this leaves the server time alone and only keeps the battle record. On
// failure an earlier record remains under its key, because nothing clears it first.
objrt::Coro UpdateService::StartBattleCoroutine(Ref<String> opponentKey)
{
    Ref<HttpTask> task = UlviBase::Service::Get<GameServerService>()->StartPVPBattle(0, opponentKey, nullptr);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    if (!Succeeded(task))
    {
        LogFailure(task);
        co_return;
    }
    Ref<String> decoded = task->get_Response()->GetDecodedResponse();
    EngineLog("Start Battle json is " + UlviBase::ServerText::ForLog(decoded));
    KeepBattleDetail(decoded);
}

objrt::Coro UpdateService::GetPVPShopData()
{
    Ref<HttpTask> task = UlviBase::Service::Get<GameServerService>()->GetPVPShopData(0, nullptr);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    if (!Succeeded(task))
    {
        LogFailure(task);
        co_return;
    }
    Ref<String> decoded = task->get_Response()->GetDecodedResponse();
    KeepArenaShop(decoded);
    EngineLog("PVP Shop Json is " + UlviBase::ServerText::ForLog(decoded));
}

objrt::Coro UpdateService::GetGachaList()
{
    // Cleared before the request, so after a failure the key is empty and a screen cannot take an
    // older catalogue for the new answer.
    Player()->ClearOtherData(Text(GameConstant::KEY_GACHA_LIST));
    // Reset along with the data, so a result from an earlier call does not linger, even when no
    // task is created.
    m_gachaListUnanswered = false;
    Ref<HttpTask> task = UlviBase::Service::Get<UlviBase::ServerService>()->GetGachaData(0, nullptr);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    if (!Succeeded(task))
    {
        // Recorded before LogFailure calls the error handler, so the flag is already current when
        // that handler runs. An HTTP error gives true, a refusal sent by the game server gives
        // false.
        m_gachaListUnanswered = game::ConnectionRetry::IsNoAnswer(task->get_Response());
        LogFailure(task);
        co_return;
    }
    SetServerTime(task->get_Response());
    Ref<String> decoded = task->get_Response()->GetDecodedResponse();
    EngineLog("Gacha Json is " + UlviBase::ServerText::ForLog(decoded));
    KeepGachaList(decoded);
}

objrt::Coro UpdateService::GetEventList()
{
    // The same clear-first order as in GetGachaList, but without a flag: a reader sees only that
    // the key is empty, not why.
    Player()->ClearOtherData(Text(GameConstant::KEY_EVENT_MAIN_DATA));
    Ref<HttpTask> task = UlviBase::Service::Get<UlviBase::ServerService>()->GetEventData(0, nullptr, false);
    if (!task)
        co_return;
    co_yield task->get_UntilDone();
    if (!Succeeded(task))
    {
        LogFailure(task);
        co_return;
    }
    SetServerTime(task->get_Response());
    Ref<String> decoded = task->get_Response()->GetDecodedResponse();
    EngineLog("GetEventList Json is " + UlviBase::ServerText::ForLog(decoded));
    KeepEventList(decoded);
}

objrt::Coro UpdateService::HandleError(Ref<String> url)
{
    // Must be set before the loop, which would otherwise end without yielding once.
    m_prompt = true;
    ::D::Error(String::NewUtf8("Download asset from " + Utf8(url) + " failed!"), false);
    while (m_prompt)
        co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::PatchInfo, "", "PatchInfo")
{
    using T = game::PatchInfo;
    c.Field("filename", &T::filename, Public);
    c.Field("checksum", &T::checksum, Public);
    c.Field("filesize", &T::filesize, Public);
    // The constructor is overloaded, so each registration spells out its signature to select one.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, objrt::Ref<System::String>, int64_t)>(&T::ctor);
}

// The names here are plain strings, so renaming a member does not update them. The Keep methods,
// ArenaFormation and m_gachaListUnanswered are not in this table and are reached from C++ only.
OBJRT_REGISTER(game::UpdateService, "", "UpdateService")
{
    using T = game::UpdateService;
    c.Field("m_prompt", &T::m_prompt, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnApplicationPause", &T::OnApplicationPause, Private);
    c.Method("OnApplicationQuit", &T::OnApplicationQuit, Private);
    c.Method("EnterMainArenaCoroutine", &T::EnterMainArenaCoroutine, Public);
    c.Method("UpdateArenaFormation", &T::UpdateArenaFormation, Public);
    c.Method("StartBattleCoroutine", &T::StartBattleCoroutine, Public);
    c.Method("GetPVPShopData", &T::GetPVPShopData, Public);
    c.Method("GetGachaList", &T::GetGachaList, Public);
    c.Method("GetEventList", &T::GetEventList, Public);
    c.Method("HandleError", &T::HandleError, Private);
}
