#include "game/tutorial/BlackTutorialLayerHandler.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialArrowLayerHandler.h"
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

OBJRT_REGISTER(game::ArrowDirection, "", "ArrowDirection")
{
    c.Enum({{"OPPOSITE", 0}, {"DEFAULT", 1}, {"TOP_RIGHT", 2}, {"SLANT_SLIGHTLY", 3}});
}

OBJRT_REGISTER(game::TutorialArrowLayerHandler, "", "TutorialArrowLayerHandler")
{
    using T = game::TutorialArrowLayerHandler;
    c.Field("m_target", &T::m_target, Private);
    c.Field("m_direction", &T::m_direction, Private);
    c.Field("m_isSendingMsg", &T::m_isSendingMsg, Private);
    c.Method("initTutorialArrow", &T::initTutorialArrow, Public);
}
