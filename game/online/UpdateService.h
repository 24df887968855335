#pragma once
// The coroutines that fetch the arena, arena-shop, gacha and event data from the
// game server and keep the answer in the player state, where the screens that
// waited for them read it ("pvp_main", "pvp_data", "pvp_shop", "gacha_list",
// "event_main"). Each sends one request, waits for it and reads the answer into its
// record; a failure goes to the popup service's error handler and is logged. The
// service keeps no state of its own.
#include "game/base/Http.h"
#include "game/base/Records.h"
#include "game/base/Service.h"
#include "objrt/coro.h"
#include "objrt/register.h"

namespace game
{
class GamePlayer;

// A patch file's name, checksum and size.
class PatchInfo : public System::Object
{
    OBJRT_CLASS(PatchInfo, System::Object)

public:
    objrt::Ref<System::String> filename;
    objrt::Ref<System::String> checksum;
    int64_t filesize;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<System::String> name, objrt::Ref<System::String> sum, int64_t size)
    {
        ctor();
        filename = name;
        checksum = sum;
        filesize = size;
    }
};

class UpdateService : public UlviBase::CSingleton
{
    OBJRT_CLASS(UpdateService, UlviBase::CSingleton)

public:
    objrt::Bool m_prompt;

    void ctor() { UlviBase::CSingleton::ctor(); }
    void Awake() {}
    void OnApplicationPause(bool) {}
    void OnApplicationQuit() {}

    // The arena's main data with the league list, sent with the current arena
    // formation; success sets the server time and keeps a PVPData under "pvp_main".
    // A failure other than server maintenance shows a popup above everything
    // (arena maintenance, status 6, or the connection error) whose button enters
    // the main screen.
    objrt::Coro EnterMainArenaCoroutine();
    // Sends the current arena formation; success sets the server time only.
    objrt::Coro UpdateArenaFormation();
    // Keeps the opponent's battle detail under "pvp_data".
    objrt::Coro StartBattleCoroutine(objrt::Ref<System::String> opponentKey);
    // Keeps the arena shop under "pvp_shop".
    objrt::Coro GetPVPShopData();
    // Drops "gacha_list", then keeps the answer's catalogue there and sets the
    // server time.
    objrt::Coro GetGachaList();
    // Whether the last GetGachaList found no server (no answer, or an HTTP error instead
    // of a game answer), as against an answer the server gave. The one state the service
    // keeps: the gacha screen reads it so that the first run's summon, finding no server,
    // offers the connection popup's Retry; the not-available popup it would show instead
    // has no retry and sends the player home while the tutorial still waits on the summon.
    bool get_GachaListUnanswered() const { return m_gachaListUnanswered; }
    bool m_gachaListUnanswered = false;
    // The same for the event list under "event_main".
    objrt::Coro GetEventList();

    // The formation dictionary of the player's current arena formation:
    // "current_formation" (unit ids, 0 for an empty slot), "current_formation_units"
    // (unit dictionaries, null for an empty slot) and "leader_id". Without a
    // formation at the current index: six empty slots and leader 0.
    static objrt::Ref<UlviBase::Dict> ArenaFormation(objrt::Ref<GamePlayer> player);

    // The second steps' reading of a successful answer's data into the player's
    // state; false, nothing kept, for text that is no such record.
    static bool KeepArenaMain(objrt::Ref<System::String> decoded);
    static bool KeepBattleDetail(objrt::Ref<System::String> decoded);
    static bool KeepArenaShop(objrt::Ref<System::String> decoded);
    static bool KeepGachaList(objrt::Ref<System::String> decoded);
    static bool KeepEventList(objrt::Ref<System::String> decoded);

    // Logs the failed download and then waits, a frame at a time, while the prompt
    // flag is set (nothing clears it).
    objrt::Coro HandleError(objrt::Ref<System::String> url);

private:
    void ShowArenaFailure(objrt::Ref<UlviBase::ResponseStatus> status);
};
}
