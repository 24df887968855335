#include "game/content/LocalizationService.h"

OBJRT_REGISTER(game::LocalizationService, "", "LocalizationService") {}
