#pragma once
// The handler of a tooltip prefab; its content and behaviour come with the
// screens that show it.
#include "api/Behaviours.h"

namespace game
{
class UIEquipTooltipHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIEquipTooltipHandler, VantaEngine::RiziBehaviour)
};
}
