#include "game/tutorial/TutorialService.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialService, "", "TutorialService")
{
    c.Method("IsIdle", &game::TutorialService::IsIdle, Public);
}
