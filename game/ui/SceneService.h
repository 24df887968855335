#pragma once
// The scene service: scene navigation of the game. The host registers it first.
#include "game/base/Service.h"

namespace game
{
class SceneService : public UlviBase::CSingleton
{
    OBJRT_CLASS(SceneService, UlviBase::CSingleton)
};
}
