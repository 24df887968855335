#pragma once
// The summon result layer ("GachaUnitDetail"). In its least form it shows the result's
// icon strip and a continue button that returns the scene to the type list.
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Gacha;
class GachaItem;
class UIGachaResult;
enum class GachaType : int32_t;

class GachaUnitDetailHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaUnitDetailHandler, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<GachaItem>>;
    using ShardMap = System::Collections::Generic::Dictionary<uint32_t, int32_t>;

    struct Statics
    {
        // The continue button; no arguments.
        objrt::Ref<UlviAction> OnCloseEvent;
        // The summon-again button: [free flag (bool), gacha].
        objrt::Ref<UlviAction> OnGachaPurchaseMoreEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaUnitDetailHandler>(); }

    objrt::Ref<UIGachaResult> m_resultStrip;
    GachaType m_gachaType;
    objrt::Ref<Gacha> m_nextGacha;
    objrt::Ref<ShardMap> m_duplicateUnitShardDictionary;
    objrt::Ref<Items> m_gachaItemList;

    void Init(GachaType gachaType, objrt::Ref<Gacha> gachaData, objrt::Ref<ShardMap> duplicateUnitShardDictionary,
              objrt::Ref<Items> gachaItemList);
    // Button handler: closes the layer and raises the continue event.
    void OnContinueClicked();
};
}
