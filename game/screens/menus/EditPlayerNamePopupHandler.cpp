#include "game/screens/menus/EditPlayerNamePopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::EditPlayerNamePopupHandler, "", "EditPlayerNamePopupHandler")
{
    using T = game::EditPlayerNamePopupHandler;
    c.StaticField("OnEditPlayerName", &T::Statics::OnEditPlayerName, Public);
}
