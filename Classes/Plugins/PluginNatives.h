#pragma once
// The native halves of the game's platform plugins (keychain and device, store,
// utility), over the platform's stand-ins. Each plugin's C entry points take UTF-8
// text (null counts as empty) and return a boolean, a number, nothing, or a heap
// copy of a string the caller frees (null: no value). They reach script code as
// internal calls of the script classes that declare them.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plat/net.h"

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
// Finishes the transaction of this identifier, when this run announced it as purchased.
void _finishTransactionOf(const char* transactionIdentifier);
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
// The rating prompt: one instance per prompt, owned by its alert (its delegate)
// and released after the player's choice.
class PTRateThisAppiOS
{
public:
    // The status-bar style to restore when a store product page it presented closes.
    int statusBarStyle_ = 0;

    PTRateThisAppiOS();
    ~PTRateThisAppiOS();
    PTRateThisAppiOS(const PTRateThisAppiOS&) = delete;
    PTRateThisAppiOS& operator=(const PTRateThisAppiOS&) = delete;

    // Shows the alert with the three buttons (indexes 0, 1, 2) and no cancel button;
    // the alert holds the instance until a button is pressed.
    static void showRateThisAppPopup(const std::string& title, const std::string& message, const std::string& button1,
                                     const std::string& button2, const std::string& button3);
    // The alert's answer: resumes the player, posts "OnRateInAppClickedButton" with
    // the index, then 0 stores 1 and opens the review page, 1 stores 3, 2 stores
    // nothing; the defaults are written at once.
    void alertViewClickedButtonAtIndex(int index);
    // Opens the store's review page (host and store id are bundle settings).
    void rateApp();
    // The store product page's close: restores statusBarStyle_ with animation,
    // dismisses what the key window's root controller presents and releases the
    // instance that the page held.
    void productViewControllerDidFinish();
    // Instances alive (tests).
    static int LiveCount();

private:
    std::shared_ptr<PTRateThisAppiOS> m_heldByPage;
    friend class PXUtilServiceManager;
};

// The native manager behind the utility entry points: one for the process.
class PXUtilServiceManager
{
public:
    static PXUtilServiceManager& sharedManager();
    void registerForRemoteNotifcations(int types);
    void registerForLocalNotifications(const std::string& content, int afterSeconds);
    void unregisterAllLocalNotifications();
    void createMIOptimizer() {}
    // Zips "/Log" to "/Log/Log.zip" and "/State" to "/State/State.zip".
    void compressLogFile();
    void compressFile(const std::string& source, const std::string& destination);
    void setUserData(const std::string& userId, int level, int friendCount);
    void trackPurchase(const std::string& productId, const std::string& currency, double price);
    // True when the rating prompt is due for this build version.
    static bool needToShow();
    // Shows the rating prompt when it is due (the url is not used).
    static void showRateThisApp(const std::string& url, const std::string& title, const std::string& body,
                                const std::string& button1, const std::string& button2, const std::string& button3);

private:
    PXUtilServiceManager() = default;
};

// Forwards the shell's memory warnings and remote-registration answers to the
// object "PXUtilServiceManager" (again after the notification centre was reset).
void ListenToShell();
void ResetUtilityPlugin();

// Social posting (script class PXTwitterBinding). Replies go to "PXTwitterServiceManager".
void _twitterInit(const char* consumerKey, const char* consumerSecret);
bool _twitterIsLoggedIn();
char* _twitterLoggedInUsername();
void _twitterLogin(const char* username, const char* password);
void _twitterLogout();
void _twitterPostStatusUpdate(const char* status);
void _twitterGetHomeTimeline();
// The service's host (a setting; the shipped one, under ".invalid", reaches nothing).
void SetSocialPostingHost(const std::string& host);
void ResetSocialPlugin();

// OAuth 1.0: the parameter encoding (all but letters, digits and "-._~"), the URL
// encoding (what a URL cannot hold, and "?", "=", "&", "+").
std::string OAuthParameterEncode(const std::string& text);
std::string OAuthUrlEncode(const std::string& text);
// The failure text of a status answer: none without the quoted word error; the JSON
// object's "error" member when it is text, else the whole answer.
std::optional<std::string> PostAnswerFailure(const std::string& text);

struct OAuthToken
{
    std::string key;
    std::string secret;
    // The oauth_token and oauth_token_secret pairs of a form-encoded answer.
    static OAuthToken FromAnswer(const std::string& answer);
};

// One signed request over the platform's mutable request: a new nonce (a UUID) and
// the time in seconds at creation.
class PXMutableOauthRequest : public plat::net::Request
{
public:
    PXMutableOauthRequest() = default;
    PXMutableOauthRequest(const std::string& url, const std::string& key, const std::string& secret,
                          std::optional<OAuthToken> token)
    {
        initWithUrl(url, key, secret, std::move(token));
    }
    // The request for the URL with the consumer key and secret and the user's token
    // (none before the login); a new nonce and timestamp.
    PXMutableOauthRequest& initWithUrl(const std::string& url, const std::string& key, const std::string& secret,
                                       std::optional<OAuthToken> token);
    // A new UUID in canonical form: 36 characters, upper-case hexadecimal and hyphens.
    static std::string generateNonce();
    void setHTTPMethod(std::string name) { method = std::move(name); }
    // Form pairs, values parameter-encoded: the body (with its content headers) or,
    // for GET and DELETE, the URL's query.
    void setParameters(const std::vector<std::pair<std::string, std::string>>& parameters);
    std::vector<std::pair<std::string, std::string>> parameters() const;
    // The body as ASCII (other characters replaced) with its Content-Length.
    void setHTTPBodyWithString(const std::string& text);
    void setHTTPBody(std::string bytes) { body = std::move(bytes); }
    void SetHeader(const std::string& name, const std::string& value);
    std::string Header(const std::string& name) const;
    bool isMultipart() const;
    void SetNonceAndTimestamp(std::string nonce, std::string timestamp)
    {
        _nonce = std::move(nonce);
        _timestamp = std::move(timestamp);
    }
    std::string signatureBaseString() const;
    // HMAC-SHA1 of the text under the key, in Base64.
    static std::string Sign(const std::string& baseString, const std::string& key);
    // Signs under the consumer secret "&" the token's secret and sets "Authorization".
    void prepareRequest();
    const std::string& signature() const { return _signature; }
    const std::string& nonce() const { return _nonce; }
    const std::string& timestamp() const { return _timestamp; }
    const std::string& Body() const { return body; }
    const std::string& Url() const { return url; }
    plat::net::Request ToRequest() const { return *this; }

private:
    std::string _key;
    std::string _secret;
    std::string _url; // as passed at creation
    std::optional<OAuthToken> _token;
    std::string _realm; // the header always carries an empty realm
    std::string _signature;
    std::string _nonce;
    std::string _timestamp;
};

// The social-posting client: one for the process. One request at a time: a new one
// takes over the answer buffer and the request type of the one in flight.
class PXTwitterManager : public plat::net::ConnectionDelegate
{
public:
    static PXTwitterManager& sharedManager();

    const std::string& consumerKey() const { return m_consumerKey; }
    void setConsumerKey(const std::string& key) { m_consumerKey = key; }
    // Held in memory only, never logged.
    const std::string& consumerSecret() const { return m_consumerSecret; }
    void setConsumerSecret(const std::string& secret) { m_consumerSecret = secret; }

    // A stored login (the access-token answer, in the keychain) exists.
    bool isLoggedIn() const;
    // The stored login's screen name; empty without a login, none when it holds none.
    std::optional<std::string> loggedInUsername() const;
    void xAuthLoginWithUsername(const std::string& username, const std::string& password);
    void logout();
    void postStatusUpdate(const std::string& status);
    void postStatusUpdate(const std::string& status, const OAuthToken& token);
    void getHomeTimeline();
    // The value of the first "screen_name=value" piece of a form-encoded text.
    static std::optional<std::string> extractUsernameFromHTTPBody(const std::string& body);

    void didReceiveResponse(plat::net::Connection&, const plat::net::Response&) override;
    void didReceiveData(plat::net::Connection&, const uint8_t* data, size_t size) override;
    void didFailWithError(plat::net::Connection&, const std::string& description) override;
    void didFinishLoading(plat::net::Connection&) override;

    // Cancels the request in flight and forgets the consumer credentials (tests).
    void Reset();

private:
    PXTwitterManager() = default;
    std::optional<std::string> StoredLogin() const;
    void StoreLogin(const std::string& text);
    void Start(PXMutableOauthRequest& request, int type);

    std::string m_consumerKey;
    std::string m_consumerSecret;
    std::string payload;
    int _requestType = 0; // 0 login, 1 status update, 2 home timeline
    std::shared_ptr<plat::net::Connection> m_connection;
};
}
