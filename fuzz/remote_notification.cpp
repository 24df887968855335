// Remote-notification payloads (the launch option, the script's notify-remote and the
// platform's deliveries) read into their records: any text gives a record, the same
// one each time, whose user info holds each key once and never "aps", and whose
// dictionaries at every level hold each key once.
#include "Classes/Vanta/LocalNotifications.h"
#include "fuzz/support/Check.h"

#include <cstdint>
#include <set>
#include <string>

namespace
{
void CheckKeysOnce(const PayloadValue& value)
{
    std::set<std::string> keys;
    for (const auto& [key, member] : value.members)
    {
        vanta::fuzz::Check(keys.insert(key).second);
        CheckKeysOnce(member);
    }
    for (const PayloadValue& item : value.items)
        CheckKeysOnce(item);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using vanta::fuzz::Check;
    const std::string payload(reinterpret_cast<const char*>(data), size);
    NativeRemoteNotification record = ParseRemoteNotification(payload);
    NativeRemoteNotification again = ParseRemoteNotification(payload);
    Check(record.alertBody == again.alertBody && record.showView == again.showView && record.badge == again.badge &&
              record.soundName == again.soundName && record.userInfo == again.userInfo);
    if (record.userInfo)
    {
        Check(!record.userInfo->empty());
        std::set<std::string> keys;
        for (const auto& [key, value] : *record.userInfo)
        {
            Check(key != "aps");
            Check(keys.insert(key).second);
            CheckKeysOnce(value);
        }
    }
    return 0;
}
