/*
 * Shows the shard offer, lines up the price beside the arrow and sends the conversion through the
 * gem_converter steps. Init reads the player's GemConversionData, and the same data supplies the
 * numbers of the success notice, so the answer's body is not parsed here. The completion callback
 * first closes the popup through Receive, then either announces the result and refreshes the
 * status bar or passes the response to ReportFailure. The popup has its own static
 * OnInsufficientGemPurchase event, separate from the gold popup's.
 */
#include "game/screens/popups/ConvertShardPopupHandler.h"

#include "api/Transform.h"
#include "game/base/Http.h"
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/screens/popups/GemConverterSteps.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "objrt/delegate.h"

#include <string>
#include "game/base/Alive.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{

Ref<String> Key(const char* key) { return String::NewUtf8(key); }

}

void ConvertShardPopupHandler::OnEnable()
{
    // Kept in a field so that OnDisable can remove the same delegate that was added.
    if (!m_navigateToGem)
        m_navigateToGem = objrt::NewDelegate<UlviAction>(this, &ConvertShardPopupHandler::NavigateToGem);
    objrt::AddHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
}

void ConvertShardPopupHandler::OnDisable()
{
    // The event is static, so without this removal it would go on holding a handler of a disabled
    // popup.
    objrt::RemoveHandler(S().OnInsufficientGemPurchase, m_navigateToGem);
}

// Nothing is written when the player's conversion data is missing, so the labels keep the content
// they already have.
void ConvertShardPopupHandler::Init()
{
    Ref<GemConversionData> conversions = gem_converter::Conversions();
    if (!conversions)
        return;
    // The label's own text is the template: with 3 conversions left, "XX left" becomes "3 left".
    // The count goes in just where the text still holds "XX".
    if (Alive(m_labelMessage))
        m_labelMessage->set_text(String::NewUtf8(gem_converter::Replace(
            objrt::ToUtf8(m_labelMessage->get_text()), "XX", std::to_string(conversions->GetRemainingConversions()))));
    if (conversions->HasConvertLimitReachForTheDay())
        gem_converter::DisableButton(m_convertButton);
    // The layout below is measured from the price label, so Init ends here without it.
    if (!Alive(m_gemCountLabel))
        return;
    m_gemCountLabel->set_text(String::NewUtf8(std::to_string(conversions->GetGem())));
    if (Alive(m_shardCountLabel))
        m_shardCountLabel->set_text(String::NewUtf8(std::to_string(conversions->GetShard())));
    // The price sits right-aligned against the arrow, the gem symbol before it.
    if (!Alive(m_arrowIcon))
        return;
    Ref<UIFont> font = m_gemCountLabel->get_font();
    // The width is measured after the price is set, because it depends on the number of digits.
    // Without a font it counts as 0, which puts the price 27 units left of the arrow.
    const float printed = font ? font->CalculatePrintedSize(m_gemCountLabel->get_text(), true, UIFont::SymbolStyle::None).x
                               : 0.0f;
    Ref<VE::Transform> gem = m_gemCountLabel->get_transform();
    // The font measures unscaled text, so the label's scale turns it into the width used for
    // placing: a printed size of 2 at scale 30 gives 60.
    const float width = printed * gem->get_localScale().x;
    const float arrowX = m_arrowIcon->get_transform()->get_position().x;
    VE::Vector3 position = gem->get_localPosition();
    // A wider price starts further left, which keeps its right edge at a constant gap from the
    // arrow. With the arrow at 100 and a width of 60, the price goes to 100 - 87 = 13 and the
    // symbol below to 100 - 108 = -8, always 21 units before the price.
    position.x = arrowX - (width + 27.0f);
    gem->set_localPosition(position);
    if (Alive(m_gemIcon))
    {
        Ref<VE::Transform> symbol = m_gemIcon->get_transform();
        // The symbol takes the price's height but keeps its own depth, so its drawing order does
        // not change.
        symbol->set_localPosition(
            VE::Vector3{arrowX - (width + 48.0f), position.y, symbol->get_localPosition().z});
    }
}

// The argument array is ignored; the parameter is needed to match UlviAction.
void ConvertShardPopupHandler::NavigateToGem(Args)
{
    gem_converter::OpenShop();
}

void ConvertShardPopupHandler::OnCloseClicked()
{
    gem_converter::CloseTop();
}

void ConvertShardPopupHandler::OnConvertPressed(Ref<VE::GameObject> convertBtn)
{
    gem_converter::Press(convertBtn, m_pressedFont);
}

void ConvertShardPopupHandler::OnConvertReleased(Ref<VE::GameObject> convertBtn)
{
    gem_converter::Release(convertBtn, m_releasedFont);
}

// The 5 selects shards in the shared request, where the gold popup passes 3. When Send refuses,
// the callback is not run and the popup stays open.
void ConvertShardPopupHandler::OnConvertClicked()
{
    gem_converter::Send(
        m_convertButton, 5,
        objrt::NewDelegate<UlviAction>(this, &ConvertShardPopupHandler::ConvertGemToResourcesRequestCompleted));
}

void ConvertShardPopupHandler::ConvertGemToResourcesRequestCompleted(Args param)
{
    // The shop opener is taken before closing ends this popup's subscription.
    Ref<UlviAction> toShop = S().OnInsufficientGemPurchase;
    // This must come before the notice is shown, since Receive closes the topmost popup and would
    // otherwise close the notice.
    Ref<UlviBase::HttpResponse> response = gem_converter::Receive(param);
    if (response && response->IsSuccess())
    {
        Ref<GemConversionData> conversions = gem_converter::Conversions();
        if (!conversions)
            return;
        // Gems and shards are read from the player's conversion data at this moment, not from the
        // response.
        Popups()->ShowGeneralInfoPopup(Key("Convert To Shard"),
                                       String::NewUtf8("You have successfully converted the " +
                                                       std::to_string(conversions->GetGem()) + " diamond to " +
                                                       std::to_string(conversions->GetShard()) + " shard."),
                                       Key("OK"), true, nullptr, true);
        gem_converter::RefreshStatusBar();
        return;
    }
    // A null response also ends here and is reported as a connection error.
    gem_converter::ReportFailure(response, toShop);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ConvertShardPopupHandler, "", "ConvertShardPopupHandler")
{
    using T = game::ConvertShardPopupHandler;
    c.Field("m_arrowIcon", &T::m_arrowIcon, Public);
    c.Field("m_gemIcon", &T::m_gemIcon, Public);
    c.Field("m_convertBtnLabel", &T::m_convertBtnLabel, Public);
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelMessage", &T::m_labelMessage, Public);
    c.Field("m_pressedFont", &T::m_pressedFont, Public);
    c.Field("m_releasedFont", &T::m_releasedFont, Public);
    c.Field("m_convertButton", &T::m_convertButton, Public);
    c.Field("m_gemCountLabel", &T::m_gemCountLabel, Public);
    c.Field("m_shardCountLabel", &T::m_shardCountLabel, Public);
    // Adds the members common to both converter popups, so they are not listed above.
    game::gem_converter::RegisterConverterTail<T>(c);
}
