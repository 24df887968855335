#include "game/ui/GemTooltipHandler.h"
#include "game/ui/RefillToolTipHandler.h"
#include "game/ui/TooltipPopupHandler.h"
#include "game/ui/UIEquipTooltipHandler.h"

OBJRT_REGISTER(game::TooltipPopupHandler, "", "TooltipPopupHandler") {}
OBJRT_REGISTER(game::UIEquipTooltipHandler, "", "UIEquipTooltipHandler") {}
OBJRT_REGISTER(game::GemTooltipHandler, "", "GemTooltipHandler") {}
OBJRT_REGISTER(game::RefillToolTipHandler, "", "RefillToolTipHandler") {}
