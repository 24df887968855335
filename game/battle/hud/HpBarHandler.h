#pragma once
// A unit's HP bar on the battlefield: the element badge, the HP fill (the bar's
// slider), the silence and taunt icons, the dodge texts and the buff pop-up. The
// last values handed to it are kept for the battle's own checks.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/KeptLookups.h"
#include "game/battle/data/UnitDefinitions.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class UISlicedSprite;
class UISlider;

class HpBarHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HpBarHandler, VantaEngine::RiziBehaviour)

public:
    using Objects = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    float m_fraction;
    int32_t m_iconMask;
    objrt::Bool m_barShown;
    objrt::Bool m_silenceShown;
    objrt::Bool m_tauntShown;
    int32_t m_lastIconEffect;
    objrt::Ref<UISlicedSprite> m_elementTypeSprite;
    objrt::Ref<Objects> m_buffIconList;
    objrt::Ref<VantaEngine::GameObject> m_effectIcon;
    objrt::Ref<VantaEngine::GameObject> m_silenceIcon;
    objrt::Ref<VantaEngine::GameObject> m_tauntIcon;
    objrt::Ref<VantaEngine::GameObject> m_dodgeUpText;
    objrt::Ref<VantaEngine::GameObject> m_dodgeDownText;
    objrt::Ref<VantaEngine::GameObject> m_hpBarContainer;
    objrt::Ref<VantaEngine::GameObject> m_hpForeground;
    objrt::Ref<VantaEngine::GameObject> m_hpBackground;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    // Writes the captions of the buff icons.
    void init();
    // Hides the HP frame, fill and badge, leaving the icons and texts.
    void disableHPOnly();
    // The share of HP left, stored HP over maximum HP, on the bar's slider.
    void updateHP(float fraction);
    // The element badge's sprite ("element_dark" for any other element).
    void updateSprite(ELEMENT_TYPE element);
    // The icons shown become exactly those of the mask (bit n for icon type n).
    void updateBuffIcons(int32_t mask) { m_iconMask = mask; }
    int32_t getCurrentMask() { return m_iconMask; }
    // Plays the pop-up of one status kind.
    void playBuffIconEffect(int32_t iconType);
    void enableHPBar(bool enable);
    void showSilenceIcon(bool show);
    void showTauntIcon(bool show);
    void showDodgeUpText(bool show);
    void showDodgeDownText(bool show);

    static objrt::Ref<System::String> ElementSprite(ELEMENT_TYPE element);

private:
    // The bar's slider, asked for on every HP change.
    VantaEngine::KeptComponent<UISlider> m_keptSlider;
};
}
