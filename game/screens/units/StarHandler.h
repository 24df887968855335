#pragma once
// One star slot of a row of stars: a normal star and an elite star shown
// independently. The unit screens use the same slot for their rank stars.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class StarHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StarHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_normalStar;
    objrt::Ref<VantaEngine::GameObject> m_eliteStar;

    // A star slot changes only when its row calls the two enables: starting and
    // updating it do nothing.
    void Start() {}
    void Update() {}
    void enableNormalStar(bool on);
    void enableEliteStar(bool on);
};
}
