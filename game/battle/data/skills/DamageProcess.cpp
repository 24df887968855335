/*
 * Turns a damage skill's text variables into a list of hits, and later into a task that plays
 * those attacks. Parsing happens once, in ctor, and fills the multi-target flag, the percentages,
 * the shares, the element and the hit list. When the skill is used, genereateTask asks
 * getAttackList for one OneAttack per target from getTargetList, runs them side by side and then
 * lets the owner's control finish up. The effect and clip given to setEffect are read while that
 * task is built, so they must be set before it.
 */
#include "game/battle/data/skills/DamageProcess.h"

#include "game/base/CompositeTasks.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/battle/control/BattleUnitControl.h"
#include "game/battle/control/BattleUnitHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/OneAttack.h"
#include "game/battle/data/skills/ProcessParams.h"
#include "objrt/fmt.h"

#include <cmath>
#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{

// True when `text` is exactly the ASCII `value`.
bool IsText(const Ref<String>& text, std::string_view value)
{
    // Comparing lengths first rejects null and unequal texts and keeps the index in the loop below
    // inside both of them.
    if (!text || text->View().size() != value.size())
        return false;
    const std::u16string_view units = text->View();
    // The step through unsigned char stops a byte above 127 from being sign-extended where char is
    // signed. Case counts, which is why the caller tests two spellings.
    for (std::size_t i = 0; i < value.size(); ++i)
        if (units[i] != static_cast<char16_t>(static_cast<unsigned char>(value[i])))
            return false;
    return true;
}

// The hundredths of a list "a;b;c" of plain numbers into `shares`, empty parts
// skipped; false, nothing added, when a part is not a plain number (the general
// split and parse then read the entry).
bool ReadPlainShares(const Ref<String>& entry, const Ref<DamageProcess::Shares>& shares)
{
    if (!entry)
        return false;
    // Values are collected here first and added only once the whole entry has been read, so a
    // failure leaves `shares` untouched. More than 16 numbers also count as a failure, and the
    // general split handles them.
    constexpr int32_t kMost = 16;
    float values[kMost];
    int32_t count = 0;
    std::u16string_view rest = entry->View();
    for (;;)
    {
        const std::size_t separator = rest.find(u';');
        // Without a further separator `separator` is npos, and substr then takes all the remaining
        // text.
        const std::u16string_view part = rest.substr(0, separator);
        if (!part.empty())
        {
            // The count is tested before the read, so nothing is written beyond the end of the
            // array.
            if (count == kMost || !ProcessParams::ReadPlainNumber(part, values[count]))
                return false;
            ++count;
        }
        if (separator == std::u16string_view::npos)
            break;
        rest = rest.substr(separator + 1);
    }
    // "50;;50" adds 0.5 and 0.5. An empty entry reaches this point with a count of 0 and returns
    // true with nothing added.
    for (int32_t i = 0; i < count; ++i)
        shares->Add(values[i] / 100.0f);
    return true;
}
}

void DamageProcess::ctor(Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel)
{
    SkillProcess::ctor(data, skillType, skillLevel);
    // The element needs its default before parsing, because a skill with fewer than five variables
    // never reaches the case that sets it.
    m_elementType = ELEMENT_TYPE::NONE;
    if (VariableCount() >= 1)
        parseData();
}

void DamageProcess::parseData()
{
    // The index alone decides what a variable means, and variables after the fifth are ignored.
    // The hits are built after the loop because they need the element, which is read last.
    const int32_t count = VariableCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<String> entry = Variable(i);
        // Only the numeric entries are split, and plain ones are read without splitting.
        auto split = [&entry] { return MorvaUtility::splitParam(entry); };
        switch (i)
        {
        case 0:
            m_isMultiTarget = IsText(entry, "Multiple") || IsText(entry, "multiple");
            break;
        case 1:
        {
            float base = 0.0f;
            float increment = 0.0f;
            // The quick read covers plain numbers; only if it fails is the text split, and then
            // exactly two parts that both parse are required.
            if (!ProcessParams::ReadPlainPair(entry, base, increment))
            {
                Ref<MorvaUtility::Texts> parts = split();
                if (!parts || parts->Length() != 2 || !objrt::fmt::TryParseSingle((*parts)[0], base) ||
                    !objrt::fmt::TryParseSingle((*parts)[1], increment))
                {
                    D::Error(String::NewUtf8("[ERROR]DamageProcess->parseData: invalid var2 " + Utf8(entry)), false);
                    // This leaves the whole parse, not just the switch: later variables are not
                    // read and no hit list is created.
                    return;
                }
            }
            // Percentages are stored as fractions: "120;5" becomes 1.2 and 0.05 per level.
            m_baseDamagePercent = base / 100.0f;
            m_incrementPerLevel = increment / 100.0f;
            break;
        }
        case 2:
        {
            if (entry)
            {
                // The new list replaces the member only if the quick read succeeds. An entry such
                // as "50;x;50" fails it and goes to the loop below, which skips the x and keeps
                // 0.5 and 0.5.
                Ref<Shares> shares = objrt::New<Shares>();
                if (ReadPlainShares(entry, shares))
                {
                    m_damageDistributeList = shares;
                    break;
                }
            }
            Ref<MorvaUtility::Texts> parts = split();
            if (!parts || parts->Length() < 1)
            {
                D::Error(String::NewUtf8("[ERROR]DamageProcess->parseData: invalid var3 " + Utf8(entry)), false);
                return;
            }
            m_damageDistributeList = objrt::New<Shares>();
            // Empty parts and parts that are no number are skipped.
            for (Ref<String> part : *parts)
            {
                float share = 0.0f;
                if (part && part->Length() > 0 && objrt::fmt::TryParseSingle(part, share))
                    m_damageDistributeList->Add(share / 100.0f);
            }
            break;
        }
        case 3:
        {
            // The fallback can fill this same list without duplicates, since a failed
            // ReadPlainShares has added nothing. The length test sends an empty entry past the
            // quick read, which would accept it, and on to the warning.
            m_damageSpreadRatio = objrt::New<Shares>();
            if (entry && entry->Length() > 0 && ReadPlainShares(entry, m_damageSpreadRatio))
                break;
            Ref<MorvaUtility::Texts> parts = split();
            if (parts && parts->Length() >= 1 && entry->Length() > 0)
            {
                for (Ref<String> part : *parts)
                {
                    float ratio = 0.0f;
                    if (part && part->Length() > 0 && objrt::fmt::TryParseSingle(part, ratio))
                        m_damageSpreadRatio->Add(ratio / 100.0f);
                }
            }
            else
                D::Warn(String::NewUtf8("[WARINING]DamageProcess->parseData: invalid var4 " + Utf8(entry)), false);
            break;
        }
        case 4:
            m_elementType = MorvaUtility::parseElementType(entry);
            break;
        default:
            break;
        }
    }
    m_damageDataList = objrt::New<Hits>();
    // With fewer than three variables there may be no shares, and the hit list then stays empty
    // instead of null.
    if (!m_damageDistributeList)
        return;
    // The sum is known only after all shares have been visited, so the hits are created in this
    // pass and scaled in a second one.
    float sum = 0.0f;
    for (float share : *m_damageDistributeList)
    {
        sum += share;
        Ref<DamageData> hit = objrt::New<DamageData>();
        hit->m_Percent = share;
        hit->m_elementType = m_elementType;
        m_damageDataList->Add(hit);
    }
    // A share sum of 0 (or one that is no number) has no sound scale: no hits.
    if (!(sum > 0.0f) || !std::isfinite(sum))
    {
        m_damageDataList->Clear();
        return;
    }
    // The level raises the base linearly: 1.2 with 0.05 per level gives 1.35 at level 3.
    const float total = m_baseDamagePercent + static_cast<float>(m_skillLevel) * m_incrementPerLevel;
    for (Ref<DamageData> hit : *m_damageDataList)
        hit->m_Percent *= total * total / sum;
}

Ref<SkillProcess::Targets> DamageProcess::getTargetList(Ref<VantaEngine::GameObject> owner)
{
    Ref<BattleService> service = UlviBase::Service::Get<BattleService>();
    Ref<VantaEngine::GameObject> manager = service ? service->get_battleManager() : nullptr;
    Ref<BattleUnitHandler> handler = manager ? manager->GetComponent<BattleUnitHandler>() : nullptr;
    // Without a battle manager, a handler or a process record the result is an empty list, so no
    // attack is made.
    if (!handler || !m_processData)
        return objrt::New<Targets>();
    // Taunting units take precedence: if there are any, they are the targets and the skill's own
    // target type is not consulted.
    Ref<Targets> taunting = handler->getTauntingTarget(owner, m_isMultiTarget);
    if (taunting && taunting->get_Count() > 0)
        return taunting;
    return handler->getTarget(owner, m_processData->get_TargetType(), false, m_isMultiTarget);
}

Ref<DamageProcess::Attacks> DamageProcess::getAttackList(Ref<VantaEngine::GameObject> owner)
{
    Ref<Targets> targets = getTargetList(owner);
    // "Nobody to hit" is reported as null, never as an empty list; genereateTask depends on this
    // and builds no task.
    if (!targets || targets->get_Count() == 0)
        return nullptr;
    Ref<Attacks> attacks = objrt::New<Attacks>();
    for (Ref<VantaEngine::GameObject> target : *targets)
        if (target)
            attacks->Add(objrt::New<OneAttack>(owner, target, Ref<DamageProcess>(this)));
    return attacks->get_Count() > 0 ? attacks : nullptr;
}

// Both values are only stored here. A change after genereateTask does not reach the flows already
// created, as they were given the values of that moment.
void DamageProcess::setEffect(Ref<VantaEngine::GameObject> impactEffect, Ref<VantaEngine::AudioClip> impactClip)
{
    m_impactEffect = impactEffect;
    m_impactClip = impactClip;
}

Ref<UlviBase::Task> DamageProcess::genereateTask(Ref<VantaEngine::GameObject> owner)
{
    Ref<Attacks> attacks = getAttackList(owner);
    // The control may be null, for a null owner or an owner without the component; the attacks are
    // then still played.
    Ref<BattleUnitControl> control = owner ? owner->GetComponent<BattleUnitControl>() : nullptr;
    if (!attacks)
        return nullptr;
    Ref<UlviBase::SeriesTasks> series = objrt::New<UlviBase::SeriesTasks>(UlviBase::Task::Host(control));
    Ref<UlviBase::ParallelTasks> parallel = objrt::New<UlviBase::ParallelTasks>(UlviBase::Task::Host(control));
    // One flow per target, all in the same parallel task. playFlow takes the clip before the
    // effect, the reverse of setEffect's order.
    for (Ref<OneAttack> attack : *attacks)
        parallel->addTask(UlviBase::Task::Enumerator(attack->playFlow(m_impactClip, m_impactEffect)));
    if (parallel->get_taskCnt() == 0)
        return nullptr;
    series->addTask(Ref<UlviBase::Task>(parallel));
    // Added after the parallel task, so it follows all the attacks in the series, and it gets the
    // same attack list. Without a control this step is left out.
    if (control)
        series->addTask(UlviBase::Task::Enumerator(control->postSkillDamageFlow(attacks)));
    return series->get_taskCnt() > 0 ? Ref<UlviBase::Task>(series) : nullptr;
}
}

using namespace objrt::attrs;

// Members are registered under text names that are independent of the C++ identifiers, so renaming
// a member in the class does not change its registered name. The properties give a getter and
// nullptr as the other accessor.
OBJRT_REGISTER(game::DamageProcess, "", "DamageProcess")
{
    using T = game::DamageProcess;
    c.Field("m_isMultiTarget", &T::m_isMultiTarget, Private);
    c.Field("m_damageDistributeList", &T::m_damageDistributeList, Private);
    c.Field("m_damageSpreadRatio", &T::m_damageSpreadRatio, Private);
    c.Field("m_incrementPerLevel", &T::m_incrementPerLevel, Private);
    c.Field("m_baseDamagePercent", &T::m_baseDamagePercent, Private);
    c.Field("m_elementType", &T::m_elementType, Private);
    c.Field("m_damageDataList", &T::m_damageDataList, Private);
    c.Field("m_impactEffect", &T::m_impactEffect, Private);
    c.Field("m_impactClip", &T::m_impactClip, Private);
    c.Ctor(&T::ctor);
    c.Property("isMultiTarget", &T::get_isMultiTarget, nullptr, Public);
    c.Property("damageDataList", &T::get_damageDataList, nullptr, Public);
    c.Property("damageSpreadRatio", &T::get_damageSpreadRatio, nullptr, Public);
    c.Property("elementType", &T::get_elementType, nullptr, Public);
    c.Method("parseData", &T::parseData, Public);
    c.Method("getAttackList", &T::getAttackList, Public);
    c.Method("setEffect", &T::setEffect, Public);
}
