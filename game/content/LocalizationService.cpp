#include "game/content/LocalizationService.h"

namespace game
{
objrt::Ref<System::String> LocalizationService::GetLocalizedText(objrt::Ref<System::String> enumKey,
                                                                 objrt::Ref<System::Object>)
{
    return enumKey;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LocalizationService, "", "LocalizationService")
{
    c.Method("GetLocalizedText", &game::LocalizationService::GetLocalizedText, Public);
}
