#pragma once
// The heroic-rush button's animation: an opening clip then the indicating loop while
// the button shows, the drag clip once the player drags it, with the slider
// following the drag.
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "api/values/Vector.h"
#include "objrt/coro.h"

namespace game
{
class UISlider;

class HeroRushAnimationControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(HeroRushAnimationControl, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Animation> m_targetAnim;
    objrt::Ref<VantaEngine::AnimationClip> m_initAnimClip;
    objrt::Ref<VantaEngine::AnimationClip> m_indicateAnimClip;
    objrt::Ref<VantaEngine::AnimationClip> m_dragAnimClip;
    objrt::Ref<UISlider> m_dragButtonSlider;

    void OnEnable();
    void OnDisable();
    // Plays the opening clip, waits its length, then loops the indicating clip.
    objrt::Coro initAnimation();
    // The first drag switches to the drag clip and zeroes the slider; later ones
    // advance the slider by the drag's length x 0.85 x the frame time.
    void dragButtonSlider(VantaEngine::Vector2 delta);
    void changeToDragClip();
    objrt::Ref<VantaEngine::Animation> getTargetAnim() { return m_targetAnim; }
    float get_dragButtonSliderValue();
    void set_dragButtonSliderValue(float value);
};
}
