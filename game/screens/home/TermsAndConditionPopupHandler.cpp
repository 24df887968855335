#include "game/screens/home/TermsAndConditionPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::TermsAndConditionPopupHandler, "", "TermsAndConditionPopupHandler") {}
