// The update coroutines against the development server on the virtual clock: the
// arena formation each request carries as the server records it, what the
// answers leave in the player's state, and the popups of a failed arena entry
// (the server's faults give the maintenance statuses).
#include "api/Camera.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/data/records/EventRecords.h"
#include "game/data/records/GachaRecords.h"
#include "game/online/UpdateService.h"
#include "game/tests/AnalyticsTestSupport.h"
#include "game/ui/GeneralPopups.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UICamera.h"
#include "game/widgets/UILabel.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/bindings/AssetLoadingBindings.h"
#include "tests/server/ServerTestSupport.h"

#include <algorithm>

namespace game_test
{
namespace
{
using objrt::Ref;
using System::String;
using game::UpdateService;
namespace VE = VantaEngine;

// Before any fixture starts the engine: the program's other suites start it first when
// the whole program runs, and class registrations are read once, at the start.
const bool kAssetClasses = (AddClassRegistration(&RegisterAssetClasses), true);

// Runs the update coroutines against a real development server and a fresh player. Run drives one
// coroutine to its end, LastParams shows what the server received, and Player() shows what the
// answer left behind.
class UpdateServiceTest : public ServerFixture
{
protected:
    void SetUp() override
    {
        InstallAssetLoadingBindings();
        ServerFixture::SetUp();
        // A fatal failure inside the base SetUp returns from that function only. Without this
        // check the lines below would go on to use a server that may not exist.
        if (HasFatalFailure())
            return;
        // The server again, answering from the answer fixtures.
        m_Server->Stop();
        devserver::Options options;
        options.stateDir = m_State.Path();
        options.settingsFile = VANTA_TEST_DEPLOYMENT_SETTINGS;
        options.answersDir = VANTA_ANSWER_FIXTURES;
        // The new server is built before the assignment destroys the old one, so it is the
        // explicit Stop above, not the destructor, that ends the first server before the second
        // one starts.
        m_Server = std::make_unique<devserver::Server>(options);
        std::string error;
        ASSERT_TRUE(m_Server->Start(&error)) << error;
        // Set again after Start, from the address of the second server. Both settings are changed,
        // so that whichever of them a request uses, it goes to this server.
        UlviBase::UlviBaseDomain::set_GameServerBaseUrl(S(Url("")));
        UlviBase::UlviBaseDomain::S().s_urlUlviLiveDevelopment = S(Url(""));
        m_Resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Resources, nullptr);
        // Resource loads go through the manager in this slot. Having its own instance lets
        // InfoPopupPrefab add a prefab to the container without touching an asset file.
        SetManagerInSlot(kResourceManagerSlot, m_Resources);
        // Holds on to the fixture's own player while another one takes its place in the state
        // manager; TearDown puts it back.
        m_KeepPlayer = objrt::Handle<UlviBase::Player>(m_GamePlayer);
        Ref<game::GamePlayer> player = objrt::New<game::GamePlayer>();
        // Starts the fresh player from the default state, so that nothing the base fixture did to
        // its player shows in a request.
        player->RunDefaultStateScript();
        m_Loader->m_gameStateManager->set_GamePlayer(player);
    }
    // Undoes SetUp in reverse: the first player goes back before its handle is released, and the
    // slot is emptied before the manager in it is destroyed, so it does not point at a dead
    // object. The null checks cover a SetUp that ended early.
    void TearDown() override
    {
        if (m_Loader)
            m_Loader->m_gameStateManager->set_GamePlayer(m_GamePlayer);
        m_KeepPlayer.Reset();
        SetManagerInSlot(kResourceManagerSlot, nullptr);
        if (m_Resources)
            DestroyObjectNow(m_Resources);
        ServerFixture::TearDown();
    }
    Ref<UpdateService> Updates() { return UlviBase::Service::Get<UpdateService>(); }
    Ref<game::GamePlayer> Player() { return game::GameUtility::GetGamePlayer(); }
    // Runs a coroutine to its end, the answer included.
    void Run(Ref<System::Collections::IEnumerator> coroutine)
    {
        // Counted before the start, so that the wait is for this coroutine's request and not
        // satisfied by one from an earlier Run.
        size_t before = Records().size();
        Ref<VE::Coroutine> run = Updates()->StartCoroutine(coroutine);
        (void)run;
        ASSERT_TRUE(UntilRecorded(before + 1));
        // A recorded request says nothing about its answer, which still has to travel back and
        // resume the coroutine. The steps move the game on, and the short real sleeps give the
        // server and the connection time to do their part.
        for (int i = 0; i < 120; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Step();
        }
    }
    // The "UB_API_PARAMS" of the last request the server recorded.
    std::string LastParams()
    {
        std::vector<std::string> records = Records();
        if (records.empty())
            return "";
        rapidjson::Document record = ParseJson(records.back());
        std::string found;
        // A std::function and not an auto lambda, because it calls itself. It goes depth first
        // through nested objects, does not look into arrays, and does nothing more once found has
        // been filled.
        std::function<void(const rapidjson::Value&)> search = [&](const rapidjson::Value& v)
        {
            if (!v.IsObject() || !found.empty())
                return;
            for (auto& m : v.GetObject())
            {
                if (std::string(m.name.GetString()) == "UB_API_PARAMS")
                {
                    found = Compact(m.value);
                    return;
                }
                search(m.value);
            }
        };
        search(record);
        return found;
    }
    // Three units in the first arena squad's slots 0, 2 and 5, the others empty.
    void ArenaSquad()
    {
        Ref<game::GamePlayer> player = Player();
        std::vector<int32_t> ids;
        for (uint32_t kind : {11u, 12u, 13u})
        {
            Ref<game::Unit> unit = objrt::New<game::Unit>(kind);
            // The kinds 11, 12 and 13 are what the read-back test recognises the units by. The ids
            // are drawn from the player at run time, so tests compare them through m_Ids and never
            // as fixed numbers.
            unit->set_ID(player->get_GetUniqueID());
            player->units->Add(String::NewUtf8(std::to_string(unit->get_ID())), unit);
            ids.push_back(static_cast<int32_t>(unit->get_ID()));
        }
        auto squad = objrt::New<game::GamePlayer::IntList>();
        for (int32_t id : {ids[0], 0, ids[1], 0, 0, ids[2]})
            squad->Add(id);
        player->pvp_formations = objrt::New<game::GamePlayer::Formations>();
        player->pvp_formations->Add(squad);
        player->pvp_curr_formation_id = 0;
        // Without a leader unit the request carries a leader_id of 0.
        player->pvp_curr_leader_unit = nullptr;
        m_Ids = ids;
    }
    // An information popup prefab with its title, message and button, on a camera
    // that takes events.
    void InfoPopupPrefab()
    {
        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(String::NewUtf8("General_InfoPopup"));
        Ref<VE::GameObject> camera = Child("Camera", root);
        camera->AddComponent<VE::Camera>();
        camera->AddComponent<game::UICamera>();
        Ref<game::GeneralInfoPopupHandler> handler = root->AddComponent<game::GeneralInfoPopupHandler>();
        handler->m_labelTitle = Child("Title", root)->AddComponent<game::UILabel>();
        handler->m_labelMessage = Child("Message", root)->AddComponent<game::UILabel>();
        handler->m_okButton = Child("OkButton", root);
        handler->m_okBtnLabel = Child("Label", handler->m_okButton)->AddComponent<game::UILabel>();
        // The prefab is left inactive so that it is not itself a popup on the screen; only what is
        // made from it is shown.
        root->SetActive(false);
        // Filed under the popup's resource path, so that a load of that path gives this object.
        // The pointer is found through the instance id, which ties the script-side GameObject to
        // its engine object.
        m_Resources->m_Container.emplace("uilayers/general_infopopup",
                                         PPtr<Object>(Object::FindByInstanceID(root->GetInstanceID())));
    }
    // Makes a named object below the given parent. The link is made between the transforms, since
    // they carry the hierarchy, and it is what lets GetComponentInChildren find the camera later.
    static Ref<VE::GameObject> Child(const char* name, const Ref<VE::GameObject>& parent)
    {
        Ref<VE::GameObject> go = objrt::New<VE::GameObject>(String::NewUtf8(name));
        go->get_transform()->set_parent(parent->get_transform());
        return go;
    }
    // Goes through a copy of the popup stack and returns the first information popup on it, or
    // null. Entries of other kinds are passed over.
    Ref<game::GeneralInfoPopupHandler> ShownPopup()
    {
        Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
        auto stack = popups->m_popupStack->ToArray();
        for (int32_t i = 0; i < stack->Length(); ++i)
        {
            Ref<VE::GameObject> popup = (*stack)[i];
            // Asks the engine whether the object is still alive: a reference can be set although
            // the object behind it has been destroyed.
            if (VE::Object::op_Implicit(popup))
                if (Ref<game::GeneralInfoPopupHandler> h = popup->GetComponent<game::GeneralInfoPopupHandler>())
                    return h;
        }
        return nullptr;
    }

    // Owned by the fixture as a plain pointer: produced in SetUp, destroyed in TearDown, and null
    // if SetUp ended before it was made.
    ResourceManager* m_Resources = nullptr;
    objrt::Handle<UlviBase::Player> m_KeepPlayer;
    // Ids of the units ArenaSquad placed, in slot order: the first is in slot 0, the second in
    // slot 2 and the third in slot 5.
    std::vector<int32_t> m_Ids;
};

// Entering the arena is a two-way exchange: the squad goes out with a request for the leagues, and
// the answer is stored on the player under "pvp_main".
TEST_F(UpdateServiceTest, TheArenaEntrySendsTheFormationSlotBySlotAndKeepsTheArenaWithItsLeagues)
{
    ArenaSquad();
    Run(Updates()->EnterMainArenaCoroutine());
    rapidjson::Document params = ParseJson(LastParams());
    ASSERT_TRUE(params.IsObject()) << LastParams();
    const rapidjson::Value& formation = params["formation_arena"];
    std::vector<int32_t> ids;
    for (const auto& id : formation["current_formation"].GetArray())
        ids.push_back(id.GetInt());
    EXPECT_EQ(ids, (std::vector<int32_t>{m_Ids[0], 0, m_Ids[1], 0, 0, m_Ids[2]}));
    // The units run in parallel with the ids: index 2 of both lists is the same slot. An empty
    // slot must therefore be sent as null and not left out, or the later units would move up.
    const auto& units = formation["current_formation_units"].GetArray();
    ASSERT_EQ(units.Size(), 6u);
    for (int i : {1, 3, 4})
        EXPECT_TRUE(units[i].IsNull()) << i;
    for (int i : {0, 2, 5})
        EXPECT_TRUE(units[i].IsObject()) << i;
    EXPECT_EQ(formation["leader_id"].GetInt(), 0);
    // Only the arena entry asks for the leagues; the plain formation update sends no such key, as
    // the next test checks.
    EXPECT_EQ(params["need_league_detail_list"].GetInt(), 1);
    Ref<game::PVPData> arena = Player()->GetPVPData(String::NewUtf8("pvp_main")).As<game::PVPData>();
    ASSERT_TRUE(arena);
    EXPECT_EQ(arena->rank, 1u) << "the server's only arena account";
    ASSERT_TRUE(arena->league_detail_list);
    EXPECT_EQ(arena->league_detail_list->get_Count(), 3);
    EXPECT_GT(Player()->get_server_time(), 0.0);
}

// A player who has never set a squad has no formation list at all. The request must still have its
// full shape, six zeros and six nulls, and the coroutine must not stumble over the null list.
TEST_F(UpdateServiceTest, WithoutAnArenaSquadTheRequestCarriesSixEmptySlots)
{
    Player()->pvp_formations = nullptr;
    Run(Updates()->UpdateArenaFormation());
    rapidjson::Document params = ParseJson(LastParams());
    ASSERT_TRUE(params.IsObject());
    // Compared as whole text, so an extra key, a dropped key or another order of keys would show.
    EXPECT_EQ(Compact(params["formation_arena"]),
              R"({"current_formation":[0,0,0,0,0,0],"current_formation_units":[null,null,null,null,null,null],"leader_id":0})");
    EXPECT_FALSE(params.HasMember("need_league_detail_list"));
}

TEST_F(UpdateServiceTest, AFormationUpdateChangesOnlyTheServerTime)
{
    ArenaSquad();
    // The server time is set to 0 before each of the two snapshots. It is the one value the answer
    // may change, so with it levelled the rest of the player's state can be compared as a single
    // text.
    Player()->set_server_time(0);
    std::string before = objrt::ToUtf8(UlviBase::Json::Serialize(Player()->ToDict()));
    Run(Updates()->UpdateArenaFormation());
    EXPECT_GT(Player()->get_server_time(), 0.0);
    Player()->set_server_time(0);
    EXPECT_EQ(objrt::ToUtf8(UlviBase::Json::Serialize(Player()->ToDict())), before);
}

// Three answers, each filed under its own key. The battle goes to the arena data and the other two
// to the general data, and the casts also check that each was read into the right record type.
TEST_F(UpdateServiceTest, TheBattleGachaAndEventAnswersAreKept)
{
    Run(Updates()->StartBattleCoroutine(String::NewUtf8("pk-rook")));
    // The search text has no spaces because LastParams returns compact JSON.
    EXPECT_NE(LastParams().find(R"("opponent_key":"pk-rook")"), std::string::npos);
    Ref<game::PVPBattleDetail> battle = Player()->GetPVPData(String::NewUtf8("pvp_data")).As<game::PVPBattleDetail>();
    ASSERT_TRUE(battle);
    EXPECT_EQ(objrt::ToUtf8(battle->opponent_name), "Rook");
    Run(Updates()->GetGachaList());
    Ref<game::GachaData> gacha = Player()->GetOtherData(String::NewUtf8("gacha_list")).As<game::GachaData>();
    ASSERT_TRUE(gacha);
    EXPECT_EQ(gacha->gacha_list->get_Count(), 2);
    Run(Updates()->GetEventList());
    EXPECT_TRUE(Player()->GetOtherData(String::NewUtf8("event_main")).As<game::MEventMainData>());
}

TEST_F(UpdateServiceTest, AFailedGachaListLeavesNone)
{
    // A good answer first: without a stored list to begin with, finding none at the end would not
    // show that the failure removed it.
    Run(Updates()->GetGachaList());
    ASSERT_TRUE(Player()->GetOtherData(String::NewUtf8("gacha_list")));
    ASSERT_TRUE(m_Server->SetFault("base/gacha/main/", R"({"status_no": 30})"));
    Run(Updates()->GetGachaList());
    EXPECT_FALSE(Player()->GetOtherData(String::NewUtf8("gacha_list")));
}

// Status 6 closes the arena alone. Nothing is stored for the arena, the popup's camera is raised
// to depth 200, and the game-wide maintenance flag stays off.
TEST_F(UpdateServiceTest, ArenaMaintenanceShowsItsPopupAboveAllAndItsButtonEntersTheMainScreen)
{
    InfoPopupPrefab();
    ASSERT_TRUE(m_Server->SetFault("base/arena/main/", R"({"status_no": 6})"));
    Run(Updates()->EnterMainArenaCoroutine());
    EXPECT_FALSE(Player()->GetPVPData(String::NewUtf8("pvp_main")));
    Ref<game::GeneralInfoPopupHandler> popup = ShownPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->get_gameObject()->GetComponentInChildren<VE::Camera>()->get_depth(), 200.0f);
    EXPECT_FALSE(game::PopupService::IsMaintenanceErrorShown());
    // Cleared just before the click, so that the screen view found below can only come from the
    // button.
    plat::ClearRecordedKitCalls();
    popup->OnOkClicked();
    std::vector<std::string> views = KitLines({"Hit"});
    EXPECT_NE(std::find(views.begin(), views.end(), "Hit ScreenView MainScreen"), views.end());
}

// Status 5 closes the whole server. The general maintenance popup is then the only one to appear:
// the arena must not add its own, which would be seen by the depth of 200 or by a second entry on
// the stack.
TEST_F(UpdateServiceTest, ServerMaintenanceShowsOnlyItsOwnPopup)
{
    InfoPopupPrefab();
    ASSERT_TRUE(m_Server->SetFault("base/arena/main/", R"({"status_no": 5})"));
    Run(Updates()->EnterMainArenaCoroutine());
    EXPECT_TRUE(game::PopupService::IsMaintenanceErrorShown());
    Ref<game::GeneralInfoPopupHandler> popup = ShownPopup();
    ASSERT_TRUE(popup);
    EXPECT_NE(popup->get_gameObject()->GetComponentInChildren<VE::Camera>()->get_depth(), 200.0f);
    EXPECT_EQ(UlviBase::Service::Get<game::PopupService>()->m_popupStack->get_Count(), 1);
}
}
}
// Tells the object runtime about this test class. Each field is tied to its member by a pointer,
// so a member that is renamed or removed has to be changed here too.
OBJRT_REGISTER(game_test::RecordingMetaManager, "", "RecordingMetaManager")
{
    using T = game_test::RecordingMetaManager;
    c.Field("lastPushed", &T::lastPushed);
    c.Field("pushes", &T::pushes);
    c.Field("answer", &T::answer);
    c.Ctor<void()>(&T::ctor);
}

namespace game_test
{
namespace
{
// Takes over the whole fixture unchanged and only gives the test below a suite name of its own.
class ArenaUnitFormTest : public UpdateServiceTest
{
};

// The formation the arena update sends comes back to other players as an opponent's
// squad, read into units by field name and type: its units arrive whole. The plain save
// form of the same units (the master id and the gains as text) is refused there.
TEST_F(ArenaUnitFormTest, TheSentFormationIsReadBackAsAnOpponentsSquad)
{
    ArenaSquad();
    Ref<UlviBase::Dict> formation = UpdateService::ArenaFormation(Player());
    // Sends the formation through JSON text and back, as it would travel, so that a value of the
    // wrong type is noticed. Passing the dictionary on directly would skip the reading by name and
    // type.
    auto opponent = [](const Ref<UlviBase::Dict>& sent) {
        return UlviBase::Json::Read<game::PVPOpponent>(R"({"name": "rook", "opponent_formation": )" +
                                                       objrt::ToUtf8(UlviBase::Json::Serialize(sent)) + "}");
    };
    Ref<game::PVPOpponent> read = opponent(formation);
    ASSERT_TRUE(read);
    Ref<game::ArenaUnits> units = read->GetFormationUnit();
    ASSERT_TRUE(units);
    ASSERT_EQ(units->get_Count(), 6);
    std::vector<uint32_t> kinds;
    // An empty slot has no unit object, so it is noted as kind 0. That keeps the six positions
    // comparable in one list.
    for (int32_t i = 0; i < units->get_Count(); ++i)
        kinds.push_back(units->get_Item(i) ? units->get_Item(i)->unit_id : 0u);
    EXPECT_EQ(kinds, (std::vector<uint32_t>{11, 0, 12, 0, 0, 13}));

    // The same units in their save form.
    Ref<game::GamePlayer::UnitList> squad = Player()->GetPVPFormation(Player()->pvp_curr_formation_id);
    ASSERT_TRUE(squad);
    auto plain = objrt::New<System::Collections::Generic::List<Ref<System::Object>>>();
    // Both branches are turned into the same reference type, which the conditional operator needs,
    // and an empty slot stays a null entry in the list.
    for (int32_t i = 0; i < squad->get_Count(); ++i)
        plain->Add(squad->get_Item(i) ? Ref<System::Object>(squad->get_Item(i)->ToDict()) : Ref<System::Object>());
    // Only the units are exchanged in the dictionary that was accepted above, so any difference in
    // the result comes from their form.
    formation->set_Item(String::NewUtf8("current_formation_units"), plain);
    Ref<game::PVPOpponent> refused = opponent(formation);
    // The reader may refuse the whole opponent or give one without usable units. Either counts as
    // refused, so each step allows for null.
    Ref<game::ArenaUnits> none = refused ? refused->GetFormationUnit() : nullptr;
    bool anyUnit = false;
    for (int32_t i = 0; none && i < none->get_Count(); ++i)
        anyUnit |= none->get_Item(i) && none->get_Item(i)->unit_id != 0;
    EXPECT_FALSE(anyUnit);
}
}
}
