// The built-in device profiles, selected with --profile NAME.
#include "plat/profile.h"

#include <cstring>

namespace plat
{
namespace
{
// Holds a fixed table of device descriptions as JSON text, keyed by the name given to --profile. A
// lookup by name hands back the raw JSON of the matching entry, and a listing function returns the
// names for callers that need to show or walk them. No JSON is parsed here, so a mistake in an
// entry shows up only when its text is read elsewhere. Both functions read the same constant
// table, so a profile added to it is found and listed without further changes.
struct BuiltinProfile
{
    const char* name;
    const char* json;
};

// Names must be unique, because the lookup stops at the first match and a second entry of the same
// name could never be reached. The screen sizes are in points: for phone6plus-ios82, 414 points
// times the nativeScale 2.6086957 is about 1080 pixels across, while its scale of 3 gives 1242.
const BuiltinProfile kProfiles[] = {
    {"phone-ios81", R"({
  "system": {"name": "iPhone OS", "version": "8.1", "model": "iPhone5,2", "processorType": "ARM",
             "cpuCount": 2, "memoryMB": 1015, "idiom": "phone"},
  "identity": {"deviceName": "Vanta Phone", "vendorId": "6F9619FF-8B86-4011-B42D-00C04FC964FF",
               "advertisingId": "00000000-0000-0000-0000-000000000000", "trackingEnabled": false},
  "screen": {"width": 320, "height": 568, "scale": 2, "nativeScale": 2},
  "orientation": 3,
  "locale": {"languages": ["en"]},
  "capabilities": {"metal": false, "gles3": true},
  "reachability": "wifi",
  "refreshRate": 60
})"},
    {"phone6plus-ios82", R"({
  "system": {"name": "iPhone OS", "version": "8.2", "model": "iPhone7,1", "processorType": "ARM64",
             "cpuCount": 2, "memoryMB": 1016, "idiom": "phone"},
  "identity": {"deviceName": "Vanta Phone 6 Plus", "vendorId": "0B0D54A2-3A5E-4E0C-9C43-5F8E2A6B7C10",
               "advertisingId": "00000000-0000-0000-0000-000000000000", "trackingEnabled": false},
  "screen": {"width": 414, "height": 736, "scale": 3, "nativeScale": 2.6086957},
  "orientation": 3,
  "locale": {"languages": ["en"]},
  "capabilities": {"metal": true, "gles3": true},
  "reachability": "wifi",
  "refreshRate": 60
})"},
    {"tablet-ios8", R"({
  "system": {"name": "iPhone OS", "version": "8.0", "model": "iPad4,1", "processorType": "ARM64",
             "cpuCount": 2, "memoryMB": 987, "idiom": "pad"},
  "identity": {"deviceName": "Vanta Tablet", "vendorId": "2C1F7A3E-59B1-4D8F-A0E2-7B64C93D1E55",
               "advertisingId": "00000000-0000-0000-0000-000000000000", "trackingEnabled": false},
  "screen": {"width": 768, "height": 1024, "scale": 2, "nativeScale": 2},
  "orientation": 3,
  "locale": {"languages": ["en"]},
  "capabilities": {"metal": true, "gles3": true},
  "reachability": "wifi",
  "refreshRate": 60
})"},
    {"phone-ios7", R"({
  "system": {"name": "iPhone OS", "version": "7.1.2", "model": "iPhone4,1", "processorType": "ARM",
             "cpuCount": 2, "memoryMB": 502, "idiom": "phone"},
  "identity": {"deviceName": "Vanta Phone 4S", "vendorId": "9A8E4D21-6C07-4B3F-8E15-D2A9F6C04B77",
               "advertisingId": "00000000-0000-0000-0000-000000000000", "trackingEnabled": false},
  "screen": {"width": 320, "height": 480, "scale": 2, "nativeScale": 2},
  "orientation": 3,
  "locale": {"languages": ["en"]},
  "capabilities": {"metal": false, "gles3": false},
  "reachability": "wifi",
  "refreshRate": 60
})"},
    {"phone-unknown", R"({
  "system": {"name": "iPhone OS", "version": "8.1", "model": "x86_64", "processorType": "x86_64",
             "cpuCount": 2, "memoryMB": 1024, "idiom": "phone"},
  "identity": {"deviceName": "Vanta Simulator", "vendorId": "5E3B1C7D-2F4A-4A69-B8D0-13C6E7F9A2B4",
               "advertisingId": "00000000-0000-0000-0000-000000000000", "trackingEnabled": false},
  "screen": {"width": 320, "height": 568, "scale": 2, "nativeScale": 2},
  "orientation": 3,
  "locale": {"languages": ["en"]},
  "capabilities": {"metal": false, "gles3": true},
  "reachability": "wifi",
  "refreshRate": 60
})"},
};
} // namespace

// The comparison is exact and case-sensitive. The returned pointer refers to a string literal, so
// it stays valid for the whole run and must not be freed.
const char* FindBuiltinProfile(const std::string& name)
{
    for (const BuiltinProfile& profile : kProfiles)
        if (name == profile.name)
            return profile.json;
    // An unknown name, the empty one included, yields null, so callers must test the result before
    // reading it as text.
    return nullptr;
}

// The names come in table order, which makes the order of kProfiles visible to callers.
std::vector<std::string> DeviceProfile::BuiltinNames()
{
    std::vector<std::string> names;
    for (const BuiltinProfile& profile : kProfiles)
        names.push_back(profile.name);
    return names;
}
} // namespace plat
