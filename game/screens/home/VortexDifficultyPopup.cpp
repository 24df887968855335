#include "game/screens/home/VortexDifficultyPopup.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::VortexDifficultyPopup, "", "VortexDifficultyPopup") {}
