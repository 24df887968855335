#pragma once
// The shard converter: the gold converter's popup for shards. It shows today's price
// in gems and the shards it yields right-aligned to the arrow between them, sends the
// conversion (resource type 5) and announces the answer; the player's state applies
// nothing for shards.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UIFont;
class UILabel;

class ConvertShardPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ConvertShardPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Raised by the not-enough-gems notice; the open converter listens.
        objrt::Ref<UlviAction> OnInsufficientGemPurchase;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ConvertShardPopupHandler>(); }

    objrt::Ref<VantaEngine::GameObject> m_arrowIcon;
    objrt::Ref<VantaEngine::GameObject> m_gemIcon;
    objrt::Ref<UILabel> m_convertBtnLabel;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UIFont> m_pressedFont;
    objrt::Ref<UIFont> m_releasedFont;
    objrt::Ref<VantaEngine::GameObject> m_convertButton;
    objrt::Ref<UILabel> m_gemCountLabel;
    objrt::Ref<UILabel> m_shardCountLabel;
    objrt::Ref<UlviAction> m_convertAction;
    objrt::Bool m_isPersistenceLayer;
    // The subscription held while enabled.
    objrt::Ref<UlviAction> m_navigateToGem;

    void OnEnable();
    void OnDisable();
    void Init();
    objrt::Ref<VantaEngine::GameObject> get_GetConvertButton() { return m_convertButton; }
    void NavigateToGem(Args param);
    void OnCloseClicked();
    void OnConvertPressed(objrt::Ref<VantaEngine::GameObject> convertBtn);
    void OnConvertReleased(objrt::Ref<VantaEngine::GameObject> convertBtn);
    void OnConvertClicked();
    void ConvertGemToResourcesRequestCompleted(Args param);
};
}
