#pragma once
// The gold converter: today's price in gems, the gold it yields and the conversions
// left; its convert button sends the conversion to the game server, whose answer is
// applied to the player, announced and reported. Not enough gems, before sending or
// by the server's refusal, leads to the shop.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UIFont;
class UILabel;

// The result of a gold conversion as the server answers it.
class GoldConverterData : public System::Object
{
    OBJRT_CLASS(GoldConverterData, System::Object)

public:
    int32_t dc;   // gems spent
    int32_t ca;   // gold gained
    int32_t cl;   // the day's limit
    int32_t cc;   // conversions made
    int32_t cct;  // the conversion's critical value

    int32_t get_ConversionCost() { return dc; }
    int32_t get_ConversionAmount() { return ca; }
    int32_t get_ConversionLimit() { return cl; }
    int32_t get_ConversionCount() { return cc; }
    int32_t get_ConversionCrit() { return cct; }
    // The answer's record; null unless it is a JSON object holding all five
    // members as integers.
    static objrt::Ref<GoldConverterData> FromAnswer(objrt::Ref<System::String> decoded);
};

class ConvertGoldPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ConvertGoldPopupHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // Raised by the not-enough-gems notice; the open converter listens.
        objrt::Ref<UlviAction> OnInsufficientGemPurchase;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<ConvertGoldPopupHandler>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_labelRemainConversion;
    objrt::Ref<UIFont> m_pressedFont;
    objrt::Ref<UIFont> m_releasedFont;
    objrt::Ref<VantaEngine::GameObject> m_convertButton;
    objrt::Ref<UILabel> m_gemCountLabel;
    objrt::Ref<UILabel> m_goldCountLabel;
    objrt::Ref<UlviAction> m_convertAction;
    objrt::Bool m_isPersistenceLayer;
    // The subscriptions held while enabled.
    objrt::Ref<UlviAction> m_navigateToGem;
    objrt::Ref<System::Action<>> m_backKey;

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
