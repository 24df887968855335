/*
 * Captions buff icons and plays the large effect shown when a buff lands. An icon gets its text
 * once, in init, from the localized key of its kind. An effect is a series of tasks (enter, punch
 * in, stay, fade out) that playEffect appends to one linked list kept in m_mainTask, so requests
 * made during a running effect are queued. The scaling steps start a tween and then wait on a
 * flag, which ties the coroutines to the tweens' completion callbacks.
 */
#include "game/battle/hud/BuffIcons.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/Service.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/tween/HashTween.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/fmt.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::Vector3;

namespace
{
// The caption key of a kind; null for the prefixed and the uncaptioned kinds.
const char* CaptionKey(Icon_Type type)
{
    // The up and down kinds of a stat share a key, so the caption names the stat and not the
    // direction of the change.
    switch (type)
    {
    case Icon_Type::ATK_UP:
    case Icon_Type::ATK_DOWN:
        return "ATTACK_TEXT";
    case Icon_Type::DEF_UP:
    case Icon_Type::DEF_DOWN:
        return "DEF_TEXT";
    case Icon_Type::REC_UP:
    case Icon_Type::REC_DOWN:
        return "REC_TEXT";
    case Icon_Type::DEX_UP:
    case Icon_Type::DEX_DOWN:
        return "DEX_TEXT";
    case Icon_Type::DODGE_UP:
    case Icon_Type::DODGE_DOWN:
        return "DODGE_TEXT";
    case Icon_Type::ACC_UP:
    case Icon_Type::ACC_DOWN:
        return "ACC_TEXT";
    case Icon_Type::CRIT_CHC_UP:
        return "CRIT_CHANCE_TEXT";
    case Icon_Type::CRIT_DMG_UP:
        return "CRIT_DAMAGE_TEXT";
    case Icon_Type::TAUNT_UP:
    case Icon_Type::SHIELD_UP:
        return "BATTLE_SHIELD_TEXT";
    case Icon_Type::HEAL_UP:
        return "BATTLE_HEAL_TEXT";
    case Icon_Type::REFLECT_UP:
        return "BATTLE_REFLECT_TEXT";
    case Icon_Type::IGNORE_DEF:
        return "BATTLE_IGNORE_DEF_TEXT";
    default:
        return nullptr;
    }
}

// The status text after the resistance prefix.
const char* ResistKey(Icon_Type type)
{
    // These kinds have no key in CaptionKey, which is how init comes to ask here. Null means the
    // kind has no caption in either table, and init then leaves the label's text alone.
    switch (type)
    {
    case Icon_Type::SILENCE_UP:
        return "SILENCE_TEXT";
    case Icon_Type::BURN_UP:
        return "BURN_TEXT";
    case Icon_Type::POISON_UP:
        return "POISON_TEXT";
    case Icon_Type::STUN_UP:
        return "STUN_TEXT";
    case Icon_Type::CONFUSION_UP:
        return "CONFUSE_TEXT";
    default:
        return nullptr;
    }
}

// The list, series, parallel and delay tasks built below are hosted by the battle service, not by
// the effect's own behaviour.
Task::Host ServiceHost()
{
    return Task::Host(UlviBase::Service::Get<BattleService>());
}
}

void BuffIconHandler::init()
{
    Ref<String> prefix = LocalizationService::GetLocalizedText(String::NewUtf8("BATTLE_RESIST_TEXT"), get_gameObject());
    if (const char* key = CaptionKey(m_iconType))
    {
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_label, String::NewUtf8(key), true, nullptr);
    }
    else if (const char* status = ResistKey(m_iconType))
    {
        Ref<String> text = LocalizationService::GetLocalizedText(String::NewUtf8(status), get_gameObject());
        // The two texts are joined with nothing between them, so any space must come from the
        // localized strings themselves. For STUN_UP the label shows the text of BATTLE_RESIST_TEXT
        // followed directly by that of STUN_TEXT. A null text counts as empty.
        std::string both = (prefix ? objrt::ToUtf8(prefix) : std::string()) + (text ? objrt::ToUtf8(text) : "");
        if (m_label)
            m_label->set_text(String::NewUtf8(both.c_str()));
    }
    if (m_label)
        VantaExtensions::GeneralExtensions::ConstraintSize(m_label, 0, 1);
}

// With these values one effect lasts about 1.6 seconds: 0.3 to punch in, 1.0 to stay and 0.3 to
// fade out.
void BuffEffectHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_startScale = Vector3(0.5f, 0.5f, 1.0f);
    m_punchScale = Vector3(1.0f, 1.0f, 1.0f);
    m_fadeOutScale = Vector3(2.0f, 2.0f, 1.0f);
    m_punchDuration = 0.3f;
    m_stayDuration = 1.0f;
    m_fadeOutDuration = 0.3f;
}

void BuffEffectHandler::playEffect(Icon_Type type)
{
    // The list is made on the first request and used again for later ones.
    if (!m_mainTask)
        m_mainTask = objrt::New<UlviBase::LinkListTask>(ServiceHost());
    // The new series is queued before the running check, so it is already in the list when the
    // current task is killed below.
    m_mainTask->addTask(generateTask(type));
    if (m_mainTask->get_Running())
    {
        // m_iconType is the kind on show, not the last one asked for, since onEnterFlow sets it
        // when a series begins. A repeat of that kind cuts the current series short; another kind
        // leaves it to play out.
        if (type == m_iconType && m_mainTask->get_current())
            m_mainTask->get_current()->Kill();
        return;
    }
    m_mainTask->Start();
}

// The order matters: the enter step sets the picture and hides it, and the punch step then brings
// it in. Within each parallel pair the scaling and the fade take the same duration, so they are
// timed to end together.
Ref<Task> BuffEffectHandler::generateTask(Icon_Type type)
{
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(ServiceHost());
    series->addTask(Task::Enumerator(onEnterFlow(type)));
    Ref<UlviBase::ParallelTasks> punch = objrt::New<UlviBase::ParallelTasks>(ServiceHost());
    punch->addTask(Task::Enumerator(punchScaleFlow()));
    punch->addTask(Task::Enumerator(
        VantaExtensions::GeneralExtensions::fadeFlow(Ref<UIWidget>(m_sprite), 0.0f, 1.0f, m_punchDuration)));
    series->addTask(Ref<Task>(punch));
    series->addTask(Ref<Task>(objrt::New<DelayTask>(ServiceHost(), m_stayDuration)));
    Ref<UlviBase::ParallelTasks> fade = objrt::New<UlviBase::ParallelTasks>(ServiceHost());
    fade->addTask(Task::Enumerator(fadeOutScaleFlow()));
    fade->addTask(Task::Enumerator(
        VantaExtensions::GeneralExtensions::fadeFlow(Ref<UIWidget>(m_sprite), 1.0f, 0.0f, m_fadeOutDuration)));
    series->addTask(Ref<Task>(fade));
    return Ref<Task>(series);
}

Coro BuffEffectHandler::onEnterFlow(Icon_Type type)
{
    {
        // The sprite's name ends in the number of the enum value, so renumbering Icon_Type would
        // select other sprites. A kind with value 7 looks for overTimeEffectBig_7.
        const std::string name = "overTimeEffectBig_" + std::to_string(static_cast<int32_t>(type));
        VantaExtensions::GeneralExtensions::SetSprite(m_sprite, String::NewUtf8(name.c_str()), true, 0);
    }
    // The sprite starts fully transparent, so the new picture does not show before the fade from 0
    // to 1 begins.
    VantaExtensions::GeneralExtensions::setAlpha(Ref<UIWidget>(m_sprite), 0.0f);
    m_iconType = type;
    co_yield nullptr;
}

Coro BuffEffectHandler::punchScaleFlow()
{
    // The flag is raised before the tween starts; raised afterwards, it could overwrite a
    // completion that had already come, and the loop below would not end.
    m_punchScaleRunning = true;
    // The scale is reset here because the previous effect's fade-out left the object at
    // m_fadeOutScale.
    get_transform()->set_localScale(m_startScale);
    // The elastic easing swings past m_punchScale before settling on it, which gives the punch its
    // bounce.
    HashTween::ScaleTo(get_gameObject(),
                       HashTween::HashOf("scale", m_punchScale, "time", m_punchDuration, "easetype",
                                         HashTween::EaseType::easeOutElastic, "oncomplete", "onPunchScaleCompleted"));
    while (m_punchScaleRunning)
        co_yield nullptr;
}

// Grows on from the scale the punch reached. The cubic easing starts slowly: from 1 to 2, half the
// time gives 1 + 0.125 = 1.125, so most of the growth falls in the second half.
Coro BuffEffectHandler::fadeOutScaleFlow()
{
    m_fadeOutScaleRunning = true;
    HashTween::ScaleTo(get_gameObject(),
                       HashTween::HashOf("scale", m_fadeOutScale, "time", m_fadeOutDuration, "easetype",
                                         HashTween::EaseType::easeInCubic, "oncomplete", "onFadeOutScaleCompleted"));
    // Holds the series on this step, one yield at a time, until the flag is down; the parallel
    // task needs this flow to finish as well as the fade.
    while (m_fadeOutScaleRunning)
        co_yield nullptr;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BuffIconHandler, "", "BuffIconHandler")
{
    using T = game::BuffIconHandler;
    c.Field("m_iconType", &T::m_iconType, Public);
    c.Field("m_label", &T::m_label, Public);
    c.Ctor(&T::ctor);
    c.Property("iconType", &T::get_iconType, nullptr, Public);
    c.Method("init", &T::init, Public);
}

OBJRT_REGISTER(game::BuffEffectHandler, "", "BuffEffectHandler")
{
    using T = game::BuffEffectHandler;
    c.Field("m_startScale", &T::m_startScale, Public);
    c.Field("m_punchScale", &T::m_punchScale, Public);
    c.Field("m_fadeOutScale", &T::m_fadeOutScale, Public);
    c.Field("m_punchDuration", &T::m_punchDuration, Public);
    c.Field("m_stayDuration", &T::m_stayDuration, Public);
    c.Field("m_fadeOutDuration", &T::m_fadeOutDuration, Public);
    c.Field("m_sprite", &T::m_sprite, Public);
    // Run-time state of the queue and its current effect, kept out of serialization, unlike the
    // scales, durations and sprite above.
    c.Field("m_iconType", &T::m_iconType, Private | NotSerialized);
    c.Field("m_punchScaleRunning", &T::m_punchScaleRunning, Private | NotSerialized);
    c.Field("m_fadeOutScaleRunning", &T::m_fadeOutScaleRunning, Private | NotSerialized);
    c.Field("m_mainTask", &T::m_mainTask, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("playEffect", &T::playEffect, Public);
    c.Method("generateTask", &T::generateTask, Public);
    c.Method("onEnterFlow", &T::onEnterFlow, Public);
    c.Method("punchScaleFlow", &T::punchScaleFlow, Public);
    c.Method("fadeOutScaleFlow", &T::fadeOutScaleFlow, Public);
    // These two names are also handed to the tweens as oncomplete strings, so a rename must be
    // made in both places or the waiting flows lose their callback.
    c.Method("onPunchScaleCompleted", &T::onPunchScaleCompleted, Private);
    c.Method("onFadeOutScaleCompleted", &T::onFadeOutScaleCompleted, Private);
}
