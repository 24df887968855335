/*
 * Turns the press and release events of a UI item into a drag. A press records the grab offset and
 * hooks the manager's input update; while hooked, each update moves the object to the pointer plus
 * that offset, and a release or a disable unhooks it. isBtnActive mirrors the hook, so a repeated
 * press does not add it twice.
 */
#include "game/sprites/ui/sk2dUIDragItem.h"

#include "api/Transform.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using Plain = sk2dUIItem::Plain;

void sk2dUIDragItem::Subscribe(bool add)
{
    if (!uiItem)
        return;
    // Removal passes a newly built delegate, so it relies on handlers being matched by target and
    // method, not by identity.
    objrt::SetHandler(add, uiItem->OnDown, objrt::NewDelegate<Plain>(this, &sk2dUIDragItem::ButtonDown));
    objrt::SetHandler(add, uiItem->OnRelease, objrt::NewDelegate<Plain>(this, &sk2dUIDragItem::ButtonRelease));
}

Ref<System::Action<>> sk2dUIDragItem::UpdateHandler()
{
    return objrt::NewDelegate<System::Action<>>(this, &sk2dUIDragItem::UpdateBtnPosition);
}

VE::Vector3 sk2dUIDragItem::CalculateNewPos()
{
    const VE::Vector2 s = uiItem->get_Touch().get_position();
    Ref<VE::Camera> cam = sk2dUIManager::get_Instance()->GetUICameraForControl(get_gameObject());
    const Vector3 here = get_transform()->get_position();
    // No UI camera sees this object (the manager has logged it): it stays where it is.
    if (!cam)
        return here;
    // ScreenToWorldPoint takes z as the distance in front of the camera: a camera at z -10 and an
    // object at z 2 give 12.
    const float z = here.z - cam->get_transform()->get_position().z;
    Vector3 w = cam->ScreenToWorldPoint(Vector3(s.x, s.y, z));
    w.z = here.z;
    return w + offset;
}

void sk2dUIDragItem::ButtonDown()
{
    if (!isBtnActive)
        sk2dUIManager::get_Instance()->add_OnInputUpdate(UpdateHandler());
    isBtnActive = true;
    // CalculateNewPos adds offset, so the old one is cleared first. With the object at x 10 and
    // the pointer at x 8 the offset is 2; a pointer at 9 then puts the object at 11.
    offset = Vector3(0, 0, 0);
    offset = get_transform()->get_position() - CalculateNewPos();
}

void sk2dUIDragItem::UpdateBtnPosition()
{
    get_transform()->set_position(CalculateNewPos());
}

void sk2dUIDragItem::ButtonRelease()
{
    if (isBtnActive)
        sk2dUIManager::get_Instance()->remove_OnInputUpdate(UpdateHandler());
    isBtnActive = false;
}

void sk2dUIDragItem::OnDisable()
{
    Subscribe(false);
    if (isBtnActive)
        if (Ref<sk2dUIManager> manager = sk2dUIManager::get_Instance__NoCreate())
            manager->remove_OnInputUpdate(UpdateHandler());
    isBtnActive = false;
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUIDragItem, "", "sk2dUIDragItem")
{
    using T = game::sk2dUIDragItem;
    c.Field("uiManager", &T::uiManager, Public);
    c.Field("offset", &T::offset, Private | NotSerialized);
    c.Field("isBtnActive", &T::isBtnActive, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("ButtonDown", &T::ButtonDown, Private);
    c.Method("ButtonRelease", &T::ButtonRelease, Private);
    c.Method("UpdateBtnPosition", &T::UpdateBtnPosition, Private);
}
