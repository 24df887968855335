/*
 * Runs tweens as components. Launch puts an argument table at the front of a shared registry and
 * adds the component, whose Awake finds the table again by its target and reads the settings.
 * After the delay, TweenStart settles conflicts with running tweens and picks a generate and an
 * apply routine by type and method. Update or FixedUpdate then steps the tween (write the object,
 * call back, advance the time) until completion loops it or disposes of it. The registrations at
 * the end supply the names by which the component and its coroutines are started.
 */
#include "game/tween/HashTween.h"

#include "api/Physics.h"
#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/tween/TweenArgs.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;

using System::String;
using System::Collections::Hashtable;
using VantaEngine::Mathf;
using VantaEngine::Transform;
using VantaEngine::Vector3;
namespace VE = VantaEngine;
using namespace tween_args;

// Fills the key strings in the order of kKeyNames, so one index is good for both. The literal
// cache is left empty here; Literal creates its array on first use.
void HashTween::Statics::Init(Statics& s)
{
    s.tweens = objrt::New<System::Collections::ArrayList>();
    s.keys = objrt::Array<Ref<String>>::New(kKeyCount);
    for (int32_t i = 0; i < kKeyCount; ++i)
        (*s.keys)[i] = String::NewUtf8(kKeyNames[i]);
}

// Returns one shared runtime string for each C++ literal. The search compares the pointer, not the
// text: a caller must pass a real literal, because a buffer reused for other text would get the
// first string back. Equal texts at two addresses take two slots.
Ref<String> tween_args::Literal(const char* literal)
{
    HashTween::Statics& s = HashTween::S();
    for (int32_t i = 0; i < s.literalCount; ++i)
        if (s.literalTexts[i] == literal)
            return (*s.literals)[i];
    Ref<String> text = String::NewUtf8(literal);
    // Once all kLiteralRoom slots are taken, further literals still work but get a new string on
    // each call.
    if (s.literalCount < HashTween::Statics::kLiteralRoom)
    {
        if (!s.literals)
            s.literals = objrt::Array<Ref<String>>::New(HashTween::Statics::kLiteralRoom);
        (*s.literals)[s.literalCount] = text;
        s.literalTexts[s.literalCount++] = literal;
    }
    return text;
}

// ---------------------------------------------------------------------------
// Spline.

void CRSpline::ctor(Ref<objrt::Array<Vector3>> points)
{
    System::Object::ctor();
    const int32_t n = points->Length();
    // The spline keeps its own copy of the points, so a later change of the caller's array does
    // not bend a path that is already under way.
    pts = objrt::Array<Vector3>::New(n);
    for (int32_t i = 0; i < n; ++i)
        (*pts)[i] = (*points)[i];
}

Vector3 CRSpline::Interp(float t)
{
    return HashTween::Interp(pts, t);
}

// Point of a Catmull-Rom curve at t in 0..1. The first and the last element are control points
// that only shape the ends, so n elements give n - 3 sections and at least four elements are
// needed. With five elements and t = 0.75, the scaled value is 1.5: section 1, u = 0.5, read from
// elements 1 to 4.
Vector3 HashTween::Interp(Ref<objrt::Array<Vector3>> pts, float t)
{
    objrt::Array<Vector3>& p = *pts;
    const int32_t numSections = p.Length() - 3;
    // At t = 1 the floor gives numSections, one past the last section. The minimum keeps the last
    // section instead, and u becomes 1, which makes the polynomial below come out at c, the last
    // point that is not a control point.
    const int32_t currPt = Mathf::Min(Mathf::FloorToInt(t * static_cast<float>(numSections)), numSections - 1);
    const float u = t * static_cast<float>(numSections) - static_cast<float>(currPt);
    const Vector3 a = p[currPt];
    const Vector3 b = p[currPt + 1];
    const Vector3 c = p[currPt + 2];
    const Vector3 d = p[currPt + 3];
    return ((-a + b * 3.0f - c * 3.0f + d) * (u * (u * u)) + (a * 2.0f - b * 5.0f + c * 4.0f - d) * (u * u) +
            (-a + c) * u + b * 2.0f) *
           0.5f;
}

// Surrounds a path with the two extra control points that Interp needs; the path's own points move
// up by one place. An empty path raises the index error before anything is allocated.
Ref<objrt::Array<Vector3>> HashTween::PathControlPointGenerator(Ref<objrt::Array<Vector3>> path)
{
    const int32_t n = path->Length();
    if (n == 0)
        objrt::detail::ThrowIndexOutOfRange();
    Ref<objrt::Array<Vector3>> pts = objrt::Array<Vector3>::New(n + 2);
    objrt::Array<Vector3>& v = *pts;
    for (int32_t i = 0; i < n; ++i)
        v[i + 1] = (*path)[i];
    // Each open end is extended by mirroring its neighbour: for x values 0 and 10 the control
    // points are -10 and 20.
    v[0] = v[1] + (v[1] - v[2]);
    v[n + 1] = v[n] + (v[n] - v[n - 1]);
    // When the path ends where it began, the control points are taken from the other side of the
    // seam, so that the curve runs through it without a kink: A B C A becomes C A B C A B.
    if (v[1] == v[n])
    {
        v[0] = v[n - 1];
        v[n + 1] = v[2];
    }
    return pts;
}

// Approximates the curve's length by straight chords between samples, twenty for each point passed
// in; three points give sixty chords. Bends are cut slightly short, so the result is an estimate.
float HashTween::PathLength(Ref<objrt::Array<Vector3>> path)
{
    float length = 0.0f;
    Ref<objrt::Array<Vector3>> control = PathControlPointGenerator(path);
    Vector3 prev = Interp(control, 0.0f);
    const int32_t samples = path->Length() * 20;
    for (int32_t i = 1; i <= samples; ++i)
    {
        const Vector3 cur = Interp(control, static_cast<float>(i) / static_cast<float>(samples));
        length += Vector3::Distance(prev, cur);
        prev = cur;
    }
    return length;
}

// ---------------------------------------------------------------------------
// Argument tables.

Ref<Hashtable> HashTween::Hash(std::initializer_list<Ref<System::Object>> args)
{
    // As the array form, without the array.
    const int32_t n = static_cast<int32_t>(args.size());
    Ref<Hashtable> table = objrt::New<Hashtable>(n / 2);
    // An odd count leaves a key without a value. The error is logged and null is returned instead
    // of a partial table, so the result has to be checked before it is used.
    if (n % 2 != 0)
    {
        VE::Debug::LogError(Text("Tween Error: Hash requires an even number of arguments!"));
        return nullptr;
    }
    for (const Ref<System::Object>* a = args.begin(); a != args.end(); a += 2)
        table->Add(a[0], a[1]);
    return table;
}

Ref<Hashtable> HashTween::Hash(Ref<objrt::Array<Ref<System::Object>>> args)
{
    const int32_t n = args->Length();
    Ref<Hashtable> table = objrt::New<Hashtable>(n / 2);
    if (n % 2 != 0)
    {
        VE::Debug::LogError(Text("Tween Error: Hash requires an even number of arguments!"));
        return nullptr;
    }
    for (int32_t i = 0; i < n - 1; i += 2)
        table->Add((*args)[i], (*args)[i + 1]);
    return table;
}

namespace
{
// Whether cleaning changes a value of `args`: an integer or a double becomes a
// float, and a null value raises NullReferenceException.
bool ValuesToClean(Hashtable& args)
{
    for (System::Collections::DictionaryEntry item : args)
    {
        // A null value also answers true, although there is nothing to convert: that sends
        // CleanArgs into its converting pass, where asking the value for its class raises the
        // exception.
        System::Object* value = item._value.Raw();
        if (value == nullptr || value->klass() == objrt::ClassOf<int32_t>() || value->klass() == objrt::ClassOf<double>())
            return true;
    }
    return false;
}

// The lower-case form of a key; a string key already in lower case is its own.
Ref<String> LowerKey(const Ref<System::Object>& key)
{
    // A string's ToString returns the string itself, so equal references mean that the key already
    // was a string. One in lower case can then be returned as it is, without a new allocation.
    Ref<String> text = key->ToString();
    if (key.Raw() == text.Raw())
    {
        bool lower = true;
        for (char16_t c : text->View())
            lower = lower && objrt::text::ToLower(c) == c;
        if (lower)
            return text;
    }
    return objrt::text::ToLower(text);
}
}

// Has two results. Integers and doubles are replaced by floats in the caller's own table, and a
// new table is returned with the same values under lower-case keys. Given "Time" = 2, the argument
// afterwards holds "Time" = 2.0f and the returned table "time" = 2.0f. LookUpdate uses just the
// first effect and drops the returned table.
Ref<Hashtable> HashTween::CleanArgs(Ref<Hashtable> args)
{
    const bool clean = ValuesToClean(*args);
    Ref<Hashtable> argsCopy2 = objrt::New<Hashtable>(args->get_Count());
    if (clean)
    {
        // The walk goes over a copy because set_Item changes the table, and a Hashtable may not be
        // changed while it is being enumerated.
        Ref<Hashtable> argsCopy = objrt::New<Hashtable>(args->get_Count());
        for (System::Collections::DictionaryEntry item : *args)
            argsCopy->Add(item._key, item._value);
        for (System::Collections::DictionaryEntry item : *argsCopy)
        {
            Ref<System::Object> value = item._value;
            objrt::ClassInfo* klass = value->klass();   // a null value raises NullReferenceException
            if (klass == objrt::ClassOf<int32_t>())
                args->set_Item(item._key, objrt::Box(static_cast<float>(objrt::Unbox<int32_t>(value))));
            if (klass == objrt::ClassOf<double>())
                args->set_Item(item._key, objrt::Box(static_cast<float>(objrt::Unbox<double>(value))));
        }
    }
    // Runs after the conversion, so the new table takes over the floats. Keys that differ only in
    // case, such as "Time" and "time", meet here as the same key.
    for (System::Collections::DictionaryEntry item : *args)
        argsCopy2->Add(LowerKey(item._key), item._value);
    return argsCopy2;
}

// Draws fifteen characters from the script random generator, so a launch without an "id" also
// moves a seeded sequence forward by fifteen draws. Uniqueness is left to chance; nothing compares
// the result with the ids in use.
Ref<String> HashTween::GenerateID()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";
    char id[15];
    // The array's size counts the closing zero, hence the minus one. The upper bound of an integer
    // Range is exclusive, so the last index drawn is that of the last character.
    for (char& c : id)
        c = kAlphabet[VE::Random::Range(0, static_cast<int32_t>(sizeof kAlphabet - 1))];
    return String::NewUtf8(id, sizeof id);
}

namespace
{
using System::Collections::ArrayList;

// What the launch's sweep and the disposal's search read from each registry
// entry ("target" and "id"), kept with the table versions they were read at.
// The index describes the registry while it is the list last indexed and the
// list's count and version are those recorded after the index took in its own
// changes: any other change of the list (an entry added, set or removed, the
// list cleared or replaced) has every entry read again. While it describes the
// list, entry i is the list's element i, and a value read from that table
// stands while the table's version is the one it was read at. An entry is read
// as the plain walk reads it (the same casts, the same exceptions) and only a
// read that succeeded is kept. Entry i keeps two references at 2i (the
// "target" and the "id" read) and three states at 3i (the versions of the two
// reads, and what was read); it holds no table, so a table the list let go is
// not kept.
class RegistryIndex
{
public:
    explicit RegistryIndex(const Ref<ArrayList>& list) : m_S(HashTween::S()), m_List(list.Get())
    {
        // A null list raises NullReferenceException.
        const uint64_t counts = list->CountAndVersion();
        if (m_S.indexed.Raw() == list.Raw() && counts == m_S.indexedCounts)
            return;
        const int32_t n = list->get_Count();
        Reserve(n);
        Ref<System::Object>* refs = m_S.indexRefs->Data();
        int32_t* states = m_S.indexStates->Data();
        // References are cleared over the whole array, also past the last entry, so that the index
        // does not keep objects of a longer, earlier list alive. The states need clearing just for
        // the entries in use, since InsertedAt zeroes those of a new entry.
        for (int32_t k = 0, length = m_S.indexRefs->Length(); k < length; ++k)
            refs[k] = nullptr;
        for (int32_t k = 0; k < 3 * n; ++k)
            states[k] = 0;
        m_S.indexed = list;
        m_S.indexedCounts = counts;
    }

    // Whether entry `i` is a table whose "target" is a live engine object.
    bool OwnerAlive(int32_t i)
    {
        Ref<System::Object>* refs = m_S.indexRefs->Data() + 2 * i;
        int32_t* states = m_S.indexStates->Data() + 3 * i;
        System::Object* table = Element(i);
        // A null entry is read once and remembered as having no owner, which makes Launch drop it.
        // For a real table, a changed version means its "target" may have been replaced, so it is
        // read again.
        if ((states[2] & kOwnerRead) == 0 || (table != nullptr && VersionOf(table) != states[0]))
        {
            Ref<Hashtable> entry = Ref<System::Object>::FromRaw(table).Cast<Hashtable>();
            Ref<System::Object> owner = entry ? entry->get_Item(K(kTarget)) : nullptr;
            refs[0] = owner;
            states[0] = entry ? entry->_version : 0;
            states[2] = (states[2] & ~kOwnerIsObject) | kOwnerRead | (owner.Is<VE::Object>() ? kOwnerIsObject : 0);
        }
        // Only the kind of the owner is cached. Whether it still lives is asked on each call,
        // because destroying an object does not change the version of the table that refers to it.
        return (states[2] & kOwnerIsObject) != 0 && VE::Object::ObjrtIsAlive(refs[0].Raw());
    }

    // The "id" of entry `i` (a null entry raises NullReferenceException, an id that
    // is not a string InvalidCastException).
    String* IdOf(int32_t i)
    {
        Ref<System::Object>* refs = m_S.indexRefs->Data() + 2 * i;
        int32_t* states = m_S.indexStates->Data() + 3 * i;
        System::Object* table = Element(i);
        // The order of the two tests matters. VersionOf looks into the table without checking it,
        // and the flag is set only after a table has been read successfully, so a null entry gets
        // to the cast and its exception and not to VersionOf.
        if ((states[2] & kIdRead) == 0 || VersionOf(table) != states[1])
        {
            Ref<Hashtable> entry = Ref<System::Object>::FromRaw(table).Cast<Hashtable>();
            refs[1] = entry->get_Item(K(kId)).Cast<String>();
            states[1] = entry->_version;
            states[2] |= kIdRead;
        }
        return static_cast<String*>(refs[1].Raw());
    }

    // After the index's own changes of the list.
    void RemovedAt(int32_t i)
    {
        // To be called right after RemoveAt, when the list is already one shorter. With four
        // entries and entry 1 removed, n is 3: entries 2 and 3 move to places 1 and 2, and the
        // references of place 3 are cleared so that they hold nothing alive.
        const int32_t n = m_List->get_Count();   // entries left
        Shift(i + 1, n + 1, -1);
        m_S.indexRefs->Data()[2 * n] = nullptr;
        m_S.indexRefs->Data()[2 * n + 1] = nullptr;
        // Recorded last: the index has now followed the change itself, and without the new count
        // and version the next RegistryIndex would discard everything and read every table again.
        m_S.indexedCounts = m_List->CountAndVersion();
    }
    // To be called right after Insert. Inserting at 0 into three entries moves entries 0 to 2 up
    // to 1 to 3 and leaves place 0 blank with zero states, so that its table is read when it is
    // first asked for.
    void InsertedAt(int32_t i)
    {
        const int32_t n = m_List->get_Count();   // entries now
        // Comes before the shift, which writes one place further than before. It may also replace
        // both arrays, so pointers into them must be fetched after this call.
        Reserve(n);
        Shift(i, n - 1, 1);
        m_S.indexRefs->Data()[2 * i] = nullptr;
        m_S.indexRefs->Data()[2 * i + 1] = nullptr;
        int32_t* states = m_S.indexStates->Data() + 3 * i;
        states[0] = states[1] = states[2] = 0;
        m_S.indexedCounts = m_List->CountAndVersion();
    }

private:
    enum : int32_t
    {
        kOwnerRead = 1,
        kOwnerIsObject = 2,
        kIdRead = 4,
    };

    // Room for `n` entries, what the index holds kept.
    void Reserve(int32_t n)
    {
        const int32_t have = m_S.indexStates ? m_S.indexStates->Length() / 3 : 0;
        if (m_S.indexStates && n <= have)
            return;
        // Grows at least twofold, which keeps the copying rare: with room for 16 and a seventeenth
        // entry, the new room is 32, that is 64 references and 96 states.
        const int32_t room = std::max({n, 2 * have, 16});
        auto refs = objrt::Array<Ref<System::Object>>::New(2 * room);
        auto states = objrt::Array<int32_t>::New(3 * room);
        for (int32_t k = 0; k < 2 * have; ++k)
            (*refs)[k] = (*m_S.indexRefs)[k];
        for (int32_t k = 0; k < 3 * have; ++k)
            (*states)[k] = (*m_S.indexStates)[k];
        m_S.indexRefs = refs;
        m_S.indexStates = states;
    }
    // Entries [from, to) moved `by` places.
    void Shift(int32_t from, int32_t to, int32_t by)
    {
        Ref<System::Object>* refs = m_S.indexRefs->Data();
        int32_t* states = m_S.indexStates->Data();
        // The ranges overlap, so the direction of the copy counts: downward moves start at the low
        // end and upward moves at the high end. The other way round, an entry would be overwritten
        // before it had been copied.
        if (by < 0)
        {
            for (int32_t k = 2 * from; k < 2 * to; ++k)
                refs[k + 2 * by] = refs[k];
            for (int32_t k = 3 * from; k < 3 * to; ++k)
                states[k + 3 * by] = states[k];
        }
        else
        {
            for (int32_t k = 2 * to - 1; k >= 2 * from; --k)
                refs[k + 2 * by] = refs[k];
            for (int32_t k = 3 * to - 1; k >= 3 * from; --k)
                states[k + 3 * by] = states[k];
        }
    }
    // An ArrayList keeps its elements as object references.
    System::Object* Element(int32_t i) const
    {
        // Reads the list's storage directly, with no range check: the index must be below the
        // list's current count.
        return static_cast<Ref<System::Object>*>(m_List->_items->Data())[i].Raw();
    }
    // Asked only of an entry read before: its table is a Hashtable.
    static int32_t VersionOf(System::Object* table) { return static_cast<Hashtable*>(table)->_version; }

    HashTween::Statics& m_S;
    ArrayList* m_List;
};
}

void HashTween::Init(Ref<VE::GameObject> target)
{
    MoveBy(target, VE::Vector3(0, 0, 0), 0);
}

// Registers the table and adds the component that will run it. The caller's own table is used, not
// a copy, and gains an "id" and a "target" if it has none.
void HashTween::Launch(Ref<VE::GameObject> target, Ref<Hashtable> args)
{
    if (!args->ContainsKey(K(kId)))
        args->set_Item(K(kId), GenerateID());
    if (!args->ContainsKey(K(kTarget)))
        args->set_Item(K(kTarget), target);
    // Tables whose object was destroyed before its tween ended would stay for
    // ever: they are dropped here.
    Ref<ArrayList> tweens = S().tweens;
    RegistryIndex index(tweens);
    // Goes from the back to the front, so that a removal shifts only entries that have already
    // been looked at.
    for (int32_t i = tweens->get_Count() - 1; i >= 0; --i)
    {
        if (!index.OwnerAlive(i))
        {
            tweens->RemoveAt(i);
            index.RemovedAt(i);
        }
    }
    // The new table goes to the front and before AddComponent, because the component's Awake takes
    // the first entry that has its object as target. Appended at the back, a second tween on the
    // same object would pick up the arguments of the first.
    tweens->Insert(0, args);
    index.InsertedAt(0);
    target->AddComponent(Literal("HashTween"));
}

// ---------------------------------------------------------------------------
// Waking.

namespace
{
// Accepts either a boxed value of the enum itself or its name in any ASCII case; "LINEAR" and
// "linear" are the same. The position in `names` becomes the enum's value, so the order of the
// names must follow the enum. On false, `out` keeps what it held, which lets callers set the
// default beforehand.
template <class E, std::size_t N>
bool ParseEnum(const Ref<System::Object>& value, const char* const (&names)[N], E& out)
{
    if (value && value->klass() == objrt::ClassOf<E>())
    {
        out = objrt::Unbox<E>(value);
        return true;
    }
    if (!value || !value.Is<String>())
        return false;
    std::u16string_view text = value.Cast<String>()->View();
    for (std::size_t i = 0; i < N; ++i)
    {
        std::string_view name = names[i];
        // Equal lengths are required first, so the loop below may index both texts with the same
        // k.
        if (name.size() != text.size())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
        {
            char16_t a = text[k];
            char b = name[k];
            if (a >= u'A' && a <= u'Z')
                a = static_cast<char16_t>(a - u'A' + u'a');
            if (b >= 'A' && b <= 'Z')
                b = static_cast<char>(b - 'A' + 'a');
            same = a == static_cast<char16_t>(b);
        }
        if (same)
        {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

constexpr const char* kLoopTypeNames[] = {"none", "loop", "pingPong"};
constexpr const char* kColorNames[] = {"_Color", "_SpecColor", "_Emission", "_ReflectColor"};
constexpr const char* kSpaceNames[] = {"World", "Self"};
// A name's position is the number of its ease type, as registered below: "linear" stands at 21 and
// "punch" at 32. A name inserted in the middle would shift the meaning of all that follow.
constexpr const char* kEaseNames[] = {
    "easeInQuad",    "easeOutQuad",    "easeInOutQuad",    "easeInCubic",  "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",   "easeOutQuart",   "easeInOutQuart",   "easeInQuint",  "easeOutQuint",  "easeInOutQuint",
    "easeInSine",    "easeOutSine",    "easeInOutSine",    "easeInExpo",   "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",    "easeOutCirc",    "easeInOutCirc",    "linear",       "spring",        "easeInBounce",
    "easeOutBounce", "easeInOutBounce", "easeInBack",      "easeOutBack",  "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch"};
}

// Finds this component's table and copies its settings into fields, using the defaults for
// whatever is absent. "id", "type", "name" and "method" have no default and become null when
// missing. Most of these fields are read just this once, so changing the table later does not
// change, for instance, the time or the delay.
void HashTween::RetrieveArgs()
{
    Ref<System::Collections::ArrayList> tweens = S().tweens;
    Ref<VE::GameObject> self = get_gameObject();
    for (int32_t i = 0, n = tweens->get_Count(); i < n; ++i)
    {
        Ref<Hashtable> entry = tweens->get_Item(i).Cast<Hashtable>();
        if (VE::Object::op_Equality(entry->get_Item(K(kTarget)).Cast<VE::GameObject>(), self))
        {
            tweenArguments = entry;
            break;
        }
    }
    Ref<Hashtable> a = tweenArguments;
    id = a->get_Item(K(kId)).Cast<String>();
    type = a->get_Item(K(kType)).Cast<String>();
    _name = a->get_Item(K(kName)).Cast<String>();
    method = a->get_Item(K(kMethod)).Cast<String>();
    time = a->ContainsKey(K(kTime)) ? ToFloat(a->get_Item(K(kTime))) : Defaults::time;
    // A target with a rigid body is moved through the body in the fixed step.
    physics = VE::Object::op_Implicit(self->GetComponent<VE::Rigidbody>());
    delay = a->ContainsKey(K(kDelay)) ? ToFloat(a->get_Item(K(kDelay))) : Defaults::delay;
    namedcolorvalue = Defaults::namedColorValue;
    if (a->ContainsKey(K(kNamedColorValue)) &&
        !ParseEnum(a->get_Item(K(kNamedColorValue)), kColorNames, namedcolorvalue))
    {
        VE::Debug::LogWarning(Text("HashTween: Unsupported namedcolorvalue supplied! Default will be used."));
        namedcolorvalue = NamedValueColor::_Color;
    }
    loopType = LoopType::none;
    if (a->ContainsKey(K(kLoopType)) && !ParseEnum(a->get_Item(K(kLoopType)), kLoopTypeNames, loopType))
    {
        VE::Debug::LogWarning(Text("HashTween: Unsupported loopType supplied! Default will be used."));
        loopType = LoopType::none;
    }
    easeType = Defaults::easeType;
    if (a->ContainsKey(K(kEaseType)) && !ParseEnum(a->get_Item(K(kEaseType)), kEaseNames, easeType))
    {
        VE::Debug::LogWarning(Text("HashTween: Unsupported easeType supplied! Default will be used."));
        easeType = Defaults::easeType;
    }
    space = Defaults::space;
    if (a->ContainsKey(K(kSpace)) && !ParseEnum(a->get_Item(K(kSpace)), kSpaceNames, space))
    {
        VE::Debug::LogWarning(Text("HashTween: Unsupported space supplied! Default will be used."));
        space = Defaults::space;
    }
    isLocal = a->ContainsKey(K(kIsLocal)) ? ToBool(a->get_Item(K(kIsLocal))) : Defaults::isLocal;
    useRealTime =
        a->ContainsKey(K(kIgnoreTimeScale)) ? ToBool(a->get_Item(K(kIgnoreTimeScale))) : Defaults::useRealTime;
    // Last, because the curve is chosen from the easeType settled above.
    GetEasingFunction();
}

void HashTween::Awake()
{
    RetrieveArgs();
    lastRealTime = VE::Time::get_realtimeSinceStartup();
}

// Takes a paused tween up again. Start does not wait for this run of the delay, so wasPaused tells
// TweenDelay to start the tween itself once the wait is over.
void HashTween::OnEnable()
{
    if (isPaused)
    {
        isPaused = false;
        if (delay > 0.0f)
        {
            wasPaused = true;
            ResumeDelay();
        }
    }
}

void HashTween::ResumeDelay() { StartCoroutine(Text("TweenDelay")); }

// ---------------------------------------------------------------------------
// Coroutines.

objrt::Coro HashTween::Start()
{
    // Waits for the nested coroutine to end. In this case wasPaused is false, so TweenDelay leaves
    // the starting to the line after the wait and the tween starts once.
    if (delay > 0.0f)
        co_yield StartCoroutine(Text("TweenDelay"));
    TweenStart();
}

objrt::Coro HashTween::TweenDelay()
{
    delayStarted = VE::Time::get_time();
    co_yield objrt::New<VE::WaitForSeconds>(delay);
    if (wasPaused)
    {
        wasPaused = false;
        TweenStart();
    }
}

// Begins the next pass of a looping tween, after waiting the delay once more. Setting `loop` makes
// TweenStart skip the conflict check and the generation, so each pass runs between the ends found
// at the first start, wherever the object is by now.
objrt::Coro HashTween::TweenRestart()
{
    if (delay > 0.0f)
    {
        delayStarted = VE::Time::get_time();
        co_yield objrt::New<VE::WaitForSeconds>(delay);
    }
    loop = true;
    TweenStart();
}

// ---------------------------------------------------------------------------
// Start, dispatch and disposal.

void HashTween::TweenStart()
{
    // Goes out before the ends are generated, so a receiver that moves the object here changes the
    // start the tween reads. It also goes out again at the start of each looped pass.
    CallBack(K(kOnStart));
    if (!loop)
    {
        // The conflict check may dispose this very tween: the start still runs to its
        // end and the component goes when the engine destroys it (a disposed tween is
        // never stepped).
        ConflictCheck();
        GenerateTargets();
    }
    if (SameText(type, u"stab"))
        audioSource->PlayOneShot(audioSource->get_clip());
    if (SameText(type, u"move") || SameText(type, u"scale") || SameText(type, u"rotate") || SameText(type, u"punch") ||
        SameText(type, u"shake") || SameText(type, u"curve") || SameText(type, u"look"))
        EnableKinematic();
    // Set at the end, since the update methods step a tween only while this is true. If the
    // generation raises an exception, the tween therefore stays idle.
    isRunning = true;
}

namespace
{
// The families: type and method (case-sensitive) to a generate and an apply
// routine. A null method matches any; a row marked `path` is the move to a
// path, taken when the table holds "path".
struct TargetRow
{
    std::u16string_view type;
    std::u16string_view method;
    bool path;
    bool eases;
    void (HashTween::*generate)();
    HashTween::ApplyTween apply;
};
using H = HashTween;
// Searched from the top, and the first fitting row wins. The path row of "move" "to" has to stand
// before the plain one, which would otherwise catch path moves too. "by" and "add" can share an
// apply routine with another row because the difference lies in the ends their generate routine
// stores.
constexpr TargetRow kTargetRows[] = {
    {u"value", u"float", false, true, &H::GenerateFloatTargets, &H::ApplyFloatTargets},
    {u"value", u"vector2", false, true, &H::GenerateVector2Targets, &H::ApplyVector2Targets},
    {u"value", u"vector3", false, true, &H::GenerateVector3Targets, &H::ApplyVector3Targets},
    {u"value", u"color", false, true, &H::GenerateColorTargets, &H::ApplyColorTargets},
    {u"value", u"rect", false, true, &H::GenerateRectTargets, &H::ApplyRectTargets},
    {u"color", u"to", false, true, &H::GenerateColorToTargets, &H::ApplyColorToTargets},
    {u"audio", u"to", false, true, &H::GenerateAudioToTargets, &H::ApplyAudioToTargets},
    {u"move", u"to", true, true, &H::GenerateMoveToPathTargets, &H::ApplyMoveToPathTargets},
    {u"move", u"to", false, true, &H::GenerateMoveToTargets, &H::ApplyMoveToTargets},
    {u"move", u"by", false, true, &H::GenerateMoveByTargets, &H::ApplyMoveByTargets},
    {u"move", u"add", false, true, &H::GenerateMoveByTargets, &H::ApplyMoveByTargets},
    {u"scale", u"to", false, true, &H::GenerateScaleToTargets, &H::ApplyScaleToTargets},
    {u"scale", u"by", false, true, &H::GenerateScaleByTargets, &H::ApplyScaleToTargets},
    {u"scale", u"add", false, true, &H::GenerateScaleAddTargets, &H::ApplyScaleToTargets},
    {u"rotate", u"to", false, true, &H::GenerateRotateToTargets, &H::ApplyRotateToTargets},
    {u"rotate", u"add", false, true, &H::GenerateRotateAddTargets, &H::ApplyRotateAddTargets},
    {u"rotate", u"by", false, true, &H::GenerateRotateByTargets, &H::ApplyRotateAddTargets},
    {u"shake", u"position", false, false, &H::GenerateShakePositionTargets, &H::ApplyShakePositionTargets},
    {u"shake", u"scale", false, false, &H::GenerateShakeScaleTargets, &H::ApplyShakeScaleTargets},
    {u"shake", u"rotation", false, false, &H::GenerateShakeRotationTargets, &H::ApplyShakeRotationTargets},
    {u"punch", u"position", false, false, &H::GeneratePunchPositionTargets, &H::ApplyPunchPositionTargets},
    {u"punch", u"rotation", false, false, &H::GeneratePunchRotationTargets, &H::ApplyPunchRotationTargets},
    {u"punch", u"scale", false, false, &H::GeneratePunchScaleTargets, &H::ApplyPunchScaleTargets},
    {u"look", u"to", false, true, &H::GenerateLookToTargets, &H::ApplyLookToTargets},
    {u"stab", {}, false, false, &H::GenerateStabTargets, &H::ApplyStabTargets},
};
}

void HashTween::GenerateTargets()
{
    // Without a type no row is chosen and `apply` is left unset; such a tween still runs its time
    // and sends its callbacks.
    if (!type)
        return;
    const bool hasPath = tweenArguments->ContainsKey(K(kPath));
    for (const TargetRow& row : kTargetRows)
    {
        if (!SameText(type, row.type))
            continue;
        if (row.method.data() != nullptr && !SameText(method, row.method))
            continue;
        if (row.path && !hasPath)
            continue;
        // The families that ease need a curve: the punch ease type has none.
        if (row.eases && ease == nullptr)
        {
            VE::Debug::LogWarning(Text("HashTween: Unsupported easeType supplied! Default will be used."));
            ease = EasingFor(Defaults::easeType);
        }
        (this->*row.generate)();
        // Assigned after the generation, so an apply routine is not set up when its ends could not
        // be made.
        apply = row.apply;
        return;
    }
}

// Ends the tween: flags it, takes its table out of the registry and destroys the component. The
// flag comes first because Destroy takes effect later, and until then the engine may still call
// the component; Step then returns at once. The registry entry is found by id, and the first match
// from the front is the one removed.
void HashTween::Dispose()
{
    m_Disposed = true;
    Ref<System::Collections::ArrayList> tweens = S().tweens;
    RegistryIndex index(tweens);
    for (int32_t i = 0, n = tweens->get_Count(); i < n; ++i)
    {
        if (objrt::detail::StringEquals(index.IdOf(i), id.Get()))
        {
            tweens->RemoveAt(i);
            index.RemovedAt(i);
            break;
        }
    }
    VE::Object::Destroy(Ref<VE::Object>(this));
}

// Sends the message named in the table under `callbackType`. The related keys are built from the
// same word: for "onupdate" they are "onupdatetarget", the receiver, and "onupdateparams", the
// argument. Without a target the tween's own object receives it. The mere presence of "ischild",
// whatever its value, silences all callbacks.
void HashTween::CallBack(Ref<String> callbackType)
{
    Ref<Hashtable> a = tweenArguments;
    if (!a->ContainsKey(callbackType) || a->ContainsKey(K(kIsChild)))
        return;
    Ref<String> targetKey = Text((callbackType->ToUtf8() + "target").c_str());
    Ref<VE::GameObject> receiver =
        a->ContainsKey(targetKey) ? a->get_Item(targetKey).Cast<VE::GameObject>() : get_gameObject();
    Ref<System::Object> value = a->get_Item(callbackType);
    if (value.Is<String>())
    {
        Ref<System::Object> params = a->get_Item(Text((callbackType->ToUtf8() + "params").c_str()));
        // An absent parameter is passed on as null, and a receiver that has no such method is not
        // an error.
        receiver->SendMessage(value.Cast<String>(), params, VE::SendMessageOptions::DontRequireReceiver);
        return;
    }
    VE::Debug::LogError(Text("HashTween Error: Callback method references must be passed as a String!"));
    // The component goes; its registry entry stays until the registry is cleaned. It is not
    // stepped again in this frame either.
    m_Disposed = true;
    VE::Object::Destroy(Ref<VE::Object>(this));
}

// Compares this tween with the others on the object before it starts. Against a running tween of
// the same type and method, different arguments dispose of the older one, while arguments equal in
// all but the "id" dispose of this new one. So a second move to another point takes over, and a
// repeated identical call leaves the first running.
void HashTween::ConflictCheck()
{
    Ref<objrt::Array<Ref<HashTween>>> items = get_gameObject()->GetComponents<HashTween>();
    for (int32_t i = 0, n = items->Length(); i < n; ++i)
    {
        Ref<HashTween> item = (*items)[i];
        if (SameText(item->type, u"value"))
            return;
        // This tween is in the list as well, but on a first start it is not running yet, so it
        // does not meet itself as a rival.
        if (!item->isRunning || !objrt::detail::StringEquals(item->type.Get(), type.Get()))
            continue;
        if (!objrt::detail::StringEquals(item->method.Get(), method.Get()))
            return;
        Ref<Hashtable> theirs = item->tweenArguments;
        // Tables of different size cannot be equal. With this settled, finding each of this
        // table's keys over there is enough to compare both fully.
        if (theirs->get_Count() != tweenArguments->get_Count())
        {
            item->Dispose();
            return;
        }
        for (System::Collections::DictionaryEntry entry : *tweenArguments)
        {
            if (!theirs->ContainsKey(entry._key))
            {
                item->Dispose();
                return;
            }
            if (!theirs->get_Item(entry._key)->Equals(entry._value) && !entry._key->Equals(K(kId)))
            {
                item->Dispose();
                return;
            }
        }
        Dispose();
    }
}

// ---------------------------------------------------------------------------
// Per-frame update and completion.

void HashTween::Step()
{
    // A forward tween is finished once percentage reaches 1, a reversed one once it falls to 0.
    // The end is noticed one step after it is crossed, because TweenUpdate moves the percentage on
    // after applying.
    if (m_Disposed)
        return;
    if (!reverse)
    {
        if (percentage < 1.0f)
            TweenUpdate();
        else
            TweenComplete();
    }
    else if (percentage > 0.0f)
        TweenUpdate();
    else
        TweenComplete();
}

// Update and FixedUpdate share the stepping: `physics`, settled in Awake, decides which of them
// does it, so a tween is not advanced by both.
void HashTween::Update()
{
    if (isRunning && !physics)
        Step();
}

void HashTween::FixedUpdate()
{
    if (isRunning && physics)
        Step();
}

// Turns the object towards its look target after the frame's movement has been made. The "look"
// type is not among these: it does the turning in its own apply routine.
void HashTween::LateUpdate()
{
    if (HoldsFrameKey(true) && isRunning &&
        (SameText(type, u"move") || SameText(type, u"shake") || SameText(type, u"punch")))
        LookUpdate(get_gameObject(), tweenArguments);
}

void HashTween::TweenUpdate()
{
    // A tween without an apply routine (no family row) runs its time only.
    if (apply != nullptr)
        (this->*apply)();
    if (HoldsFrameKey(false))
        CallBack(K(kOnUpdate));
    // Last in the step, so the first one shows the object at percentage 0. At 60 frames a second a
    // tween of 0.25 s is applied for fifteen frames, from 0 up to about 0.93, and completes in the
    // sixteenth.
    UpdatePercentage();
}

// Answers whether the table holds "looktarget" or "onupdate" without a lookup in each frame. The
// answers are kept for one table at one version; any change, such as a path move storing a new
// look target, has both read again.
bool HashTween::HoldsFrameKey(bool lookTarget)
{
    Hashtable* a = tweenArguments.Get();
    if (a == nullptr || a != m_FrameKeysTable.Get() || a->_version != m_FrameKeysVersion)
    {
        m_HoldsOnUpdate = tweenArguments->ContainsKey(K(kOnUpdate));
        m_HoldsLookTarget = tweenArguments->ContainsKey(K(kLookTarget));
        m_FrameKeysTable = tweenArguments;
        m_FrameKeysVersion = a->_version;
    }
    return lookTarget ? m_HoldsLookTarget : m_HoldsOnUpdate;
}

void HashTween::UpdatePercentage()
{
    const float now = VE::Time::get_realtimeSinceStartup();
    if (useRealTime)
        runningTime += now - lastRealTime;
    else
        runningTime += VE::Time::get_deltaTime();
    // For a time of 2 s and 0.5 s elapsed this gives 0.25 forwards and 0.75 in reverse. The result
    // is not limited and can pass 1 or fall below 0 in the last step; TweenComplete brings it
    // back.
    percentage = reverse ? 1.0f - runningTime / time : runningTime / time;
    lastRealTime = now;
}

void HashTween::TweenComplete()
{
    isRunning = false;
    // Moves an overshoot such as 1.03 or -0.02 to exactly 1 or 0. The apply routines depend on it:
    // ApplyMoveToTargets, for one, compares with 1.0f to write the exact end.
    percentage = percentage > 0.5f ? 1.0f : 0.0f;
    if (apply != nullptr)
        (this->*apply)();
    // A value tween shows its result only through this callback, so the value just applied has to
    // be delivered once more or the receiver would miss the exact end.
    if (SameText(type, u"value"))
        CallBack(K(kOnUpdate));
    if (loopType == LoopType::none)
        Dispose();
    else
        TweenLoop();
    // Follows the disposal, so the tween is already out of the registry when the receiver is told.
    // The component still holds its table, from which the message is read.
    CallBack(K(kOnComplete));
}

void HashTween::TweenLoop()
{
    switch (loopType)
    {
    // Put back at the start immediately, so during a delay before the next pass the object waits
    // there.
    case LoopType::loop:
        percentage = 0.0f;
        runningTime = 0.0f;
        if (apply != nullptr)
            (this->*apply)();
        break;
    // The percentage stays at the end just reached, 1 or 0. With the direction flipped that is the
    // beginning of the way back, and the elapsed time counts from zero again.
    case LoopType::pingPong:
        reverse = !reverse;
        runningTime = 0.0f;
        break;
    default:
        break;
    }
    StartCoroutine(Text("TweenRestart"));
}

// ---------------------------------------------------------------------------
// Look-at smoothing after the frame's movement.

void HashTween::LookUpdate(Ref<VE::GameObject> target, Ref<Hashtable> args)
{
    // Called for its effect on `args` itself, whose integers and doubles become floats. The keys
    // are not changed there, so they must already be in lower case for the lookups below.
    CleanArgs(args);
    float lookSpeed;
    // "looktime" wins over "time", of which only 15 percent counts: a "time" of 2 smooths like a
    // "looktime" of 0.3.
    if (args->ContainsKey(K(kLookTime)))
        lookSpeed = ToFloat(args->get_Item(K(kLookTime))) * Defaults::updateTimePercentage;
    else if (args->ContainsKey(K(kTime)))
        lookSpeed = ToFloat(args->get_Item(K(kTime))) * 0.15f * Defaults::updateTimePercentage;
    else
        lookSpeed = Defaults::updateTime;
    Ref<Transform> t = target->get_transform();
    const Vector3 tempRotation = t->get_eulerAngles();
    if (!args->ContainsKey(K(kLookTarget)))
    {
        VE::Debug::LogError(Text("HashTween Error: LookUpdate needs a 'looktarget' property!"));
        return;
    }
    const Vector3 up = args->ContainsKey(K(kUp)) ? objrt::Unbox<Vector3>(args->get_Item(K(kUp))) : Defaults::up();
    Ref<System::Object> look = args->get_Item(K(kLookTarget));
    if (IsExactly<Transform>(look))
        t->LookAt(look.Cast<Transform>(), up);
    else if (IsExactly<Vector3>(look))
        t->LookAt(objrt::Unbox<Vector3>(look), up);
    // LookAt serves to find the angles of the full turn. The old rotation is then put back and the
    // object is given angles smoothed from the old ones towards the new. A look target that is
    // neither a Transform nor a Vector3 leaves both equal, so nothing turns.
    const Vector3 endRotation = t->get_eulerAngles();
    t->set_eulerAngles(tempRotation);
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    Vector3 r(Mathf::SmoothDampAngle(tempRotation.x, endRotation.x, vx, lookSpeed),
              Mathf::SmoothDampAngle(tempRotation.y, endRotation.y, vy, lookSpeed),
              Mathf::SmoothDampAngle(tempRotation.z, endRotation.z, vz, lookSpeed));
    t->set_eulerAngles(r);
    if (args->ContainsKey(K(kAxis)))
    {
        // With an axis named, the other two angles return to what they were before the call; with
        // "y" only the heading changes. Any other text keeps all three smoothed angles.
        Ref<String> axis = args->get_Item(K(kAxis)).Cast<String>();
        Vector3 keep = t->get_eulerAngles();
        if (SameText(axis, u"x"))
            keep = Vector3(keep.x, tempRotation.y, tempRotation.z);
        else if (SameText(axis, u"y"))
            keep = Vector3(tempRotation.x, keep.y, tempRotation.z);
        else if (SameText(axis, u"z"))
            keep = Vector3(tempRotation.x, tempRotation.y, keep.z);
        t->set_eulerAngles(keep);
    }
}

// ---------------------------------------------------------------------------
// Straight moves.

void HashTween::GenerateMoveToTargets()
{
    // Slot 0 is the start, slot 1 the end and slot 2 the value of the current step.
    vector3s = objrt::Array<Vector3>::New(3);
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    v[0] = v[1] = isLocal ? t->get_localPosition() : t->get_position();
    Ref<Hashtable> a = tweenArguments;
    if (a->ContainsKey(K(kPosition)))
    {
        Ref<System::Object> position = a->get_Item(K(kPosition));
        if (IsExactly<Transform>(position))
            v[1] = position.Cast<Transform>()->get_position();
        else if (IsExactly<Vector3>(position))
            v[1] = objrt::Unbox<Vector3>(position);
    }
    else
    {
        // Axes that are not given keep the end equal to the start, so they stand still. These keys
        // count only when there is no "position".
        if (a->ContainsKey(K(kX)))
            v[1].x = ToFloat(a->get_Item(K(kX)));
        if (a->ContainsKey(K(kY)))
            v[1].y = ToFloat(a->get_Item(K(kY)));
        if (a->ContainsKey(K(kZ)))
            v[1].z = ToFloat(a->get_Item(K(kZ)));
    }
    // The end point becomes the look target, replacing one that was supplied; LateUpdate then
    // turns the object towards it.
    if (a->ContainsKey(K(kOrientToPath)) && ToBool(a->get_Item(K(kOrientToPath))))
        a->set_Item(K(kLookTarget), objrt::Box(v[1]));
    // Needs the finished end, because the duration follows from the distance.
    if (a->ContainsKey(K(kSpeed)))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

void HashTween::ApplyMoveToTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    preUpdate = t->get_position();
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    v[2].z = (this->*ease)(v[0].z, v[1].z, percentage);
    if (isLocal)
        t->set_localPosition(v[2]);
    else
        t->set_position(v[2]);
    // A curve may fall slightly short of its end at 1, so the end itself is written. The exact
    // comparison works because TweenComplete sets percentage to 1.0f.
    if (percentage == 1.0f)
    {
        if (isLocal)
            t->set_localPosition(v[1]);
        else
            t->set_position(v[1]);
    }
    postUpdate = t->get_position();
    MoveBodyToPostUpdate();
}

void HashTween::GenerateMoveByTargets()
{
    vector3s = objrt::Array<Vector3>::New(6);
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    // Slot 4 keeps the rotation at the start and slot 3 the position reached in the previous step;
    // ApplyMoveByTargets works with both.
    v[4] = t->get_eulerAngles();
    v[0] = v[1] = v[3] = t->get_position();
    Ref<Hashtable> a = tweenArguments;
    if (a->ContainsKey(K(kAmount)))
        v[1] = v[0] + objrt::Unbox<Vector3>(a->get_Item(K(kAmount)));
    else
    {
        if (a->ContainsKey(K(kX)))
            v[1].x = v[0].x + ToFloat(a->get_Item(K(kX)));
        if (a->ContainsKey(K(kY)))
            v[1].y = v[0].y + ToFloat(a->get_Item(K(kY)));
        if (a->ContainsKey(K(kZ)))
            v[1].z = v[0].z + ToFloat(a->get_Item(K(kZ)));
    }
    if (a->ContainsKey(K(kOrientToPath)) && ToBool(a->get_Item(K(kOrientToPath))))
        a->set_Item(K(kLookTarget), objrt::Box(v[1]));
    if (a->ContainsKey(K(kSpeed)))
        ApplySpeed(*this, Vector3::Distance(v[0], v[1]));
}

void HashTween::ApplyMoveByTargets()
{
    objrt::Array<Vector3>& v = *vector3s;
    Ref<Transform> t = get_transform();
    preUpdate = t->get_position();
    const bool look = tweenArguments->ContainsKey(K(kLookTarget));
    Vector3 currentRotation;
    if (look)
    {
        currentRotation = t->get_eulerAngles();
        // Looking turns the object between steps. For a move in its own space the step must still
        // be measured along the axes it had at the start, or the path would bend with the view;
        // the current rotation is put back after the move.
        t->set_eulerAngles(v[4]);
    }
    v[2].x = (this->*ease)(v[0].x, v[1].x, percentage);
    v[2].y = (this->*ease)(v[0].y, v[1].y, percentage);
    v[2].z = (this->*ease)(v[0].z, v[1].z, percentage);
    // Moves by the change since the last step, not to an absolute place: from an eased x of 2 to
    // one of 3 it adds 1. Any motion the object gets from elsewhere is kept.
    t->Translate(v[2] - v[3], space);
    v[3] = v[2];
    if (look)
        t->set_eulerAngles(currentRotation);
    postUpdate = t->get_position();
    MoveBodyToPostUpdate();
}

// ---------------------------------------------------------------------------
// Path moves.

void HashTween::GenerateMoveToPathTargets()
{
    Ref<Hashtable> a = tweenArguments;
    Ref<objrt::Array<Vector3>> supplied = PathPoints(a->get_Item(K(kPath)));
    // An empty path is refused like a one-point path.
    const int32_t n = supplied->Length();
    if (n <= 1)
    {
        VE::Debug::LogError(Text(
            "HashTween Error: Attempting a path movement with MoveTo requires an array of more than 1 entry!"));
        // The spline is not created in this case, so the apply routine, which is still assigned
        // afterwards, finds no path and returns.
        Dispose();
        return;
    }
    const Vector3 here = get_transform()->get_position();
    bool plotStart = false;
    int32_t offset = 1;
    // An object that is not at the first point travels there as part of the curve, unless
    // "movetopath" is false. With three points the array then has six places: the object's
    // position at 1, the points at 2 to 4, and control points at 0 and 5. Otherwise it has five,
    // with the points at 1 to 3.
    if (here != (*supplied)[0])
    {
        if (!a->ContainsKey(K(kMoveToPath)) || ToBool(a->get_Item(K(kMoveToPath))))
        {
            plotStart = true;
            offset = 2;
        }
    }
    const int32_t length = n + (plotStart ? 3 : 2);
    vector3s = objrt::Array<Vector3>::New(length);
    objrt::Array<Vector3>& v = *vector3s;
    if (plotStart)
        v[1] = here;
    for (int32_t i = 0; i < n; ++i)
        v[i + offset] = (*supplied)[i];
    v[0] = v[1] + (v[1] - v[2]);
    v[length - 1] = v[length - 2] + (v[length - 2] - v[length - 3]);
    // A closed path takes its control points from across the seam, as in
    // PathControlPointGenerator.
    if (v[1] == v[length - 2])
    {
        Ref<objrt::Array<Vector3>> closed = objrt::Array<Vector3>::New(length);
        for (int32_t i = 0; i < length; ++i)
            (*closed)[i] = v[i];
        (*closed)[0] = (*closed)[length - 3];
        (*closed)[length - 1] = (*closed)[2];
        vector3s = closed;
    }
    path = objrt::New<CRSpline>(vector3s);
    if (a->ContainsKey(K(kSpeed)))
        ApplySpeed(*this, PathLength(vector3s));
}

void HashTween::ApplyMoveToPathTargets()
{
    if (!path)
        return;
    Ref<Transform> t = get_transform();
    preUpdate = t->get_position();
    const float eased = (this->*ease)(0.0f, 1.0f, percentage);
    // Curves that swing past their ends leave the range 0 to 1. Interp would then read outside the
    // point array for a negative value, so the result is limited first.
    const Vector3 p = path->Interp(Mathf::Clamp(eased, 0.0f, 1.0f));
    if (isLocal)
        t->set_localPosition(p);
    else
        t->set_position(p);
    Ref<Hashtable> a = tweenArguments;
    if (a->ContainsKey(K(kOrientToPath)) && ToBool(a->get_Item(K(kOrientToPath))))
    {
        const float ahead = a->ContainsKey(K(kLookAhead)) ? ToFloat(a->get_Item(K(kLookAhead))) : Defaults::lookAhead;
        // Looks at a point a little further along the path. Near the end the sum is held at 1: a
        // percentage of 0.98 with 0.05 ahead looks at the last point.
        const float tLook = (this->*ease)(0.0f, 1.0f, Mathf::Min(1.0f, percentage + ahead));
        a->set_Item(K(kLookTarget), objrt::Box(path->Interp(Mathf::Clamp(tLook, 0.0f, 1.0f))));
    }
    postUpdate = t->get_position();
    MoveBodyToPostUpdate();
}

// Hands a step already made on the transform over to the rigid body. The caller must have stored
// the world positions before and after the step in preUpdate and postUpdate.
void HashTween::MoveBodyToPostUpdate()
{
    if (!physics)
        return;
    // Fetched again for each step, since `physics` dates from Awake and the body may have been
    // removed since; the move then stays on the transform.
    Ref<VE::Rigidbody> body = get_gameObject()->GetComponent<VE::Rigidbody>();
    if (!VE::Object::op_Implicit(body))
        return;
    // The transform goes back to where it was; the body carries the move.
    get_transform()->set_position(preUpdate);
    body->MovePosition(postUpdate);
}

// The counterpart for rotations: here preUpdate and postUpdate must hold Euler angles in degrees,
// not positions.
void HashTween::RotateBodyToPostUpdate()
{
    if (!physics)
        return;
    Ref<VE::Rigidbody> body = get_gameObject()->GetComponent<VE::Rigidbody>();
    if (!VE::Object::op_Implicit(body))
        return;
    get_transform()->set_eulerAngles(preUpdate);
    body->MoveRotation(VE::Quaternion::Euler(postUpdate));
}

// ---------------------------------------------------------------------------
// The sample.

void MoveSample::Start()
{
    // Moves the object 2 units along x and back without end. The delay of 0.1 s applies before the
    // first pass and, through TweenRestart, before each one after it.
    HashTween::MoveBy(get_gameObject(), HashTween::HashOf("x", 2, "easeType", "easeInOutExpo", "loopType",
                                                          "pingPong", "delay", 0.1));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::CRSpline, "", "CRSpline")
{
    using T = game::CRSpline;
    c.Field("pts", &T::pts, Public);
    c.Ctor(&T::ctor);
    c.Method("Interp", &T::Interp, Public);
}

OBJRT_REGISTER(game::HashTween::LoopType, "", "LoopType")
{
    c.Nested<game::HashTween>();
    c.Enum({{"none", 0}, {"loop", 1}, {"pingPong", 2}});
}

OBJRT_REGISTER(game::HashTween::NamedValueColor, "", "NamedValueColor")
{
    c.Nested<game::HashTween>();
    c.Enum({{"_Color", 0}, {"_SpecColor", 1}, {"_Emission", 2}, {"_ReflectColor", 3}});
}

OBJRT_REGISTER(game::HashTween::EaseType, "", "EaseType")
{
    c.Nested<game::HashTween>();
    // These numbers must agree with the positions in kEaseNames, from which ParseEnum derives the
    // value.
    c.Enum({{"easeInQuad", 0},     {"easeOutQuad", 1},     {"easeInOutQuad", 2},   {"easeInCubic", 3},
            {"easeOutCubic", 4},   {"easeInOutCubic", 5},  {"easeInQuart", 6},     {"easeOutQuart", 7},
            {"easeInOutQuart", 8}, {"easeInQuint", 9},     {"easeOutQuint", 10},   {"easeInOutQuint", 11},
            {"easeInSine", 12},    {"easeOutSine", 13},    {"easeInOutSine", 14},  {"easeInExpo", 15},
            {"easeOutExpo", 16},   {"easeInOutExpo", 17},  {"easeInCirc", 18},     {"easeOutCirc", 19},
            {"easeInOutCirc", 20}, {"linear", 21},         {"spring", 22},         {"easeInBounce", 23},
            {"easeOutBounce", 24}, {"easeInOutBounce", 25}, {"easeInBack", 26},    {"easeOutBack", 27},
            {"easeInOutBack", 28}, {"easeInElastic", 29},  {"easeOutElastic", 30}, {"easeInOutElastic", 31},
            {"punch", 32}});
}

// Launch adds the component by this registered name, so the two texts have to be changed together.
OBJRT_REGISTER(game::HashTween, "", "HashTween")
{
    using T = game::HashTween;
    c.Field("id", &T::id, Public);
    c.Field("type", &T::type, Public);
    c.Field("method", &T::method, Public);
    c.Field("easeType", &T::easeType, Public);
    c.Field("time", &T::time, Public);
    c.Field("delay", &T::delay, Public);
    c.Field("loopType", &T::loopType, Public);
    c.Field("isRunning", &T::isRunning, Public);
    c.Field("isPaused", &T::isPaused, Public);
    c.Field("_name", &T::_name, Public);
    c.Field("runningTime", &T::runningTime, Private | NotSerialized);
    c.Field("percentage", &T::percentage, Private | NotSerialized);
    c.Field("delayStarted", &T::delayStarted, Private | NotSerialized);
    c.Field("kinematic", &T::kinematic, Private | NotSerialized);
    c.Field("isLocal", &T::isLocal, Private | NotSerialized);
    c.Field("loop", &T::loop, Private | NotSerialized);
    c.Field("reverse", &T::reverse, Private | NotSerialized);
    c.Field("wasPaused", &T::wasPaused, Private | NotSerialized);
    c.Field("physics", &T::physics, Private | NotSerialized);
    c.Field("tweenArguments", &T::tweenArguments, Private | NotSerialized);
    c.Field("space", &T::space, Private | NotSerialized);
    c.Field("audioSource", &T::audioSource, Private | NotSerialized);
    c.Field("vector3s", &T::vector3s, Private | NotSerialized);
    c.Field("vector2s", &T::vector2s, Private | NotSerialized);
    c.Field("colors", &T::colors, Private | NotSerialized);
    c.Field("floats", &T::floats, Private | NotSerialized);
    c.Field("rects", &T::rects, Private | NotSerialized);
    c.Field("path", &T::path, Private | NotSerialized);
    c.Field("preUpdate", &T::preUpdate, Private | NotSerialized);
    c.Field("postUpdate", &T::postUpdate, Private | NotSerialized);
    c.Field("namedcolorvalue", &T::namedcolorvalue, Private | NotSerialized);
    c.Field("lastRealTime", &T::lastRealTime, Private | NotSerialized);
    c.Field("useRealTime", &T::useRealTime, Private | NotSerialized);
    c.Field("m_Transform", &T::m_Transform, Private | NotSerialized);
    c.StaticField("tweens", &T::Statics::tweens, Public);
    c.StaticField("cameraFade", &T::Statics::cameraFade, Public);
    c.StaticField("keys", &T::Statics::keys, Private);
    c.Ctor(&T::ctor);
    c.Method<void(objrt::Ref<VantaEngine::GameObject>)>("Init", &T::Init, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    // The coroutines are started by these names in ResumeDelay, Start and TweenLoop; a renamed
    // entry would no longer be found there.
    c.Method("TweenDelay", &T::TweenDelay, Private);
    c.Method("TweenRestart", &T::TweenRestart, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("FixedUpdate", &T::FixedUpdate, Private);
    c.Method("LateUpdate", &T::LateUpdate, Private);
}

OBJRT_REGISTER(game::MoveSample, "", "MoveSample")
{
    using T = game::MoveSample;
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
}
