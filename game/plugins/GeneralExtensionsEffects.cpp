// Timed effects of the general extensions: step sequences the caller's coroutine
// runner advances once per frame, on the engine's scaled frame time.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/Renderer.h"
#include "api/YieldInstructions.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/sprites/sk2dSprite.h"
#include "game/widgets/UILabel.h"
#include "objrt/fmt.h"

#include <cmath>
#include <string>

// Clang's function-type check cannot lay out the split parts of a static
// coroutine ("cannot represent a difference across sections"): it stays off for
// these three, whose frames are only ever resumed through the runtime.
#if defined(__clang__)
#define VANTA_STATIC_CORO __attribute__((no_sanitize("function")))
#else
#define VANTA_STATIC_CORO
#endif

namespace VantaExtensions
{
using objrt::Ref;
using System::String;
using VantaEngine::Time;
using VantaEngine::Vector3;

// The colour is read, changed and written back whole, so red, green and blue stay as they are. A
// widget that fails op_Implicit is skipped here and in updateAlpha, so a fade over it runs on to
// its end without effect.
void GeneralExtensions::setAlpha(Ref<game::UIWidget> target, float alpha)
{
    if (!VantaEngine::Object::op_Implicit(Ref<VantaEngine::Object>(target)))
        return;
    VantaEngine::Color c = target->get_color();
    c.a = alpha;
    target->set_color(c);
}

// Builds on the alpha the widget has now, so a change made elsewhere during a fade carries through
// until Fade sets its end value.
void GeneralExtensions::updateAlpha(Ref<game::UIWidget> target, float offset)
{
    if (!VantaEngine::Object::op_Implicit(Ref<VantaEngine::Object>(target)))
        return;
    VantaEngine::Color c = target->get_color();
    c.a += offset;
    target->set_color(c);
}

namespace
{
// The fade of any target with alpha operations.
template <class T> VANTA_STATIC_CORO objrt::Coro Fade(Ref<T> target, float startAlpha, float endAlpha, float duration)
{
    // Overload resolution on the target's type picks the alpha operations, so a new kind of target
    // needs its own setAlpha and updateAlpha pair.
    GeneralExtensions::setAlpha(target, startAlpha);
    // Signed change per second: from 1 to 0 over 0.5 seconds the speed is -2, and a frame of 0.1
    // seconds takes off 0.2. With a duration of 0 the loop does not run and the speed goes unused.
    float speed = (endAlpha - startAlpha) / duration;
    float time = 0.0f;
    while (time < duration)
    {
        float deltaTime = Time::get_deltaTime();
        GeneralExtensions::updateAlpha(target, deltaTime * speed);
        time += deltaTime;
        co_yield nullptr;
    }
    // Frame times rarely add up to the exact duration. Frames of 0.3 seconds in a fade of 1 second
    // make four steps, 1.2 seconds in all, and overshoot the change by a fifth; setting the end
    // value corrects that.
    GeneralExtensions::setAlpha(target, endAlpha);
    co_yield nullptr;
}
}

// There is no op_Implicit test as in the widget overload, so the renderer has to outlast any fade
// running on it.
void GeneralExtensions::setAlpha(Ref<VantaEngine::SpriteRenderer> target, float alpha)
{
    VantaEngine::Color c = target->get_color();
    c.a = alpha;
    target->set_color(c);
}

void GeneralExtensions::updateAlpha(Ref<VantaEngine::SpriteRenderer> target, float offset)
{
    VantaEngine::Color c = target->get_color();
    c.a += offset;
    target->set_color(c);
}

void GeneralExtensions::setAlpha(Ref<game::sk2dSprite> target, float alpha)
{
    VantaEngine::Color c = target->get_color();
    c.a = alpha;
    target->set_color(c);
}

void GeneralExtensions::updateAlpha(Ref<game::sk2dSprite> target, float offset)
{
    VantaEngine::Color c = target->get_color();
    c.a += offset;
    target->set_color(c);
}

// Has no co_yield and so is not a coroutine itself: it passes on the one Fade creates, whose frame
// holds its own copies of the arguments. The two overloads below work the same way.
VANTA_STATIC_CORO objrt::Coro GeneralExtensions::fadeFlow(Ref<game::UIWidget> target, float startAlpha, float endAlpha,
                                                          float duration)
{
    return Fade(target, startAlpha, endAlpha, duration);
}

VANTA_STATIC_CORO objrt::Coro GeneralExtensions::fadeFlow(Ref<VantaEngine::SpriteRenderer> target, float startAlpha,
                                                          float endAlpha, float duration)
{
    return Fade(target, startAlpha, endAlpha, duration);
}

VANTA_STATIC_CORO objrt::Coro GeneralExtensions::fadeFlow(Ref<game::sk2dSprite> target, float startAlpha, float endAlpha,
                                                          float duration)
{
    return Fade(target, startAlpha, endAlpha, duration);
}

VANTA_STATIC_CORO objrt::Coro GeneralExtensions::SingleDrop2D(Ref<VantaEngine::GameObject> obj, float absAcceleration, float peakY,
                                            float speedX, float speedZ, float groundY)
{
    Ref<VantaEngine::Transform> t = obj->get_transform();
    float startPosY = t->get_position().y;
    // A start level with the peak is reported too, as the peak has to lie strictly above it.
    if (!(startPosY < peakY))
        D::Error(String::NewUtf8("[ERROR]GeneralExtensions->SingleDrop2D: peakY " + objrt::ToUtf8(objrt::fmt::ToString(peakY)) +
                                 " must better than start pos Y" + objrt::ToUtf8(objrt::fmt::ToString(startPosY))),
                 false);
    // A peak below the start has no upward speed: the object falls from where it is.
    float rise = (peakY - startPosY) * 2.0f * absAcceleration;
    // Launch speed that just reaches the peak, from speed squared = 2 * acceleration * height: a
    // climb of 5 at acceleration 10 gives the root of 100, which is 10. The test also keeps
    // negative values out of sqrt.
    float speedY = rise > 0.0f ? std::sqrt(rise) : 0.0f;
    // absAcceleration has to be above 0. At 0 the object neither rises nor falls, and the loop
    // would not end for one that starts above groundY.
    while (true)
    {
        float deltaTime = Time::get_deltaTime();
        float y = t->get_position().y;
        // Distance covered in this frame, counted from the speed at its start, which is why speedY
        // is lowered only after the move. Speed 10, acceleration 10 and 0.1 seconds give 1 - 0.05
        // = 0.95.
        float deltaDistY = deltaTime * speedY - 0.5f * absAcceleration * deltaTime * deltaTime;
        // Shortens the last step so that the object stops on groundY instead of passing through
        // it.
        if (y + deltaDistY <= groundY)
            deltaDistY = groundY - y;
        t->Translate(Vector3(deltaTime * speedX, deltaDistY, deltaTime * speedZ), VantaEngine::Space::World);
        speedY -= absAcceleration * deltaTime;
        co_yield nullptr;
        // Tested after the resume, so the effect ends one frame after landing, on the position the
        // object has by then.
        if (t->get_position().y <= groundY)
            break;
    }
}

VANTA_STATIC_CORO objrt::Coro GeneralExtensions::SingleDrop2DLocal(Ref<VantaEngine::GameObject> obj, float absAcceleration,
                                                                   float peakY, float speedX, float speedZ,
                                                                   float groundY)
{
    // Same steps as SingleDrop2D, but peakY and groundY are heights in the parent's space while
    // the move follows the object's own axes. For an object tilted against its parent, a step
    // therefore changes the local y by something other than deltaDistY.
    Ref<VantaEngine::Transform> t = obj->get_transform();
    float startPosY = t->get_localPosition().y;
    float rise = (peakY - startPosY) * 2.0f * absAcceleration;
    float speedY = rise > 0.0f ? std::sqrt(rise) : 0.0f;
    while (true)
    {
        float deltaTime = Time::get_deltaTime();
        float y = t->get_localPosition().y;
        float deltaDistY = deltaTime * speedY - 0.5f * absAcceleration * deltaTime * deltaTime;
        if (y + deltaDistY <= groundY)
            deltaDistY = groundY - y;
        t->Translate(Vector3(deltaTime * speedX, deltaDistY, deltaTime * speedZ), VantaEngine::Space::Self);
        speedY -= absAcceleration * deltaTime;
        // Waits for the physics step instead of the next frame. The first move has already been
        // made by then, before any wait.
        co_yield objrt::New<VantaEngine::WaitForFixedUpdate>();
        if (t->get_localPosition().y <= groundY)
            break;
    }
}

VANTA_STATIC_CORO objrt::Coro GeneralExtensions::LerpNumber(Ref<game::UILabel> label, int32_t fromAmount, int32_t targetAmount,
                                          float duration)
{
    // Equal amounts end at once and leave the label's text untouched.
    if (fromAmount == targetAmount)
        co_return;
    bool up = targetAmount > fromAmount;
    // Subtracted in 64 bits because the gap may not fit in 32: from -2000000000 to 2000000000 it
    // is 4000000000. The result is a signed amount per second.
    float speed = static_cast<float>(static_cast<int64_t>(targetAmount) - fromAmount) / duration;
    int64_t current = fromAmount;
    while (true)
    {
        double delta = static_cast<double>(speed) * Time::get_deltaTime();
        // The cast below drops fractions, so a step is at least 1: from 10 to 13 over 6 seconds
        // the speed is 0.5, and without this the count would stand still. The other bound keeps
        // the cast in range when a very short duration makes the speed huge.
        if (up)
            delta = delta < 1.0 ? 1.0 : delta > 2147483648.0 ? 2147483648.0 : delta;
        else
            delta = delta > -1.0 ? -1.0 : delta < -2147483648.0 ? -2147483648.0 : delta;
        current += static_cast<int64_t>(delta);
        bool reached = up ? current >= targetAmount : current <= targetAmount;
        // Short of the target, current lies between the two 32-bit amounts, so narrowing loses
        // nothing; past it, the target itself is shown.
        int32_t shown = reached ? targetAmount : static_cast<int32_t>(current);
        label->set_text(objrt::fmt::ToString(shown, u"#,0"));
        // Returns in the same step that shows the target, without the extra frame Fade adds.
        if (reached)
            co_return;
        co_yield nullptr;
    }
}
}
