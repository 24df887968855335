/*
 * Supplies the base URLs, page links and relative paths that requests are built from, and
 * registers the endpoint types for reflection. The two account service URLs are read from the
 * deployment settings once, when the statics are initialised, and get_UrlUlviLiveServer picks
 * between them by the current server type. The page links read their setting again on each call.
 * The path getters and their registrations are both generated from ULVI_ENDPOINT_PATHS, so one
 * entry in that list yields both.
 */
#include "game/base/Endpoints.h"

#include "game/base/DeploymentSettings.h"
#include "objrt/text.h"

namespace UlviBase
{
using objrt::Ref;
using System::String;

namespace
{
// Turns a null setting into the empty string, so callers can concatenate or compare the result
// without a null check.
Ref<String> Setting(const char* name)
{
    Ref<String> value = DeploymentSettings::Get(name);
    return value ? value : String::Empty();
}
}

// Both account service URLs are copied here, so later changes to the settings don't reach them.
// The app key and game server URL stay empty until GameLoader::Configure sets them.
void UlviBaseDomain::Statics::Init(Statics& s)
{
    s.s_serverType = ServerType::UlviLive;
    s.s_urlUlviLiveDevelopment = Setting(DeploymentSettings::kAccountServiceDevelopmentUrl);
    s.s_urlUlviLiveProduction = Setting(DeploymentSettings::kAccountServiceProductionUrl);
    s.s_clientAppKey = String::Empty();
    s.s_gameServerBaseUrl = String::Empty();
}

Ref<String> UlviBaseDomain::get_UrlUlviLiveServer()
{
    // Chosen on each call, so set_ConnectServer takes effect at once. UlviLive maps to the
    // development URL, GameServer to the production one, and UlviBase falls to the default and
    // gives an empty text.
    switch (S().s_serverType)
    {
    case ServerType::UlviLive:
        return S().s_urlUlviLiveDevelopment;
    case ServerType::GameServer:
        return S().s_urlUlviLiveProduction;
    default:
        return String::Empty();
    }
}

Ref<String> UlviBaseDomain::get_UlviPageUrl()
{
    return Setting(DeploymentSettings::kPublisherPageUrl);
}

Ref<String> UlviBaseDomain::get_UlviTermsUrl()
{
    // No slash is inserted: a page setting of "pub/" gives "pub/terms.html", while "pub" would
    // give "pubterms.html". An empty setting leaves just "terms.html".
    return objrt::text::Concat(get_UlviPageUrl(), String::NewUtf8("terms.html"));
}

Ref<String> UlviBaseDomain::get_UlviPolicyUrl()
{
    return objrt::text::Concat(get_UlviPageUrl(), String::NewUtf8("policy.html"));
}

// One getter per table entry: X(GetTimeUrl, "base/time/?") becomes get_GetTimeUrl(), which builds
// a new string from the literal on each call.
#define ULVI_DEFINE_PATH(name, path) \
    Ref<String> UlviBaseDomain::get_##name() { return String::NewUtf8(path); }
ULVI_ENDPOINT_PATHS(ULVI_DEFINE_PATH)
#undef ULVI_DEFINE_PATH
}

using namespace objrt::attrs;

OBJRT_REGISTER(UlviBase::ServerType, "UlviBase", "ServerType")
{
    c.Enum({{"UlviLive", 0}, {"UlviBase", 1}, {"GameServer", 2}});
}

OBJRT_REGISTER(UlviBase::UlviBaseDomain, "UlviBase", "UlviBaseDomain")
{
    using T = UlviBase::UlviBaseDomain;
    c.Sealed();
    c.StaticField("s_serverType", &T::Statics::s_serverType, Private);
    c.StaticField("s_urlUlviLiveDevelopment", &T::Statics::s_urlUlviLiveDevelopment, Private);
    c.StaticField("s_urlUlviLiveProduction", &T::Statics::s_urlUlviLiveProduction, Private);
    c.StaticField("s_clientAppKey", &T::Statics::s_clientAppKey, Private);
    c.StaticField("s_gameServerBaseUrl", &T::Statics::s_gameServerBaseUrl, Private);
    c.Property("ConnectServer", &T::get_ConnectServer, &T::set_ConnectServer, Public);
    c.Property("UrlUlviLiveServer", &T::get_UrlUlviLiveServer, nullptr, Public);
    c.Property("ClientAppKey", &T::get_ClientAppKey, &T::set_ClientAppKey, Public);
    c.Property("GameServerBaseUrl", &T::get_GameServerBaseUrl, &T::set_GameServerBaseUrl, Public);
    c.Property("UlviPageUrl", &T::get_UlviPageUrl, nullptr, Public);
    c.Property("UlviTermsUrl", &T::get_UlviTermsUrl, nullptr, Public);
    c.Property("UlviPolicyUrl", &T::get_UlviPolicyUrl, nullptr, Public);
// #name turns the entry's name into the property name, so the reflected name and the getter cannot
// drift apart. The null setter makes the property read-only.
#define ULVI_REGISTER_PATH(name, path) c.Property(#name, &T::get_##name, nullptr, Public);
    ULVI_ENDPOINT_PATHS(ULVI_REGISTER_PATH)
#undef ULVI_REGISTER_PATH
}

OBJRT_REGISTER(UlviBase::UlviBaseConstants, "UlviBase", "UlviBaseConstants")
{
    using T = UlviBase::UlviBaseConstants;
    c.Sealed();
    // These two start null rather than empty, because the Init of UlviBaseConstants assigns
    // nothing.
    c.StaticField("s_gameServerClientId", &T::Statics::s_gameServerClientId, Private);
    c.StaticField("s_logType", &T::Statics::s_logType, Private);
    c.Property("GameServerClientId", &T::get_GameServerClientId, &T::set_GameServerClientId, Public);
    c.Property("LogType", &T::get_LogType, &T::set_LogType, Public);
    c.Property("TokenFileName", &T::get_TokenFileName, nullptr, Public);
    c.Property("VersionInfoFileName", &T::get_VersionInfoFileName, nullptr, Public);
    c.Property("LocalizationVersionFileName", &T::get_LocalizationVersionFileName, nullptr, Public);
    c.Property("LogDeviceUrl", &T::get_LogDeviceUrl, nullptr, Public);
}
