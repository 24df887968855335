#include "game/screens/menus/InboxRewardPopup.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::InboxRewardPopup, "", "InboxRewardPopup") {}
