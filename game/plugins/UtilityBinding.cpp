/*
 * Stores, reads and deletes the player's credentials through native calls, and fetches the device
 * UUID and the bundle version the same way. The named helpers for key, player token and session
 * token choose an entry name and go through the general keychain methods, which encrypt on the way
 * in and decrypt on the way out. Those in turn use the underscore methods, which pass raw string
 * pointers to the native side. The class holds no state of its own.
 */
#include "game/plugins/UtilityBinding.h"

#include "game/base/Encryption.h"
#include "objrt/icalls.h"
#include "objrt/text.h"

using objrt::Ref;
using System::String;

namespace game
{
// All the named helpers share this service name, so a value is found again only while it stays the
// same. Changing it would leave entries already stored out of reach.
Ref<String> UtilityBinding::get_ServiceName()
{
    return OBJRT_STR("tokens");
}

Ref<String> UtilityBinding::_getUUID()
{
    // The static keeps the looked-up entry point, so the lookup happens on the first call only.
    static auto call = OBJRT_ICALL(String*(), "UtilityBinding::_getUUID()");
    return call();
}

Ref<String> UtilityBinding::_getBundleVersion()
{
    static auto call = OBJRT_ICALL(String*(), "UtilityBinding::_getBundleVersion()");
    return call();
}

Ref<String> UtilityBinding::_getPlayerSecret(Ref<String> service, Ref<String> key)
{
    // Looked up at each call, so that a keychain the shell registers later is the one used.
    auto call = OBJRT_ICALL(String*(String*, String*), "UtilityBinding::_getPlayerSecret(System.String,System.String)");
    return call(service.Get(), key.Get());
}

void UtilityBinding::_storePlayerSecret(Ref<String> service, Ref<String> key, Ref<String> token)
{
    static auto call = OBJRT_ICALL(void(String*, String*, String*),
                                   "UtilityBinding::_storePlayerSecret(System.String,System.String,System.String)");
    call(service.Get(), key.Get(), token.Get());
}

void UtilityBinding::_deletePlayerSecret(Ref<String> service, Ref<String> key)
{
    static auto call =
        OBJRT_ICALL(void(String*, String*), "UtilityBinding::_deletePlayerSecret(System.String,System.String)");
    call(service.Get(), key.Get());
}

Ref<String> UtilityBinding::getUUID()
{
    return _getUUID();
}

Ref<String> UtilityBinding::getBundleVersion()
{
    return _getBundleVersion();
}

// Since an empty secret is ignored, storing "" does not clear an entry; that takes
// deleteFromKeychain.
void UtilityBinding::storeInKeychain(Ref<String> service, Ref<String> key, Ref<String> secret)
{
    if (objrt::text::IsNullOrEmpty(secret))
        return;
    _storePlayerSecret(service, key, VantaExtensions::EncryptionExtensions::Encrypt(secret));
}

Ref<String> UtilityBinding::getFromKeychain(Ref<String> service, Ref<String> key)
{
    Ref<String> stored = _getPlayerSecret(service, key);
    // A missing entry is answered here so that Decrypt is never handed null or empty text.
    if (objrt::text::IsNullOrEmpty(stored))
        return String::Empty();
    return VantaExtensions::EncryptionExtensions::Decrypt(stored);
}

void UtilityBinding::deleteFromKeychain(Ref<String> service, Ref<String> key)
{
    _deletePlayerSecret(service, key);
}

// The player key sits under the fixed entry name "KEY", in the same service as the tokens, so a
// player token must not use that name.
void UtilityBinding::storePlayerKey(Ref<String> playerKey)
{
    storeInKeychain(get_ServiceName(), OBJRT_STR("KEY"), playerKey);
}

Ref<String> UtilityBinding::getPlayerKey()
{
    return getFromKeychain(get_ServiceName(), OBJRT_STR("KEY"));
}

void UtilityBinding::deletePlayerKey()
{
    deleteFromKeychain(get_ServiceName(), OBJRT_STR("KEY"));
}

void UtilityBinding::storePlayerToken(Ref<String> key, Ref<String> token)
{
    storeInKeychain(get_ServiceName(), key, token);
}

Ref<String> UtilityBinding::getPlayerToken(Ref<String> key)
{
    return getFromKeychain(get_ServiceName(), key);
}

// The "s_" prefix keeps session tokens apart from player tokens of the same key: for key "a" the
// session token is stored as "s_a" and the player token as "a". getSessionToken has to build the
// same name.
void UtilityBinding::storeSessionToken(Ref<String> key, Ref<String> token)
{
    storeInKeychain(get_ServiceName(), objrt::text::Concat(OBJRT_STR("s_"), key), token);
}

Ref<String> UtilityBinding::getSessionToken(Ref<String> key)
{
    return getFromKeychain(get_ServiceName(), objrt::text::Concat(OBJRT_STR("s_"), key));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UtilityBinding, "", "UtilityBinding")
{
    using T = game::UtilityBinding;
    // Sealed and abstract together are how the managed side marks a static class, which fits a
    // class with static methods only.
    c.Sealed().Abstract();
    c.Property("ServiceName", &T::get_ServiceName, nullptr, Public);
    c.Method("getUUID", &T::getUUID, Public);
    c.Method("getBundleVersion", &T::getBundleVersion, Public);
    c.Method("storeInKeychain", &T::storeInKeychain, Public);
    c.Method("getFromKeychain", &T::getFromKeychain, Public);
    c.Method("deleteFromKeychain", &T::deleteFromKeychain, Public);
    c.Method("storePlayerKey", &T::storePlayerKey, Public);
    c.Method("getPlayerKey", &T::getPlayerKey, Public);
    c.Method("deletePlayerKey", &T::deletePlayerKey, Public);
    c.Method("storePlayerToken", &T::storePlayerToken, Public);
    c.Method("getPlayerToken", &T::getPlayerToken, Public);
    c.Method("storeSessionToken", &T::storeSessionToken, Public);
    c.Method("getSessionToken", &T::getSessionToken, Public);
    // The native entry points are registered as private, although the C++ class declares them
    // public.
    c.Method("_getUUID", &T::_getUUID, Private);
    c.Method("_getBundleVersion", &T::_getBundleVersion, Private);
    c.Method("_getPlayerSecret", &T::_getPlayerSecret, Private);
    c.Method("_storePlayerSecret", &T::_storePlayerSecret, Private);
    c.Method("_deletePlayerSecret", &T::_deletePlayerSecret, Private);
}
