/*
 * Brings up the services, then stores and logs a start counter that persists between runs.
 */
#include "game/demo/DemoStart.h"

#include "api/services/PlayerPrefs.h"
#include "game/base/D.h"
#include "game/base/Service.h"

#include <string>

namespace game
{
using System::String;

void DemoStart::Start()
{
    // Comes first so that the log line below is written with the services running.
    UlviBase::Service::Init();
    // A missing preference reads as 0, so the first start counts as 1.
    const int32_t starts = VantaEngine::PlayerPrefs::GetInt(String::NewUtf8(kStartsKey), 0) + 1;
    VantaEngine::PlayerPrefs::SetInt(String::NewUtf8(kStartsKey), starts);
    const std::string line =
        "Demo level started (start " + std::to_string(starts) + "): the game's services are running.";
    D::Log(String::NewUtf8(line.c_str()), true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DemoStart, "", "DemoStart")
{
    c.Method("Start", &game::DemoStart::Start, Private);
}
