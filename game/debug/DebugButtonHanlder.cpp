/*
 * Switches a debug mode on by repeated clicks and shows live figures while it lasts.
 * DebugButtonClicked counts up to the limit, sets the static flag and raises OnDebugModeOn, then
 * toggles the cheat menu through the popup service. The way back comes from the cheat layer: its
 * event calls OnDisableDebug, which clears the flag and raises OnDebugModeOff. UIDebugInfo reads
 * the same flag on each Update and fills its two labels. Flag and events are static and shared,
 * while the click count belongs to one button.
 */
#include "game/debug/DebugButtonHanlder.h"

#include "api/GameObject.h"
#include "api/services/Time.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/hud/NativePlugin.h"
#include "game/debug/MorvaCheatLayerHandler.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <cstdio>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
Ref<String> ButtonStr(const char* text)
{
    return String::NewUtf8(text);
}

// An event without handlers is null and is skipped. Handlers receive an empty array rather than
// null as their arguments.
void ButtonRaise(const Ref<UlviAction>& event)
{
    if (event)
        event->Invoke(objrt::Array<Ref<System::Object>>::New(0));
}
}

void DebugButtonHanlder::ctor()
{
    RiziBehaviour::ctor();
    m_maxClickCount = 15;
    m_clickCount = 0;
}

// The event is static and does not end with a button, so a subscriber has to take its handler off
// again with the matching remove method.
void DebugButtonHanlder::add_OnDebugModeOn(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDebugModeOn, handler);
}

void DebugButtonHanlder::remove_OnDebugModeOn(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDebugModeOn, handler);
}

void DebugButtonHanlder::add_OnDebugModeOff(Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDebugModeOff, handler);
}

void DebugButtonHanlder::remove_OnDebugModeOff(Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDebugModeOff, handler);
}

void DebugButtonHanlder::OnEnable()
{
    // The delegate is kept so that OnDisable can remove the very one that was added here.
    if (!m_disableHandler)
        m_disableHandler = objrt::NewDelegate<UlviAction>(Ref<DebugButtonHanlder>(this), &DebugButtonHanlder::OnDisableDebug);
    MorvaCheatLayerHandler::add_OnDisableDebug(m_disableHandler);
}

void DebugButtonHanlder::OnDisable()
{
    // Still null if the component was never enabled, and then there is nothing to remove.
    if (m_disableHandler)
        MorvaCheatLayerHandler::remove_OnDisableDebug(m_disableHandler);
}

void DebugButtonHanlder::DebugButtonClicked()
{
    // The way into debug mode: the clicks count while it is off, and the one that reaches
    // the limit turns it on; every click then goes on to the overlay and the cheat menu.
    if (!S().m_isDebugMode && ++m_clickCount >= m_maxClickCount)
    {
        // Set before the event, so a handler that reads the flag finds it already on.
        S().m_isDebugMode = true;
        ButtonRaise(S().OnDebugModeOn);
    }
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    popups->ShowDebugInfo();
    Ref<String> story = ButtonStr("StoryTellingLayer");
    // Whether the cheat layer's object is alive decides the direction. If it is not, the story
    // layer and the tutorial arrows are hidden before the debug console layer is shown; otherwise
    // both come back and the cheat layer is closed.
    if (!Alive(popups->get_GetMorvaCheaLayerObj()))
    {
        if (popups->IsExist(story))
            popups->SetLayerVisible(story, false);
        popups->HideAllTutorialArrow();
        popups->ShowDebugConsoleLayer();
    }
    else
    {
        if (popups->IsExist(story))
            popups->SetLayerVisible(story, true);
        popups->ShowAllTutorialArrow();
        popups->CloseLayer(ButtonStr("MorvaCheatLayer"));
    }
}

void DebugButtonHanlder::OnDisableDebug(Args)
{
    // Without this reset the next single click would turn the mode on again. Count and flag are
    // cleared before the popup service is used, so the mode is off even if that call fails, though
    // OnDebugModeOff is then not raised.
    m_clickCount = 0;
    S().m_isDebugMode = false;
    // No popup service is a programming error: the null reference fails here.
    UlviBase::Service::Get<PopupService>()->DestroyDebugInfo();
    ButtonRaise(S().OnDebugModeOff);
}

void UIDebugInfo::ctor()
{
    RiziBehaviour::ctor();
    m_updateInterval = 0.5f;
    m_accum = 0.0f;
    m_frames = 0;
    // Zero lets the first ShowFPS write its label at once, from a single frame; the later ones
    // cover a full interval.
    m_timeLeft = 0.0f;
}

void UIDebugInfo::Update()
{
    // While the mode is off the labels keep their last text and the frame sums stand still.
    if (!DebugButtonHanlder::get_IsDebugMode())
        return;
    ShowMemory();
    ShowFPS();
}

// Divides by 1024 twice: 157286400 gives 150. Both factors are powers of two and exact as floats.
float UIDebugInfo::GetUsedMemMB()
{
    return static_cast<float>(NativePlugin::GetUsedMemorySize()) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
}

void UIDebugInfo::ShowMemory()
{
    char text[64];
    std::snprintf(text, sizeof text, "Mem: %.2f MB", static_cast<double>(GetUsedMemMB()));
    m_labelMem->set_text(ButtonStr(text));
}

// Shows the mean of the single frames' rates, not frames divided by time. At time scale 1, frames
// of 0.02 and 0.05 s add 50 and 20 and show 35.00. The time scale in the numerator makes up for a
// slowed clock: scale 0.5 with a delta of 0.01 also counts as 50.
void UIDebugInfo::ShowFPS()
{
    const float delta = VantaEngine::Time::get_deltaTime();
    m_timeLeft -= delta;
    m_accum += VantaEngine::Time::get_timeScale() / delta;
    ++m_frames;
    // The frame was counted above, so the division below never has zero frames.
    if (m_timeLeft > 0.0f)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "FPS: %.2f ", static_cast<double>(m_accum / static_cast<float>(m_frames)));
    m_labelFPS->set_text(ButtonStr(text));
    // A full interval starts again; the overshoot of the last one is not carried over.
    m_timeLeft = m_updateInterval;
    m_accum = 0.0f;
    m_frames = 0;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DebugButtonHanlder, "", "DebugButtonHanlder")
{
    using T = game::DebugButtonHanlder;
    c.StaticField("m_isDebugMode", &T::Statics::m_isDebugMode, Private);
    c.StaticField("OnDebugModeOn", &T::Statics::OnDebugModeOn, Private);
    c.StaticField("OnDebugModeOff", &T::Statics::OnDebugModeOff, Private);
    // Unlike the click count, the limit carries no NotSerialized mark.
    c.Field("m_maxClickCount", &T::m_maxClickCount, Public);
    c.Field("m_clickCount", &T::m_clickCount, Private | NotSerialized);
    c.Field("m_disableHandler", &T::m_disableHandler, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("IsDebugMode", &T::get_IsDebugMode, nullptr, Public);
    c.Method("add_OnDebugModeOn", &T::add_OnDebugModeOn, Public);
    c.Method("remove_OnDebugModeOn", &T::remove_OnDebugModeOn, Public);
    c.Method("add_OnDebugModeOff", &T::add_OnDebugModeOff, Public);
    c.Method("remove_OnDebugModeOff", &T::remove_OnDebugModeOff, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("DebugButtonClicked", &T::DebugButtonClicked, Public);
    c.Method("OnDisableDebug", &T::OnDisableDebug, Private);
}

// The two labels are not assigned in this code and are used without a null check, so they must be
// set before debug mode is on.
OBJRT_REGISTER(game::UIDebugInfo, "", "UIDebugInfo")
{
    using T = game::UIDebugInfo;
    c.Field("m_labelMem", &T::m_labelMem, Public);
    c.Field("m_labelFPS", &T::m_labelFPS, Public);
    c.Field("m_updateInterval", &T::m_updateInterval, Public);
    c.Field("m_accum", &T::m_accum, Private | NotSerialized);
    c.Field("m_frames", &T::m_frames, Private | NotSerialized);
    c.Field("m_timeLeft", &T::m_timeLeft, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
    c.Method("ShowMemory", &T::ShowMemory, Public);
    c.Method("ShowFPS", &T::ShowFPS, Public);
    c.Method("GetUsedMemMB", &T::GetUsedMemMB, Public);
}
