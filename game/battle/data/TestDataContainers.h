/*
 * Holds battle definitions on components so that a test battle can read them from a scene. The
 * small containers wrap one definition each, and the quest and arena containers group them into
 * lists. A quest battle leads from its container through the waves to the monster containers and
 * their base data, while player units come from separate data stores. The constructors create no
 * lists or definitions, so a getter has nothing to return until the matching field is filled.
 */
#pragma once
// Components that hold definitions set up with a test scene for test battles: a
// monster's or a player unit's base data, a process, a skill, and the units and
// waves of a quest or arena test battle.
#include "api/Behaviours.h"
#include "game/battle/data/MonsterDefinitions.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/data/UnitDefinitions.h"
#include "objrt/prelude.h"
#include "objrt/register.h"
#include "System/Collections/Generic/List.h"

namespace game
{
// Pairs a monster's base data with its kind; WaveTestData refers to monsters through this
// component.
class MMobBaseDataContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MMobBaseDataContainer, VantaEngine::RiziBehaviour)

public:
    // Starts as NORMAL, set by the constructor; there is no setter in the class.
    MobType m_mobType;
    objrt::Ref<MobBaseData> m_baseData;

    void ctor();
    MobType get_mobType() { return m_mobType; }
    objrt::Ref<MobBaseData> get_baseData() { return m_baseData; }
    void set_baseData(objrt::Ref<MobBaseData> value) { m_baseData = value; }
};

class MPlayerBaseDataContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MPlayerBaseDataContainer, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<PlayerBaseData> m_baseData;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<PlayerBaseData> get_baseData() { return m_baseData; }
    void set_baseData(objrt::Ref<PlayerBaseData> value) { m_baseData = value; }
};

// One wave of a test battle: its monsters in slot order.
class WaveTestData : public System::Object
{
    OBJRT_CLASS(WaveTestData, System::Object)

public:
    using Containers = System::Collections::Generic::List<objrt::Ref<MMobBaseDataContainer>>;

    // Not created by the constructor, so code that walks a wave must allow for a missing list. The
    // getter hands out the stored list itself, and changes made through it show up here.
    objrt::Ref<Containers> m_mobContainers;

    void ctor() { System::Object::ctor(); }
    objrt::Ref<Containers> get_mobContainerList() { return m_mobContainers; }
};

using PlayerDataStores = System::Collections::Generic::List<objrt::Ref<PlayerDataStore>>;

// Input of a quest test battle: the waves to fight and the player's units. The two lists are
// independent and nothing here checks their lengths.
class PVETestDataContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PVETestDataContainer, VantaEngine::RiziBehaviour)

public:
    using Waves = System::Collections::Generic::List<objrt::Ref<WaveTestData>>;

    objrt::Ref<Waves> m_waveDataList;
    objrt::Ref<PlayerDataStores> m_playerDataStoreList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<Waves> get_waveDataList() { return m_waveDataList; }
    objrt::Ref<PlayerDataStores> get_playerDataStoreList() { return m_playerDataStoreList; }
};

// Input of an arena test battle. Both sides use the same store type, so only the field a list sits
// in tells player from opponent.
class PVPTestDataContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(PVPTestDataContainer, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<PlayerDataStores> m_playerDataStoreList;
    objrt::Ref<PlayerDataStores> m_opponentDataStoreList;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<PlayerDataStores> get_playerDataStoreList() { return m_playerDataStoreList; }
    objrt::Ref<PlayerDataStores> get_opponentDataStoreList() { return m_opponentDataStoreList; }
};

class ProcessDataContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(ProcessDataContainer, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<ProcessData> m_processData;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<ProcessData> get_processData() { return m_processData; }
};

class SkillBaseDataContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SkillBaseDataContainer, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<SkillBaseData> m_skillBaseData;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<SkillBaseData> get_skillBaseData() { return m_skillBaseData; }
};

// Base for components that supply a unit's data. It keeps none itself, so a derived class has to
// override the getter to deliver something.
class UnitDataContainer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitDataContainer, VantaEngine::RiziBehaviour)

public:
    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Returns null unless overridden; callers that hold the base type must check the result.
    virtual objrt::Ref<UnitData> get_unitData() { return nullptr; }
};
}
