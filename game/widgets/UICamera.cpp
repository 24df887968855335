#include "game/widgets/UICamera.h"

#include "api/GameObject.h"

namespace game
{
using objrt::Ref;

void UICamera::Statics::Init(Statics& s)
{
    s.mList = objrt::New<Cameras>();
}

Ref<VantaEngine::Camera> UICamera::get_cachedCamera()
{
    if (!mCam)
        mCam = get_gameObject()->GetComponent<VantaEngine::Camera>();
    return mCam;
}

Ref<UICamera> UICamera::FindCameraForLayer(int32_t layer)
{
    const uint32_t mask = 1u << (static_cast<uint32_t>(layer) & 31u);
    Ref<Cameras> list = S().mList;
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        Ref<UICamera> cam = list->get_Item(i);
        if (!cam)
            continue;
        Ref<VantaEngine::Camera> c = cam->get_cachedCamera();
        if (c && (static_cast<uint32_t>(c->get_cullingMask()) & mask) != 0)
            return cam;
    }
    return nullptr;
}

void UICamera::Awake()
{
    S().mList->Add(this);
}

void UICamera::OnDestroy()
{
    S().mList->Remove(this);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UICamera, "", "UICamera")
{
    using T = game::UICamera;
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.StaticField("mList", &T::Statics::mList, Private);
    c.Ctor(&T::ctor);
    c.Property("cachedCamera", &T::get_cachedCamera, nullptr, Public);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
