#pragma once
// The battle road's screens: the dungeon fixture (popups, development server, seed
// master data), a stored stage result, and readers of what a screen left behind.
#include "game/data/player/BattleData.h"
#include "game/data/player/WaveData.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/ui/UIButtonAction.h"
#include "tests/dungeons/DungeonsTestSupport.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace reward_test
{
using namespace dungeons_test;

class RewardFixture : public DungeonsFixture
{
protected:
    // The scene the last change asked for.
    static std::string LastScene()
    {
        std::string last;
        for (const std::string& line : game_test::ViewsAndShops())
            if (line.rfind("trackViewCount ", 0) == 0)
                last = line.substr(15);
        return last;
    }
    // The method a button of the layer sends, by the button's name.
    static std::string MethodOf(const Ref<VE::GameObject>& layer, const char* button)
    {
        for (const Ref<game::UIButtonAction>& action : *layer->GetComponentsInChildren<game::UIButtonAction>(true))
            if (objrt::ToUtf8(action->get_gameObject()->get_name()) == button)
                return objrt::ToUtf8(action->m_functionName);
        return "(none)";
    }
    static Ref<game::IntList> Ints(std::initializer_list<int32_t> values)
    {
        Ref<game::IntList> list = objrt::New<game::IntList>();
        for (int32_t v : values)
            list->Add(v);
        return list;
    }
    // A won stage of the dungeon stored as the battle's last result.
    Ref<game::StageResult> StoreResult(uint32_t dungeon, int32_t stars = 3)
    {
        Ref<game::StageResult> result = objrt::New<game::StageResult>();
        result->m_dungeonData = Dungeon(dungeon);
        result->stars = stars;
        result->gold = 300;
        result->exp = 30;
        Ref<game::BattleData> battle = objrt::New<game::BattleData>();
        battle->m_lastStageResult = result;
        Player()->battleData = battle;
        return result;
    }
};
}
