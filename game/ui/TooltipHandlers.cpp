#include "game/battle/hud/AnimationScale.h"
#include "game/ui/BlockingHandler.h"
#include "game/ui/FadePopup.h"
#include "game/ui/GUIMenuSlide.h"
#include "game/ui/GemTooltipHandler.h"
#include "game/ui/RefillToolTipHandler.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::TooltipPopupHandler, "", "TooltipPopupHandler") {}
OBJRT_REGISTER(game::UIEquipTooltipHandler, "", "UIEquipTooltipHandler") {}
OBJRT_REGISTER(game::GemTooltipHandler, "", "GemTooltipHandler") {}
OBJRT_REGISTER(game::RefillToolTipHandler, "", "RefillToolTipHandler") {}
OBJRT_REGISTER(game::FadePopup, "", "FadePopup") {}

OBJRT_REGISTER(game::BlockingHandler, "", "BlockingHandler")
{
    using T = game::BlockingHandler;
    c.Field("m_label", &T::m_label, Public);
    c.Method("SetText", &T::SetText, Public);
}

OBJRT_REGISTER(game::GUIMenuSlide, "", "GUIMenuSlide")
{
    using T = game::GUIMenuSlide;
    c.Field("m_slideOuts", &T::m_slideOuts, Private);
    c.Field("m_slideIns", &T::m_slideIns, Private);
    c.Field("m_hiding", &T::m_hiding, Private);
    c.Method("DoSlideOut", &T::DoSlideOut, Public);
    c.Method("DoSlideIn", &T::DoSlideIn, Public);
    c.Method("IsHiding", &T::IsHiding, Public);
}

OBJRT_REGISTER(game::AnimationScale, "", "AnimationScale")
{
    using T = game::AnimationScale;
    c.Field("m_closings", &T::m_closings, Private);
    c.Method("PlayCloseAnimation", &T::PlayCloseAnimation, Public);
}
