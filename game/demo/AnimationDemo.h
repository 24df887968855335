#pragma once
// The animation bundle's legacy level: AnimationDemo sits on the red quad whose
// Animation plays Slide and logs the clip's event; one second after it starts it
// cross-fades the green quad's Animation (its `lifter`) to High over half a second, and
// at two seconds it reports whether High plays.
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace game
{
class AnimationDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimationDemo, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Animation> lifter;
    float m_StartTime;
    bool m_CrossFaded;
    bool m_Reported;

    void Start();
    void Update();
    // The clip's event: logs "Animation event OnSlideEvent <text>".
    void OnSlideEvent(objrt::Ref<System::String> text);
};
}
