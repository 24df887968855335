#pragma once
// The notice that a wandering peddler was found after the battle: its name and
// picture, and the event its OK raises once the notice is closed.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class UISlicedSprite;

// The kinds of peddler shop.
enum class SHOP_PEDDLER_TYPE : int32_t
{
    NONE = 0,
    GRISTEL = 1,
    ZORN_BOSS = 2,
    MERCHANT = 3,
    SPECIAL = 4,
};

class ShopPeddlerUnlockedHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ShopPeddlerUnlockedHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the notice closed.
        objrt::Ref<UlviAction> OnShopPeddlerPopupComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ShopPeddlerUnlockedHandler>(); }

    objrt::Ref<UILabel> m_OkButtonLabel;
    objrt::Ref<UILabel> m_TitleLabel;
    objrt::Ref<UILabel> m_LayoutTitleTextLabel;
    objrt::Ref<UILabel> m_LayoutTitleDescLabel;
    objrt::Ref<UISlicedSprite> m_PeddlerSprite;
    SHOP_PEDDLER_TYPE m_currentShopPeddlerType;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitShopPeddlerType(SHOP_PEDDLER_TYPE type);
    void CloseShopPeddlerPopup();

    // The type's name as the keys and sprites spell it ("MERCHANT"); empty for none.
    static const char* TypeName(SHOP_PEDDLER_TYPE type);
};
}
