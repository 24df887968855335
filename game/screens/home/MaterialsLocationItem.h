#pragma once
// A row of the materials location popup: one dungeon, its area and stage labels, and
// in promotion mode its heroic mark and the elite tries left. An open dungeon shows in
// colour and a tap takes the player home with it preselected; a closed one is grey,
// and an evolution dungeon's tap opens the vortex scene whether open or not.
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

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void init(objrt::Ref<MDungeonData> data, bool isPromo);
    objrt::Ref<MDungeonData> get_levelStats() { return m_levelStats; }
    void set_levelStats(objrt::Ref<MDungeonData> value) { m_levelStats = value; }
    void OnLocationClicked();
    // A normal dungeon the player has unlocked, or an elite one open to them.
    bool IsOpen();
    objrt::Ref<UILabel> GetLocationAreaLabel() { return locationArea; }
    objrt::Ref<UILabel> GetLocationTitleLabel() { return locationTitle; }
};
}
