#include "game/screens/shop/JapanTransactionInfoPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::JapanTransactionInfoPopupHandler, "", "JapanTransactionInfoPopupHandler") {}
