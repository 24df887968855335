// The social screens: the friend hub's friend list.
#include "bench/support/GameBenchSupport.h"

#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/screens/social/SocialFriendLayerHandler.h"
#include "game/widgets/UISprite.h"

#include <algorithm>

// ---- Friend list: the hub's rebuild of a list of 100 friends (every third a
// favourite): the favourites put first, the count label written, the old rows
// destroyed and a row made from the template for each friend, each writing its name,
// level, last login, favourite mark and background; beside a plain loop that sorts
// the same players in a vector, instantiates the template as often and writes the same
// labels and sprites.

namespace
{
constexpr int kFriends = 100;

struct FriendListWorld
{
    objrt::Handle<game::SocialFriendLayerHandler> hub;
    objrt::Handle<game::SocialPlayers> friends;
    objrt::Handle<VantaEngine::GameObject> row;

    FriendListWorld()
    {
        ThePlayer();
        using VantaEngine::GameObject;
        auto make = [](const char* name, const objrt::Ref<GameObject>& parent) {
            objrt::Ref<GameObject> object = objrt::New<GameObject>(System::String::NewUtf8(name));
            if (parent)
                object->get_transform()->set_parent(parent->get_transform());
            return object;
        };
        objrt::Ref<GameObject> root = make("Hub", nullptr);
        root->SetActive(false);
        // Only the rows' rebuild is measured: the hub's own object stays inactive, so its
        // opening (the network check, the content check, the friend list of whichever
        // player another row left installed) never runs; its widgets are live.
        objrt::Ref<GameObject> script = make("HubScript", nullptr);
        script->SetActive(false);
        objrt::Ref<game::SocialFriendLayerHandler> h = script->AddComponent<game::SocialFriendLayerHandler>();
        h->m_friendCountLabel = make("Count", root);
        h->m_friendCountLabel->AddComponent<game::UILabel>();
        objrt::Ref<GameObject> list = make("List", root);
        h->m_socialFriendListHandler = list->AddComponent<game::SocialFriendListHandler>();
        objrt::Ref<GameObject> templ = make("Row", list);
        objrt::Ref<game::SocialFriendMenuItemHandler> item = templ->AddComponent<game::SocialFriendMenuItemHandler>();
        item->m_playerName = make("Name", templ)->AddComponent<game::UILabel>();
        item->m_level = make("Level", templ)->AddComponent<game::UILabel>();
        item->m_onlineStatus = make("Login", templ)->AddComponent<game::UILabel>();
        item->m_favouriteIcon = make("Favourite", templ);
        item->m_selectedBgObj = make("Background", templ);
        item->m_selectedBgObj->AddComponent<game::UISlicedSprite>();
        templ->SetActive(false);
        h->m_socialFriendListHandler->m_listItemTemplate = templ;
        row = objrt::Handle<GameObject>(templ);
        hub = objrt::Handle<game::SocialFriendLayerHandler>(h);
        objrt::Ref<game::SocialPlayers> players = objrt::New<game::SocialPlayers>();
        for (int i = 0; i < kFriends; ++i)
        {
            objrt::Ref<game::SocialPlayer> p = objrt::New<game::SocialPlayer>(System::String::NewUtf8("key-" + std::to_string(i)));
            p->playerName = System::String::NewUtf8("Friend " + std::to_string(i));
            p->playerLevel = i;
            p->lastLoginTime = 1767225600 - 3600 * i;
            p->isFavourite = i % 3 == 0;
            players->Add(p);
        }
        friends = objrt::Handle<game::SocialPlayers>(players);
        root->SetActive(true);
    }
    // The rows the friend list builds for the bench's friends: what its clipped panel
    // shows and one more, or its fallback without a clip.
    int32_t RowsShown()
    {
        objrt::Ref<game::SocialFriendListHandler> list = hub.Target()->m_socialFriendListHandler;
        return list->PoolForClip(list->m_displayHeight + list->m_gapHeight, std::min(kFriends, 64));
    }
};

FriendListWorld& TheFriendListWorld()
{
    static FriendListWorld* s_World = nullptr;
    return bench_game::EnterKeptScene(s_World);
}

void BM_FriendList(benchmark::State& state)
{
    FriendListWorld& world = TheFriendListWorld();
    objrt::Ref<game::SocialFriendLayerHandler> hub = world.hub.Target();
    objrt::Ref<game::SocialPlayers> friends = world.friends.Target();
    for (auto _ : state)
        hub->ShowFriendRows(game::SocialFriendLayerHandler::SortFavouritesFirst(friends), 100);
    // The list builds rows only for what it shows (recycled while dragged), whatever the
    // number of friends.
    if (!hub->m_socialFriendListHandler->m_createdItems ||
        hub->m_socialFriendListHandler->m_createdItems->get_Count() != world.RowsShown())
        state.SkipWithError("the list shows another number of rows");
    hub->m_socialFriendListHandler->ClearAllItems();
    state.SetItemsProcessed(state.iterations() * kFriends);
}

void BM_Baseline_FriendList(benchmark::State& state)
{
    FriendListWorld& world = TheFriendListWorld();
    objrt::Ref<game::SocialFriendLayerHandler> hub = world.hub.Target();
    objrt::Ref<game::SocialPlayers> friends = world.friends.Target();
    objrt::Ref<VantaEngine::GameObject> templ = world.row.Target();
    objrt::Ref<VantaEngine::Transform> parent = templ->get_transform()->get_parent();
    // The same rows the game's list builds: those it shows, for all the friends sorted.
    const int32_t shown = world.RowsShown();
    auto made = objrt::Array<objrt::Ref<VantaEngine::GameObject>>::New(shown);
    for (auto _ : state)
    {
        std::vector<game::SocialPlayer*> order;
        order.reserve(kFriends);
        for (int32_t i = 0; i < friends->get_Count(); ++i)
            order.push_back(static_cast<game::SocialPlayer*>(friends->get_Item(i).Raw()));
        std::stable_partition(order.begin(), order.end(), [](game::SocialPlayer* p) { return static_cast<bool>(p->isFavourite); });
        hub->m_friendCountLabel->GetComponent<game::UILabel>()->set_text(
            System::String::NewUtf8(" : " + std::to_string(kFriends) + "/100"));
        for (int32_t i = 0; i < shown; ++i)
        {
            if (VantaEngine::Object::op_Implicit((*made)[i]))
                VantaEngine::Object::DestroyImmediate((*made)[i]);
            objrt::Ref<VantaEngine::GameObject> row = VantaEngine::Object::Instantiate(templ).As<VantaEngine::GameObject>();
            row->get_transform()->set_parent(parent);
            row->get_transform()->set_localPosition(VantaEngine::Vector3(0, -160.0f * static_cast<float>(i), 0));
            row->set_name(System::String::NewUtf8(std::to_string(i)));
            row->SetActive(true);
            (*made)[i] = row;
            game::SocialPlayer* p = order[static_cast<size_t>(i)];
            objrt::Ref<game::SocialFriendMenuItemHandler> item = row->GetComponent<game::SocialFriendMenuItemHandler>();
            item->m_playerName->set_text(p->playerName);
            item->m_level->set_text(System::String::NewUtf8(" " + std::to_string(p->playerLevel)));
            item->m_onlineStatus->set_text(game::SocialFriendMenuItemHandler::FormatTimeText(p->lastLoginTime));
            item->m_favouriteIcon->SetActive(p->isFavourite);
            item->m_selectedBgObj->GetComponent<game::UISlicedSprite>()->set_alpha(i % 2 == 0 ? 1.0f : 0.0f);
        }
        benchmark::DoNotOptimize(made.Raw());
    }
    for (int32_t i = 0; i < shown; ++i)
        if (VantaEngine::Object::op_Implicit((*made)[i]))
            VantaEngine::Object::DestroyImmediate((*made)[i]);
    state.SetItemsProcessed(state.iterations() * kFriends);
}
}

BENCHMARK(BM_FriendList)->Name("FriendList/100_friends");
BENCHMARK(BM_Baseline_FriendList)->Name("Baseline/FriendList/100_friends_vector_sort_instantiate_and_label_writes");

// ---- Invitation filter: the invitation layer's reading of a friend-list answer of
// 2,000 friends (a third of them playing, each with its picture and scores) into the
// friends to invite, and the filter of the 500 invited in the week, beside the JSON
// reader alone parsing the same answer.

#include "game/online/FacebookHelper.h"
#include "game/screens/social/InviteFriendLayerHandler.h"

#include <rapidjson/document.h>

namespace
{
constexpr int kGraphFriends = 2000;

struct InviteWorld
{
    std::string answer;
    objrt::Handle<game::InviteFriendLayerHandler> layer;
    objrt::Handle<UlviBase::Dict> invited;

    InviteWorld()
    {
        ThePlayer();
        answer = "{\"data\":[";
        for (int i = 0; i < kGraphFriends; ++i)
        {
            const std::string id = std::to_string(20000000 + i);
            answer += (i ? "," : "") + std::string("{\"id\":\"") + id + "\",\"name\":\"Friend " + std::to_string(i) +
                      "\",\"picture\":{\"data\":{\"is_silhouette\":" + (i % 5 == 0 ? "true" : "false") +
                      ",\"url\":\"http://127.0.0.1/content/p" + id + ".png\"}}";
            if (i % 3 == 0)
                answer += ",\"scores\":{\"data\":[{\"score\":" + std::to_string(i) +
                          ",\"application\":{\"id\":\"vanta-dev-app\"}}]}";
            answer += "}";
        }
        answer += "],\"paging\":{\"next\":\"n\",\"previous\":\"p\"}}";
        objrt::Ref<VantaEngine::GameObject> root = objrt::New<VantaEngine::GameObject>(System::String::NewUtf8("Invite"));
        root->SetActive(false); // the layer's opening (the social network's login) does not run
        layer = objrt::Handle<game::InviteFriendLayerHandler>(root->AddComponent<game::InviteFriendLayerHandler>());
        objrt::Ref<UlviBase::Dict> record = objrt::New<UlviBase::Dict>();
        for (int i = 1; i < kGraphFriends; i += 4)
            record->set_Item(System::String::NewUtf8(std::to_string(20000000 + i)), objrt::Box(int64_t{1999999999}));
        invited = objrt::Handle<UlviBase::Dict>(record);
    }
};

InviteWorld& TheInviteWorld()
{
    static InviteWorld* s_World = nullptr;
    return bench_game::EnterKeptScene(s_World);
}

void BM_InviteFilter(benchmark::State& state)
{
    InviteWorld& world = TheInviteWorld();
    objrt::Ref<game::InviteFriendLayerHandler> layer = world.layer.Target();
    objrt::Ref<game::FBResult> result = objrt::New<game::FBResult>(System::String::NewUtf8(world.answer), nullptr);
    UseOverlayStandIn(); // the reader hides the overlay as it starts
    for (auto _ : state)
    {
        layer->m_previousInvitedData = world.invited.Target();
        layer->GetFacebookFriendsData(result);
        benchmark::DoNotOptimize(layer->m_invitableFriends.Raw());
    }
    // Of the 2,000 read, friend i plays when i % 3 == 0 and was invited in the week
    // when i % 4 == 1: 999 are left to invite.
    if (!layer->m_invitableFriends || layer->m_invitableFriends->get_Count() != 999)
        state.SkipWithError("the filter kept another number of friends");
    state.SetItemsProcessed(state.iterations() * kGraphFriends);
}

void BM_Baseline_InviteFilter(benchmark::State& state)
{
    InviteWorld& world = TheInviteWorld();
    for (auto _ : state)
    {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag>(world.answer.data(), world.answer.size());
        benchmark::DoNotOptimize(doc["data"].Size());
    }
    state.SetItemsProcessed(state.iterations() * kGraphFriends);
}
}

BENCHMARK(BM_InviteFilter)->Name("InviteFilter/2000_friends");
BENCHMARK(BM_Baseline_InviteFilter)->Name("Baseline/InviteFilter/2000_friends_rapidjson_parse_alone");
