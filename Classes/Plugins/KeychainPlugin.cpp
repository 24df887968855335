// The keychain and device plugin: secrets kept as generic-password items, the
// device UUID in an item of its own (it outlives a reinstallation), the bundle's
// version.
#include "Classes/Plugins/PluginNatives.h"

#include "plat/bundle.h"
#include "plat/keychain.h"
#include "plat/sandbox.h"
#include "runtime/core/files/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plugins
{
namespace
{
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

char* HeapCopy(std::string_view text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

bool IsUtf8(const std::vector<uint8_t>& bytes)
{
    size_t i = 0;
    while (i < bytes.size())
    {
        const uint8_t b = bytes[i];
        size_t extra = 0;
        uint32_t min = 0;
        if (b < 0x80) { ++i; continue; }
        else if ((b & 0xE0) == 0xC0) { extra = 1; min = 0x80; }
        else if ((b & 0xF0) == 0xE0) { extra = 2; min = 0x800; }
        else if ((b & 0xF8) == 0xF0) { extra = 3; min = 0x10000; }
        else return false;
        if (i + extra >= bytes.size())
            return false;
        uint32_t code = b & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
        {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (bytes[i + k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::mutex& UuidLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
std::optional<std::string>& CachedUuid()
{
    static std::optional<std::string> s_Uuid;
    return s_Uuid;
}

std::string CanonicalUuid(const unsigned char bytes[16])
{
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11],
                  bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}
}

char* _getUUID()
{
    std::lock_guard<std::mutex> guard(UuidLock());
    if (CachedUuid())
        return HeapCopy(*CachedUuid());
    plat::Keychain keychain = plat::Keychain::Default();
    plat::Keychain::FindResult found = keychain.Find(plat::Keychain::kGenericPassword, kUuidService, kUuidAccount);
    if (found.status == plat::Keychain::kSuccess && IsUtf8(found.data))
    {
        CachedUuid() = std::string(found.data.begin(), found.data.end());
        return HeapCopy(*CachedUuid());
    }
    if (found.status != plat::Keychain::kItemNotFound && found.status != plat::Keychain::kSuccess)
    {
        PrintConsole("UUID keeper: keychain lookup failed with status %d\n", static_cast<int>(found.status));
        return nullptr;
    }
    if (found.status == plat::Keychain::kSuccess)
        keychain.Delete(plat::Keychain::kGenericPassword, kUuidService, kUuidAccount); // not text
    unsigned char bytes[16];
    plat::GenerateUUID(bytes);
    const std::string uuid = CanonicalUuid(bytes);
    const int32_t status = keychain.Add(plat::Keychain::kGenericPassword, kUuidService, kUuidAccount, kUuidService,
                                        std::vector<uint8_t>(uuid.begin(), uuid.end()));
    if (status != plat::Keychain::kSuccess)
    {
        PrintConsole("UUID keeper: storing the UUID failed with status %d\n", static_cast<int>(status));
        return nullptr;
    }
    // The next call reads it back from the keychain.
    return HeapCopy(uuid);
}

char* _getBundleVersion()
{
    std::optional<std::string> version = plat::Bundle::Main().InfoString("CFBundleVersion");
    return version ? HeapCopy(*version) : nullptr;
}

char* _getPlayerSecret(const char* service, const char* key)
{
    plat::Keychain::FindResult found =
        plat::Keychain::Default().Find(plat::Keychain::kGenericPassword, Text(service), Text(key));
    if (found.status != plat::Keychain::kSuccess || !IsUtf8(found.data))
        return nullptr;
    char* copy = HeapCopy(std::string_view(reinterpret_cast<const char*>(found.data.data()), found.data.size()));
    std::fill(found.data.begin(), found.data.end(), 0);
    return copy;
}

void _storePlayerSecret(const char* service, const char* key, const char* token)
{
    const std::string serviceName = Text(service), account = Text(key), text = Text(token);
    plat::Keychain keychain = plat::Keychain::Default();
    plat::Keychain::FindResult found = keychain.Find(plat::Keychain::kGenericPassword, serviceName, account);
    bool exists = found.status == plat::Keychain::kSuccess;
    if (exists && !IsUtf8(found.data))
    {
        keychain.Delete(plat::Keychain::kGenericPassword, serviceName, account);
        exists = false;
    }
    const std::vector<uint8_t> data(text.begin(), text.end());
    if (exists && found.data == data)
        return;
    // Failures are not reported to the caller.
    if (exists)
        keychain.Update(plat::Keychain::kGenericPassword, serviceName, serviceName, account, data);
    else
        keychain.Add(plat::Keychain::kGenericPassword, serviceName, account, serviceName, data);
}

void _deletePlayerSecret(const char* service, const char* key)
{
    plat::Keychain::Default().Delete(plat::Keychain::kGenericPassword, Text(service), Text(key));
}

void ResetKeychainPlugin()
{
    std::lock_guard<std::mutex> guard(UuidLock());
    CachedUuid().reset();
}
}
