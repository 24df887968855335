/*
 * Turns a fraction into the size of a bar and reports its arrival at 1. Writes go through
 * set_Value, which stores the clamped fraction and, in play mode, drives one linked bar and then
 * tests for completion. Start measures the sliced sprite first and then applies the stored percent
 * by the same path, so a bar that already holds 1 reports completion on start.
 */
#include "game/sprites/ui/sk2dUIProgressBar.h"

#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/values/Mathf.h"
#include "game/sprites/sk2dSpriteCollectionData.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using VE::Vector2;

void sk2dUIProgressBar::ctor()
{
    VE::RiziBehaviour::ctor();
    SendMessageOnProgressCompleteMethodName = System::String::Empty();
}

void sk2dUIProgressBar::Start()
{
    InitializeSlicedSpriteDimensions();
    set_Value(percent);
}

void sk2dUIProgressBar::InitializeSlicedSpriteDimensions()
{
    if (initializedSlicedSpriteDimensions)
        return;
    if (slicedSpriteBar)
    {
        Ref<sk2dSpriteDefinition> def = slicedSpriteBar->get_CurrentSprite();
        fullSlicedSpriteDimensions = slicedSpriteBar->get_dimensions();
        float borders = 0;
        // A definition without bounds or with a zero texel size has no border width.
        if (def && def->boundsData && def->boundsData->Length() > 1 && def->texelSize.x != 0.0f)
            borders = (*def->boundsData)[1].x * (slicedSpriteBar->borderLeft + slicedSpriteBar->borderRight) /
                      def->texelSize.x;
        emptySlicedSpriteDimensions = Vector2(borders, fullSlicedSpriteDimensions.y);
    }
    initializedSlicedSpriteDimensions = true;
}

void sk2dUIProgressBar::set_Value(float value)
{
    // A NaN clamps to 0 rather than passing through into the bar.
    percent = value == value ? VE::Mathf::Clamp(value, 0.0f, 1.0f) : 0.0f;
    // Outside play mode the fraction is only stored; neither the bar nor the completion state
    // changes.
    if (!VE::Application::get_isPlaying())
        return;
    // At most one bar is driven: clipped wins over scalable, scalable over sliced.
    if (clippedSpriteBar)
        clippedSpriteBar->set_clipTopRight(Vector2(percent, 1));
    else if (scalableBar)
    {
        const VE::Vector3 s = scalableBar->get_localScale();
        scalableBar->set_localScale(VE::Vector3(percent, s.y, s.z));
    }
    else if (slicedSpriteBar)
    {
        InitializeSlicedSpriteDimensions();
        // Between 8 and 100 wide, 0.25 gives 8 + 92 * 0.25 = 31; the height stays full.
        currentDimensions = Vector2(VE::Mathf::Lerp(emptySlicedSpriteDimensions.x, fullSlicedSpriteDimensions.x, percent),
                                    fullSlicedSpriteDimensions.y);
        slicedSpriteBar->set_dimensions(currentDimensions);
    }
    // The flag re-arms below 1: the values 0.5, 1, 1, 0.9, 1 report twice.
    if (isProgressComplete)
    {
        if (percent < 1.0f)
            isProgressComplete = false;
    }
    else if (percent == 1.0f)
    {
        // Set before the handlers run, so one that sets 1 again does not cause a second report.
        isProgressComplete = true;
        if (Ref<System::Action<>> h = OnProgressComplete)
            h->Invoke();
        if (sendMessageTarget && !objrt::text::IsNullOrEmpty(SendMessageOnProgressCompleteMethodName))
            sendMessageTarget->SendMessage(SendMessageOnProgressCompleteMethodName, Ref<System::Object>(this),
                                           VE::SendMessageOptions::RequireReceiver);
    }
}
} // namespace game

using namespace objrt::attrs;

// The private percent lacks the NotSerialized mark that the other private fields carry.
OBJRT_REGISTER(game::sk2dUIProgressBar, "", "sk2dUIProgressBar")
{
    using T = game::sk2dUIProgressBar;
    c.Field("scalableBar", &T::scalableBar, Public);
    c.Field("clippedSpriteBar", &T::clippedSpriteBar, Public);
    c.Field("slicedSpriteBar", &T::slicedSpriteBar, Public);
    c.Field("initializedSlicedSpriteDimensions", &T::initializedSlicedSpriteDimensions, Private | NotSerialized);
    c.Field("emptySlicedSpriteDimensions", &T::emptySlicedSpriteDimensions, Private | NotSerialized);
    c.Field("fullSlicedSpriteDimensions", &T::fullSlicedSpriteDimensions, Private | NotSerialized);
    c.Field("currentDimensions", &T::currentDimensions, Private | NotSerialized);
    c.Field("percent", &T::percent, Private);
    c.Field("isProgressComplete", &T::isProgressComplete, Private | NotSerialized);
    c.Field("sendMessageTarget", &T::sendMessageTarget, Public);
    c.Field("SendMessageOnProgressCompleteMethodName", &T::SendMessageOnProgressCompleteMethodName, Public);
    c.Field("OnProgressComplete", &T::OnProgressComplete, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_Value", &T::get_Value);
    c.Method("set_Value", &T::set_Value);
    c.Method("add_OnProgressComplete", &T::add_OnProgressComplete);
    c.Method("remove_OnProgressComplete", &T::remove_OnProgressComplete);
    c.Method("Start", &T::Start, Private);
}
