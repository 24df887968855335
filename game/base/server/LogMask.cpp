#include "game/base/server/LogMask.h"

#include "game/base/Json.h"
#include "game/base/Records.h"

namespace UlviBase::logmask
{
using objrt::Ref;

std::string MaskEntries(std::string_view text, std::initializer_list<std::string_view> keys)
{
    return MaskEntriesIf(text, [&](std::string_view key) {
        for (std::string_view k : keys)
            if (k == key)
                return true;
        return false;
    });
}

namespace
{
void MaskMember(const Ref<Dict>& envelope, const char* block, const char* member)
{
    Ref<System::String> blockKey = System::String::NewUtf8(block);
    if (!envelope->ContainsKey(blockKey))
        return;
    if (Ref<Dict> inner = envelope->get_Item(blockKey).As<Dict>())
    {
        Ref<System::String> key = System::String::NewUtf8(member);
        if (inner->ContainsKey(key))
            inner->set_Item(key, System::String::NewUtf8(kMask));
    }
}
}

std::string MaskSessionToken(std::string_view body)
{
    Ref<Dict> envelope = Json::Deserialize(body).As<Dict>();
    if (!envelope)
        return kMask;
    MaskMember(envelope, "UB_DEFAULT", "session_token");
    // The player block carries the account token once the player is bound.
    MaskMember(envelope, "UB_PLAYER_INFO", "ulvi_live_token");
    return objrt::ToUtf8(Json::Serialize(envelope));
}

std::string ShortToken(std::string_view token)
{
    if (token.size() <= 8)
        return kMask;
    return std::string(token.substr(0, 4)) + "...(" + std::to_string(token.size()) + " characters)";
}
}
