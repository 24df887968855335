#pragma once
// A unit's HP bar on the battlefield: the element badge, the HP fill (the bar's
// slider), the silence and taunt icons, the dodge texts, the buff pop-up and one
// status icon per kind, which play one after another (each its show animation) when
// the unit's statuses change. The last values handed to it are kept for the battle's
// own checks.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/KeptLookups.h"
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/coro.h"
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
    // The layout of the buff icons and the silence icon's two places: the icons are placed
    // in the prefab, so the bar reads none of these, and the prefab carries no values
    // for them (they are not serialized).
    VantaEngine::Vector3 m_buffIconSize;
    VantaEngine::Vector3 m_buffIconStartPos;
    float m_buffIconXInterval;
    float m_buffIconYInterval;
    int32_t m_maxBuffIconPerRow;
    objrt::Ref<VantaEngine::GameObject> m_buffIconPrefab;
    VantaEngine::Vector3 m_silenceIconDefaultPos;
    VantaEngine::Vector3 m_silenceIconAlterPos;
    objrt::Ref<Objects> m_buffIconList;
    // The icons waiting to be played by AnimateTask, in order.
    objrt::Ref<Objects> m_activeIconList;
    objrt::Ref<VantaEngine::GameObject> m_effectIcon;
    objrt::Ref<VantaEngine::GameObject> m_silenceIcon;
    objrt::Ref<VantaEngine::GameObject> m_tauntIcon;
    objrt::Ref<VantaEngine::GameObject> m_dodgeUpText;
    objrt::Ref<VantaEngine::GameObject> m_dodgeDownText;
    objrt::Ref<VantaEngine::GameObject> m_hpBarContainer;
    // Declared beside the bar's parts; the waiting icons' kinds come from getCurrentMask.
    int32_t m_currentMask;
    objrt::Ref<VantaEngine::GameObject> m_hpForeground;
    objrt::Ref<VantaEngine::GameObject> m_hpBackground;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_activeIconList = objrt::New<Objects>();
    }
    void Start() {}
    // Writes the captions of the buff icons.
    void init();
    // Hides the HP frame, fill and badge, leaving the icons and texts.
    void disableHPOnly();
    // The share of HP left, stored HP over maximum HP, on the bar's slider.
    void updateHP(float fraction);
    // The element badge's sprite ("element_dark" for any other element).
    void updateSprite(ELEMENT_TYPE element);
    // The kinds of the mask (bit n for icon type n, icon n - 1 of the list) that are
    // not waiting join the icons to play; waiting ones the mask lacks are hidden and
    // leave; the pass starts again from the first waiting icon while the bar is active.
    void updateBuffIcons(int32_t mask);
    // The kinds of the icons waiting to be played.
    int32_t getCurrentMask();
    // One pass over the waiting icons: each shown anew (its animation restarts) for
    // the length of its clip, then hidden; then none waits.
    objrt::Coro AnimateTask();
    objrt::Coro testFlow();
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
