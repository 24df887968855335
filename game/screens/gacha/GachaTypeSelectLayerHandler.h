#pragma once
// The gacha type select layer ("GachaUILayer"): the menu of gacha types the summoning
// scene opens first. In its least form two buttons raise the choice of the regular
// and the premium type with their tokens.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Gacha;
class GachaToken;

class GachaTypeSelectLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GachaTypeSelectLayerHandler, VantaEngine::RiziBehaviour)

public:
    using GachaList = System::Collections::Generic::List<objrt::Ref<Gacha>>;

    struct Statics
    {
        // [the row index (boxed int), the chosen GachaToken].
        objrt::Ref<UlviAction> OnGachaSelected;
        // A free-summon timer of the menu ran out; no arguments.
        objrt::Ref<UlviAction> OnRefreshGachaTimerEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<GachaTypeSelectLayerHandler>(); }

    objrt::Ref<VantaEngine::GameObject> m_gachaMenuPanel;
    objrt::Ref<GachaList> m_gachaList;

    void initLayerWithGachaList(objrt::Ref<GachaList> gachaList);
    objrt::Ref<VantaEngine::GameObject> get_GetGachaMenuPanel() { return m_gachaMenuPanel; }
    // The token of the records with the three ids, each found by its id.
    static objrt::Ref<GachaToken> MakeToken(objrt::Ref<GachaList> gachaList, int32_t singleId, int32_t multiId,
                                            int32_t freeId);
    // Button handlers: the regular (index 0) and the premium (index 1) type chosen.
    void OnRegularSelected();
    void OnPremiumSelected();
};
}
