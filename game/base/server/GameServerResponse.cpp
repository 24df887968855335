/*
 * Applies what the game server sends beside its plain answer: pushed tables go to the loader's
 * live manager, and encrypted blocks become text or a sync record for the player. These helpers
 * are not templates, so all instances of the response class share them. Failures surface as
 * exceptions.
 */
#include "game/base/server/GameServerResponse.h"

#include "game/base/Encryption.h"
#include "game/base/GameLoader.h"
#include "game/base/Http.h"
#include "game/base/Json.h"
#include "game/base/Wire.h"
#include "objrt/enc.h"
#include "objrt/exceptions.h"

namespace UlviBase::answer
{
using objrt::Ref;
using System::String;

bool HandOverPushedTables(Ref<MetaManager> pushed)
{
    // Without a configured loader this raises to the request's guard.
    Ref<MetaManager> live = GameLoader::get_Instance()->get_MetaDataManager();
    if (!live)
        objrt::ThrowInvalidOperation("There is no live master-data manager to take the pushed tables.");
    bool result = live->UpdateData(pushed);
    // Raised after the update, so listeners find the new tables, and raised even when UpdateData
    // returned false.
    MetaManager::InformMetaFetched();
    return result;
}

// The name serves only the error for a null block.
Ref<String> DecodeBlock(Ref<String> block, const char* name)
{
    if (!block)
        objrt::ThrowArgumentNull(name);
    Ref<Bytes> bytes = UlviBaseUtilities::DecodeBase64String(block);
    // RC4 state advances with each byte, so every block needs a new cipher starting at the
    // beginning of the key stream.
    auto rc4 = objrt::New<VantaExtensions::RC4>(HttpTask::S().e_token);
    // Decrypted where the decoded bytes stand: a block of megabytes costs its bytes once
    // beside its text.
    rc4->CryptInPlace(bytes);
    return objrt::enc::Utf8GetString(bytes);
}

std::string DecodeBlockText(Ref<String> block, const char* name)
{
    if (!block)
        objrt::ThrowArgumentNull(name);
    Ref<Bytes> bytes = UlviBaseUtilities::DecodeBase64String(block);
    auto rc4 = objrt::New<VantaExtensions::RC4>(HttpTask::S().e_token);
    rc4->CryptInPlace(bytes);
    std::string_view plain = wire::View(bytes);
    if (wire::IsUtf8(plain))
        return std::string(plain);
    // Ill-formed bytes read as DecodeBlock reads them (each bad sequence a U+FFFD).
    return objrt::ToUtf8(objrt::enc::Utf8GetString(bytes));
}

Ref<PlayerSyncInfo> ReadSyncBlock(Ref<String> block)
{
    std::string text = objrt::ToUtf8(DecodeBlock(block, "sync_data"));
    Ref<PlayerSyncInfo> sync = Json::Read<PlayerSyncInfo>(text);
    if (!sync)
        objrt::ThrowFormat("The sync block is not a sync record.");
    return sync;
}

void ApplySyncBlock(Ref<String> block)
{
    // Decoded before the player is looked up, so a bad block raises with the player untouched.
    Ref<PlayerSyncInfo> sync = ReadSyncBlock(block);
    Ref<Player> player = GameLoader::get_Instance()->get_GameStateManager()->get_GamePlayer();
    if (!player)
        objrt::ThrowInvalidOperation("There is no player to take the sync block.");
    player->processSyncData(sync);
}
}

using namespace objrt::attrs;

// Registers the open generic with one type parameter; each GameServerResponse<T> names this class
// as its definition when it registers itself.
OBJRT_REGISTER(UlviBase::GameServerResponseDefinition, "UlviBase", "GameServerResponse`1")
{
    c.GenericDefinition(1);
}
