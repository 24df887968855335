#pragma once
// The summoning choice of one summoning kind.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class GachaToken;

// The summoning kinds.
enum class GachaType : int32_t
{
    GachaTypeHonor = 1,
    GachaTypePremium = 2,
    GachaTypeEpic = 3,
};

class GachaSummonPopup : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaSummonPopup, VantaEngine::RiziBehaviour)

public:
    void InitPopupwithData(GachaType /*selectedGachaType*/, objrt::Ref<GachaToken> /*selectedGachaToken*/) {}
};
}
