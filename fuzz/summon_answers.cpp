// Bytes from outside as the game server's summon answer: the reply (its status picked
// by the first byte) through the summoning scene's answer check, the content records
// its units need, and the result applied to a player with the seed's unit table. A
// refused answer leaves the player as it was; an accepted one raises the sequence
// number by one and records at most one shard entry per item. Managed errors are
// answers, never a crash.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
using game::GachaScreenSceneHandler;

// Objects without an engine side (the loader's state saver) compare by identity.
bool SameObject(System::Object* lhs, System::Object* rhs)
{
    return lhs == rhs;
}

// No player secret is stored on the fuzzing machine (the reports ask for the key).
System::String* NoStoredSecret(System::String*, System::String*)
{
    return nullptr;
}

int32_t OwnedUnits(const Ref<game::GamePlayer>& player)
{
    int32_t n = 0;
    for (auto entry : *player->units)
        n += entry.value ? 1 : 0;
    return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime(true);
        objrt::icalls::Add("VantaEngine.Object::CompareBaseObjectsInternal(VantaEngine.Object,VantaEngine.Object)",
                           &SameObject);
        objrt::icalls::Add("UtilityBinding::_getPlayerSecret", &NoStoredSecret);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    static const char* const kTables[] = {"unit_data"};
    static objrt::Handle<game::GameMetaManager> s_manager = vanta::fuzz::SeededMetaManager(kTables);
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(s_manager.Target());
    // The upload is counted, not sent.
    static int uploads = 0;
    uploads = 0;
    UlviBase::GameLoader::get_Instance()->m_gameStateManager->postingToS3RestrictionCheck =
        objrt::NewDelegate<UlviBase::PostingToS3RestrictionCheck>([] { ++uploads; });

    const uint8_t flags = data[0];
    Ref<UlviBase::HttpResponse> reply = objrt::New<UlviBase::HttpResponse>();
    reply->set_Status((flags & 1) ? UlviBase::StatusCode::UNKNOW_ERROR : UlviBase::StatusCode::SUCCESS);
    reply->call_data = String::NewUtf8(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    Ref<GachaScreenSceneHandler> scene =
        Ref<GachaScreenSceneHandler>::FromRaw(objrt::NewObject(GachaScreenSceneHandler::StaticClass()));
    scene->m_multipleGachaType = (flags & 2) ? game::GachaAnimationType::MULTIPLE : game::GachaAnimationType::SINGLE;
    scene->m_isSelectedGachaFree = (flags & 4) != 0;

    const int32_t sequence = player->get_gacha_seq();
    const uint32_t gold = player->GetGold();
    const int32_t units = OwnedUnits(player);
    Ref<game::GachaResponse> answer = nullptr;
    vanta::fuzz::Try([&] { answer = GachaScreenSceneHandler::AcceptGachaAnswer(reply); });
    if (!answer)
    {
        vanta::fuzz::Check(player->get_gacha_seq() == sequence);
        vanta::fuzz::Check(player->GetGold() == gold);
        vanta::fuzz::Check(OwnedUnits(player) == units);
        vanta::fuzz::Check(uploads == 0);
    }
    else
    {
        vanta::fuzz::Check(!(flags & 1));
        vanta::fuzz::Try([&] {
            Ref<UlviBase::MetaObjectList> records = GachaScreenSceneHandler::ContentRecordsOf(answer);
            const int32_t items = answer->gacha_items ? answer->gacha_items->get_Count() : 0;
            vanta::fuzz::Check(!records || records->get_Count() <= items);
        });
        vanta::fuzz::Try([&] {
            Ref<GachaScreenSceneHandler::ShardMap> shards = scene->ApplyGachaResult(answer);
            vanta::fuzz::Check(shards != nullptr);
            vanta::fuzz::Check(player->get_gacha_seq() == sequence + 1);
            vanta::fuzz::Check(uploads == 1);
            const int32_t items = answer->gacha_items ? answer->gacha_items->get_Count() : 0;
            vanta::fuzz::Check(shards->get_Count() <= items);
        });
    }
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}
