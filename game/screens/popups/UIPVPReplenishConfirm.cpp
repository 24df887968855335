#include "game/screens/popups/UIPVPReplenishConfirm.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPReplenishConfirm, "", "UIPVPReplenishConfirm") {}
