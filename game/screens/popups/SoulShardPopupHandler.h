#pragma once
// The soul-shards notice: its prefab says it all; OK and Close close it.
#include "api/Behaviours.h"

namespace game
{
class SoulShardPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SoulShardPopupHandler, VantaEngine::RiziBehaviour)

public:
    void OnOkClicked();
    void OnCloseClicked();
};
}
