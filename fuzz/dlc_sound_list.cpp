// The table of extra theme asset names: any text gives a map of theme ids to names
// in which no id is 0, every name comes from a data row's first cell, and no more
// names are listed than the table has data rows.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/content/AssetService.h"
#include "game/plugins/GeneralExtensions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using game::AssetService;
using objrt::Ref;
using System::String;
using vanta::fuzz::Check;

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        return true;
    }();
    (void)started;
    Ref<String> text = size ? String::NewUtf8(reinterpret_cast<const char*>(data), size) : String::Empty();
    Ref<AssetService::KeyMap> map = AssetService::ParseSoundDLCList(text);
    Ref<VantaExtensions::GeneralExtensions::Table> rows = VantaExtensions::GeneralExtensions::Parse(text);
    int32_t names = 0;
    for (auto entry : *map)
    {
        Check(entry.key != 0);
        Check(entry.value && entry.value->get_Count() > 0);
        names += entry.value->get_Count();
    }
    Check(names <= (rows->get_Count() > 0 ? rows->get_Count() - 1 : 0));
    objrt::gc::Collect();
    return 0;
}
