#include "game/plugins/PXUtilServiceManager.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::PXUtilServiceManager, "", "PXUtilServiceManager")
{
    using T = game::PXUtilServiceManager;
    c.Method("OnAndroidBackClicked", &T::OnAndroidBackClicked, Public);
    c.Method("OnAndroidMenuClicked", &T::OnAndroidMenuClicked, Public);
}
