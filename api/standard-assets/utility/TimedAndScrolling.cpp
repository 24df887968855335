/*
 * Implements a delayed self-destruction and two ways of scrolling a material's texture. The
 * destructor component schedules its work once, on waking, while the scrollers set a new offset on
 * each update: one adds up frame times in a field, the other computes the offset afresh from the
 * clock. Constructors set the defaults, and the registrations list fields and methods by name.
 */
#include "api/standard-assets/utility/TimedAndScrolling.h"

#include "api/GameObject.h"
#include "api/Material.h"
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/services/Time.h"

namespace standard_assets
{
using namespace VantaEngine;

void TimedObjectDestructor::ctor()
{
    RiziBehaviour::ctor();
    timeOut = 1.0f;
    detachChildren = false;
}

void TimedObjectDestructor::Awake()
{
    // The delay is the value timeOut has at this moment. The method is named by text, so renaming
    // DestroyNow means changing this string and its registration too.
    Invoke(System::String::NewUtf8("DestroyNow"), timeOut);
}

void TimedObjectDestructor::DestroyNow()
{
    // Detaching has to come first, because children still attached are destroyed with their
    // parent.
    if (detachChildren)
        get_transform()->DetachChildren();
    Object::DestroyObject(get_gameObject());
}

void AnimateTexture::ctor()
{
    RiziBehaviour::ctor();
    scrollSpeed = 0.5f;
    offset = 0.0f;
}

void AnimateTexture::Update()
{
    // Scaling by the frame time makes the speed independent of the frame rate. At the default 0.5
    // the texture moves 0.05 of its width a second, a full width in 20 seconds. Since the offset
    // accumulates, a new scrollSpeed changes only the motion from then on.
    offset += Time::get_deltaTime() * scrollSpeed / 10.0f;
    get_renderer()->get_material()->SetTextureOffset(System::String::NewUtf8("_MainTex"), Vector2(offset, 0.0f));
}

void ScrollUV::ctor()
{
    RiziBehaviour::ctor();
    scrollSpeed_X = 0.5f;
    scrollSpeed_Y = 0.5f;
}

void ScrollUV::Update()
{
    // Nothing is kept between frames: at time 3 and speed 0.5 the offset is 1.5. Changing a speed
    // while running therefore makes the texture jump.
    const float t = Time::get_time();
    get_renderer()->get_material()->set_mainTextureOffset(Vector2(t * scrollSpeed_X, t * scrollSpeed_Y));
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::TimedObjectDestructor, "", "TimedObjectDestructor")
{
    using T = standard_assets::TimedObjectDestructor;
    c.Field("timeOut", &T::timeOut, Public);
    c.Field("detachChildren", &T::detachChildren, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Public | Virtual);
    c.Method("DestroyNow", &T::DestroyNow, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::AnimateTexture, "", "AnimateTexture")
{
    using T = standard_assets::AnimateTexture;
    c.Field("scrollSpeed", &T::scrollSpeed, Public);
    c.Field("offset", &T::offset, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::ScrollUV, "", "ScrollUV")
{
    using T = standard_assets::ScrollUV;
    c.Field("scrollSpeed_X", &T::scrollSpeed_X, Public);
    c.Field("scrollSpeed_Y", &T::scrollSpeed_Y, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::texture, "", "texture")
{
    using T = standard_assets::texture;
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("Update", &T::Update, Public | Virtual);
}
