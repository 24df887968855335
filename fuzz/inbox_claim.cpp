// Bytes from outside as the game server's answer to a gem or arena-coin claim, read as
// the HTTP task reads an answer and handed to the letter popup's claim (granted, the
// "already claimed" answer, or the server's error popup), and as a letter's banner
// address through the banner name check. Managed errors are answers, never a crash.
// The first byte picks the use (even: the claim answer, odd: the banner address) and
// whether the letter was claimed here already; the rest is the answer or the address.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "fuzz/support/Silence.h"
#include "game/base/Response.h"
#include "game/base/Service.h"
#include "game/base/WireCodec.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/InboxRecords.h"
#include "game/screens/menus/InboxLetterDetailPopupHandler.h"
#include "game/ui/PopupService.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ManagerSlots.h"

namespace
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using game::InboxLetterDetailPopupHandler;
using vanta::fuzz::Try;

// The letter popup's handler on an object of its own (no prefab), made once.
objrt::Handle<InboxLetterDetailPopupHandler>& Handler()
{
    static objrt::Handle<InboxLetterDetailPopupHandler>* s_Handler = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        // The popups the claim opens have no prefab here and log it on every input.
        vanta::fuzz::SilenceConsole();
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        UlviBase::Service::Init();
        Ref<VE::GameObject> host = objrt::New<VE::GameObject>(String::NewUtf8("InboxLetterDetailPopup"));
        return new objrt::Handle<InboxLetterDetailPopupHandler>(host->AddComponent<InboxLetterDetailPopupHandler>());
    }();
    return *s_Handler;
}

Ref<game::InboxObject> GemLetter(bool claimed)
{
    Ref<game::InboxObject> letter = objrt::New<game::InboxObject>();
    letter->message_id = 7;
    letter->expire_time = 1767225600.0 + 86400.0;
    letter->gift = objrt::New<game::InboxObject::Gifts>();
    for (const char* type : {"premium_currency", "arena_coin"})
    {
        Ref<game::InboxGiftObject> gift = objrt::New<game::InboxGiftObject>();
        gift->type = String::NewUtf8(type);
        gift->quantity = 50;
        letter->gift->Add(gift);
    }
    if (claimed)
        letter->is_claimed = true;
    return letter;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Ref<InboxLetterDetailPopupHandler> handler = Handler().Target();
    // One player for every input, reset before each: a new player per input would cost
    // memory that the run never gets back.
    static objrt::Handle<game::GamePlayer> s_Player(vanta::fuzz::GamePlayerWorld::Get().NewPlayer());
    Ref<game::GamePlayer> player = s_Player.Target();
    player->set_server_time(1767225600.0);
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 1)
    {
        Ref<game::InboxObject> letter = GemLetter(false);
        letter->image = String::NewUtf8(rest);
        Ref<String> name;
        Try([&] { name = letter->GetBannerName(); });
        if (name && InboxLetterDetailPopupHandler::IsSafeBannerName(name->View()))
        {
            const std::u16string_view view = name->View();
            vanta::fuzz::Check(!view.empty() && view != u"." && view != u"..");
            vanta::fuzz::Check(view.find(u'/') == std::u16string_view::npos);
            vanta::fuzz::Check(view.find(u'\\') == std::u16string_view::npos);
        }
        return 0;
    }
    handler->m_inboxObject = GemLetter((data[0] & 2) != 0);
    Ref<UlviBase::HttpResponse> answer;
    // The answer text as the server sends it: compressed, then read as the HTTP task reads it.
    Try([&] { answer = UlviBase::ReadGameAnswer(UlviBase::wire::Deflate(rest, 1)); });
    Try([&] { handler->OnClaimAnswer(answer); });
    Ref<game::PopupService> popups = UlviBase::Service::Get<game::PopupService>();
    Try([&] { popups->CloseAllPopups(); });
    game::PopupService::S().m_isErrorShowing = false;
    handler->m_inboxObject = nullptr;
    vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
    return 0;
}
