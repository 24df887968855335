/*
 * Resolves a close click by taking the root object above the button and asking the popup service
 * about it first, so that the root is destroyed directly only when neither the popup stack nor the
 * layer map matches it.
 */
#include "game/ui/LayerCloseButton.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/ui/PopupService.h"

namespace game
{
using objrt::Ref;

void LayerCloseButton::OnCloseClicked()
{
    Ref<VantaEngine::GameObject> layer = get_transform()->get_root()->get_gameObject();
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    if (popups && popups->m_popupStack->get_Count() > 0 && popups->m_popupStack->Peek() == layer)
    {
        popups->CloseTopestPopup(true);
        return;
    }
    PopupService::GameObjectRef placed;
    // The name alone does not decide: the map's entry must be this very object, or another layer
    // of the same name would be closed.
    if (popups && popups->m_layerMap->TryGetValue(layer->get_name(), placed) && placed == layer)
    {
        popups->CloseLayer(layer->get_name());
        return;
    }
    VantaEngine::Object::DestroyObject(layer);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::LayerCloseButton, "", "LayerCloseButton")
{
    using T = game::LayerCloseButton;
    c.Ctor(&T::ctor);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
