/*
 * Builds the tasks that show numbers and words popping up over battle units. Damage and absorb
 * signs punch, stay and fade while dropping along an arc; criticals scale and fly in two legs;
 * recovery numbers scale, then rise while fading; plain words show for half a second. Number and
 * absorb signs are placed while the task is built, plain words when their flow first runs. Scaling
 * and timing happen inside the flows. Random landing points are drawn during the build, from the
 * position the sign has just been given, so placing must come before the movement is made.
 */
#include "api/Transform.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/presentation/AnimationPlayer.h"
#include "game/battle/presentation/BattlePools.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "game/battle/tasks/DelayTask.h"
#include "game/battle/tasks/MediaTasks.h"
#include "game/battle/tasks/MoveTasks.h"
#include "game/content/MorvaExtensions.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/MovementExtensions.h"
#include "game/widgets/UILabel.h"

#include <string>

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
using UlviBase::Task;
using VantaEngine::GameObject;
using VantaEngine::Vector3;

namespace
{
const char* TypeName(JumpingNumType type)
{
    switch (type)
    {
    case JumpingNumType::DAMAGE: return "DAMAGE";
    case JumpingNumType::RECOVER_HP: return "RECOVER_HP";
    case JumpingNumType::RECOVER_MP: return "RECOVER_MP";
    case JumpingNumType::MP_BURN: return "MP_BURN";
    case JumpingNumType::REFLECT: return "REFLECT";
    case JumpingNumType::CRITICAL_DAMAGE: return "CRITICAL_DAMAGE";
    }
    return nullptr;
}

// Callers test the pool for null and in that case leave the label with the font it has.
Ref<BattlePrefabPool> Fonts() { return UlviBase::Service::Get<BattleService>()->get_battlePrefabPool(); }

struct Draws
{
    // dx and dz are offsets from the sign's own position and are already included in point; they
    // are kept for working out the horizontal distance.
    float jump, dx, dz;
    Vector3 point;
};

// The landing point's draws in their order: jump height, floor ratio, x, z.
Draws DrawLanding(const Ref<GameObject>& self, const Ref<GameObject>& target, FloatRange* jumpRange,
                  FloatRange* ratioRange, FloatRange* xRange, FloatRange* zRange)
{
    Draws d;
    d.jump = jumpRange->getRandom();
    const float ratio = ratioRange->getRandom();
    const Vector3 own = self->get_transform()->get_position();
    const float targetY = target->get_transform()->get_position().y;
    // The ratio places the floor between target and sign: 0 is the target's height, 1 the sign's
    // own. With the sign at 3, the target at 1 and a ratio of 0.25, the landing height is 1.5.
    const float floorY = targetY + (own.y - targetY) * ratio;
    d.dx = xRange->getRandom();
    d.dz = zRange->getRandom();
    d.point = Vector3(own.x + d.dx, floorY, own.z + d.dz);
    return d;
}

Ref<ParabolaToTask> Drop(const Ref<GameObject>& self, const Draws& d, float duration)
{
    // Horizontal distance over duration, with height left out: offsets 0.6 and 0.8 make a distance
    // of 1, and over 0.5 seconds the speed is 2. The duration must be above zero.
    const float speed = Vector3(d.dx, 0.0f, d.dz).get_magnitude() / duration;
    return objrt::New<ParabolaToTask>(self, d.point, d.jump, speed, false);
}

// A flow: the scale is set and the punch begun when the flow first runs, that is
// when its step of the sign's task is reached, not when the task is made; it ends on
// its own clock of frame times, not on the tween's end.
Coro PunchFlow(Ref<GameObject> self, float startScale, float endScale, float duration, float extra)
{
    const float s = startScale * extra;
    const float e = endScale * extra;
    // x is negative in the starting scale and in the punch amount alike, so both act in the same
    // direction on a mirrored sign. With 1.5, 0.8 and an extra of 1, the start is (-1.5, 1.5, 1)
    // and the amount (-0.8, 0.8, 1).
    self->get_transform()->set_localScale(Vector3(-s, s, 1.0f));
    HashTween::PunchScale(self, HashTween::HashOf("amount", Vector3(-e, e, 1.0f), "time", duration));
    float clock = 0.0f;
    while (clock < duration)
    {
        clock += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}
}

void JumpNumAnime::place(Ref<GameObject> anchor, Vector3 relativePos)
{
    get_transform()->set_position(MorvaUtility::calculatePosIn2D(anchor, relativePos));
}

// The base has no animation of its own; a caller gets null unless a derived class overrides this.
Ref<Task> JumpNumAnime::generateTask(JumpingNumType, float, int32_t, Ref<GameObject>, Vector3) { return nullptr; }

void DamageNumAnime::ctor()
{
    JumpNumAnime::ctor();
    // These defaults make a life of 0.3 punch, 0.5 stay and 0.1 fade, 0.9 seconds in all. The
    // ranges are new objects for each sign, so changing one sign's range leaves the others alone.
    m_fadeOutTime = 0.1f;
    m_startScale = 1.5f;
    m_endScale = 0.8f;
    m_punchScaleTime = 0.3f;
    m_stayTime = 0.5f;
    m_jumpHeightRange = objrt::New<FloatRange>(1.0f, 2.0f);
    m_floorHeightRatioRange = objrt::New<FloatRange>(0.0f, 0.5f);
    m_xRange = objrt::New<FloatRange>(-1.0f, 1.0f);
    m_zRange = objrt::New<FloatRange>(-1.0f, 1.0f);
}

void DamageNumAnime::showValue(int32_t num)
{
    m_uiLabel->set_text(String::NewUtf8(std::to_string(num).c_str()));
}

// Builds two branches that run side by side: the life (punch, stay, fade) and the drop. The float
// argument is not used, and the label has to be set beforehand.
Ref<Task> DamageNumAnime::generateTask(JumpingNumType type, float, int32_t num, Ref<GameObject> target,
                                       Vector3 relativePos)
{
    Ref<UlviBase::ParallelTasks> result = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    place(target, relativePos);
    showValue(num);
    if (Ref<BattlePrefabPool> fonts = Fonts())
    {
        // Reflected damage looks like normal damage, and burnt and recovered mana share a font. A
        // type outside the list keeps the font the label has.
        if (type == JumpingNumType::DAMAGE || type == JumpingNumType::REFLECT)
            m_uiLabel->set_font(fonts->get_normalFont());
        else if (type == JumpingNumType::MP_BURN)
            m_uiLabel->set_font(fonts->get_manaFont());
        else if (type == JumpingNumType::RECOVER_HP)
            m_uiLabel->set_font(fonts->get_healFont());
        else if (type == JumpingNumType::RECOVER_MP)
            m_uiLabel->set_font(fonts->get_manaFont());
        else if (type == JumpingNumType::CRITICAL_DAMAGE)
            m_uiLabel->set_font(fonts->get_damageFont());
    }
    // Starts each run opaque, since the life built below ends in a fade-out.
    m_uiLabel->set_alpha(1.0f);
    Ref<UlviBase::SeriesTasks> life = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    life->addTask(Task::Enumerator(generatePunchScaleFlow(m_punchScaleTime, 1.0f)));
    life->addTask(objrt::New<DelayTask>(Task::Host(this), m_stayTime).As<Task>());
    life->addTask(
        Task::Enumerator(VantaExtensions::UlviMovementExtensions::ulviFadeOutFlow(get_gameObject(), m_fadeOutTime)));
    result->addTask(life.As<Task>());
    result->addTask(generateDropTask(target, totalTime()).As<Task>());
    return result;
}

Coro DamageNumAnime::generatePunchScaleFlow(float duration, float extra)
{
    return PunchFlow(get_gameObject(), m_startScale, m_endScale, duration, extra);
}

// Draws new random values at each call, so a caller that needs several points of one flight must
// keep the result, as CriticalNumAnime::generateMoveTask does.
DamageNumAnime::Landing DamageNumAnime::drawLanding(Ref<GameObject> target)
{
    const Draws d = DrawLanding(get_gameObject(), target, m_jumpHeightRange.Get(), m_floorHeightRatioRange.Get(),
                                m_xRange.Get(), m_zRange.Get());
    return Landing{d.jump, d.dx, d.dz, d.point};
}

Ref<ParabolaToTask> DamageNumAnime::generateDropTask(Ref<GameObject> target, float duration)
{
    const Landing l = drawLanding(target);
    return Drop(get_gameObject(), Draws{l.jump, l.dx, l.dz, l.point}, duration);
}

void CriticalNumAnime::ctor()
{
    DamageNumAnime::ctor();
    m_scaleEaseType = HashTween::EaseType::easeInQuad;
    // The share of the flight spent rising, and also the share of the horizontal way covered by
    // then.
    m_upTimeRatio = 0.5f;
}

// Same layout as in DamageNumAnime, but the life begins with a plain scaling instead of a punch,
// and the movement is a series of two legs instead of one arc.
Ref<Task> CriticalNumAnime::generateTask(JumpingNumType, float, int32_t num, Ref<GameObject> target,
                                         Vector3 relativePos)
{
    Ref<UlviBase::ParallelTasks> result = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    place(target, relativePos);
    showValue(num);
    // Always the critical font, whatever the type.
    if (Ref<BattlePrefabPool> fonts = Fonts())
        m_uiLabel->set_font(fonts->get_damageFont());
    m_uiLabel->set_alpha(1.0f);
    Ref<UlviBase::SeriesTasks> life = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    life->addTask(Task::Enumerator(scaleFlow(m_punchScaleTime)));
    life->addTask(objrt::New<DelayTask>(Task::Host(this), m_stayTime).As<Task>());
    life->addTask(
        Task::Enumerator(VantaExtensions::UlviMovementExtensions::ulviFadeOutFlow(get_gameObject(), m_fadeOutTime)));
    result->addTask(life.As<Task>());
    result->addTask(generateMoveTask(target, totalTime()).As<Task>());
    return result;
}

// Jumps to the start scale when the flow first runs, then tweens to the end scale. The flow ends
// by its own sum of frame times, so a duration of 0 ends it without a pause.
Coro CriticalNumAnime::scaleFlow(float duration)
{
    get_transform()->set_localScale(generateScale(m_startScale, 1.0f));
    HashTween::ScaleTo(get_gameObject(), HashTween::HashOf("scale", generateScale(m_endScale, 1.0f), "time", duration,
                                                           "easetype", m_scaleEaseType));
    float clock = 0.0f;
    while (clock < duration)
    {
        clock += VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}

// Splits the flight at a peak. With offsets 1 and 0, jump 1.5, ratio 0.5 and 0.9 seconds, the peak
// is own + (0.5, 1.5, 0) and each leg covers 0.5 in 0.45 seconds, a speed of about 1.11. The ratio
// cancels out, so both legs have the same horizontal speed. It must lie strictly between 0 and 1,
// or one leg would have no duration to divide by.
Ref<UlviBase::SeriesTasks> CriticalNumAnime::generateMoveTask(Ref<GameObject> target, float duration)
{
    const Landing l = drawLanding(target);
    const float r = m_upTimeRatio;
    const Vector3 own = get_transform()->get_position();
    const Vector3 peak = own + Vector3(l.dx * r, l.jump, l.dz * r);
    const float upSpeed = Vector3(l.dx * r, 0.0f, l.dz * r).get_magnitude() / (r * duration);
    const float downSpeed =
        Vector3(l.dx * (1.0f - r), 0.0f, l.dz * (1.0f - r)).get_magnitude() / (duration - r * duration);
    Ref<UlviBase::SeriesTasks> legs =
        objrt::New<UlviBase::SeriesTasks>(Task::Host(UlviBase::Service::Get<BattleService>()));
    legs->addTask(objrt::New<ParabolaToTask>(get_gameObject(), peak, l.jump, upSpeed, false).As<Task>());
    // No extra jump on the way down: this leg starts at the peak and ends at the drawn landing
    // point.
    legs->addTask(objrt::New<ParabolaToTask>(get_gameObject(), l.point, 0.0f, downSpeed, false).As<Task>());
    return legs;
}

// Takes the two recovery types; any other is logged and gives null before the sign is placed or
// its text set, so callers have to expect null. The scaling runs first, then rise and fade
// together.
Ref<Task> RecoverNumAnime::generateTask(JumpingNumType type, float, int32_t num, Ref<GameObject> target,
                                        Vector3 relativePos)
{
    Ref<BattlePrefabPool> fonts = Fonts();
    if (type == JumpingNumType::RECOVER_MP)
    {
        if (fonts)
            m_uiLabel->set_font(fonts->get_manaFont());
    }
    else if (type == JumpingNumType::RECOVER_HP)
    {
        if (fonts)
            m_uiLabel->set_font(fonts->get_healFont());
    }
    else
    {
        const char* name = TypeName(type);
        // A value without a name is logged as its number.
        const std::string shown = name ? name : std::to_string(static_cast<int32_t>(type));
        D::Warn(String::NewUtf8(
                    ("[WARNING]RecoverNumAnime->generateTask: " + shown + " is not a valid number type.").c_str()),
                false);
        return nullptr;
    }
    Ref<AnimationPlayer> player = target->GetComponent<AnimationPlayer>();
    // The sign sits over the unit's 2D parts if its player has them, else over the target itself.
    Ref<GameObject> anchor = player && player->get_2dParts() ? player->get_2dParts() : target;
    place(anchor, relativePos);
    m_uiLabel->set_text(String::NewUtf8(std::to_string(num).c_str()));
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    series->addTask(objrt::New<ITweenTask>(Task::Host(this), get_gameObject(), Task::Enumerator(scaleFlow()),
                                           Ref<AnimationPlayer>())
                        .As<Task>());
    // Rise and fade share m_fadeDuration, so the number has faded out as it reaches the top.
    Ref<UlviBase::ParallelTasks> rise = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    rise->addTask(objrt::New<ITweenTask>(Task::Host(this), get_gameObject(),
                                         Task::Enumerator(moveUpFlow(anchor, relativePos)), Ref<AnimationPlayer>())
                      .As<Task>());
    rise->addTask(Task::Enumerator(
        VantaExtensions::GeneralExtensions::fadeFlow(m_uiLabel.As<UIWidget>(), 1.0f, 0.0f, m_fadeDuration)));
    series->addTask(rise.As<Task>());
    return series;
}

Coro RecoverNumAnime::scaleFlow()
{
    HashTween::ScaleTo(get_gameObject(),
                       HashTween::HashOf("scale", generateScale(m_startScale, 1.0f), "time", m_scaleTime, "easetype",
                                         HashTween::EaseType::easeOutElastic, "oncomplete",
                                         String::NewUtf8("onScaleComplete")));
    // Raised before the first yield and waited on until cleared; the tween is given
    // onScaleComplete as its completion call. The flow has no clock of its own, so the rise after
    // it waits for that flag.
    m_isScaling = true;
    while (m_isScaling)
        co_yield nullptr;
}

Coro RecoverNumAnime::moveUpFlow(Ref<GameObject> owner, Vector3 relativePos)
{
    // Worked out from the owner when this flow starts, after the scaling, so for a unit that has
    // moved meanwhile the end lies m_moveUpDistance above its new place.
    const Vector3 end = MorvaUtility::calculatePosIn2D(owner, relativePos) + Vector3::get_up() * m_moveUpDistance;
    HashTween::MoveTo(get_gameObject(), HashTween::HashOf("position", end, "time", m_fadeDuration, "easetype",
                                                          HashTween::EaseType::linear, "oncomplete",
                                                          String::NewUtf8("onMovingUpCompelete")));
    m_isMovingUp = true;
    while (m_isMovingUp)
        co_yield nullptr;
}

Ref<Task> DamageTextAnime::generateTask(Ref<GameObject> target, Vector3 relativePos)
{
    // Hosted by the unit control of the target's battle manager; a task without a host
    // runs on the task manager.
    Ref<BattleUnitControl> control = target ? target->GetComponent<BattleUnitControl>() : nullptr;
    Ref<GameObject> manager = control ? control->get_battleManager() : nullptr;
    Ref<BattleUnitControl> host = manager ? manager->GetComponent<BattleUnitControl>() : nullptr;
    return objrt::New<Task>(Task::Host(host), Task::Enumerator(play(target, relativePos)), false);
}

void DamageTextAnime::setText(Ref<String> text)
{
    // A word that was shown before comes back hidden (its run ends inactive): its
    // label is looked for among inactive objects too, so that it takes the new word.
    auto labels = get_gameObject()->GetComponentsInChildren<UILabel>(true);
    // The first label found takes the word; without a label the call does nothing.
    if (labels && labels->Length() > 0)
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText((*labels)[0], text, true, nullptr);
}

Coro DamageTextAnime::play(Ref<GameObject> target, Vector3 relativePos)
{
    get_gameObject()->SetActive(true);
    // Parented before it is placed, so the position holds under the new parent and the word then
    // moves with the unit.
    get_transform()->set_parent(target->get_transform());
    get_transform()->set_position(MorvaUtility::calculatePosIn2D(target, relativePos));
    float remaining = 0.5f;
    // Tests after the yield, so the word stays for at least one frame. With frames of 0.2 seconds
    // the rest goes 0.3, 0.1, -0.1 and the word is hidden after three yields.
    do
    {
        remaining -= VantaEngine::Time::get_deltaTime();
        co_yield nullptr;
    } while (remaining > 0.0f);
    get_gameObject()->SetActive(false);
}

// The same defaults as in DamageNumAnime, repeated because the base here is DamageTextAnime, which
// does not supply them. To keep the two kinds of sign alike, change both.
void AbsorbTextAnime::ctor()
{
    DamageTextAnime::ctor();
    m_fadeOutTime = 0.1f;
    m_startScale = 1.5f;
    m_endScale = 0.8f;
    m_punchScaleTime = 0.3f;
    m_stayTime = 0.5f;
    m_jumpHeightRange = objrt::New<FloatRange>(1.0f, 2.0f);
    m_floorHeightRatioRange = objrt::New<FloatRange>(0.0f, 0.5f);
    m_xRange = objrt::New<FloatRange>(-1.0f, 1.0f);
    m_zRange = objrt::New<FloatRange>(-1.0f, 1.0f);
}

// Replaces the half-second show of DamageTextAnime with the life and drop of a damage number. It
// neither activates the object nor sets its word; both are left to the caller.
Ref<Task> AbsorbTextAnime::generateTask(Ref<GameObject> target, Vector3 relativePos)
{
    Ref<UlviBase::ParallelTasks> result = objrt::New<UlviBase::ParallelTasks>(Task::Host(this));
    get_transform()->set_position(MorvaUtility::calculatePosIn2D(target, relativePos));
    if (Ref<UILabel> label = get_gameObject()->GetComponentInChildren<UILabel>())
        label->set_alpha(1.0f);
    Ref<UlviBase::SeriesTasks> life = objrt::New<UlviBase::SeriesTasks>(Task::Host(this));
    life->addTask(Task::Enumerator(generatePunchScaleFlow(m_punchScaleTime, 1.0f)));
    life->addTask(objrt::New<DelayTask>(Task::Host(this), m_stayTime).As<Task>());
    life->addTask(
        Task::Enumerator(VantaExtensions::UlviMovementExtensions::ulviFadeOutFlow(get_gameObject(), m_fadeOutTime)));
    result->addTask(life.As<Task>());
    // The drop is given the length of the whole life, 0.1 + 0.3 + 0.5 = 0.9 seconds by default, so
    // that landing and fade-out end together.
    result->addTask(generateDropTask(target, m_fadeOutTime + m_punchScaleTime + m_stayTime).As<Task>());
    return result;
}

Coro AbsorbTextAnime::generatePunchScaleFlow(float duration, float extra)
{
    return PunchFlow(get_gameObject(), m_startScale, m_endScale, duration, extra);
}

Ref<ParabolaToTask> AbsorbTextAnime::generateDropTask(Ref<GameObject> target, float duration)
{
    return Drop(get_gameObject(),
                DrawLanding(get_gameObject(), target, m_jumpHeightRange.Get(), m_floorHeightRatioRange.Get(),
                            m_xRange.Get(), m_zRange.Get()),
                duration);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::JumpNumAnime, "", "JumpNumAnime")
{
    using T = game::JumpNumAnime;
    c.Field("m_uiLabel", &T::m_uiLabel, Public);
    c.Ctor(&T::ctor);
    c.Method("generateTask", &T::generateTask, Public | Virtual);
}

// Registers the tuning fields that DamageNumAnime and AbsorbTextAnime have under the same names.
// It uses the local c, so it belongs inside a registration body, and its last entry has no
// semicolon because the place of use writes it.
#define VANTA_SIGN_TUNING(T)                                                                                           \
    c.Field("m_fadeOutTime", &T::m_fadeOutTime, Public);                                                            \
    c.Field("m_startScale", &T::m_startScale, Public);                                                              \
    c.Field("m_endScale", &T::m_endScale, Public);                                                                  \
    c.Field("m_punchScaleTime", &T::m_punchScaleTime, Public);                                                      \
    c.Field("m_stayTime", &T::m_stayTime, Public);                                                                  \
    c.Field("m_jumpHeightRange", &T::m_jumpHeightRange, Public);                                                    \
    c.Field("m_floorHeightRatioRange", &T::m_floorHeightRatioRange, Public);                                        \
    c.Field("m_xRange", &T::m_xRange, Public);                                                                      \
    c.Field("m_zRange", &T::m_zRange, Public)

OBJRT_REGISTER(game::DamageNumAnime, "", "DamageNumAnime")
{
    using T = game::DamageNumAnime;
    VANTA_SIGN_TUNING(T);
    c.Ctor(&T::ctor);
    c.Method("generateTask", &T::generateTask, Public | Virtual);
    c.Method("generatePunchScaleFlow", &T::generatePunchScaleFlow, Private);
    c.Method("generateDropTask", &T::generateDropTask, Family);
}

OBJRT_REGISTER(game::CriticalNumAnime, "", "CriticalNumAnime")
{
    using T = game::CriticalNumAnime;
    c.Field("m_scaleEaseType", &T::m_scaleEaseType, Public);
    c.Field("m_upTimeRatio", &T::m_upTimeRatio, Public);
    c.Ctor(&T::ctor);
    c.Method("generateTask", &T::generateTask, Public | Virtual);
    c.Method("scaleFlow", &T::scaleFlow, Family);
    c.Method("generateMoveTask", &T::generateMoveTask, Family);
}

OBJRT_REGISTER(game::RecoverNumAnime, "", "RecoverNumAnime")
{
    using T = game::RecoverNumAnime;
    c.Field("m_startScale", &T::m_startScale, Public);
    c.Field("m_scaleTime", &T::m_scaleTime, Public);
    c.Field("m_moveUpDistance", &T::m_moveUpDistance, Public);
    c.Field("m_fadeDuration", &T::m_fadeDuration, Public);
    // State of the running flows, so both flags are left out of the serialized data.
    c.Field("m_isScaling", &T::m_isScaling, Family | NotSerialized);
    c.Field("m_isMovingUp", &T::m_isMovingUp, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("generateTask", &T::generateTask, Public | Virtual);
    c.Method("scaleFlow", &T::scaleFlow, Family);
    c.Method("moveUpFlow", &T::moveUpFlow, Family);
    // The tweens name these two as strings, so the spelling here must match the one in scaleFlow
    // and moveUpFlow.
    c.Method("onScaleComplete", &T::onScaleComplete, Public);
    c.Method("onMovingUpCompelete", &T::onMovingUpCompelete, Public);
}

OBJRT_REGISTER(game::DamageTextAnime, "", "DamageTextAnime")
{
    using T = game::DamageTextAnime;
    c.Ctor(&T::ctor);
    c.Method("generateTask", &T::generateTask, Public | Virtual);
    c.Method("setText", &T::setText, Public);
    c.Method("play", &T::play, Family);
}

OBJRT_REGISTER(game::AbsorbTextAnime, "", "AbsorbTextAnime")
{
    using T = game::AbsorbTextAnime;
    VANTA_SIGN_TUNING(T);
    c.Ctor(&T::ctor);
    c.Method("generateTask", &T::generateTask, Public | Virtual);
}
