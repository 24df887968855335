#include "game/screens/pvp/UIPVPConfirmation.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPConfirmation, "", "UIPVPConfirmation") {}
