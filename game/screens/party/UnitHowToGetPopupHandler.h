#pragma once
// Where to get a unit's shards: the shards held against those needed (for the next
// evolution of an owned unit, for the summon of one not owned), and where more drop:
// a list of dungeons, or one line of text naming the arena or no source at all.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/screens/village/HowToGetList.h"

namespace game
{
class UILabel;
class UISlider;
class UITexture;
class Unit;

class UnitHowToGetPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitHowToGetPopupHandler, VantaEngine::RiziBehaviour)

public:
    // The shard sources of the unit master data.
    enum class UnitShardLocation : int32_t
    {
        None = 0,
        Dungeon = 1,
        Arena = 2,
        Guild = 3,
        Merchant = 4,
        Godfather = 5,
        Frontier = 6,
        Events = 7,
        Daily = 8,
    };

    objrt::Ref<HowToGetListMenu> m_howToGetList;
    objrt::Ref<UILabel> m_unitNameLabel;
    objrt::Ref<UILabel> m_UnitHeaderLabel;
    objrt::Ref<UILabel> m_HowToGetLabel;
    objrt::Ref<UITexture> m_UnitTexture;
    objrt::Ref<UILabel> m_okButtonLabel;
    objrt::Ref<UILabel> m_shardCountLabel;
    objrt::Ref<UISlider> m_shardCountProgress;
    objrt::Ref<UILabel> m_otherPlaceObtainableLabel;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void InitUnitHowToGet(objrt::Ref<Unit> unit);
    void OnOkButtonClicked();
    void OnCloseClicked() { OnOkButtonClicked(); }
};
}
