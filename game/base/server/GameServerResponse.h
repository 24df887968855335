#pragma once
// The answer of the game server as every request reads it: beside the status,
// data and configuration of every answer, the master-data tables the server
// pushes ("files_data"), applied through a fresh manager of type T handed to the
// live manager, and the encrypted currency block ("sync_data"), applied to the
// player. The encrypted data block ("call_data") is decoded on demand.
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace UlviBase
{
// The registered generic definition; instances are GameServerResponse<T>.
class GameServerResponseDefinition : public HttpResponse
{
    OBJRT_CLASS(GameServerResponseDefinition, HttpResponse)
};

namespace answer
{
// Hands a manager filled with pushed tables to the game loader's live manager and
// raises the re-fetched event; the live manager's answer (a save run started).
bool HandOverPushedTables(objrt::Ref<MetaManager> pushed);
// Base64, then RC4 under the response key, then UTF-8 text. Bad Base64 or a
// missing response key raises.
objrt::Ref<System::String> DecodeBlock(objrt::Ref<System::String> block, const char* name);
// As DecodeBlock, the text as UTF-8: the decrypted bytes themselves when they are
// well-formed UTF-8 (a block of megabytes is not made into UTF-16 text first), else the
// text DecodeBlock gives.
std::string DecodeBlockText(objrt::Ref<System::String> block, const char* name);
// The sync record of a sync block; raises when the block does not decode into one.
objrt::Ref<PlayerSyncInfo> ReadSyncBlock(objrt::Ref<System::String> block);
// Decodes the sync block and gives the currencies to the player; raises when
// the block does not decode into the sync record or there is no player.
void ApplySyncBlock(objrt::Ref<System::String> block);
}

template <class T> class GameServerResponse : public HttpResponse
{
    // The carrier of the pushed tables while they are handed over; never read
    // from the answer (a member "data" leaves it empty).
    objrt::Ref<T> data;

public:
    using Base = HttpResponse;

    objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>>
        files_data;

    void ctor() { HttpResponse::ctor(); }

    // Applies the pushed tables once; true when the live manager started a save run.
    bool CheckMetaFiles()
    {
        if (!files_data || data)
            return false;
        objrt::Ref<T> pushed = objrt::New<T>();
        pushed->FromDict(objrt::New<DictionaryExtended>(files_data));
        data = pushed;
        bool result = answer::HandOverPushedTables(data);
        data = nullptr;
        files_data = nullptr;
        return result;
    }
    // Applies the sync block to the player, when the answer has one.
    void CheckSyncData()
    {
        if (sync_data)
            answer::ApplySyncBlock(sync_data);
    }
    objrt::Ref<System::String> GetDecodedResponse() override { return answer::DecodeBlock(call_data, "call_data"); }
    std::string GetDecodedText() override { return answer::DecodeBlockText(call_data, "call_data"); }

    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<GameServerResponse<T>>(
            "Morva.dll", "UlviBase", "GameServerResponse`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

private:
    static void Register(objrt::ClassBuilder<GameServerResponse<T>>& c)
    {
        using namespace objrt::attrs;
        c.GenericInstanceOf(objrt::ClassOf<GameServerResponseDefinition>(), {objrt::detail::TypeRecordFor<objrt::Ref<T>>()});
        c.Field("data", &GameServerResponse::data, Private | NotSerialized);
        c.Field("files_data", &GameServerResponse::files_data, Public);
        c.template Ctor<void()>(&GameServerResponse::ctor);
        c.Method("CheckMetaFiles", &GameServerResponse::CheckMetaFiles, Public);
        c.Method("CheckSyncData", &GameServerResponse::CheckSyncData, Public);
        c.Method("GetDecodedResponse", &GameServerResponse::GetDecodedResponse, Public | Virtual);
    }
};
}
