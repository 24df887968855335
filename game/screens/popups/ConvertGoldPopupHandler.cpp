#include "game/screens/popups/ConvertGoldPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ConvertGoldPopupHandler, "", "ConvertGoldPopupHandler") {}
