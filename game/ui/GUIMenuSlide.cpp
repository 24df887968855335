/*
 * Moves a menu part between its home position and a point off to one side, using tweens that work
 * in local coordinates. Start records home and then opens the gate for DoSlide, which works out
 * the off-side and overshoot points from home, starts the tweens and records the slide type.
 * m_isSliding goes up when the tweens start and comes down when the tween library calls OnComplete
 * by name. The extension functions fan one call out to the slides below an object, while their
 * queries look only at the first slide found.
 */
#include "game/ui/GUIMenuSlide.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/MorvaSoundService.h"
#include "game/tween/HashTween.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIAnchor.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/box.h"
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
using System::Collections::Hashtable;
using VantaEngine::Vector3;
namespace VE = VantaEngine;

namespace
{
// Gives each move its own table, so that the keys added for one move stay out of the shared
// m_hash. Without the copy, the onComplete entry of a slide out would still be there for the first
// leg of the next slide in and would clear m_isSliding too early. The values themselves are
// shared, not cloned, and a null source gives an empty table.
Ref<Hashtable> Copy(const Ref<Hashtable>& from)
{
    Ref<Hashtable> to = objrt::New<Hashtable>();
    if (!from)
        return to;
    Ref<System::Collections::ArrayList> keys = from->get_Keys();
    for (int32_t i = 0; i < keys->get_Count(); ++i)
        to->set_Item(keys->get_Item(i), from->get_Item(keys->get_Item(i)));
    return to;
}

// Sets the value under the key; an entry already there is replaced.
void Put(const Ref<Hashtable>& hash, const char* key, Ref<System::Object> value)
{
    hash->set_Item(String::NewUtf8(key), value);
}

// The first slide in the object or below it, inactive ones included.
Ref<GUIMenuSlide> FirstSlide(const Ref<VE::GameObject>& obj)
{
    if (!Alive(obj))
        return nullptr;
    // The argument true takes in inactive children, so the state queries also answer for a menu
    // that is currently switched off.
    Ref<objrt::Array<Ref<GUIMenuSlide>>> slides = obj->GetComponentsInChildren<GUIMenuSlide>(true);
    return slides && slides->Length() > 0 ? (*slides)[0] : Ref<GUIMenuSlide>(nullptr);
}
}

void GUIMenuSlide::ctor()
{
    VE::RiziBehaviour::ctor();
    m_slideOnStart = SlideType::NONE;
    m_useWidgetBound = true;
    m_offset = Vector3::get_zero();
    m_directionFrom = Direction::TOP;
    m_delay = 0.0f;
    m_playSound = true;
    m_localPos = Vector3::get_zero();
    // The settings common to the moves. "islocal" matters because m_localPos and the targets
    // derived from it are relative to the parent.
    m_hash = HashTween::HashOf("time", SLIDE_DURATION, "easetype", HashTween::EaseType::linear, "islocal", true);
    m_initDone = false;
    m_slideState = SlideType::NONE;
    m_isSliding = false;
}

void GUIMenuSlide::Start()
{
    // Home must be read before DoSlide runs, since a slide in moves the object away at once and
    // its targets are computed from this value.
    m_localPos = get_transform()->get_localPosition();
    m_initDone = true;
    DoSlide(m_slideOnStart, m_delay);
}

// Starts one slide; home itself is never changed here, so repeated slides don't drift. The new
// state is recorded as soon as the tweens are queued, not when they end.
void GUIMenuSlide::DoSlide(SlideType type, float delay)
{
    // A call before Start is dropped, not queued, because home is not known yet.
    if (!m_initDone || type == SlideType::NONE)
        return;
    // An anchor would hold the object in place.
    if (Ref<UIAnchor> anchor = GetComponent<UIAnchor>())
        anchor->set_enabled(false);
    // Extents are half sizes, hence the doubling to get the full width and height.
    const Vector3 size = WidgetMath::CalculateRelativeWidgetBounds(get_transform()).get_extents() * 2.0f;
    const float lx = m_localPos.x, ly = m_localPos.y;
    // out is the off-side point and bounce lies BOUNCE_AMOUNT past home on the opposite side. For
    // TOP with home y 100 and a height of 60, out.y is 160 and bounce.y is 90.
    VE::Vector2 out(0.0f, 0.0f), bounce(0.0f, 0.0f);
    switch (m_directionFrom)
    {
    case Direction::TOP:
        // With widget bounds the distance is measured from home. Otherwise m_offset is itself the
        // local coordinate on the sliding axis, not a distance added to home; BOTTOM and LEFT
        // negate it.
        out = m_useWidgetBound ? VE::Vector2(lx, ly + size.y) : VE::Vector2(lx, m_offset.y);
        bounce = VE::Vector2(lx, ly - BOUNCE_AMOUNT);
        break;
    case Direction::BOTTOM:
        out = m_useWidgetBound ? VE::Vector2(lx, ly - size.y) : VE::Vector2(lx, -m_offset.y);
        bounce = VE::Vector2(lx, ly + BOUNCE_AMOUNT);
        break;
    case Direction::LEFT:
        out = m_useWidgetBound ? VE::Vector2(lx - size.x, ly) : VE::Vector2(-m_offset.x, ly);
        bounce = VE::Vector2(lx + BOUNCE_AMOUNT, ly);
        break;
    case Direction::RIGHT:
        out = m_useWidgetBound ? VE::Vector2(lx + size.x, ly) : VE::Vector2(m_offset.x, ly);
        bounce = VE::Vector2(lx - BOUNCE_AMOUNT, ly);
        break;
    default:
        D::Log(String::NewUtf8("GUISlideIn::DoSlideIn(), invalid slide in direction"), false);
        break;
    }
    Ref<VE::GameObject> self = get_gameObject();
    if (type == SlideType::SLIDE_OUT)
    {
        Ref<Hashtable> hash = Copy(m_hash);
        Put(hash, "x", objrt::Box(out.x));
        Put(hash, "y", objrt::Box(out.y));
        Put(hash, "delay", objrt::Box(delay));
        // This string must stay equal to the name of the OnComplete method, or m_isSliding would
        // remain true after the slide.
        Put(hash, "onComplete", String::NewUtf8("OnComplete"));
        Put(hash, "onCompleteTarget", self);
        m_isSliding = true;
        HashTween::MoveTo(self, hash);
    }
    else if (type == SlideType::SLIDE_IN)
    {
        // The jump to the off-side point happens immediately, even with a delay, so the part waits
        // out of place and not at home. Home's z is kept because the moves name only x and y.
        get_transform()->set_localPosition(Vector3(out.x, out.y, m_localPos.z));
        // The first leg runs from the off-side point past home to the bounce point. It carries no
        // completion entry, as the slide is not finished until the settle leg ends.
        Ref<Hashtable> first = Copy(m_hash);
        Put(first, "x", objrt::Box(bounce.x));
        Put(first, "y", objrt::Box(bounce.y));
        Put(first, "delay", objrt::Box(delay));
        HashTween::MoveTo(self, first);
        // The second leg returns to home and is queued now with a later start. With delay 0 the
        // first leg runs from 0 to 0.25 s, the settle starts at 0.30 s and ends at 0.45 s; the
        // 0.05 s gap keeps the two moves from overlapping.
        Ref<Hashtable> settle = HashTween::HashOf("time", 0.15f, "easetype", HashTween::EaseType::linear, "islocal",
                                                  true, "x", lx, "y", ly, "delay", delay + SLIDE_DURATION + 0.05f,
                                                  "onComplete", "OnComplete", "onCompleteTarget", self);
        m_isSliding = true;
        HashTween::MoveTo(self, settle);
    }
    m_slideState = type;
    // Requested at the call, without regard to the delay, and once per sliding part, so a group
    // slide asks for it several times.
    if (m_playSound)
        UlviBase::Service::Get<MorvaSoundService>()->playUISoundNonConcurrently(Sound::S().LayerSlide, SoundOpt::None,
                                                                               true, 1.0f, 1.0f, 128);
}

// Compares the live position with home, so it is also true in the middle of a slide in, including
// the overshoot.
bool GUIMenuSlide::IsHiding()
{
    return get_transform()->get_localPosition() != m_localPos;
}

void GUIMenuSlideExtension::DoSlideIn(Ref<VE::GameObject> obj, float delay)
{
    Ref<objrt::Array<Ref<GUIMenuSlide>>> slides = obj->GetComponentsInChildren<GUIMenuSlide>();
    for (int32_t i = 0; slides && i < slides->Length(); ++i)
        (*slides)[i]->DoSlide(GUIMenuSlide::SlideType::SLIDE_IN, delay);
    if (!obj->get_activeSelf())
        obj->SetActive(true);
}

void GUIMenuSlideExtension::DoSlideOut(Ref<VE::GameObject> obj, float delay, bool disable)
{
    Ref<objrt::Array<Ref<GUIMenuSlide>>> slides = obj->GetComponentsInChildren<GUIMenuSlide>();
    for (int32_t i = 0; slides && i < slides->Length(); ++i)
        (*slides)[i]->DoSlide(GUIMenuSlide::SlideType::SLIDE_OUT, delay);
    if (!disable)
        return;
    // The coroutine needs a behaviour to run on, and the first one found in or below the object
    // serves. If there is none, the object stays active.
    if (Ref<VE::RiziBehaviour> host = obj->GetComponentInChildren<VE::RiziBehaviour>())
        host->StartCoroutine(Ref<System::Collections::IEnumerator>(DisableObject(obj)));
}

// Waits one move length first, so that an undelayed slide out can be seen before the object goes
// inactive.
objrt::Coro GUIMenuSlideExtension::DisableObject(Ref<VE::GameObject> obj)
{
    co_yield objrt::New<VE::WaitForSeconds>(GUIMenuSlide::SLIDE_DURATION);
    obj->SetActive(false);
}

// True from the moment a slide in has been started, not only once the part is home; combine it
// with IsSliding to tell the two apart.
bool GUIMenuSlideExtension::IsSlideIn(Ref<VE::GameObject> obj)
{
    Ref<GUIMenuSlide> slide = FirstSlide(obj);
    return slide && slide->m_slideState == GUIMenuSlide::SlideType::SLIDE_IN;
}

bool GUIMenuSlideExtension::IsSlideOut(Ref<VE::GameObject> obj)
{
    Ref<GUIMenuSlide> slide = FirstSlide(obj);
    return slide && slide->m_slideState == GUIMenuSlide::SlideType::SLIDE_OUT;
}

bool GUIMenuSlideExtension::IsSliding(Ref<VE::GameObject> obj)
{
    Ref<GUIMenuSlide> slide = FirstSlide(obj);
    return slide && slide->m_isSliding;
}
}

using namespace objrt::attrs;

// The numbers must match the enum's declaration in the header.
OBJRT_REGISTER(game::GUIMenuSlide::SlideType, "", "SlideType")
{
    c.Nested<game::GUIMenuSlide>();
    c.Enum({{"NONE", 0}, {"SLIDE_IN", 1}, {"SLIDE_OUT", 2}});
}

OBJRT_REGISTER(game::GUIMenuSlide::Direction, "", "Direction")
{
    c.Nested<game::GUIMenuSlide>();
    c.Enum({{"TOP", 0}, {"BOTTOM", 1}, {"LEFT", 2}, {"RIGHT", 3}});
}

// The fields marked NotSerialized are working state that ctor, Start and DoSlide fill in at run
// time; the public ones are the settings DoSlide and Start read.
OBJRT_REGISTER(game::GUIMenuSlide, "", "GUIMenuSlide")
{
    using T = game::GUIMenuSlide;
    c.Field("m_slideOnStart", &T::m_slideOnStart, Public);
    c.Field("m_useWidgetBound", &T::m_useWidgetBound, Public);
    c.Field("m_offset", &T::m_offset, Public);
    c.Field("m_directionFrom", &T::m_directionFrom, Public);
    c.Field("m_delay", &T::m_delay, Public);
    c.Field("m_playSound", &T::m_playSound, Public);
    c.Field("m_localPos", &T::m_localPos, Private | NotSerialized);
    c.Field("m_hash", &T::m_hash, Private | NotSerialized);
    c.Field("m_initDone", &T::m_initDone, Private | NotSerialized);
    c.Field("m_slideState", &T::m_slideState, Private | NotSerialized);
    c.Field("m_isSliding", &T::m_isSliding, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("DoSlide", &T::DoSlide, Public);
    c.Method("DoSlideIn", &T::DoSlideIn, Public);
    c.Method("DoSlideOut", &T::DoSlideOut, Public);
    c.Method("IsHiding", &T::IsHiding, Public);
    c.Method("IsSliding", &T::IsSliding, Public);
    c.Method("OnComplete", &T::OnComplete, Public);
    c.Method("CheckCenterInScreen", &T::CheckCenterInScreen, Public);
    c.Property("direction", &T::get_direction, &T::set_direction, Public);
}

OBJRT_REGISTER(game::GUIMenuSlideExtension, "", "GUIMenuSlideExtension")
{
    using T = game::GUIMenuSlideExtension;
    c.Sealed();
    c.Method("DoSlideIn", &T::DoSlideIn, Public);
    c.Method("DoSlideOut", &T::DoSlideOut, Public);
    c.Method("DisableObject", &T::DisableObject, Public);
    c.Method("IsSlideIn", &T::IsSlideIn, Public);
    c.Method("IsSlideOut", &T::IsSlideOut, Public);
    c.Method("IsSliding", &T::IsSliding, Public);
}
