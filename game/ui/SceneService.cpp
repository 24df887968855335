#include "game/ui/SceneService.h"

OBJRT_REGISTER(game::SceneService, "", "SceneService") {}
