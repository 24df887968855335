#pragma once
// The localization service: the game's localized texts. The host registers it
// right after the scene service. Until the localized-text database is read, a
// text is its key.
#include "game/base/Service.h"

namespace game
{
class LocalizationService : public UlviBase::CSingleton
{
    OBJRT_CLASS(LocalizationService, UlviBase::CSingleton)

public:
    // The text of the key in the current language (the key itself for now).
    static objrt::Ref<System::String> GetLocalizedText(objrt::Ref<System::String> enumKey,
                                                       objrt::Ref<System::Object> gameObjRef);
};
}
