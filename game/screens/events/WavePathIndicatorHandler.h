#pragma once
// The wave path of a battle: a wavy row of path dots with an enemy icon per
// ordinary wave and a boss icon at the end, built from a template node, and a
// marker standing above the current wave that travels to the next one.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"

namespace game
{
class UISprite;

// A node of the path: access to its sprite.
class WavePathItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WavePathItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UISprite> m_sprite;
    float m_zAngle;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<UISprite> get_sprite() { return m_sprite; }
    float get_zAngle() { return m_zAngle; }
    void set_zAngle(float value) { m_zAngle = value; }
};

class WavePathIndicatorHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(WavePathIndicatorHandler, VantaEngine::RiziBehaviour)

public:
    using Nodes = System::Collections::Generic::List<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<VantaEngine::GameObject> m_wavePathObj;
    objrt::Ref<VantaEngine::GameObject> m_waveIndicator;
    int32_t m_totalWave;
    int32_t m_curWave;
    int32_t m_enemyNodeInterval;
    objrt::Ref<Nodes> m_wavePathObjList;

    void ctor();
    // Builds the row for `totalWave` waves with the marker above wave `curWave`
    // (0-based); a second build appends a second row.
    void CreateWavePath(int32_t curWave, int32_t totalWave);
    void CreateWavePath() { CreateWavePath(m_curWave, m_totalWave); }
    // Destroys the row and shows the template again; nothing for no row.
    void RemoveWavePath();
    // Tweens the marker over the nodes from the current wave to the next in a second.
    void MoveIndicatorToNextWave();
};
}
