#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialBoxHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialBoxHandler, "", "TutorialBoxHandler")
{
    using T = game::TutorialBoxHandler;
    c.Field("m_enumKey", &T::m_enumKey, Private);
    c.Method("InitTutorialBox", &T::InitTutorialBox, Public);
}

OBJRT_REGISTER(game::BlackTutorialLayerHandler, "", "BlackTutorialLayerHandler")
{
    using T = game::BlackTutorialLayerHandler;
    c.Field("m_inits", &T::m_inits, Private);
    c.Method("InitBlackPopup", &T::InitBlackPopup, Public);
}

OBJRT_REGISTER(game::StoryTellingHandler, "", "StoryTellingHandler")
{
    using T = game::StoryTellingHandler;
    c.Field("m_titleKey", &T::m_titleKey, Private);
    c.Field("m_contentKey", &T::m_contentKey, Private);
    c.Field("m_isLeft", &T::m_isLeft, Private);
    c.Method("InitUiWithTextKey", &T::InitUiWithTextKey, Public);
}
