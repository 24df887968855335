#pragma once
// A store item with its title, description and price.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"

namespace game
{
class AppstoreItem;
enum class ShopPopupType : int32_t;

class ShopIAPPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopIAPPopupHandler, VantaEngine::RiziBehaviour)

public:
    void InitPopupWithData(ShopPopupType /*popupType*/, objrt::Ref<AppstoreItem> /*appItem*/) {}
};
}
