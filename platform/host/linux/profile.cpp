#include "plat/profile.h"
#include "plat/json.h"

#include "plat/files.h"
#include "plat/jsonkeys.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <mutex>
#include <sstream>

namespace plat
{
namespace
{
using Value = rapidjson::Value;

// Field readers: a missing field keeps the current value; a field of another type
// is an error naming the field.
class Reader
{
public:
    explicit Reader(std::string& error) : m_Error(error) {}

    bool Ok() const { return m_Error.empty(); }

    void Fail(const std::string& field, const char* expected)
    {
        if (m_Error.empty())
            m_Error = "profile field " + field + " must be " + expected;
    }

    const Value* Object(const Value& parent, const char* name, const std::string& path)
    {
        auto* it = plat::Member(parent, name);
        if (!it)
            return nullptr;
        if (!it->IsObject())
        {
            Fail(path, "an object");
            return nullptr;
        }
        return it;
    }

    void String(const Value* parent, const char* name, const std::string& path, std::string& out)
    {
        if (!parent)
            return;
        auto* it = plat::Member(*parent, name);
        if (!it)
            return;
        if (!it->IsString())
            return Fail(path, "a text");
        out.assign(it->GetString(), it->GetStringLength());
    }

    void Int(const Value* parent, const char* name, const std::string& path, int& out, int low, int high)
    {
        if (!parent)
            return;
        auto* it = plat::Member(*parent, name);
        if (!it)
            return;
        if (!it->IsInt() || it->GetInt() < low || it->GetInt() > high)
            return Fail(path, ("a whole number from " + std::to_string(low) + " to " + std::to_string(high)).c_str());
        out = it->GetInt();
    }

    void Float(const Value* parent, const char* name, const std::string& path, float& out, double low, double high)
    {
        if (!parent)
            return;
        auto* it = plat::Member(*parent, name);
        if (!it)
            return;
        if (!it->IsNumber() || it->GetDouble() < low || it->GetDouble() > high)
            return Fail(path, "a number in range");
        out = static_cast<float>(it->GetDouble());
    }

    void Bool(const Value* parent, const char* name, const std::string& path, bool& out)
    {
        if (!parent)
            return;
        auto* it = plat::Member(*parent, name);
        if (!it)
            return;
        if (!it->IsBool())
            return Fail(path, "true or false");
        out = it->GetBool();
    }

private:
    std::string& m_Error;
};

std::mutex g_Mutex;
DeviceProfile g_Current;
bool ReadCaptureDevice(Reader& r, const Value& entry, CaptureDeviceInfo& device)
{
    if (!entry.IsObject())
    {
        r.Fail("capture.devices", "a list of objects");
        return false;
    }
    r.String(&entry, "name", "capture.devices.name", device.name);
    std::string position = device.front ? "front" : "back";
    r.String(&entry, "position", "capture.devices.position", position);
    if (position != "back" && position != "front")
        r.Fail("capture.devices.position", "\"back\" or \"front\"");
    device.front = position == "front";
    r.Bool(&entry, "lockable", "capture.devices.lockable", device.lockable);
    r.Bool(&entry, "activeFormat", "capture.devices.activeFormat", device.activeFormat);
    auto* presets = plat::Member(entry, "presets");
    if (presets)
    {
        device.presets.clear();
        if (!presets->IsArray() || presets->Size() > 64)
            r.Fail("capture.devices.presets", "a list of at most 64 texts");
        else
            for (const Value& preset : presets->GetArray())
            {
                if (!preset.IsString())
                {
                    r.Fail("capture.devices.presets", "a list of at most 64 texts");
                    break;
                }
                device.presets.emplace_back(preset.GetString(), preset.GetStringLength());
            }
    }
    auto* rates = plat::Member(entry, "frameRates");
    if (rates)
    {
        device.frameRates.clear();
        const char* expected = "a list of at most 64 [min, max] pairs with 0 < min <= max <= 1000";
        if (!rates->IsArray() || rates->Size() > 64)
            r.Fail("capture.devices.frameRates", expected);
        else
            for (const Value& range : rates->GetArray())
            {
                if (!range.IsArray() || range.Size() != 2 || !range[0].IsNumber() || !range[1].IsNumber() ||
                    !(range[0].GetDouble() > 0.0) || !(range[0].GetDouble() <= range[1].GetDouble()) ||
                    range[1].GetDouble() > 1000.0)
                {
                    r.Fail("capture.devices.frameRates", expected);
                    break;
                }
                device.frameRates.emplace_back(range[0].GetDouble(), range[1].GetDouble());
            }
    }
    return r.Ok();
}

void ReadCapture(Reader& r, const Value& capture, DeviceProfile& p)
{
    auto* access = plat::Member(capture, "access");
    if (access)
    {
        const std::string value = access->IsString() ? access->GetString() : "";
        static const char* const kAnswers[] = {"notDetermined", "restricted", "denied", "authorized"};
        bool known = false;
        for (int i = 0; i < 4; ++i)
            if (value == kAnswers[i])
            {
                p.captureAccess = i;
                p.captureAccessQuery = true;
                known = true;
            }
        if (value == "unasked")
        {
            p.captureAccessQuery = false;
            known = true;
        }
        if (!known)
            r.Fail("capture.access", "\"authorized\", \"denied\", \"restricted\", \"notDetermined\" or \"unasked\"");
    }
    auto* devices = plat::Member(capture, "devices");
    if (!devices)
        return;
    if (!devices->IsArray() || devices->Size() > 16)
        return r.Fail("capture.devices", "a list of at most 16 objects");
    p.captureDevices.clear();
    for (const Value& entry : devices->GetArray())
    {
        CaptureDeviceInfo device;
        if (!ReadCaptureDevice(r, entry, device))
            return;
        p.captureDevices.push_back(std::move(device));
    }
}
} // namespace

DeviceProfile::DeviceProfile() = default;
DeviceProfile::~DeviceProfile() = default;
DeviceProfile::DeviceProfile(const DeviceProfile&) = default;
DeviceProfile::DeviceProfile(DeviceProfile&&) noexcept = default;
DeviceProfile& DeviceProfile::operator=(const DeviceProfile&) = default;
DeviceProfile& DeviceProfile::operator=(DeviceProfile&&) noexcept = default;

bool DeviceProfile::Parse(const std::string& json, DeviceProfile& profile, std::string& error)
{
    error.clear();
    if (!JsonNestingWithin(json))
    {
        error = "profile is nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag>(json.c_str(), json.size());
    if (document.HasParseError())
    {
        error = std::string("profile is not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) +
                " at offset " + std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsObject())
    {
        error = "profile must be a JSON object";
        return false;
    }
    DeviceProfile p = profile;
    Reader r(error);
    const Value* system = r.Object(document, "system", "system");
    r.String(system, "name", "system.name", p.systemName);
    r.String(system, "version", "system.version", p.systemVersion);
    r.String(system, "model", "system.model", p.model);
    r.String(system, "processorType", "system.processorType", p.processorType);
    r.Int(system, "cpuCount", "system.cpuCount", p.cpuCount, 1, 1024);
    r.Int(system, "memoryMB", "system.memoryMB", p.memoryMB, 1, 1 << 24);
    r.String(system, "idiom", "system.idiom", p.idiom);
    const Value* identity = r.Object(document, "identity", "identity");
    r.String(identity, "deviceName", "identity.deviceName", p.deviceName);
    r.String(identity, "vendorId", "identity.vendorId", p.vendorId);
    r.String(identity, "advertisingId", "identity.advertisingId", p.advertisingId);
    r.Bool(identity, "trackingEnabled", "identity.trackingEnabled", p.trackingEnabled);
    const Value* screen = r.Object(document, "screen", "screen");
    r.Int(screen, "width", "screen.width", p.mainScreen.widthPoints, 1, 16384);
    r.Int(screen, "height", "screen.height", p.mainScreen.heightPoints, 1, 16384);
    r.Float(screen, "scale", "screen.scale", p.mainScreen.scale, 0.5, 8.0);
    p.mainScreen.nativeScale = p.mainScreen.scale;
    r.Float(screen, "nativeScale", "screen.nativeScale", p.mainScreen.nativeScale, 0.5, 8.0);
    r.Int(&document, "orientation", "orientation", p.orientation, 1, 4);
    r.Int(&document, "refreshRate", "refreshRate", p.refreshRate, 1, 240);
    const Value* capabilities = r.Object(document, "capabilities", "capabilities");
    r.Bool(capabilities, "metal", "capabilities.metal", p.metal);
    r.Bool(capabilities, "gles3", "capabilities.gles3", p.gles3);
    r.Bool(capabilities, "gameKit", "capabilities.gameKit", p.gameKit);
    r.Bool(capabilities, "localNotificationClass", "capabilities.localNotificationClass", p.localNotificationClass);
    r.String(capabilities, "remoteRegistrationError", "capabilities.remoteRegistrationError", p.remoteRegistrationError);
    r.String(capabilities, "socialLogin", "capabilities.socialLogin", p.socialLogin);
    if (p.socialLogin != "success" && p.socialLogin != "cancel" && p.socialLogin != "error")
        r.Fail("capabilities.socialLogin", "\"success\", \"cancel\" or \"error\"");
    if (const Value* locale = r.Object(document, "locale", "locale"))
    {
        r.String(locale, "country", "locale.country", p.country);
        r.Int(locale, "timeZoneSeconds", "locale.timeZoneSeconds", p.timeZoneSeconds, -14 * 3600, 14 * 3600);
        auto* it = plat::Member(*locale, "languages");
        if (it)
        {
            if (!it->IsArray())
                r.Fail("locale.languages", "an array of texts");
            else
            {
                p.languages.clear();
                for (const Value& language : it->GetArray())
                {
                    if (!language.IsString())
                    {
                        r.Fail("locale.languages", "an array of texts");
                        break;
                    }
                    p.languages.emplace_back(language.GetString(), language.GetStringLength());
                }
            }
        }
    }
    if (const Value* capture = r.Object(document, "capture", "capture"))
        ReadCapture(r, *capture, p);
    auto* reach = plat::Member(document, "reachability");
    if (reach)
    {
        const Value& v = *reach;
        if (v.IsString() && std::string(v.GetString()) == "wifi")
            p.reachabilityFlags = kReachable;
        else if (v.IsString() && std::string(v.GetString()) == "cellular")
            p.reachabilityFlags = kReachable | kIsWWAN;
        else if (v.IsString() && std::string(v.GetString()) == "none")
            p.reachabilityFlags = 0;
        else if (v.IsObject() && v.HasMember("flags") && v["flags"].IsUint())
            p.reachabilityFlags = v["flags"].GetUint();
        else
            r.Fail("reachability", "\"wifi\", \"cellular\", \"none\" or {\"flags\": n}");
    }
    if (!r.Ok())
        return false;
    p.unknownKeys.clear();
    CollectUnknownKeys(document,
                       {"system", "system.name", "system.version", "system.model", "system.processorType",
                        "system.cpuCount", "system.memoryMB", "system.idiom", "identity", "identity.deviceName",
                        "identity.vendorId", "identity.advertisingId", "identity.trackingEnabled", "screen",
                        "screen.width", "screen.height", "screen.scale", "screen.nativeScale", "orientation",
                        "refreshRate", "capabilities", "capabilities.metal", "capabilities.gles3",
                        "capabilities.gameKit", "capabilities.localNotificationClass",
                        "capabilities.remoteRegistrationError", "capabilities.socialLogin", "locale", "locale.country", "locale.timeZoneSeconds",
                        "locale.languages", "capture", "capture.access", "capture.devices", "capture.devices[].name",
                        "capture.devices[].position", "capture.devices[].lockable", "capture.devices[].activeFormat",
                        "capture.devices[].presets", "capture.devices[].frameRates", "reachability",
                        "reachability.flags"},
                       p.unknownKeys);
    profile = p;
    return true;
}

bool DeviceProfile::Load(const std::string& nameOrFile, DeviceProfile& profile, std::string& error)
{
    if (const char* builtin = FindBuiltinProfile(nameOrFile))
    {
        DeviceProfile p;
        p.name = nameOrFile;
        if (!Parse(builtin, p, error))
            return false;
        profile = p;
        return true;
    }
    std::string text;
    ReadResult read = ReadFileLimited(nameOrFile, kMaxProfileBytes, text, FileKinds::AlsoStreams);
    if (read == ReadResult::Missing)
    {
        error = "cannot read the profile " + nameOrFile + " (neither a file nor a built-in profile)";
        return false;
    }
    if (read != ReadResult::Ok)
    {
        error = "cannot read the profile " + nameOrFile + ": it " + DescribeReadResult(read, kMaxProfileBytes);
        return false;
    }
    DeviceProfile p;
    p.name = nameOrFile;
    if (!Parse(text, p, error))
    {
        error = nameOrFile + ": " + error;
        return false;
    }
    profile = p;
    return true;
}

DeviceProfile CurrentProfile()
{
    std::lock_guard<std::mutex> guard(g_Mutex);
    return g_Current;
}

void SetCurrentProfile(const DeviceProfile& profile)
{
    std::lock_guard<std::mutex> guard(g_Mutex);
    g_Current = profile;
}
} // namespace plat
