#pragma once
// What the sequence sources share: texts, the count of an event's
// handlers and the tutorial's log lines.
#include "api/services/Debug.h"
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/PopupService.h"
#include "objrt/delegate.h"

#include <string>

namespace game::sequence_detail
{
inline objrt::Ref<System::String> Text(const char* text)
{
    return System::String::NewUtf8(text);
}
// The number of handlers an event holds (0 for none).
inline int32_t Handlers(const objrt::Ref<UlviAction>& event)
{
    return event ? event->GetInvocationList()->Length() : 0;
}
inline void Progress(const std::string& text)
{
    VantaEngine::Debug::Log(System::String::NewUtf8(text));
}
inline void Error(const std::string& text)
{
    D::Error(System::String::NewUtf8(text), false);
}
}
