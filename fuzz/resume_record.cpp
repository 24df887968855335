// The battle resume record from outside: the bytes as the JSON of the stored
// dictionary read into a record (directly and through the checked reader), then
// written and read a second time. A record that does not read is a managed error,
// never a crash; what one read writes, a second read writes again unchanged.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Json.h"
#include "game/battle/data/BattleResumeData.h"
#include "objrt/exceptions.h"

namespace
{
using objrt::Ref;

std::string JsonOf(const Ref<game::BattleResumeData>& record)
{
    return objrt::ToUtf8(UlviBase::Json::Serialize(record->ToDict()));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        return true;
    }();
    (void)started;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Ref<UlviBase::Dict> dict = nullptr;
    try
    {
        dict = UlviBase::Json::Deserialize(text).As<UlviBase::Dict>();
    }
    catch (const objrt::ManagedException&)
    {
        return 0;
    }
    if (!dict)
        return 0;
    // The checked reader refuses quietly or gives a record of six units at least.
    Ref<game::BattleResumeData> checked = game::BattleResumeData::Read(dict);
    if (checked)
        vanta::fuzz::Check(checked->get_unitResumeDataList() && checked->get_unitResumeDataList()->get_Count() >= 6);
    Ref<game::BattleResumeData> record = nullptr;
    try
    {
        record = objrt::New<game::BattleResumeData>(dict);
    }
    catch (const objrt::ManagedException&)
    {
        vanta::fuzz::Check(!checked);
        return 0;
    }
    const std::string first = JsonOf(record);
    Ref<game::BattleResumeData> again =
        objrt::New<game::BattleResumeData>(UlviBase::Json::Deserialize(std::string_view(first)).As<UlviBase::Dict>());
    vanta::fuzz::Check(JsonOf(again) == first);
    return 0;
}
