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
void AppstoreBinding_finishTransactionOf(ScriptingString* transactionIdentifier)
{
    plugins::_finishTransactionOf(Arg(transactionIdentifier).c_str());
}

void PXUtilServiceBinding_createMIOptimizer()
{
    plugins::_createMIOptimizer();
}
ScriptingString* PXUtilServiceBinding_getCurrentLocale()
{
    return Returned(plugins::_getCurrentLocale());
}
ScriptingString* PXUtilServiceBinding_getCurrentLanguage()
{
    return Returned(plugins::_getCurrentLanguage());
}
ScriptingString* PXUtilServiceBinding_getCurrenDeviceLocale()
{
    return Returned(plugins::_getCurrenDeviceLocale());
}
int32_t PXUtilServiceBinding_getCurrentTimeZone()
{
    return plugins::_getCurrentTimeZone();
}
void PXUtilServiceBinding_registerForRemoteNotifications(int32_t types)
{
    plugins::_registerForRemoteNotifications(types);
}
void PXUtilServiceBinding_unregisterForRemoteNotifications()
{
    plugins::_unregisterForRemoteNotifications();
}
void PXUtilServiceBinding_registerForLocalNotifications(ScriptingString* content, int32_t afterSeconds)
{
    plugins::_registerForLocalNotifications(Arg(content).c_str(), afterSeconds);
}
void PXUtilServiceBinding_unregisterForLocalNotifications()
{
    plugins::_unregisterForLocalNotifications();
}
int32_t PXUtilServiceBinding_getEnabledRemoteNotificationTypes()
{
    return plugins::_getEnabledRemoteNotificationTypes();
}
int32_t PXUtilServiceBinding_getBadgeCount()
{
    return plugins::_getBadgeCount();
}
void PXUtilServiceBinding_setBadgeCount(int32_t badgeCount)
{
    plugins::_setBadgeCount(badgeCount);
}
int32_t PXUtilServiceBinding_getStatusBarOrientation()
{
    return plugins::_getStatusBarOrientation();
}
bool PXUtilServiceBinding_needToShowReview()
{
    return plugins::_needToShowReview();
}
void PXUtilServiceBinding_askForReview(ScriptingString* url, ScriptingString* title, ScriptingString* body,
                                       ScriptingString* button1, ScriptingString* button2, ScriptingString* button3)
{
    plugins::_askForReview(Arg(url).c_str(), Arg(title).c_str(), Arg(body).c_str(), Arg(button1).c_str(),
                           Arg(button2).c_str(), Arg(button3).c_str());
}
void PXUtilServiceBinding_zipLogFile()
{
    plugins::_zipLogFile();
}
void PXUtilServiceBinding_setUserData(ScriptingString* userId, int32_t level, int32_t friendCount)
{
    plugins::_setUserData(Arg(userId).c_str(), level, friendCount);
}
void PXUtilServiceBinding_trackPurchase(ScriptingString* productId, ScriptingString* currency, double price)
{
    plugins::_trackPurchase(Arg(productId).c_str(), Arg(currency).c_str(), price);
}
void PXTwitterBinding_twitterInit(ScriptingString* key, ScriptingString* secret)
{
    plugins::_twitterInit(Arg(key).c_str(), Arg(secret).c_str());
}
bool PXTwitterBinding_twitterIsLoggedIn()
{
    return plugins::_twitterIsLoggedIn();
}
ScriptingString* PXTwitterBinding_twitterLoggedInUsername()
{
    return Returned(plugins::_twitterLoggedInUsername());
}
void PXTwitterBinding_twitterLogin(ScriptingString* username, ScriptingString* password)
{
    plugins::_twitterLogin(Arg(username).c_str(), Arg(password).c_str());
}
void PXTwitterBinding_twitterLogout()
{
    plugins::_twitterLogout();
}
void PXTwitterBinding_twitterPostStatusUpdate(ScriptingString* status)
{
    plugins::_twitterPostStatusUpdate(Arg(status).c_str());
}
void PXTwitterBinding_twitterGetHomeTimeline()
{
    plugins::_twitterGetHomeTimeline();
}
int32_t NativePlugin_GetUsedMemorySize()
{
    return plugins::GetUsedMemorySize();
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
    plugins::ListenToShell();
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
    RegisterInternalCall("AppstoreBinding::_finishTransactionOf", &AppstoreBinding_finishTransactionOf);
    RegisterInternalCall("PXUtilServiceBinding::_createMIOptimizer", &PXUtilServiceBinding_createMIOptimizer);
    RegisterInternalCall("PXUtilServiceBinding::_getCurrentLocale", &PXUtilServiceBinding_getCurrentLocale);
    RegisterInternalCall("PXUtilServiceBinding::_getCurrentLanguage", &PXUtilServiceBinding_getCurrentLanguage);
    RegisterInternalCall("PXUtilServiceBinding::_getCurrenDeviceLocale", &PXUtilServiceBinding_getCurrenDeviceLocale);
    RegisterInternalCall("PXUtilServiceBinding::_getCurrentTimeZone", &PXUtilServiceBinding_getCurrentTimeZone);
    RegisterInternalCall("PXUtilServiceBinding::_registerForRemoteNotifications",
                         &PXUtilServiceBinding_registerForRemoteNotifications);
    RegisterInternalCall("PXUtilServiceBinding::_unregisterForRemoteNotifications",
                         &PXUtilServiceBinding_unregisterForRemoteNotifications);
    RegisterInternalCall("PXUtilServiceBinding::_registerForLocalNotifications",
                         &PXUtilServiceBinding_registerForLocalNotifications);
    RegisterInternalCall("PXUtilServiceBinding::_unregisterForLocalNotifications",
                         &PXUtilServiceBinding_unregisterForLocalNotifications);
    RegisterInternalCall("PXUtilServiceBinding::_getEnabledRemoteNotificationTypes",
                         &PXUtilServiceBinding_getEnabledRemoteNotificationTypes);
    RegisterInternalCall("PXUtilServiceBinding::_getBadgeCount", &PXUtilServiceBinding_getBadgeCount);
    RegisterInternalCall("PXUtilServiceBinding::_setBadgeCount", &PXUtilServiceBinding_setBadgeCount);
    RegisterInternalCall("PXUtilServiceBinding::_getStatusBarOrientation", &PXUtilServiceBinding_getStatusBarOrientation);
    RegisterInternalCall("PXUtilServiceBinding::_needToShowReview", &PXUtilServiceBinding_needToShowReview);
    RegisterInternalCall("PXUtilServiceBinding::_askForReview", &PXUtilServiceBinding_askForReview);
    RegisterInternalCall("PXUtilServiceBinding::_zipLogFile", &PXUtilServiceBinding_zipLogFile);
    RegisterInternalCall("PXUtilServiceBinding::_setUserData", &PXUtilServiceBinding_setUserData);
    RegisterInternalCall("PXUtilServiceBinding::_trackPurchase", &PXUtilServiceBinding_trackPurchase);
    RegisterInternalCall("NativePlugin::GetUsedMemorySize", &NativePlugin_GetUsedMemorySize);
    RegisterInternalCall("PXTwitterBinding::_twitterInit", &PXTwitterBinding_twitterInit);
    RegisterInternalCall("PXTwitterBinding::_twitterIsLoggedIn", &PXTwitterBinding_twitterIsLoggedIn);
    RegisterInternalCall("PXTwitterBinding::_twitterLoggedInUsername", &PXTwitterBinding_twitterLoggedInUsername);
    RegisterInternalCall("PXTwitterBinding::_twitterLogin", &PXTwitterBinding_twitterLogin);
    RegisterInternalCall("PXTwitterBinding::_twitterLogout", &PXTwitterBinding_twitterLogout);
    RegisterInternalCall("PXTwitterBinding::_twitterPostStatusUpdate", &PXTwitterBinding_twitterPostStatusUpdate);
    RegisterInternalCall("PXTwitterBinding::_twitterGetHomeTimeline", &PXTwitterBinding_twitterGetHomeTimeline);
}

void ResetPluginNativesForTesting()
{
    plugins::ResetKeychainPlugin();
    plugins::ResetStorePlugin();
    plugins::ResetUtilityPlugin();
    plugins::ResetSocialPlugin();
}
