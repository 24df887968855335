// JSON text from outside (server answers, state files): any text gives a value or
// null, never a crash; a value written back and read again writes the same text.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "game/base/Json.h"
#include "objrt/gc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        return true;
    }();
    (void)started;
    using UlviBase::Json;
    objrt::Ref<System::Object> value =
        Json::Deserialize(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value)
        return 0;
    std::string once = objrt::ToUtf8(Json::Serialize(value));
    objrt::Ref<System::Object> again = Json::Deserialize(once);
    vanta::fuzz::Check(again.Raw() != nullptr);
    vanta::fuzz::Check(objrt::ToUtf8(Json::Serialize(again)) == once);
    return 0;
}
