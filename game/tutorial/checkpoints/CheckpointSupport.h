#pragma once
// What the checkpoint sources share: their log lines (the tutorial's progress is
// always logged, as information lines, whether or not the base library's logger is
// switched on) and the player's settings.
#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/tutorial/TutorialSeqState.h"
#include "objrt/box.h"
#include "objrt/text.h"

#include <string>
#include <utility>

namespace game::tutorial_detail
{
inline void Progress(const std::string& text)
{
    VantaEngine::Debug::Log(System::String::NewUtf8(text));
}
inline void Error(const std::string& text)
{
    VantaEngine::Debug::LogError(System::String::NewUtf8(text));
}
inline int32_t Setting(const char* key)
{
    objrt::Ref<GamePlayer> player = TutorialPlayer();
    return player ? player->GetSetting(System::String::NewUtf8(key)) : -1;
}
inline int32_t SubStep()
{
    objrt::Ref<GamePlayer> player = TutorialPlayer();
    return player ? player->GetLastCompletedTutorialSubCheckpoint() : -1;
}
// The first two elements of an event's argument array as ints (-1 when missing).
inline std::pair<int32_t, int32_t> TypeAndId(const objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>& args)
{
    if (!args || args->Length() < 2 || !(*args)[0] || !(*args)[1])
        return {-1, -1};
    return {objrt::Unbox<int32_t>((*args)[0]), objrt::Unbox<int32_t>((*args)[1])};
}
}
