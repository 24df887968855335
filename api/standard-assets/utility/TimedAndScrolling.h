#pragma once
// Small scene scripts: an object that destroys itself a set time after it wakes
// (optionally setting its children free first), two scrollers of the main texture of the
// object's material, and an empty component.
#include "api/Behaviours.h"
#include "objrt/prelude.h"

namespace standard_assets
{
class TimedObjectDestructor : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(TimedObjectDestructor, VantaEngine::RiziBehaviour)

public:
    float timeOut;
    bool detachChildren;

    void ctor();
    virtual void Awake();
    virtual void DestroyNow();
};

class AnimateTexture : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AnimateTexture, VantaEngine::RiziBehaviour)

public:
    float scrollSpeed;
    float offset;

    void ctor();
    virtual void Update();
};

class ScrollUV : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ScrollUV, VantaEngine::RiziBehaviour)

public:
    float scrollSpeed_X;
    float scrollSpeed_Y;

    void ctor();
    virtual void Update();
};

class texture : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(texture, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    virtual void Start() {}
    virtual void Update() {}
};
} // namespace standard_assets
