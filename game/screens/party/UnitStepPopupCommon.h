#pragma once
// What the evolution and promotion confirmation popups share in their sources: the
// label helpers and the registration of their common fields.
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/online/AnalyticsManager.h"
#include "game/screens/party/UnitStepPopupText.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <string>

namespace game::UnitStepPopup
{
// Sets the label to the localized text of the key, when the label is there.
inline void Key(const objrt::Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, System::String::NewUtf8(key), true, nullptr);
}

// Sets the label to the text, when the label is there.
inline void Put(const objrt::Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(System::String::NewUtf8(text));
}
}

namespace game
{
// Registers the fields MORVA_UNIT_STEP_POPUP_FIELDS declares, in their order.
template <class T, class C>
void RegisterUnitStepPopupFields(C& c)
{
    using namespace objrt::attrs;
    c.Field("m_HeaderLabel", &T::m_HeaderLabel, Public);
    c.Field("m_UnitNameLabel", &T::m_UnitNameLabel, Public);
    c.Field("m_UnitTexture", &T::m_UnitTexture, Public);
    c.Field("m_yesButtonLabel", &T::m_yesButtonLabel, Public);
    c.Field("m_noButtonLabel", &T::m_noButtonLabel, Public);
    c.Field("m_rarityControl", &T::m_rarityControl, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_framePromotionLabel", &T::m_framePromotionLabel, Public);
    c.Field("m_promotionBackground", &T::m_promotionBackground, Public);
    c.Field("m_StatHp", &T::m_StatHp, Public);
    c.Field("m_StatAtk", &T::m_StatAtk, Public);
    c.Field("m_StatDef", &T::m_StatDef, Public);
    c.Field("m_StatDex", &T::m_StatDex, Public);
    c.Field("m_StatRec", &T::m_StatRec, Public);
    c.Field("m_StatHpValue", &T::m_StatHpValue, Public);
    c.Field("m_StatAtkValue", &T::m_StatAtkValue, Public);
    c.Field("m_StatDefValue", &T::m_StatDefValue, Public);
    c.Field("m_StatDexValue", &T::m_StatDexValue, Public);
    c.Field("m_StatRecValue", &T::m_StatRecValue, Public);
    c.Field("m_promoUnitLabel", &T::m_promoUnitLabel, Public);
}
}
