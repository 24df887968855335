// The saved player's "curr-level" dictionary from outside: the bytes as JSON,
// each of its dictionaries stored under its key, then a quest battle manager
// whose controller starts the battle: the choice of the record (the event's,
// else the quest's, holding "unit-data"), the restored rewards, and the resume
// state setting the stored HP and MP of the units standing in slots 0 to 5.
// Any bytes give a fresh or a resumed battle or managed errors, never a crash or
// an unbounded allocation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/GuiWorld.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Service.h"
#include "game/battle/control/PVEControl.h"
#include "game/battle/control/PVEUnitHandler.h"
#include "game/battle/control/StageHandler.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleResumeData.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/PlayerUnitData.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/battle/hud/BattleMenuHandler.h"
#include "game/battle/tasks/TaskPool.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using vanta::fuzz::Try;

// Frames of 0.25 s after the start: the resume state reaches its units' HP.
constexpr int kSettleFrames = 8;

Ref<game::UnitBaseAttribute> Pair(float value)
{
    return objrt::New<game::UnitBaseAttribute>(value, 0.0f);
}

// A unit definition with every base statistic given.
Ref<game::UnitData> Definition()
{
    Ref<game::UnitBaseData> base = objrt::New<game::UnitBaseData>();
    base->m_elementType = game::ELEMENT_TYPE::FIRE;
    base->m_attackType = game::Attack_Type::Melee;
    for (Ref<game::UnitBaseAttribute>* slot :
         {&base->HP, &base->MP, &base->ATK, &base->DEF, &base->DEX, &base->REC, &base->HitAccuracy, &base->Dodge,
          &base->CriticalChance, &base->CriticalDmg, &base->Speed, &base->MPDrain, &base->HPDrain,
          &base->MPGainOnBattleEnd, &base->HPGainOnBattleEnd, &base->MPGainWhenHitted, &base->MPGainOnTargetKO,
          &base->HPGainWhenHitted, &base->ElementWeaknessBonus, &base->ComboCoolDownReduction})
        *slot = Pair(100);
    base->DebuffResists = objrt::New<game::UnitBaseData::Attributes>();
    for (int32_t i = 0; i < game::UnitBaseData::kDebuffCount; ++i)
        base->DebuffResists->Add(Pair(0));
    Ref<game::UnitData> data = objrt::New<game::UnitData>();
    data->set_unitBaseData(base);
    return data;
}

Ref<VE::GameObject> Unit(const Ref<VE::GameObject>& manager, int32_t slot)
{
    Ref<VE::GameObject> unit = objrt::New<VE::GameObject>(String::NewUtf8(("Unit" + std::to_string(slot)).c_str()));
    Ref<game::PlayerUnitData> data = unit->AddComponent<game::PlayerUnitData>();
    data->game::BattleUnitData::init(Definition());
    for (Ref<game::UnitAttribute> primary :
         {Ref<game::UnitAttribute>(data->MaxHP), Ref<game::UnitAttribute>(data->MaxMP),
          Ref<game::UnitAttribute>(data->ATK), Ref<game::UnitAttribute>(data->DEF),
          Ref<game::UnitAttribute>(data->DEX), Ref<game::UnitAttribute>(data->REC),
          Ref<game::UnitAttribute>(data->Speed)})
        primary->initBaseValue();
    data->initDynamicStates();
    data->set_unitSide(game::UNIT_SIDE::PLAYER);
    data->set_formationIndex(slot);
    unit->AddComponent<game::TaskPool>();
    manager->GetComponent<game::BattleUnitHandler>()->getUnitMap(game::UNIT_SIDE::PLAYER)->set_Item(slot, unit);
    return unit;
}

Ref<game::GamePlayer> StartPlayer()
{
    static objrt::Handle<game::GamePlayer> s_player = [] {
        Ref<UlviBase::GameLoader> loader = objrt::New<UlviBase::GameLoader>();
        loader->m_gameStateManager = UlviBase::Service::Get<UlviBase::GameStateManager>();
        loader->m_metaDataManager = objrt::New<game::GameMetaManager>();
        UlviBase::GameLoader::set_Instance(loader);
        static objrt::Handle<UlviBase::GameLoader> s_loader(loader);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        player->RunDefaultStateScript();
        player->isSaveDisable = true;
        loader->m_gameStateManager->set_GamePlayer(player);
        return objrt::Handle<game::GamePlayer>(player);
    }();
    return s_player.Target();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::GameScriptWorld();
    Ref<game::GamePlayer> player = StartPlayer();
    Ref<String> level = String::NewUtf8(game::GameConstant::KEY_CURRENT_SELECTED_LEVEL);
    player->ClearExtraInfo(level, nullptr);
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    Try([&] {
        Ref<UlviBase::Dict> stored = UlviBase::Json::Deserialize(json).As<UlviBase::Dict>();
        if (stored)
            for (auto entry : *stored)
                if (Ref<UlviBase::Dict> record = entry.value.As<UlviBase::Dict>())
                    player->SaveExtraInfo(level, entry.key, record);
    });
    game::BattleMenuHandler::S() = game::BattleMenuHandler::Statics{};

    Ref<VE::GameObject> manager = objrt::New<VE::GameObject>(String::NewUtf8("BattleManager"));
    manager->AddComponent<game::TaskPool>();
    manager->AddComponent<game::StageHandler>();
    manager->AddComponent<game::TerrainHandler>();
    Ref<game::PVEUnitHandler> units = manager->AddComponent<game::PVEUnitHandler>();
    units->Start();
    Ref<game::PVEControl> control = manager->AddComponent<game::PVEControl>();
    // Started below, by hand, once the units stand.
    control->set_enabled(false);
    std::vector<Ref<VE::GameObject>> made;
    for (int32_t slot = 0; slot < 6; ++slot)
        made.push_back(Unit(manager, slot));
    Try([&] { control->init(); });
    for (int frame = 0; frame < kSettleFrames; ++frame)
        vanta::fuzz::GameScriptWorld().player->Frame(15);
    // Whatever the record said, every unit's HP and MP stay within their bounds.
    for (const Ref<VE::GameObject>& unit : made)
    {
        Ref<game::BattleUnitData> state = unit->GetComponent<game::BattleUnitData>();
        vanta::fuzz::Check(state->get_HP() >= 0 && state->get_HP() <= state->get_maxHp());
        vanta::fuzz::Check(state->get_MP() >= 0 && state->get_MP() <= state->get_maxMP());
    }
    for (const Ref<VE::GameObject>& unit : made)
        VE::Object::DestroyImmediate(unit);
    VE::Object::DestroyImmediate(manager);
    player->battleData = nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        objrt::gc::Collect();
        objrt::gc::RunPendingFinalizers();
    }
    return 0;
}
