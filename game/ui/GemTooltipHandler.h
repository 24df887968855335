#pragma once
// The status bar's gem tooltip: the paid and free gem counts with their captions.
#include "api/Behaviours.h"

namespace game
{
class UILabel;

class GemTooltipHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GemTooltipHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_paidGemsLabel;
    objrt::Ref<UILabel> m_freeGemsLabel;
    objrt::Ref<UILabel> m_paidGemsValue;
    objrt::Ref<UILabel> m_freeGemsValue;
    objrt::Ref<UILabel> m_noteLabel;

    // Fills the labels that are set.
    void Init(objrt::Ref<System::String> paidGems, objrt::Ref<System::String> freeGems);
};
}
