#pragma once
// The localization service: the game's localized texts. The host registers it
// right after the scene service.
#include "game/base/Service.h"

namespace game
{
class LocalizationService : public UlviBase::CSingleton
{
    OBJRT_CLASS(LocalizationService, UlviBase::CSingleton)
};
}
