#pragma once
// The script side of the keychain and device plugin: the player's credentials kept
// in the keychain under the service "tokens", each value encrypted first with the
// base library's string encryption, and the device's UUID and build version.
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class UtilityBinding : public System::Object
{
    OBJRT_CLASS(UtilityBinding, System::Object)

public:
    static objrt::Ref<System::String> get_ServiceName();

    static objrt::Ref<System::String> getUUID();
    static objrt::Ref<System::String> getBundleVersion();
    // Null or empty secrets leave the keychain as it is.
    static void storeInKeychain(objrt::Ref<System::String> service, objrt::Ref<System::String> key,
                                objrt::Ref<System::String> secret);
    // "" when nothing is stored; the decryption's failure reaches the caller.
    static objrt::Ref<System::String> getFromKeychain(objrt::Ref<System::String> service, objrt::Ref<System::String> key);
    static void deleteFromKeychain(objrt::Ref<System::String> service, objrt::Ref<System::String> key);
    static void storePlayerKey(objrt::Ref<System::String> playerKey);
    static objrt::Ref<System::String> getPlayerKey();
    static void deletePlayerKey();
    static void storePlayerToken(objrt::Ref<System::String> key, objrt::Ref<System::String> token);
    static objrt::Ref<System::String> getPlayerToken(objrt::Ref<System::String> key);
    static void storeSessionToken(objrt::Ref<System::String> key, objrt::Ref<System::String> token);
    static objrt::Ref<System::String> getSessionToken(objrt::Ref<System::String> key);

    // The native entry points.
    static objrt::Ref<System::String> _getUUID();
    static objrt::Ref<System::String> _getBundleVersion();
    static objrt::Ref<System::String> _getPlayerSecret(objrt::Ref<System::String> service, objrt::Ref<System::String> key);
    static void _storePlayerSecret(objrt::Ref<System::String> service, objrt::Ref<System::String> key,
                                   objrt::Ref<System::String> token);
    static void _deletePlayerSecret(objrt::Ref<System::String> service, objrt::Ref<System::String> key);
};
}
