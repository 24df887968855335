#pragma once
// The summoning kinds.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class Gacha;

class GachaTypeSelectLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaTypeSelectLayerHandler, VantaEngine::RiziBehaviour)

public:
    void initLayerWithGachaList(objrt::Ref<System::Collections::Generic::List<objrt::Ref<Gacha>>> /*gachaList*/) {}
};
}
