/*
 * Registers DailyLoginConfirmPopupHandler by name, listing no fields or methods.
 */
#include "game/screens/popups/DailyLoginConfirmPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::DailyLoginConfirmPopupHandler, "", "DailyLoginConfirmPopupHandler") {}
