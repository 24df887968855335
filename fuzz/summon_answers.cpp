// Bytes from outside as the game server's summon answer: the reply (its status picked
// by the first byte) through the summoning scene's answer check, the content records
// its units need, the result applied to a player with the seed's unit table, and the
// applied items on through the result layer (its cards filled, a few frames of its
// reveal run). A refused answer leaves the player as it was; an accepted one raises
// the sequence number by one, records at most one shard entry per item and gives
// each card of the layer at most its own item. Managed errors are answers, never a
// crash.
#include <cstdint>
#include <string>

#include "api/GameObject.h"
#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GamePlayerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/GameLoader.h"
#include "game/base/Json.h"
#include "game/base/Response.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/GachaRecords.h"
#include "game/screens/gacha/GachaChestItem.h"
#include "game/screens/gacha/GachaScreenSceneHandler.h"
#include "game/screens/gacha/GachaUnitDetailHandler.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/objects/ManagerSlots.h"

#include <vector>

namespace
{
using objrt::Ref;
using System::String;
using game::GachaScreenSceneHandler;
namespace VE = VantaEngine;

constexpr int32_t kCards = 10;

// No player secret is stored on the fuzzing machine (the reports ask for the key).
System::String* NoStoredSecret(System::String*, System::String*)
{
    return nullptr;
}

Ref<VE::GameObject> Make(const char* name, const Ref<VE::GameObject>& parent)
{
    Ref<VE::GameObject> object = objrt::New<VE::GameObject>(String::NewUtf8(name));
    if (parent)
        object->get_transform()->set_parent(parent->get_transform());
    return object;
}

Ref<game::GachaChestItem> Card(const Ref<VE::GameObject>& root)
{
    Ref<VE::GameObject> slot = Make("Card", root);
    Ref<game::GachaChestItem> card = slot->AddComponent<game::GachaChestItem>();
    card->m_gachaTexture = Make("Icon", slot)->AddComponent<game::UITexture>();
    card->m_quantityLabel = Make("Quantity", slot)->AddComponent<game::UILabel>();
    card->m_gachaItemNameLabel = Make("Name", slot)->AddComponent<game::UILabel>();
    card->m_sunburstObject = Make("Sunburst", slot);
    card->m_newItemIconObject = Make("New", slot);
    return card;
}

// The applied items through the result layer: single for one item, else its ten
// cards in order, each holding at most its own item; a few frames of the reveal.
void Reveal(const Ref<game::GachaResponse>& answer, const Ref<GachaScreenSceneHandler::ShardMap>& shards)
{
    Ref<VE::GameObject> root = Make("GachaUnitDetail", nullptr);
    Ref<game::GachaUnitDetailHandler> layer = root->AddComponent<game::GachaUnitDetailHandler>();
    layer->m_gachaCompleteButtonsPanel = Make("EndPanel", root);
    layer->m_okBtn = Make("Continue", layer->m_gachaCompleteButtonsPanel);
    layer->m_singleChestAnimationObject = Make("Chest", root);
    layer->m_singleGachaChestItem = Card(layer->m_singleChestAnimationObject);
    layer->m_multipleChestAnimationObject = objrt::New<game::GachaUnitDetailHandler::Objects>();
    layer->m_multipleGachaChestItemList = objrt::New<game::GachaUnitDetailHandler::Cards>();
    for (int32_t i = 0; i < kCards; ++i)
    {
        Ref<VE::GameObject> chest = Make("Chest", root);
        layer->m_multipleChestAnimationObject->Add(chest);
        layer->m_multipleGachaChestItemList->Add(Card(chest));
    }
    const int32_t items = answer->gacha_items ? answer->gacha_items->get_Count() : 0;
    vanta::fuzz::Try([&] {
        layer->Init(game::GachaType::GachaTypeHonor, nullptr, shards, answer->gacha_items);
    });
    vanta::fuzz::Check((layer->m_gachaAnimationType == game::GachaAnimationType::SINGLE) == (items == 1));
    if (items != 1)
        for (int32_t i = 0; i < kCards; ++i)
        {
            Ref<game::GachaItem> shown = layer->m_multipleGachaChestItemList->get_Item(i)->get_GetCurrentGachaItem();
            vanta::fuzz::Check(!shown || i < items ? true : shown->get_Quantity() == 0);
            vanta::fuzz::Check(i >= items || shown.Raw() == answer->gacha_items->get_Item(i).Raw());
        }
    // The reveal to its end: each unit card holds it until a tap (here the resume),
    // so at most one resume per card.
    for (int32_t resume = 0; resume <= kCards + 1; ++resume)
    {
        for (int frame = 0; frame < 45; ++frame)
            vanta::fuzz::GamePlayerWorld::Get().fixture->Frame(1);
        if (!layer->m_chestAnimationTask || !layer->m_chestAnimationTask->get_Running())
            break;
        layer->OnAnimationResume(nullptr);
    }
    vanta::fuzz::Check(!layer->m_chestAnimationTask || !layer->m_chestAnimationTask->get_Running());
    vanta::fuzz::Try([&] { UlviBase::Service::Get<game::PopupService>()->CloseAllPopups(); });
    VE::Object::DestroyImmediate(root);
}

int32_t OwnedUnits(const Ref<game::GamePlayer>& player)
{
    int32_t n = 0;
    for (auto entry : *player->units)
        n += entry.value ? 1 : 0;
    return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        AddClassRegistration(&RegisterAssetClasses);
        vanta::fuzz::GamePlayerWorld::Get();
        // An empty resource table: the card popups the reveal asks for have no prefab.
        SetManagerInSlot(kResourceManagerSlot,
                         Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!objrt::icalls::Resolve("UtilityBinding::_getPlayerSecret"))
            objrt::icalls::Add("UtilityBinding::_getPlayerSecret", &NoStoredSecret);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    static const char* const kTables[] = {"unit_data"};
    static objrt::Handle<game::GameMetaManager> s_manager = vanta::fuzz::SeededMetaManager(kTables);
    // The world's loader and state saver with a new player and the seeded tables.
    Ref<game::GamePlayer> player = vanta::fuzz::GamePlayerWorld::Get().NewPlayer();
    UlviBase::GameLoader::get_Instance()->m_metaDataManager = s_manager.Target();
    // The upload is counted, not sent.
    static int uploads = 0;
    uploads = 0;
    UlviBase::GameLoader::get_Instance()->m_gameStateManager->postingToS3RestrictionCheck =
        objrt::NewDelegate<UlviBase::PostingToS3RestrictionCheck>([] { ++uploads; });

    const uint8_t flags = data[0];
    Ref<UlviBase::HttpResponse> reply = objrt::New<UlviBase::HttpResponse>();
    reply->set_Status((flags & 1) ? UlviBase::StatusCode::UNKNOW_ERROR : UlviBase::StatusCode::SUCCESS);
    reply->call_data = String::NewUtf8(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    Ref<GachaScreenSceneHandler> scene =
        Ref<GachaScreenSceneHandler>::FromRaw(objrt::NewObject(GachaScreenSceneHandler::StaticClass()));
    scene->m_multipleGachaType = (flags & 2) ? game::GachaAnimationType::MULTIPLE : game::GachaAnimationType::SINGLE;
    scene->m_isSelectedGachaFree = (flags & 4) != 0;

    const int32_t sequence = player->get_gacha_seq();
    const uint32_t gold = player->GetGold();
    const int32_t units = OwnedUnits(player);
    Ref<game::GachaResponse> answer = nullptr;
    vanta::fuzz::Try([&] { answer = GachaScreenSceneHandler::AcceptGachaAnswer(reply); });
    if (!answer)
    {
        vanta::fuzz::Check(player->get_gacha_seq() == sequence);
        vanta::fuzz::Check(player->GetGold() == gold);
        vanta::fuzz::Check(OwnedUnits(player) == units);
        vanta::fuzz::Check(uploads == 0);
    }
    else
    {
        vanta::fuzz::Check(!(flags & 1));
        vanta::fuzz::Try([&] {
            Ref<UlviBase::MetaObjectList> records = GachaScreenSceneHandler::ContentRecordsOf(answer);
            const int32_t items = answer->gacha_items ? answer->gacha_items->get_Count() : 0;
            vanta::fuzz::Check(!records || records->get_Count() <= items);
        });
        Ref<GachaScreenSceneHandler::ShardMap> shards = nullptr;
        vanta::fuzz::Try([&] {
            shards = scene->ApplyGachaResult(answer);
            vanta::fuzz::Check(shards != nullptr);
            vanta::fuzz::Check(player->get_gacha_seq() == sequence + 1);
            vanta::fuzz::Check(uploads == 1);
            const int32_t items = answer->gacha_items ? answer->gacha_items->get_Count() : 0;
            vanta::fuzz::Check(shards->get_Count() <= items);
        });
        if (shards)
            Reveal(answer, shards);
    }
    UlviBase::GameLoader::get_Instance()->m_gameStateManager->postingToS3RestrictionCheck = nullptr;
    UlviBase::MetaManager::S().OnMetaReFetched = nullptr;
    for (int pass = 0; pass < 2; ++pass)
    {
        objrt::gc::Collect();
        objrt::gc::RunPendingFinalizers();
    }
    return 0;
}
