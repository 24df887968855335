// Bytes from outside as the records the unit hub's stats and promotion read: the first
// byte picks the "equipment_data" table (the rest its dictionary form; a unit wears the
// table's first three records, whatever their types) or the "promotion_materials" and
// "promotion_evo_materials" tables (the rest split at the first NUL). The stats tab's
// bonus of every stat code, its chance and split readings of each record's texts, and
// the hub's promotion check then run over them. Any bytes give numbers or managed
// errors, never a crash or an unbounded loop.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/GameObject.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/SeededTables.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/EquipmentRecords.h"
#include "game/screens/units/UIUnitSquad.h"
#include "game/screens/units/UIUnitStatsTabHandler.h"
#include "objrt/gc.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using vanta::fuzz::Try;

const char* const kSeedTables[] = {"unit_data", "unit_xp_data", "unit_stats", "promotion_growth", "promotion_materials",
                                   "promotion_evo_materials", "equipment_data", "items_data", "game_variables"};

const std::vector<std::string>& Seeds()
{
    static const std::vector<std::string> seeds = vanta::fuzz::ReadSeedTables(kSeedTables);
    return seeds;
}

void Stats(const Ref<game::GameMetaManager>& manager, const Ref<game::Unit>& unit)
{
    Ref<UlviBase::MetaTable<game::MItemEquipment>> table =
        manager->GetMetaTable<UlviBase::MetaTable<game::MItemEquipment>>("equipment_data");
    unit->equipments = objrt::New<game::Unit::Equipments>();
    if (table && table->data)
    {
        int worn = 0;
        for (auto entry : *table->data)
        {
            if (worn++ == 3)
                break;
            Ref<game::Equipment> piece = objrt::New<game::Equipment>();
            piece->equipmentId = entry.value ? static_cast<uint32_t>(entry.value->get_ID()) : 0u;
            piece->amount = 1;
            unit->equipments->set_Item(entry.key, piece);
            if (entry.value)
                for (Ref<String> text : {entry.value->get_Name(), entry.value->get_RefName()})
                {
                    Try([&] { game::UIUnitStatsTabHandler::ParseEquipmentChance(text); });
                    for (int32_t index = -1; index < 4; ++index)
                        Try([&] { game::UIUnitStatsTabHandler::SplitString(text, index); });
                }
        }
    }
    for (int32_t code = 0; code <= 30; ++code)
        Try([&] { game::UIUnitStatsTabHandler::GetEquipmentBonus(unit, code); });
}

void Promotion(const Ref<game::Unit>& unit)
{
    Ref<VE::GameObject> hubObject = objrt::New<VE::GameObject>(String::NewUtf8("Hub"));
    hubObject->SetActive(false);
    Ref<game::UIUnitSquad> hub = hubObject->AddComponent<game::UIUnitSquad>();
    hub->m_currentUnit = unit;
    for (int32_t rank = 0; rank < 6; ++rank)
    {
        unit->rank = rank;
        Try([&] { hub->CheckUnitPromoteRequirements(); });
    }
    VE::Object::DestroyImmediate(hubObject);
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    vanta::fuzz::WithoutEntropicScheduling(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    vanta::fuzz::GamePlayerWorld::Get();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool equipment = data[0] % 2 == 0;
    const size_t nul = text.find('\0');
    const std::string_view first = equipment ? text : text.substr(0, nul);
    Ref<game::GameMetaManager> manager = vanta::fuzz::InstallSeededTables(
        kSeedTables, Seeds(), equipment ? "equipment_data" : "promotion_materials", first);
    if (!equipment && nul != std::string_view::npos)
        Try([&] {
            manager->PopulateTable(String::NewUtf8("promotion_evo_materials"),
                                   UlviBase::Json::Deserialize(text.substr(nul + 1)).As<UlviBase::Dict>());
        });
    Ref<game::GamePlayer> player = vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    UlviBase::GameLoader::get_Instance()->m_metaDataManager = manager;
    player->AddItem(4802, 5);
    Ref<game::Unit> unit = objrt::New<game::Unit>(3905u);
    unit->is_aquired = true;
    if (equipment)
        Stats(manager, unit);
    else
        Promotion(unit);
    UlviBase::GameLoader::get_Instance()->m_metaDataManager = vanta::fuzz::GamePlayerWorld::Get().tables.Target();
    // Batched while fuzzing (see CollectAfterInput); the shared seed records checked
    // at the same pace (a replay checks them once, after its last input).
    if (vanta::fuzz::CollectAfterInput())
        vanta::fuzz::CheckSeededTablesUnchanged();
    return 0;
}
