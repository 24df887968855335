// The boot scene's outside data: the game server's answer to an event resumption read
// into an event start (refused unless it holds its current wave), and a resume
// record of the saved state read as JSON, its quest id and its event request. Data
// that do not read are managed errors or refusals, never a crash.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Json.h"
#include "game/data/records/EventRecords.h"
#include "game/online/StartScene.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        return true;
    }();
    (void)started;
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    try
    {
        Ref<game::MEventStartData> start = objrt::New<game::MEventStartData>();
        if (game::StartScene::ReadEventStart(start, json))
            vanta::fuzz::Check(start->battle_data && start->current_wave >= 0 &&
                               start->current_wave < start->battle_data->get_Count());
    }
    catch (const objrt::ManagedException&)
    {
    }
    try
    {
        Ref<UlviBase::Dict> record = UlviBase::Json::Deserialize(json).As<UlviBase::Dict>();
        uint32_t questId = 0;
        game::StartScene::ReadQuestResume(record, &questId);
        Ref<UlviBase::Dict> request = game::StartScene::EventResumeRequest(record);
        vanta::fuzz::Check(request && request->get_Count() == 2);
    }
    catch (const objrt::ManagedException&)
    {
    }
    return 0;
}
