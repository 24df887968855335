#pragma once
// A popup of its own.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class NewsData;

class NewsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(NewsPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<System::Collections::Generic::List<objrt::Ref<NewsData>>> /*newsDataList*/, double /*currentTime*/) {}
};
}
