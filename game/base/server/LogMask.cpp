#include "game/base/server/LogMask.h"

#include "game/base/Json.h"
#include "game/base/Records.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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
namespace
{
// Whether the text nests objects and arrays deeper than `limit` (strings skipped).
bool NestedDeeperThan(const std::string& json, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < json.size(); ++i)
    {
        const char c = json[i];
        if (inString)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        }
        else if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
        {
            if (++depth > limit)
                return true;
        }
        else if (c == '}' || c == ']')
            --depth;
    }
    return false;
}

}

// The decoded text of an answer with the values of token members masked, for the
// log: "…_token":"****".
std::string MaskAnswerTokens(const std::string& json)
{
    // An answer is outside input: one nested past what a log line needs is masked whole
    // rather than parsed and written back (both would recurse once a level).
    constexpr int kLoggedDepth = 64;
    if (NestedDeeperThan(json, kLoggedDepth))
        return logmask::kMask;
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject())
        return logmask::kMask;
    // By index: comparing rapidjson's mutable member iterators is ambiguous in C++20.
    for (rapidjson::SizeType i = 0, count = doc.MemberCount(); i < count; ++i)
    {
        auto& m = doc.MemberBegin()[i];
        std::string name = m.name.GetString();
        if (name.find("token") != std::string::npos || name == "password" || name == "secret_key" ||
            name == "access_key")
            m.value.SetString(logmask::kMask, doc.GetAllocator());
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    return buffer.GetString();
}
}
