// The plugins' internal calls: script strings cross as UTF-8 copies, returned heap
// copies become script strings and are freed.
#include "Classes/Plugins/PluginNatives.h"

#include "plat/keychain.h"
#include "runtime/core/files/Log.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <cstdlib>
#include <string>

namespace
{
std::string Arg(ScriptingString* text)
{
    return text != nullptr ? ScriptingStringToUTF8(text) : std::string();
}

ScriptingString* Returned(char* copy)
{
    if (copy == nullptr)
        return nullptr;
    ScriptingString* text = ScriptingStringNew(copy);
    std::free(copy);
    return text;
}

ScriptingString* UtilityBinding_getUUID()
{
    return Returned(plugins::_getUUID());
}
ScriptingString* UtilityBinding_getBundleVersion()
{
    return Returned(plugins::_getBundleVersion());
}
ScriptingString* UtilityBinding_getPlayerSecret(ScriptingString* service, ScriptingString* key)
{
    return Returned(plugins::_getPlayerSecret(Arg(service).c_str(), Arg(key).c_str()));
}
void UtilityBinding_storePlayerSecret(ScriptingString* service, ScriptingString* key, ScriptingString* token)
{
    plugins::_storePlayerSecret(Arg(service).c_str(), Arg(key).c_str(), Arg(token).c_str());
}
void UtilityBinding_deletePlayerSecret(ScriptingString* service, ScriptingString* key)
{
    plugins::_deletePlayerSecret(Arg(service).c_str(), Arg(key).c_str());
}

bool AppstoreBinding_canMakePurchase()
{
    return plugins::_canMakePurchase();
}
bool AppstoreBinding_productListLoaded()
{
    return plugins::_productListLoaded();
}
void AppstoreBinding_loadProductList(ScriptingString* json)
{
    plugins::_loadProductList(Arg(json).c_str());
}
void AppstoreBinding_buyProduct(ScriptingString* json)
{
    plugins::_buyProduct(Arg(json).c_str());
}
void AppstoreBinding_finishTransaction()
{
    plugins::_finishTransaction();
}

void KeychainLog(const std::string& line)
{
    PrintConsole("%s\n", line.c_str());
}
}

void RegisterPluginNatives()
{
    // The keychain's errors go to the engine's console.
    plat::Keychain::SetLogSink(&KeychainLog);
    RegisterInternalCall("UtilityBinding::_getUUID", &UtilityBinding_getUUID);
    RegisterInternalCall("UtilityBinding::_getBundleVersion", &UtilityBinding_getBundleVersion);
    RegisterInternalCall("UtilityBinding::_getPlayerSecret", &UtilityBinding_getPlayerSecret);
    RegisterInternalCall("UtilityBinding::_storePlayerSecret", &UtilityBinding_storePlayerSecret);
    RegisterInternalCall("UtilityBinding::_deletePlayerSecret", &UtilityBinding_deletePlayerSecret);
    RegisterInternalCall("AppstoreBinding::_canMakePurchase", &AppstoreBinding_canMakePurchase);
    RegisterInternalCall("AppstoreBinding::_productListLoaded", &AppstoreBinding_productListLoaded);
    RegisterInternalCall("AppstoreBinding::_loadProductList", &AppstoreBinding_loadProductList);
    RegisterInternalCall("AppstoreBinding::_buyProduct", &AppstoreBinding_buyProduct);
    RegisterInternalCall("AppstoreBinding::_finishTransaction", &AppstoreBinding_finishTransaction);
}

void ResetPluginNativesForTesting()
{
    plugins::ResetKeychainPlugin();
    plugins::ResetStorePlugin();
}
