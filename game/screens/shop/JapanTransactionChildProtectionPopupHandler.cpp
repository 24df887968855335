#include "game/screens/shop/JapanTransactionChildProtectionPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::JapanTransactionChildProtectionPopupHandler, "", "JapanTransactionChildProtectionPopupHandler") {}
