// Pausing, resuming, stopping and counting running tweens: of one object, of its
// whole subtree, of one kind, of one name, or all of them.
#include "api/services/Time.h"
#include "game/tween/HashTween.h"
#include "game/tween/TweenArgs.h"

#include <string>
#include <vector>

namespace game
{
using objrt::Ref;

using System::String;
using System::Collections::Hashtable;
using VantaEngine::Transform;
namespace VE = VantaEngine;
using namespace tween_args;

namespace
{
// Applies one operation, pausing, resuming or stopping, to a chosen set of tweens, and counts
// tweens too. Calls that name an object go through Visit to the components on it and, if asked, on
// its descendants. Calls without an object first copy the targets out of the shared list
// S().tweens and then visit each target's components. The operation travels as a template
// argument, and a kind or name filter is tested on each component just before it runs.
char16_t Lower(char16_t c)
{
    // Folds A to Z alone; other characters, accented capitals included, pass through and must
    // match exactly.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Whether `filter`, lower-cased, begins the lower-cased type and method written
// together. A filter longer than both together matches nothing.
bool KindMatches(const Ref<String>& type, const Ref<String>& method, const Ref<String>& filter)
{
    // With type "move" and method "to" the kind is "moveto": "MOVE" and "moveT" match, "to" does
    // not. A null part adds nothing, and an empty filter matches every kind.
    std::u16string kind;
    if (type)
        kind += type->View();
    if (method)
        kind += method->View();
    std::u16string_view wanted = filter->View();
    // This has to precede the loop, which indexes kind by the filter's length.
    if (wanted.size() > kind.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (Lower(kind[i]) != Lower(wanted[i]))
            return false;
    return true;
}

using Tweens = Ref<objrt::Array<Ref<HashTween>>>;

Tweens TweensOf(const Ref<VE::GameObject>& target)
{
    return target->GetComponents<HashTween>();
}

// Runs `each` on the object's tweens, then on those of every child, depth first.
template <class F> void Visit(const Ref<VE::GameObject>& target, bool includechildren, F& each)
{
    // The array and its length are taken before the first call, so an operation that removes a
    // tween does not shift this loop.
    Tweens tweens = TweensOf(target);
    for (int32_t i = 0, n = tweens->Length(); i < n; ++i)
        each(*(*tweens)[i]);
    if (!includechildren)
        return;
    Ref<Transform> t = target->get_transform();
    // Passing true carries the walk down to grandchildren and deeper.
    for (int32_t i = 0, n = t->get_childCount(); i < n; ++i)
        Visit(t->GetChild(i)->get_gameObject(), true, each);
}

// The targets of the registry's entries, in registry order, collected first so
// that stopping (which removes entries) does not disturb the walk. Entries whose
// object is gone have no tweens to reach and are left out.
std::vector<Ref<VE::GameObject>> RegistryTargets()
{
    // An object with two entries is listed twice and so visited twice. For pausing that does no
    // harm, since PauseOne returns early the second time.
    std::vector<Ref<VE::GameObject>> targets;
    Ref<System::Collections::ArrayList> tweens = HashTween::S().tweens;
    for (int32_t i = 0, n = tweens->get_Count(); i < n; ++i)
    {
        Ref<Hashtable> entry = tweens->get_Item(i).Cast<Hashtable>();
        Ref<System::Object> owner = entry->get_Item(K(kTarget));
        // The type test comes first because the cast in the second test relies on it.
        if (owner.Is<VE::GameObject>() && VE::Object::op_Implicit(owner.Cast<VE::GameObject>()))
            targets.push_back(owner.Cast<VE::GameObject>());
    }
    return targets;
}

// Only enables the component; isPaused and delay are left as they stand here.
void ResumeOne(HashTween& tween)
{
    tween.set_enabled(true);
}
}

// Tests the component's own type and method, whereas Count(type) reads them from the registry
// entry.
bool HashTween::MatchesKind(const Ref<String>& filter)
{
    return KindMatches(type, method, filter);
}

void HashTween::PauseOne()
{
    // A second pause would take the time waited off the delay again.
    if (isPaused)
        return;
    if (delay > 0.0f)
    {
        // Keeps just the part of the delay still to wait: a delay of 3 started at time 10 and
        // paused at 11 becomes 2.
        delay -= VE::Time::get_time() - delayStarted;
        // The wait is stopped by name, so this text must equal the coroutine's name, or the delay
        // would run on during the pause.
        StopCoroutine(Text("TweenDelay"));
    }
    // Set before disabling, so code that runs in response to the disabling already sees a paused
    // tween.
    isPaused = true;
    set_enabled(false);
}

// ---------------------------------------------------------------------------
// Pause and resume.

namespace
{
template <void (*Op)(HashTween&)> void OnObject(const Ref<VE::GameObject>& target, bool includechildren)
{
    // Visit takes its callable by non-const reference, so the lambda needs a name and cannot be
    // passed as a temporary.
    auto each = [](HashTween& tween) { Op(tween); };
    Visit(target, includechildren, each);
}
template <void (*Op)(HashTween&)>
void OnObjectOfKind(const Ref<VE::GameObject>& target, const Ref<String>& type, bool includechildren)
{
    auto each = [&type](HashTween& tween) {
        if (tween.MatchesKind(type))
            Op(tween);
    };
    Visit(target, includechildren, each);
}
// Children are not descended into, because a child with a running tween has its own registry
// entry.
template <void (*Op)(HashTween&)> void OnAll()
{
    for (const Ref<VE::GameObject>& target : RegistryTargets())
        OnObject<Op>(target, false);
}
// The entry only leads to the object; the filter is then put to each component there, whichever
// kind the entry had.
template <void (*Op)(HashTween&)> void OnAllOfKind(const Ref<String>& type)
{
    for (const Ref<VE::GameObject>& target : RegistryTargets())
        OnObjectOfKind<Op>(target, type, false);
}

// A plain function around the member, since Op must be a pointer to a function taking a HashTween
// reference.
void PauseTween(HashTween& tween)
{
    tween.PauseOne();
}
void StopTween(HashTween& tween)
{
    tween.Dispose();
}
}

void HashTween::Pause(GO target)
{
    OnObject<&PauseTween>(target, false);
}
void HashTween::Pause(GO target, bool includechildren)
{
    OnObject<&PauseTween>(target, includechildren);
}
void HashTween::Pause(GO target, Ref<String> type)
{
    OnObjectOfKind<&PauseTween>(target, type, false);
}
void HashTween::Pause(GO target, Ref<String> type, bool includechildren)
{
    OnObjectOfKind<&PauseTween>(target, type, includechildren);
}
void HashTween::Pause()
{
    OnAll<&PauseTween>();
}
void HashTween::Pause(Ref<String> type)
{
    OnAllOfKind<&PauseTween>(type);
}

void HashTween::Resume(GO target)
{
    OnObject<&ResumeOne>(target, false);
}
void HashTween::Resume(GO target, bool includechildren)
{
    OnObject<&ResumeOne>(target, includechildren);
}
void HashTween::Resume(GO target, Ref<String> type)
{
    OnObjectOfKind<&ResumeOne>(target, type, false);
}
void HashTween::Resume(GO target, Ref<String> type, bool includechildren)
{
    OnObjectOfKind<&ResumeOne>(target, type, includechildren);
}
void HashTween::Resume()
{
    OnAll<&ResumeOne>();
}
void HashTween::Resume(Ref<String> type)
{
    OnAllOfKind<&ResumeOne>(type);
}

// ---------------------------------------------------------------------------
// Stop: the registry entry goes at once, the component at the end of the frame.

void HashTween::Stop(GO target)
{
    OnObject<&StopTween>(target, false);
}
void HashTween::Stop(GO target, bool includechildren)
{
    OnObject<&StopTween>(target, includechildren);
}
void HashTween::Stop(GO target, Ref<String> type)
{
    OnObjectOfKind<&StopTween>(target, type, false);
}
void HashTween::Stop(GO target, Ref<String> type, bool includechildren)
{
    OnObjectOfKind<&StopTween>(target, type, includechildren);
}
void HashTween::Stop()
{
    OnAll<&StopTween>();
    // Drops entries the walk passed over, such as those whose object is gone. It must come last:
    // clearing first would leave RegistryTargets nothing to return.
    S().tweens->Clear();
}
// The registry is not cleared here, as entries of other kinds must stay.
void HashTween::Stop(Ref<String> type)
{
    OnAllOfKind<&StopTween>(type);
}

namespace
{
// The name is compared as a whole and as written, without the lower-casing and prefix rule used
// for kinds.
void StopNamed(const Ref<VE::GameObject>& target, const Ref<String>& name, bool includechildren)
{
    auto each = [&name](HashTween& tween) {
        if (objrt::detail::StringEquals(tween._name.Get(), name.Get()))
            tween.Dispose();
    };
    Visit(target, includechildren, each);
}
}

void HashTween::StopByName(GO target, Ref<String> name)
{
    StopNamed(target, name, false);
}
void HashTween::StopByName(GO target, Ref<String> name, bool includechildren)
{
    StopNamed(target, name, includechildren);
}
void HashTween::StopByName(Ref<String> name)
{
    for (const Ref<VE::GameObject>& target : RegistryTargets())
        StopNamed(target, name, false);
}

// ---------------------------------------------------------------------------
// Counts.

int32_t HashTween::Count()
{
    // Counts registry entries, so one whose object is gone still counts.
    return S().tweens->get_Count();
}

int32_t HashTween::Count(Ref<String> type)
{
    int32_t count = 0;
    Ref<System::Collections::ArrayList> tweens = S().tweens;
    for (int32_t i = 0, n = tweens->get_Count(); i < n; ++i)
    {
        Ref<Hashtable> entry = tweens->get_Item(i).Cast<Hashtable>();
        // Works from the entry alone and never touches the target object.
        if (KindMatches(entry->get_Item(K(kType)).Cast<String>(), entry->get_Item(K(kMethod)).Cast<String>(), type))
            ++count;
    }
    return count;
}

// Counts components on this object only, not on its children, and does not consult the registry.
int32_t HashTween::Count(GO target)
{
    return TweensOf(target)->Length();
}

int32_t HashTween::Count(GO target, Ref<String> type)
{
    Tweens tweens = TweensOf(target);
    int32_t count = 0;
    for (int32_t i = 0, n = tweens->Length(); i < n; ++i)
        count += (*tweens)[i]->MatchesKind(type) ? 1 : 0;
    return count;
}
}
