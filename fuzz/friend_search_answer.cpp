// Bytes from outside as the game server's answer to a search by player key: handed to
// the search panel's completion as the request would hand it, and the record it reads
// shown in the friend popup as the search would show it. Managed errors are answers,
// never a crash; a failed answer takes the blocking overlay away. The first byte picks
// the answer's status and the popup's kind, the rest is the answer's decoded text.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/screens/social/SocialAddFriendListHandler.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/exceptions.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

using vanta::fuzz::Try;

struct Hosts
{
    objrt::Handle<game::SocialAddFriendListHandler> search;
    objrt::Handle<game::SocialFriendPopupHandler> popup;
};

Ref<game::UILabel> Label(const Ref<VE::GameObject>& root, const char* name)
{
    Ref<VE::GameObject> object = objrt::New<VE::GameObject>(String::NewUtf8(name));
    object->get_transform()->set_parent(root->get_transform());
    return object->AddComponent<game::UILabel>();
}

Hosts& Get()
{
    static Hosts* s_Hosts = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        // An empty resource table: the popups the completion opens have no prefab.
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* hosts = new Hosts();
        Ref<VE::GameObject> host = objrt::New<VE::GameObject>(String::NewUtf8("Search"));
        Ref<game::SocialAddFriendListHandler> search = host->AddComponent<game::SocialAddFriendListHandler>();
        search->m_friendUserID = Label(host, "Key");
        hosts->search = objrt::Handle<game::SocialAddFriendListHandler>(search);
        Ref<VE::GameObject> root = objrt::New<VE::GameObject>(String::NewUtf8("Popup"));
        Ref<game::SocialFriendPopupHandler> popup = root->AddComponent<game::SocialFriendPopupHandler>();
        popup->m_playernameValue = Label(root, "Name");
        popup->m_playerIDValue = Label(root, "Key");
        popup->m_lastLoginValue = Label(root, "Login");
        popup->m_unitNameValue = Label(root, "Unit");
        popup->m_unitLevelValue = Label(root, "Level");
        popup->m_unitClassTypeValue = Label(root, "Class");
        popup->m_hpValue = Label(root, "HP");
        popup->m_atkValue = Label(root, "ATK");
        popup->m_defValue = Label(root, "DEF");
        popup->m_recValue = Label(root, "REC");
        Ref<VE::GameObject> stars = objrt::New<VE::GameObject>(String::NewUtf8("Stars"));
        popup->m_unitStarTemplate = objrt::New<VE::GameObject>(String::NewUtf8("Star"));
        popup->m_unitStarTemplate->get_transform()->set_parent(stars->get_transform());
        for (Ref<VE::GameObject>* button : {&popup->m_addButton, &popup->m_favouriteButton, &popup->m_unFavouriteButton,
                                            &popup->m_deleteButton, &popup->m_okButton})
            *button = objrt::New<VE::GameObject>(String::NewUtf8("Button"));
        hosts->popup = objrt::Handle<game::SocialFriendPopupHandler>(popup);
        return hosts;
    }();
    return *s_Hosts;
}

constexpr UlviBase::StatusCode kStatuses[] = {
    UlviBase::StatusCode::SUCCESS,
    UlviBase::StatusCode::MAINTANCE_MODE,
    static_cast<UlviBase::StatusCode>(155),
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Hosts& hosts = Get();
    Ref<game::GamePlayer> player = vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    player->game_user_id = String::NewUtf8("OWN-KEY");
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Ref<UlviBase::HttpResponse> response = objrt::New<UlviBase::HttpResponse>();
    const UlviBase::StatusCode status = kStatuses[data[0] % std::size(kStatuses)];
    response->status_data = objrt::New<UlviBase::ResponseStatus>(status, String::NewUtf8("fuzz"));
    response->call_data = String::NewUtf8(text);
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = response;
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    Try([&] { hosts.search.Target()->SearchFriendRequestCompleted(args); });
    // The completion's friend-data task waits for frames that never come here: it goes
    // with the input, or every input would leave one behind.
    Try([&] { hosts.search.Target()->StopAllCoroutines(); });
    if (status != UlviBase::StatusCode::SUCCESS && status != UlviBase::StatusCode::MAINTANCE_MODE)
        vanta::fuzz::Check(!popups->get_IsBlocking());

    // The record the answer reads, in the popup: every field as it came.
    Ref<game::SocialPlayer> found;
    Try([&] { found = game::SocialAddFriendListHandler::ReadFoundPlayer(text); });
    if (found)
    {
        vanta::fuzz::Check(found->playerKey && found->playerName);
        Ref<game::SocialFriendPopupHandler> popup = hosts.popup.Target();
        popup->m_playerData = found;
        popup->m_popupType = static_cast<game::SocialTabType>((data[0] >> 2) % 4);
        Try([&] { popup->InitUIData(); });
        // Stars are bounded whatever the record's rarity says.
        Ref<VE::Transform> row = popup->m_unitStarTemplate->get_transform()->get_parent();
        vanta::fuzz::Check(row->get_childCount() <= 11);
        while (row->get_childCount() > 1)
            VE::Object::DestroyImmediate(row->GetChild(1)->get_gameObject());
    }
    Try([&] { popups->CloseAllPopups(); });
    return 0;
}
