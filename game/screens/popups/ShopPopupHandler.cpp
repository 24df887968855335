#include "game/screens/popups/ShopPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::ShopPopupType, "", "ShopPopupType")
{
    c.Enum({{"Bundle", 0}, {"Gem", 1}, {"Energy", 2}, {"UnitStorage", 3}, {"ItemStorage", 4}, {"ArenaEnergy", 5}, {"IncreaseFriendList", 6}, {"PeddlerGem", 7}, {"PeddlerCoin", 8}, {"PeddleRefresh", 9}, {"ComingSoon", 10}, {"EliteTries", 11}});
}

OBJRT_REGISTER(game::ShopPopupHandler, "", "ShopPopupHandler") {}
