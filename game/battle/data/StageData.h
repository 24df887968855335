#pragma once
// One stage (wave) of a battle as the stage handler lists them: its kind, the
// names of its enemy prefabs and its monsters.
#include "game/data/player/WaveData.h"
#include "objrt/prelude.h"
#include "System/Collections/Generic/List.h"

namespace game
{
enum class StageType : int32_t
{
    MINIONS = 0,
    MINI_BOSS = 1,
    FINAL_BOSS = 2,
};

class StageData : public System::Object
{
    OBJRT_CLASS(StageData, System::Object)

public:
    using Mobs = System::Collections::Generic::List<objrt::Ref<MobUnit>>;

    StageType m_stageType;
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> m_EnemyPrefabs;
    objrt::Ref<Mobs> m_mobUnitList;

    void ctor() { System::Object::ctor(); }
};
}
