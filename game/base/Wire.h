#pragma once
// The request format of the account service and the game server: the default
// request block (UB_DEFAULT), the server configuration of connect answers
// (ConfigData), and UlviBaseUtilities, which builds request bodies, wraps and
// checksums them, and offers the small shared routines of the base library.
#include "game/base/Records.h"
#include "game/base/Response.h"
#include "game/base/WireCodec.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/DateTime.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game
{
// The default block of every game-server request.
class UB_DEFAULT : public System::Object
{
    OBJRT_CLASS(UB_DEFAULT, System::Object)

public:
    double client_time;
    objrt::Ref<System::String> device_token;
    uint8_t device_type;
    uint8_t language;
    objrt::Ref<System::String> player_key;
    objrt::Ref<System::String> server_identifier;
    objrt::Ref<System::String> publisher_id;
    objrt::Ref<System::String> account_type;
    objrt::Ref<System::String> client_version;

    // The device's identifier, type 1, the stored language and the bundle version.
    void ctor();
    // The block as the request body carries it, keys in wire order.
    objrt::Ref<UlviBase::Dict> toDictionary(bool config);
    // Copies the device-side fields; the player-side ones stay.
    void SetClientValues(objrt::Ref<UB_DEFAULT> gbDefault);
};

}

namespace UlviBase
{

enum class NetworkType : int32_t
{
    None = -1,
    Facebook = 0,
    Twitter = 1,
    Gree = 2,
    UlviLive = 3,
    Guest = 4,
};

class UlviBaseUtilities : public System::Object
{
    OBJRT_CLASS(UlviBaseUtilities, System::Object)

public:
    struct Statics
    {
        int32_t designedWidth;
        int32_t designedHeight;
        objrt::Ref<game::ConfigData> config_data;
        objrt::Ref<System::String> _deviceTypeKey;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<UlviBaseUtilities>(); }

    // The request body's inner JSON text.
    static objrt::Ref<System::String> GetPostData(objrt::Ref<Dict> gb_api_params, bool playerInfo, bool fileVersion,
                                                  bool config);
    // SHA-1 (lowercase hex of SHA-1 (data), then salt), as 40 lowercase hex digits.
    static objrt::Ref<System::String> calculateServerChecksum(objrt::Ref<Bytes> data, objrt::Ref<System::String> salt);
    static objrt::Ref<System::String> EncodeBytesToBase64(objrt::Ref<Bytes> bytes);
    // Raises FormatException for text that is not standard Base64.
    static objrt::Ref<Bytes> DecodeBase64String(objrt::Ref<System::String> text);

    static int64_t CurrentTimeStamp();
    static double GetCurrentTime();
    // 1970-01-01 00:00:00 UTC plus the seconds, as a UTC date-time.
    static System::DateTime ConvertFromUnixTimestamp(int64_t timestamp);
    static void setConfigData(objrt::Ref<game::ConfigData> data);
    static objrt::Ref<game::ConfigData> getConfigData() { return S().config_data; }
    static bool IsNetworkNotAvailable();
    static objrt::Ref<System::String> getConnectionType();
    static objrt::Ref<System::String> GetNetwork(NetworkType type);

    // The device and token entries every account-service request starts with:
    // "dn", "v", "dp", "vid", "altvid", "ak", "client_id", "token", in that order.
    static objrt::Ref<StringTable> GetDeviceAndTokenParams();
    // The saved account access info ("user.sss" in the data folder of the current
    // server); empty when the file is missing or empty. A file that cannot be
    // decrypted or read raises.
    static objrt::Ref<Dict> GetUlviAccessInfo();
    // Writes the access info (encrypted JSON) whole, creating its folder.
    static void SaveUlviAccessInfo(objrt::Ref<Dict> ulviAccessInfo);
    // "key=value" for each entry in order, joined by "&"; values as they are.
    static objrt::Ref<System::String> EscapeQueryStringFromDictionary(objrt::Ref<StringTable> paramsDict);
    // Deletes the file (the folder's path + the name) when it exists.
    static void RemoveFile(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName);
    // Writes the encrypted text to the folder's path + the name (no separator added),
    // creating the folder; the file is replaced whole.
    static void saveDataToFile(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName,
                               objrt::Ref<System::String> data);
    // "gameState", or "gameState_" + the chosen server in a development build.
    static objrt::Ref<System::String> GameStateFileName();
    // The player preference "curr-server"; empty when unset.
    static objrt::Ref<System::String> getCurrentServer();
    // The server of the next start as the player preference "curr-server", saved at
    // once (the game loader's state file and the boot scene's choice read it).
    static void setCurrentServer(objrt::Ref<System::String> server);
    // Whether the folder and the file in it exist.
    static bool CheckForExists(objrt::Ref<System::String> filePath, objrt::Ref<System::String> fileName);
    // The decrypted text of a local file; empty for a missing or empty file. A file
    // that does not decrypt raises "Unable to decrypt: " with the path.
    static objrt::Ref<System::String> getDataFromFile(objrt::Ref<System::String> filePath,
                                                      objrt::Ref<System::String> fileName);
    // The platform code sent with device registrations.
    static objrt::Ref<System::String> get_Platform() { return System::String::NewUtf8("IOS"); }
    static objrt::Ref<System::String> CurrentDevicePlatform() { return get_Platform(); }
    // The platform's folder name among the downloadable assets.
    static objrt::Ref<System::String> get_AssetSubForder() { return get_Platform(); }
    // The player key kept in the keychain.
    static objrt::Ref<System::String> getPlayerKey();
    // Trimmed; the first character upper-cased, the rest lower-cased; empty for none.
    static objrt::Ref<System::String> UppercaseFirst(objrt::Ref<System::String> str);
    // Each word as UppercaseFirst makes it, except that a remainder starting with
    // "a", "of", "are", "is", "was" or "were" keeps its first word unchanged.
    static objrt::Ref<System::String> UppercaseWord(objrt::Ref<System::String> str);
    // Whether the text is a well-formed mail address (local part, "@", a domain of
    // at least two dotted labels); false for none or empty.
    static bool IsValidEmail(objrt::Ref<System::String> email);
    // "\r\n" pairs dropped; every character but letters, digits and "-_.~=" as "%"
    // and its UTF-16 code in upper-case hexadecimal (at least two digits).
    static objrt::Ref<System::String> URLEncodedString(objrt::Ref<System::String> content);
    // The account service's device-binding URL with the stored access token; the
    // "%@" at its end is the platform's place for the device token.
    static objrt::Ref<System::String> RegisterForPushNotification();
    // Nothing to undo on this platform.
    static void UnRegisterForPushNotification() {}
    // The player's server time offset in whole seconds (0 without a player).
    static double GetCurrentServerTimeDiff();

    // The asset-set suffix of the device: "_sd" for the standard-definition set,
    // empty for the high-definition one. Follows the stored choice "ass-t"; without
    // one, devices of 512 MB or less take the standard-definition set (logged).
    static objrt::Ref<System::String> GetAssetTypeForDevice();
    // The suffix for a stored choice (null or empty: none stored) and a memory size
    // in megabytes, without logging.
    static objrt::Ref<System::String> AssetTypeFor(objrt::Ref<System::String> choice, int32_t memoryMB);
    // "i" followed by the asset-set suffix: the key of this device's asset versions.
    // Computed once and kept until ResetDeviceTypeKey.
    static objrt::Ref<System::String> GetDeviceTypeKey();
    static void ResetDeviceTypeKey() { S()._deviceTypeKey = nullptr; }

    static int32_t get_RootScreenHeight();
    static int32_t get_RootScreenWidth();
    static float get_RootScreenHRate() { return static_cast<float>(get_RootScreenHeight()) / 960.0f; }
    static float get_RootScreenWRate() { return static_cast<float>(get_RootScreenWidth()) / 640.0f; }
    static bool get_IsHigherScreen() { return get_RootScreenHRate() > 1.0f; }
    static bool get_IsWiderScreen() { return get_RootScreenWRate() > 1.0f; }
    // The design size for a screen of w × h pixels (any of them zero: the design size).
    static int32_t RootHeightFor(int32_t w, int32_t h);
    static int32_t RootWidthFor(int32_t w, int32_t h);
};

}
