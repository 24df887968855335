#pragma once
// The transaction information.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class JapanTransactionInfoPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(JapanTransactionInfoPopupHandler, VantaEngine::RiziBehaviour)

public:
    void Init() {}
};
}
