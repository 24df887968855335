#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat
{
// One screen of the device: its size in points (portrait), its scale and native scale.
struct ScreenInfo
{
    int widthPoints = 320;
    int heightPoints = 568;
    float scale = 2.0f;
    float nativeScale = 2.0f;
};

// A camera of the device: the capture presets a session over it can use, its active
// format's frame-rate ranges (frames per second, minimum and maximum), whether it can
// be locked for configuration and whether it has an active format to ask (older
// systems have none).
struct CaptureDeviceInfo
{
    std::string name;
    bool front = false;
    std::vector<std::string> presets{"AVCaptureSessionPreset352x288", "AVCaptureSessionPreset640x480",
                                     "AVCaptureSessionPreset1280x720", "AVCaptureSessionPreset1920x1080",
                                     "AVCaptureSessionPresetHigh"};
    std::vector<std::pair<double, double>> frameRates{{2.0, 30.0}, {1.0, 60.0}};
    bool lockable = true;
    bool activeFormat = true;
};

// Everything the device would answer about itself. A profile is a JSON file (or one
// of the built-in profiles, by name); fields it leaves out keep the defaults below,
// which are those of the default profile, an iPhone-class device on system 8.1.
//   {"system": {"name", "version", "model", "processorType", "cpuCount", "memoryMB", "idiom"},
//    "identity": {"deviceName", "vendorId", "advertisingId", "trackingEnabled"},
//    "screen": {"width", "height", "scale", "nativeScale"}, "orientation": 1..4,
//    "locale": {"languages": [...], "country": "US", "timeZoneSeconds": n}, "capabilities": {"metal": bool, "gles3": bool,
//                      "gameKit": bool, "localNotificationClass": bool, "remoteRegistrationError": text},
//    "reachability": "wifi" | "cellular" | "none" | {"flags": n}, "refreshRate": n,
//    "capture": {"access": "authorized" | "denied" | "restricted" | "notDetermined" | "unasked",
//                "devices": [{"name", "position": "back" | "front", "presets": [...],
//                             "frameRates": [[min, max], ...], "lockable": bool, "activeFormat": bool}]}}
struct DeviceProfile
{
    // Made, copied and destroyed out of line, in one place (the defaults below).
    DeviceProfile();
    ~DeviceProfile();
    DeviceProfile(const DeviceProfile&);
    DeviceProfile(DeviceProfile&&) noexcept;
    DeviceProfile& operator=(const DeviceProfile&);
    DeviceProfile& operator=(DeviceProfile&&) noexcept;

    std::string name = "phone-ios81";
    // Keys of the profile's file that nothing reads ("screen.widht"); reported, not used.
    std::vector<std::string> unknownKeys;
    std::string systemName = "iPhone OS";
    std::string systemVersion = "8.1";
    std::string model = "iPhone5,2";
    std::string processorType = "ARM";
    int cpuCount = 2;
    int memoryMB = 1015;
    std::string idiom = "phone";
    std::string deviceName = "Vanta Phone";
    std::string vendorId = "6F9619FF-8B86-4011-B42D-00C04FC964FF";
    std::string advertisingId = "00000000-0000-0000-0000-000000000000";
    bool trackingEnabled = false;
    ScreenInfo mainScreen;
    int orientation = 3; // the interface orientation at start, 1..4
    std::vector<std::string> languages{"en"};
    std::string country = "US";  // the current locale's country code
    int timeZoneSeconds = 0;     // the local time zone's offset from GMT
    bool metal = false; // a Metal device can be created
    bool gles3 = true;  // an OpenGL ES 3 context can be created (ES 2 always can)
    bool gameKit = true;                // the social game service is present
    bool localNotificationClass = true; // the system has local notifications
    std::string remoteRegistrationError; // the answer to a remote registration; empty: a token
    // How the social network's login answers: "success" (the development user),
    // "cancel" (the person closes the dialog) or "error".
    std::string socialLogin = "success";
    // The cameras, and the person's answer about camera access: 0 not determined,
    // 1 restricted, 2 denied, 3 authorized; captureAccessQuery false: the system
    // cannot be asked (no capture permissions).
    std::vector<CaptureDeviceInfo> captureDevices{{"Back Camera", false}, {"Front Camera", true}};
    int captureAccess = 3;
    bool captureAccessQuery = true;
    uint32_t reachabilityFlags = kReachable;
    int refreshRate = 60;

    // The reachability flags of the platform's network query.
    static constexpr uint32_t kReachable = 0x2;
    static constexpr uint32_t kConnectionRequired = 0x4;
    static constexpr uint32_t kIsWWAN = 0x40000;

    // Reads a profile over the defaults. False with a message for text that is not
    // JSON, or a field of the wrong type or out of range.
    static bool Parse(const std::string& json, DeviceProfile& profile, std::string& error);
    // A built-in profile by name, else a file by path.
    // A profile file may hold at most kMaxProfileBytes.
    static bool Load(const std::string& nameOrFile, DeviceProfile& profile, std::string& error);
    static constexpr size_t kMaxProfileBytes = 1u << 20;
    // The names of the built-in profiles; the first is the default.
    static std::vector<std::string> BuiltinNames();
};

// A copy of the running device's profile (the default profile until the host sets
// one); a copy, so a later SetCurrentProfile cannot change it under the caller.
DeviceProfile CurrentProfile();
void SetCurrentProfile(const DeviceProfile& profile);

// The built-in profile texts (profiles/); null for an unknown name.
const char* FindBuiltinProfile(const std::string& name);
} // namespace plat
