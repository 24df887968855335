/*
 * Keeps a list of child transforms in step with the attach points of a sprite's current
 * definition. Awake looks the sprite up, OnEnable and OnDisable add and remove the change handler,
 * and each change then runs HandleSpriteChanged. That pass matches list entries to points by name,
 * creates missing ones and, if the option is set, switches entries on or off through flags in a
 * static array shared by all instances. The collider island and test sprite records are plain data
 * with copy and compare. The registrations at the end expose the types to the object runtime.
 */
#include "game/sprites/sk2dSpriteAttachPoint.h"

#include "api/values/Mathf.h"
#include "objrt/text.h"

#include <algorithm>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

void sk2dSpriteAttachPoint::ctor()
{
    VE::RiziBehaviour::ctor();
    attachPoints = objrt::New<Transforms>();
}

// Each call builds a new delegate, so OnDisable passes a different object from the one OnEnable
// added. Removal therefore relies on delegates being equal when target and method are equal.
Ref<sk2dBaseSprite::SpriteChangedHandler> sk2dSpriteAttachPoint::Handler()
{
    return objrt::NewDelegate<sk2dBaseSprite::SpriteChangedHandler>(this, &sk2dSpriteAttachPoint::HandleSpriteChanged);
}

void sk2dSpriteAttachPoint::Statics::Init(Statics& s)
{
    s.attachPointUpdated = objrt::Array<objrt::Bool>::New(32);
}

void sk2dSpriteAttachPoint::Awake()
{
    // A sprite assigned beforehand skips the first pass too, so the list then stays as it is until
    // the sprite next reports a change.
    if (static_cast<bool>(sprite))
        return;
    sprite = GetComponent<sk2dBaseSprite>();
    if (static_cast<bool>(sprite))
        HandleSpriteChanged(sprite);
}

void sk2dSpriteAttachPoint::OnEnable()
{
    if (static_cast<bool>(sprite))
        sprite->add_SpriteChanged(Handler());
}

void sk2dSpriteAttachPoint::OnDisable()
{
    if (static_cast<bool>(sprite))
        sprite->remove_SpriteChanged(Handler());
}

void sk2dSpriteAttachPoint::HandleSpriteChanged(Ref<sk2dBaseSprite> spr)
{
    // Without a definition or a point array the pass ends here and leaves existing transforms
    // untouched.
    Ref<sk2dSpriteDefinition> def = spr ? spr->get_CurrentSprite() : nullptr;
    if (!def || !def->attachPoints)
        return;
    // The shared flags cover the definition's points, the list and every transform this
    // pass may append (one per attach point at most).
    const int32_t points = def->attachPoints->Length();
    // Upper bound for the pass: 30 entries and 5 points need 35 flags, so the initial 32 are
    // replaced by an array of 35, while 2 entries and 1 point need only 3 and reuse it.
    const int32_t needed = attachPoints->get_Count() + points;
    // Bound by reference, so assigning the grown array below replaces the shared static one.
    Ref<objrt::Array<objrt::Bool>>& flags = S().attachPointUpdated;
    if (!flags || flags->Length() < needed)
    {
        Ref<objrt::Array<objrt::Bool>> grown = objrt::Array<objrt::Bool>::New(std::max(needed, flags ? flags->Length() : 0));
        if (flags)
            for (int32_t i = 0; i < flags->Length(); ++i)
                (*grown)[i] = (*flags)[i];
        flags = grown;
    }
    for (int32_t a = 0; a < points; ++a)
    {
        Ref<sk2dSpriteDefinition::AttachPoint> ap = (*def->attachPoints)[a];
        if (!ap)
            continue;
        bool found = false;
        // The search goes on after a match, so all entries with the point's name are moved. It
        // also sees transforms appended earlier in this pass: of two points named "A", the first
        // creates the transform and the second moves it.
        for (int32_t k = 0; k < attachPoints->get_Count(); ++k)
        {
            Ref<VE::Transform> t = attachPoints->get_Item(k);
            if (static_cast<bool>(t) && objrt::text::CompareOrdinal(t->get_name().Get(), ap->name.Get()) == 0)
            {
                (*flags)[k] = true;
                UpdateAttachPointTransform(ap, t);
                found = true;
            }
        }
        if (!found)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(ap->name ? ap->name : String::Empty());
            Ref<VE::Transform> t = go->get_transform();
            // Parented before it is placed, so the local values written next are relative to this
            // component's transform and nothing changes them afterwards.
            t->set_parent(get_transform());
            UpdateAttachPointTransform(ap, t);
            (*flags)[attachPoints->get_Count()] = true;
            // The flag is set before the append because the old count is the index the new entry
            // gets: with 2 entries, flag 2 is set and Add fills index 2.
            attachPoints->Add(t);
        }
    }
    // Read after the appends, so the loop reaches, and clears, the flags of new entries as well.
    const int32_t count = attachPoints->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const bool used = (*flags)[i];
        // Cleared whether or not unused transforms are deactivated: a mark left here
        // would keep the next component's unused transform at this index active.
        (*flags)[i] = false;
        if (!deactivateUnusedAttachPoints)
            continue;
        Ref<VE::Transform> t = attachPoints->get_Item(i);
        if (!static_cast<bool>(t))
            continue;
        Ref<VE::GameObject> go = t->get_gameObject();
        // SetActive is called only when the state has to change.
        if (used && !go->get_activeSelf())
            go->SetActive(true);
        else if (!used && go->get_activeSelf())
            go->SetActive(false);
    }
}

void sk2dSpriteAttachPoint::UpdateAttachPointTransform(Ref<sk2dSpriteDefinition::AttachPoint> attachPoint,
                                                       Ref<VE::Transform> t)
{
    // The scale comes from the sprite field, not from the handler's argument, and is 1 on each
    // axis when there is no sprite.
    const VE::Vector3 s = sprite ? sprite->get_scale() : VE::Vector3(1, 1, 1);
    t->set_localPosition(
        VE::Vector3(attachPoint->position.x * s.x, attachPoint->position.y * s.y, attachPoint->position.z * s.z));
    t->set_localScale(s);
    // One mirrored axis reverses the turn and two cancel out: an angle of 30 becomes -30 at scale
    // (-1, 1, 1) and stays 30 at (-1, -1, 1).
    t->set_localEulerAngles(VE::Vector3(0, 0, attachPoint->angle * VE::Mathf::Sign(s.x) * VE::Mathf::Sign(s.y)));
}

bool sk2dSpriteColliderIsland::IsValid()
{
    // Null points count as none. Two points are enough for an unconnected island, but a connected
    // one needs three.
    const int32_t n = points ? points->Length() : 0;
    return connected ? n >= 3 : n >= 2;
}

void sk2dSpriteColliderIsland::CopyFrom(Ref<sk2dSpriteColliderIsland> src)
{
    connected = src->connected;
    const int32_t n = src->points ? src->points->Length() : 0;
    // The copy gets its own array, so later edits to either island don't reach the other. Null
    // source points become an empty array.
    points = objrt::Array<VE::Vector2>::New(n);
    for (int32_t i = 0; i < n; ++i)
        (*points)[i] = (*src->points)[i];
}

bool sk2dSpriteColliderIsland::CompareTo(Ref<sk2dSpriteColliderIsland> src)
{
    if (static_cast<bool>(connected) != static_cast<bool>(src->connected))
        return false;
    // Null and empty point arrays compare equal. Otherwise the points must match in the same
    // order.
    const int32_t n = points ? points->Length() : 0;
    if (n != (src->points ? src->points->Length() : 0))
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (!((*points)[i] == (*src->points)[i]))
            return false;
    return true;
}

void AttachPointTestSprite::ctor()
{
    System::Object::ctor();
    attachPointName = String::Empty();
    spriteId = -1;
}

void AttachPointTestSprite::CopyFrom(Ref<AttachPointTestSprite> src)
{
    attachPointName = src->attachPointName;
    spriteCollection = src->spriteCollection;
    spriteId = src->spriteId;
}

bool AttachPointTestSprite::CompareTo(Ref<AttachPointTestSprite> src)
{
    // The name is compared by content, the collection by identity: two collections with the same
    // contents still differ.
    return objrt::text::CompareOrdinal(attachPointName.Get(), src->attachPointName.Get()) == 0 &&
           spriteCollection.Get() == src->spriteCollection.Get() && spriteId == src->spriteId;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dSpriteAttachPoint, "", "sk2dSpriteAttachPoint")
{
    using T = game::sk2dSpriteAttachPoint;
    // Private but serialized, which is how the field can already be set when Awake tests it.
    c.Field("sprite", &T::sprite, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("attachPoints", &T::attachPoints, Public);
    c.Field("deactivateUnusedAttachPoints", &T::deactivateUnusedAttachPoints, Public);
    c.StaticField("attachPointUpdated", &T::Statics::attachPointUpdated, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("HandleSpriteChanged", &T::HandleSpriteChanged, Private);
    c.Method("UpdateAttachPointTransform", &T::UpdateAttachPointTransform, Private);
}

OBJRT_REGISTER(game::sk2dSpriteColliderIsland, "", "sk2dSpriteColliderIsland")
{
    using T = game::sk2dSpriteColliderIsland;
    c.Serializable();
    c.Field("connected", &T::connected, Public);
    c.Field("points", &T::points, Public);
    c.Ctor(&T::ctor);
    c.Method("IsValid", &T::IsValid);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("CompareTo", &T::CompareTo);
}

OBJRT_REGISTER(game::AttachPointTestSprite, "", "AttachPointTestSprite")
{
    using T = game::AttachPointTestSprite;
    c.Serializable();
    c.Field("attachPointName", &T::attachPointName, Public);
    c.Field("spriteCollection", &T::spriteCollection, Public);
    c.Field("spriteId", &T::spriteId, Public);
    c.Ctor(&T::ctor);
    c.Method("CopyFrom", &T::CopyFrom);
    c.Method("CompareTo", &T::CompareTo);
}
