#pragma once
// A fraction between 0 and 1 shown by clipping a clipped sprite, scaling a
// transform along x, or sizing a sliced sprite between its borders alone and
// its full width; reaching 1 is reported once per arrival.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/sprites/sk2dSlicedSprite.h"

namespace game
{
class sk2dUIProgressBar : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIProgressBar, VantaEngine::RiziBehaviour)

public:
    using Vector2 = VantaEngine::Vector2;

    objrt::Ref<VantaEngine::Transform> scalableBar;
    objrt::Ref<sk2dClippedSprite> clippedSpriteBar;
    objrt::Ref<sk2dSlicedSprite> slicedSpriteBar;
    objrt::Bool initializedSlicedSpriteDimensions;
    Vector2 emptySlicedSpriteDimensions;
    Vector2 fullSlicedSpriteDimensions;
    Vector2 currentDimensions;
    float percent;
    objrt::Bool isProgressComplete;
    objrt::Ref<VantaEngine::GameObject> sendMessageTarget;
    objrt::Ref<System::String> SendMessageOnProgressCompleteMethodName;
    objrt::Ref<System::Action<>> OnProgressComplete;

    void ctor();
    float get_Value() { return percent; }
    void set_Value(float value);
    void add_OnProgressComplete(objrt::Ref<System::Action<>> h) { objrt::AddHandler(OnProgressComplete, h); }
    void remove_OnProgressComplete(objrt::Ref<System::Action<>> h) { objrt::RemoveHandler(OnProgressComplete, h); }
    void Start();

private:
    void InitializeSlicedSpriteDimensions();
};
} // namespace game
