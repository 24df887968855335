#pragma once
// The native halves of the game's platform plugins (keychain and device, store,
// utility), over the platform's stand-ins. Each plugin's C entry points take UTF-8
// text (null counts as empty) and return a boolean, a number, nothing, or a heap
// copy of a string the caller frees (null: no value). They reach script code as
// internal calls of the script classes that declare them.
#include <string>

// Registers the internal calls (an internal-call registration area, added at start-up).
void RegisterPluginNatives();

// Forgets what the plugins keep for the process (the device UUID read once, the
// store manager, the rating prompt on screen), as a new process would start.
void ResetPluginNativesForTesting();

namespace plugins
{
// Keychain and device (script class UtilityBinding).
char* _getUUID();
char* _getBundleVersion();
char* _getPlayerSecret(const char* service, const char* key);
void _storePlayerSecret(const char* service, const char* key, const char* token);
void _deletePlayerSecret(const char* service, const char* key);
// The fixed names of the device UUID's own item.
inline constexpr const char* kUuidService = "com.vanta.device-uuid";
inline constexpr const char* kUuidAccount = "uuid";
void ResetKeychainPlugin();

// Store purchases (script class AppstoreBinding). Replies are posted to the object
// "AppstoreManager".
bool _canMakePurchase();
bool _productListLoaded();
void _loadProductList(const char* json);
void _buyProduct(const char* json);
void _finishTransaction();
// The country code of the price locale of the last product in the latest products
// answer; empty before any.
bool StoreLocaleCode(std::string& code);
void ResetStorePlugin();

// The utility plugin (script class PXUtilServiceBinding; GetUsedMemorySize of
// NativePlugin). The rating prompt's answer is posted to "PXUtilServiceManager".
void _createMIOptimizer();
char* _getCurrentLocale();
char* _getCurrentLanguage();
char* _getCurrenDeviceLocale();
int _getCurrentTimeZone();
void _registerForRemoteNotifications(int types);
void _unregisterForRemoteNotifications();
void _registerForLocalNotifications(const char* content, int afterSeconds);
void _unregisterForLocalNotifications();
int _getEnabledRemoteNotificationTypes();
int _getBadgeCount();
void _setBadgeCount(int badgeCount);
int _getStatusBarOrientation();
bool _needToShowReview();
void _askForReview(const char* url, const char* title, const char* body, const char* button1, const char* button2,
                   const char* button3);
void _zipLogFile();
void _setUserData(const char* userId, int level, int friendCount);
void _trackPurchase(const char* productId, const char* currency, double price);
int GetUsedMemorySize();
// Zips a file or folder under the Documents folder into an archive there (both
// paths relative to it, starting with "/"); logs "Zip is OK" or "Zip is FAILED".
void CompressFile(const std::string& source, const std::string& destination);
// Forwards the shell's memory warnings and remote-registration answers to the
// object "PXUtilServiceManager" (again after the notification centre was reset).
void ListenToShell();
void ResetUtilityPlugin();
}
