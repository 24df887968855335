/*
 * Registers FriendConfirmPopupHandler by name, listing no fields or methods.
 */
#include "game/screens/popups/FriendConfirmPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::FriendConfirmPopupHandler, "", "FriendConfirmPopupHandler") {}
