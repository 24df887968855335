#pragma once
// A row of the materials location popup: one dungeon, its area and stage labels, and
// in promotion mode its heroic mark and the elite tries left. The home screens fill
// in its colours and its tap.
#include "api/Behaviours.h"
#include "api/GameObject.h"

namespace game
{
class MDungeonData;
class UILabel;
class UISprite;

class MaterialsLocationItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MaterialsLocationItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> locationArea;
    objrt::Ref<UILabel> locationTitle;
    objrt::Ref<UILabel> m_heroicLabel;
    objrt::Ref<UILabel> m_retryCntLabel;
    objrt::Ref<UISprite> m_bullet;
    objrt::Ref<MDungeonData> m_levelStats;

    void init(objrt::Ref<MDungeonData> data, bool isPromo);
    objrt::Ref<UILabel> GetLocationAreaLabel() { return locationArea; }
    objrt::Ref<UILabel> GetLocationTitleLabel() { return locationTitle; }
};
}
