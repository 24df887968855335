/*
 * Passes battle state on to the parts of a unit's HP bar. Most methods store the value and switch
 * an object or widget, skipping parts that are absent. Buff icons take a longer path:
 * updateBuffIcons compares the new mask with one rebuilt from the waiting list, edits that list
 * and restarts AnimateTask, which plays the entries and then empties it. The list is thus the real
 * state, and a mask handed over again after a finished pass plays its icons again.
 */
#include "game/battle/hud/HpBarHandler.h"

#include "api/Animation.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "game/battle/hud/BuffIcons.h"
#include "game/battle/hud/ComboIndicatorHandler.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UISprite.h"

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;

namespace
{
void Show(const Ref<GameObject>& object, bool show)
{
    // Parts that are unset or already destroyed are skipped, so a prefab may leave some of them
    // out.
    if (VantaEngine::Object::op_Implicit(object))
        object->SetActive(show);
}
}

// Shares the sprite names with the combo icons, so a change in SpriteOf changes both displays.
Ref<String> HpBarHandler::ElementSprite(ELEMENT_TYPE element) { return ElementIconHandler::SpriteOf(element); }

void HpBarHandler::init()
{
    if (!m_buffIconList)
        return;
    for (Ref<GameObject> icon : *m_buffIconList)
        if (VantaEngine::Object::op_Implicit(icon))
            if (Ref<BuffIconHandler> handler = icon->GetComponent<BuffIconHandler>())
                handler->init();
}

// Works on the individual parts; enableHPBar goes through m_hpBarContainer instead and does not
// touch these fields.
void HpBarHandler::disableHPOnly()
{
    Show(m_hpBackground, false);
    Show(m_hpForeground, false);
    if (m_elementTypeSprite)
        Show(m_elementTypeSprite->get_gameObject(), false);
}

void HpBarHandler::updateHP(float fraction)
{
    // Stored before the slider is looked up, so the value is kept even on a bar without one. It is
    // passed on unclamped.
    m_fraction = fraction;
    if (Ref<UISlider> slider = m_keptSlider.On(this))
        slider->set_sliderValue(fraction);
}

void HpBarHandler::updateSprite(ELEMENT_TYPE element)
{
    if (m_elementTypeSprite)
        VantaExtensions::GeneralExtensions::SetSprite(Ref<UISprite>(m_elementTypeSprite), ElementSprite(element),
                                                      false, 0);
}

// Rebuilds the mask from the waiting icons' own types on each call: types 1 and 3 give 2 + 8 = 10.
// Icons without a BuffIconHandler add nothing, and an empty list gives 0.
int32_t HpBarHandler::getCurrentMask()
{
    uint32_t mask = 0;
    if (m_activeIconList)
        for (Ref<GameObject> icon : *m_activeIconList)
            if (VantaEngine::Object::op_Implicit(icon))
                if (Ref<BuffIconHandler> handler = icon->GetComponent<BuffIconHandler>())
                    mask |= 1u << (static_cast<uint32_t>(handler->get_iconType()) & 31u);
    return static_cast<int32_t>(mask);
}

void HpBarHandler::updateBuffIcons(int32_t mask)
{
    m_iconMask = mask;
    if (!m_activeIconList)
        m_activeIconList = objrt::New<Objects>();
    // This side comes from each icon's type, while the wanted side is matched by list position.
    // The two agree only if entry i - 1 of m_buffIconList has icon type i.
    const uint32_t current = static_cast<uint32_t>(getCurrentMask());
    const uint32_t wanted = static_cast<uint32_t>(mask);
    const int32_t icons = m_buffIconList ? m_buffIconList->get_Count() : 0;
    // Bit i stands for icon i - 1; bits past the mask's 31st have no icon.
    for (int32_t i = 1; i <= icons && i < 32; ++i)
    {
        const uint32_t bit = 1u << i;
        // A kind that is waiting and still wanted keeps its place in the queue.
        if ((current & bit) == (wanted & bit))
            continue;
        Ref<GameObject> icon = m_buffIconList->get_Item(i - 1);
        if (current & bit)
        {
            // The icon may be the one on screen, and once it leaves the list AnimateTask no longer
            // reaches it to hide it.
            Show(icon, false);
            m_activeIconList->Remove(icon);
        }
        else
            m_activeIconList->Add(icon);
    }
    Ref<String> task = String::NewUtf8("AnimateTask");
    // The running pass is stopped first, so that two passes never walk the same list. This happens
    // even if the mask changed nothing, which makes the pass begin again.
    StopCoroutine(task);
    // A coroutine cannot start on an inactive object. The icons then stay in the list until a
    // later call finds the bar active.
    if (get_gameObject()->get_activeInHierarchy())
        StartCoroutine(task);
}

objrt::Coro HpBarHandler::AnimateTask()
{
    // Holds a reference to the bar for as long as the coroutine frame exists, across its waits.
    Ref<HpBarHandler> self(this);
    if (!m_activeIconList || m_activeIconList->get_Count() == 0)
        co_yield nullptr;
    // List and count are read again after each wait, because other methods can replace or edit the
    // list in between.
    for (int32_t k = 0; m_activeIconList && k < m_activeIconList->get_Count(); ++k)
    {
        Ref<GameObject> icon = m_activeIconList->get_Item(k);
        if (!VantaEngine::Object::op_Implicit(icon))
            continue;
        // Switching on an icon that is already active would do nothing, so it is switched off
        // first to be enabled afresh.
        icon->SetActive(false);
        icon->SetActive(true);
        Ref<VantaEngine::Animation> animation = icon->GetComponent<VantaEngine::Animation>();
        Ref<VantaEngine::AnimationClip> clip =
            VantaEngine::Object::op_Implicit(animation) ? animation->get_clip() : nullptr;
        // An icon without an animation or clip gets a length of 0; it still yields once and is
        // then hidden.
        const float length = VantaEngine::Object::op_Implicit(clip) ? clip->get_length() : 0.0f;
        co_yield Ref<System::Object>(objrt::New<VantaEngine::WaitForSeconds>(length));
        Show(icon, false);
    }
    // From here getCurrentMask returns 0, so the next mask counts all its kinds as new.
    if (m_activeIconList)
        m_activeIconList->Clear();
}

// The mask is 2048 + 32, bits 11 and 5, so entries 10 and 4 of the icon list are queued, entry 4
// first. The flow ends without waiting.
objrt::Coro HpBarHandler::testFlow()
{
    // DODGE_UP and DODGE_DOWN.
    updateBuffIcons(2080);
    co_return;
}

void HpBarHandler::playBuffIconEffect(int32_t iconType)
{
    // Recorded before the checks, so it holds the last kind requested even when there is no effect
    // icon to play it.
    m_lastIconEffect = iconType;
    if (VantaEngine::Object::op_Implicit(m_effectIcon))
        if (Ref<BuffEffectHandler> effect = m_effectIcon->GetComponent<BuffEffectHandler>())
            effect->playEffect(static_cast<Icon_Type>(iconType));
}

void HpBarHandler::enableHPBar(bool enable)
{
    // Holds what was asked for, not what is visible: it is set even if the container is missing.
    // The silence and taunt flags work the same way.
    m_barShown = enable;
    Show(m_hpBarContainer, enable);
}

void HpBarHandler::showSilenceIcon(bool show)
{
    m_silenceShown = show;
    Show(m_silenceIcon, show);
}

void HpBarHandler::showTauntIcon(bool show)
{
    m_tauntShown = show;
    Show(m_tauntIcon, show);
}

void HpBarHandler::showDodgeUpText(bool show)
{
    Show(m_dodgeUpText, show);
}

void HpBarHandler::showDodgeDownText(bool show)
{
    Show(m_dodgeDownText, show);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::HpBarHandler, "", "HpBarHandler")
{
    using T = game::HpBarHandler;
    c.Field("m_fraction", &T::m_fraction, Private);
    c.Field("m_iconMask", &T::m_iconMask, Private);
    c.Field("m_barShown", &T::m_barShown, Private);
    c.Field("m_silenceShown", &T::m_silenceShown, Private);
    c.Field("m_tauntShown", &T::m_tauntShown, Private);
    c.Field("m_lastIconEffect", &T::m_lastIconEffect, Private);
    c.Field("m_elementTypeSprite", &T::m_elementTypeSprite, Public);
    c.Field("m_buffIconSize", &T::m_buffIconSize, Public | NotSerialized);
    c.Field("m_buffIconStartPos", &T::m_buffIconStartPos, Public | NotSerialized);
    c.Field("m_buffIconXInterval", &T::m_buffIconXInterval, Public | NotSerialized);
    c.Field("m_buffIconYInterval", &T::m_buffIconYInterval, Public | NotSerialized);
    c.Field("m_maxBuffIconPerRow", &T::m_maxBuffIconPerRow, Public | NotSerialized);
    c.Field("m_buffIconPrefab", &T::m_buffIconPrefab, Public | NotSerialized);
    c.Field("m_silenceIconDefaultPos", &T::m_silenceIconDefaultPos, Public | NotSerialized);
    c.Field("m_silenceIconAlterPos", &T::m_silenceIconAlterPos, Public | NotSerialized);
    c.Field("m_buffIconList", &T::m_buffIconList, Public);
    // Not prefab data: the constructor makes the empty list, and updateBuffIcons makes one if it
    // is null.
    c.Field("m_activeIconList", &T::m_activeIconList, Private | NotSerialized);
    c.Field("m_effectIcon", &T::m_effectIcon, Public);
    c.Field("m_silenceIcon", &T::m_silenceIcon, Public);
    c.Field("m_tauntIcon", &T::m_tauntIcon, Public);
    c.Field("m_dodgeUpText", &T::m_dodgeUpText, Public);
    c.Field("m_dodgeDownText", &T::m_dodgeDownText, Public);
    c.Field("m_hpBarContainer", &T::m_hpBarContainer, Public);
    c.Field("m_currentMask", &T::m_currentMask, Public | NotSerialized);
    c.Field("m_hpForeground", &T::m_hpForeground, Public);
    c.Field("m_hpBackground", &T::m_hpBackground, Public);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("init", &T::init, Public);
    c.Method("disableHPOnly", &T::disableHPOnly, Public);
    c.Method("updateHP", &T::updateHP, Public);
    c.Method("updateSprite", &T::updateSprite, Public);
    c.Method("updateBuffIcons", &T::updateBuffIcons, Public);
    c.Method("getCurrentMask", &T::getCurrentMask, Public);
    // updateBuffIcons starts and stops this flow by the string "AnimateTask", so the registered
    // name must stay identical to it.
    c.Method("AnimateTask", &T::AnimateTask, Private);
    c.Method("testFlow", &T::testFlow, Private);
    c.Method("playBuffIconEffect", &T::playBuffIconEffect, Public);
    c.Method("enableHPBar", &T::enableHPBar, Public);
    c.Method("showSilenceIcon", &T::showSilenceIcon, Public);
    c.Method("showTauntIcon", &T::showTauntIcon, Public);
    c.Method("showDodgeUpText", &T::showDodgeUpText, Public);
    c.Method("showDodgeDownText", &T::showDodgeDownText, Public);
}
