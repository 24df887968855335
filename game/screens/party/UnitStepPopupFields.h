#pragma once
// The fields the evolution and promotion confirmation popups have in common, in the
// order both classes declare and register them.
#include "api/GameObject.h"

namespace game
{
class UILabel;
class UITexture;
class UnitRarityControlNew;
}

// Declares the shared fields inside a popup class that has `using Label = objrt::Ref<UILabel>;`.
#define MORVA_UNIT_STEP_POPUP_FIELDS                                                \
    Label m_HeaderLabel;                                                            \
    Label m_UnitNameLabel;                                                          \
    objrt::Ref<UITexture> m_UnitTexture;                                            \
    Label m_yesButtonLabel;                                                         \
    Label m_noButtonLabel;                                                          \
    objrt::Ref<UnitRarityControlNew> m_rarityControl;                               \
    Label m_levelLabel;                                                             \
    Label m_framePromotionLabel;                                                    \
    objrt::Ref<VantaEngine::GameObject> m_promotionBackground;                      \
    Label m_StatHp, m_StatAtk, m_StatDef, m_StatDex, m_StatRec;                     \
    Label m_StatHpValue, m_StatAtkValue, m_StatDefValue, m_StatDexValue, m_StatRecValue; \
    Label m_promoUnitLabel;
