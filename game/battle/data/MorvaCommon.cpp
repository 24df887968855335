/*
 * Puts item, quest, reward and unit pictures on UI widgets. Pictures come by two ways: built-in
 * ones are loaded at once from resource folders, with a black texture in place of a missing one,
 * while item and unit pictures are requested from TextureManager by URL and bundle name. Unit
 * icons go through a coroutine hosted by a behaviour on the root of the widget's hierarchy, so
 * they need a live widget with such a root. For the requested pictures, a result of true means
 * that the request or its coroutine was started, not that the picture is showing.
 */
#include "game/battle/data/MorvaCommon.h"

#include "api/services/Debug.h"
#include "api/GameObject.h"
#include "api/Resources.h"
#include "api/Textures.h"
#include "api/Transform.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/base/Wire.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/BattleAssetServices.h"
#include "game/content/ResourceService.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/data/records/RecordFields.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UITexture.h"
#include "objrt/io.h"

#include <cstdio>
#include <string>
#include "game/base/Alive.h"
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Coro;
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Text(const std::string& text) { return String::NewUtf8(text); }


// The result can be null, for a missing path or an asset that is not a texture, so callers test it
// with Alive before use.
Ref<VE::Texture> BuiltinTexture(const std::string& path)
{
    return VE::Resources::Load(Text(path), objrt::TypeOf<VE::Texture>()).As<VE::Texture>();
}

Ref<VE::Texture> BlackTexture() { return BuiltinTexture(Utf8(MorvaConstant::S().MORVA_RESOURCE_DIRECTORY) + "black"); }

// (y, y, 0): the widget's height scale on both axes, the depth scale 0.
void UniformScale(const Ref<UITexture>& texture)
{
    Ref<VE::Transform> transform = texture->get_transform();
    const VE::Vector3 scale = transform->get_localScale();
    transform->set_localScale(VE::Vector3{scale.y, scale.y, 0.0f});
}

void Request(const Ref<UITexture>& texture, const Ref<String>& url, const std::string& bundleName, bool persist,
             const Ref<VE::Texture>& placeholder)
{
    TextureManager::get_Instance()->LoadTexture(texture, url, Text(bundleName), persist, placeholder);
}

// The key picks which asset of the record is meant: "od" for card portraits and "td" for icons in
// this file. Without a resource service the URL is empty, and the request is still made with it.
Ref<String> UnitAssetUrl(const Ref<MUnitData>& record, const char* key)
{
    Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
    return resources ? resources->GetAssetPathForObject(record, Text(key), Text("k")) : String::Empty();
}

// The player unit record of the id in "unit_data", or none.
Ref<MPlayerUnitData> PlayerUnitRecord(uint32_t unitID)
{
    Ref<UlviBase::MetaManager> manager = records::LoaderMetaManager(false);
    return manager ? manager->GetMetaObject(unitID, Text("unit_data")).As<MPlayerUnitData>() : nullptr;
}
}

// An unknown unit has no record and so ends up with asset 1, by the overload below.
int32_t MorvaCommon::GetAssetID(int32_t unitID)
{
    return GetAssetID(GameUtility::GetUnitData(static_cast<uint32_t>(unitID)));
}

// Several units can share one picture, because the id comes from the record's display unit and not
// from the unit itself. Without a record it is 1.
int32_t MorvaCommon::GetAssetID(Ref<MUnitData> unitData)
{
    return unitData ? static_cast<int32_t>(unitData->get_DisplayUnit()) : 1;
}

// Pads to at least four digits, with the sign in front and not counted: 42 gives "0042", -7 gives
// "-0007" and 12345 stays "12345".
Ref<String> MorvaCommon::ConvertUnitIDToString(int32_t id)
{
    char text[16];
    // The magnitude is taken in unsigned arithmetic, because negating the smallest int32_t would
    // overflow. Its text, "-2147483648", is 11 characters and fits the buffer.
    std::snprintf(text, sizeof text, id < 0 ? "-%04u" : "%04u",
                  id < 0 ? 0u - static_cast<uint32_t>(id) : static_cast<uint32_t>(id));
    return Text(text);
}

// Resolves an item's URL once and keeps it, so that lists of many icons do not check the file
// system for each one. Returns true once the request is made.
bool MorvaCommon::SetItemIconTexture(Ref<UITexture> texture, int32_t itemID, bool isUniformScale)
{
    // Without a widget to show it there is nothing to look up or load.
    if (itemID == 0 || !Alive(texture))
        return false;
    Statics& s = S();
    Ref<String> folder = UlviBase::LocalPath::get_DLCPath();
    // The kept URLs hold only while the download folder and its write count stay the same: a new
    // download can turn a streaming-assets URL into a downloaded one. The folder is compared by
    // string object, not by text, so an equal path in another object also starts a new table.
    if (!s.itemIconUrls || s.itemIconsFolder.Raw() != folder.Raw() ||
        s.itemIconsWrites != UlviBase::LocalPath::get_DLCWriteCount())
    {
        s.itemIconUrls = objrt::New<IconTexts>();
        s.itemIconsFolder = folder;
        s.itemIconsWrites = UlviBase::LocalPath::get_DLCWriteCount();
    }
    Ref<objrt::Array<Ref<String>>> texts = nullptr;
    // On a miss, item 42 checks for "/Items/42" under the download folder and otherwise takes the
    // same relative path under streaming assets. The pair stored is that URL and the bundle name
    // "42".
    if (!s.itemIconUrls->TryGetValue(itemID, texts))
    {
        const std::string relative = "/Items/" + std::to_string(itemID);
        const std::string downloaded = Utf8(folder) + relative;
        // The downloaded copy is handed over as a URL, as the unit icons are, so the
        // bundle loader finds it.
        texts = objrt::Array<Ref<String>>::New(2);
        (*texts)[0] = objrt::io::FileExists(Text(downloaded))
                          ? Text("file:///" + downloaded)
                          : Text(Utf8(GameUtility::get_StreamingAssetPath()) + relative);
        (*texts)[1] = Text(std::to_string(itemID));
        s.itemIconUrls->set_Item(itemID, texts);
    }
    Ref<String> url = (*texts)[0];
    Ref<String> name = (*texts)[1];
    TextureManager::get_Instance()->LoadTexture(texture, url, name, false, nullptr);
    // Applied right after the request, without waiting for the picture, since it depends only on
    // the widget's own scale.
    if (isUniformScale)
        UniformScale(texture);
    return true;
}

bool MorvaCommon::SetItemIconTexture(Ref<UITexture> texture, uint32_t itemID, bool isUniformScale)
{
    return SetItemIconTexture(texture, static_cast<int32_t>(itemID), isUniformScale);
}

// All completed quests share one picture, so questID then matters only for the warning text. A
// missing picture shows black and returns false.
bool MorvaCommon::SetDailyQuestTexture(Ref<UITexture> texture, bool isCompleted, int32_t questID, bool isPixelPerfect)
{
    const std::string name = isCompleted ? std::string("icon_daily_quest_completed") : std::to_string(questID);
    Ref<VE::Texture> picture =
        BuiltinTexture(Utf8(MorvaConstant::S().MORVA_DAILY_QUEST_ICON_TEXTURE_DIRECTORY) + name);
    if (!Alive(picture))
    {
        VE::Debug::LogWarning(Text("Unable to find texture for Daily Quest ID: " + std::to_string(questID)));
        VantaExtensions::GeneralExtensions::SetTexture(texture, BlackTexture(), isPixelPerfect);
        return false;
    }
    VantaExtensions::GeneralExtensions::SetTexture(texture, picture, isPixelPerfect);
    return true;
}

// UNIT, ITEM, EVO_MATERIAL and EQUIPMENT have no fixed icon here and give an empty name. A new
// reward type needs a case here, and one in RewardIconFolder if its picture lies with the item
// icons.
Ref<String> MorvaCommon::RewardIconName(REWARD_TYPE rewardType)
{
    switch (rewardType)
    {
    case REWARD_TYPE::DIAMOND: return Text("gem");
    case REWARD_TYPE::GOLDCOIN: return Text("gold");
    case REWARD_TYPE::EXP: return Text("icon_xp");
    case REWARD_TYPE::BATTLECOIN: return Text("thumbnail_icon_gold");
    case REWARD_TYPE::SOCIALPOINT: return Text("thumbnail_social_point");
    case REWARD_TYPE::ENERGY: return Text("energy");
    case REWARD_TYPE::SHARD: return Text("icon_shard");
    case REWARD_TYPE::ARENA_COIN: return Text("arena_coin");
    case REWARD_TYPE::ICON_GOLD: return Text("icon_coin");
    case REWARD_TYPE::ICON_DIAMOND: return Text("icon_gem");
    case REWARD_TYPE::ICON_SHARD: return Text("icon_soulShard");
    case REWARD_TYPE::ICON_ARENACOIN: return Text("icon_coin_arena");
    case REWARD_TYPE::MORVA_PASS: return Text("morva_pass");
    default: return String::Empty();
    }
}

// Must agree with RewardIconName, as the two are joined into one path: "gem", "gold", "energy",
// "arena_coin" and "morva_pass" are looked up among the item icons, the other names among the
// reward icons.
Ref<String> MorvaCommon::RewardIconFolder(REWARD_TYPE rewardType)
{
    switch (rewardType)
    {
    case REWARD_TYPE::DIAMOND:
    case REWARD_TYPE::GOLDCOIN:
    case REWARD_TYPE::ENERGY:
    case REWARD_TYPE::ARENA_COIN:
    case REWARD_TYPE::MORVA_PASS: return MorvaConstant::S().MORVA_ITEM_ICON_TEXTURE_DIRECTORY;
    default: return MorvaConstant::S().MORVA_REWARD_ICON_TEXTURE_DIRECTORY;
    }
}

// A type without an icon name leaves only the folder as the path. When that yields no texture, the
// widget shows black and the result is false.
bool MorvaCommon::SetRewardIconTexture(Ref<UITexture> texture, REWARD_TYPE rewardType, bool isPixelPerfect)
{
    Ref<VE::Texture> picture = BuiltinTexture(Utf8(RewardIconFolder(rewardType)) + Utf8(RewardIconName(rewardType)));
    if (!Alive(picture))
    {
        VantaExtensions::GeneralExtensions::SetTexture(texture, BlackTexture(), isPixelPerfect);
        return false;
    }
    VantaExtensions::GeneralExtensions::SetTexture(texture, picture, isPixelPerfect);
    return true;
}

// An unknown unit is refused here, so the fallback asset 1 from GetAssetID is never requested. The
// last argument is not used.
bool MorvaCommon::SetUnitCardPortraitTexture(Ref<UITexture> texture, int32_t unitID, bool)
{
    const int32_t assetID = GetAssetID(unitID);
    Ref<MUnitData> record = GameUtility::GetUnitData(static_cast<uint32_t>(unitID));
    if (!record)
        return false;
    Ref<VE::Texture> placeholder = BuiltinTexture(Utf8(MorvaConstant::S().MORVA_UNITTEXTURE_DIRECTORY) + "empty_portrait");
    // The URL comes from the record but the bundle name from the display unit: asset 12 is
    // requested as "o12". The placeholder is handed along with the request.
    Request(texture, UnitAssetUrl(record, "od"), "o" + std::to_string(assetID), false, placeholder);
    return true;
}

bool MorvaCommon::SetUnitCardPortraitTexture(Ref<UITexture> texture, uint32_t unitID, bool flag)
{
    return SetUnitCardPortraitTexture(texture, static_cast<int32_t>(unitID), flag);
}

// Differs from the overloads by id in passing true for persist when it requests the picture.
bool MorvaCommon::SetUnitCardPortraitTexture(Ref<UITexture> texture, Ref<MUnitData> unitData, bool)
{
    Ref<VE::Texture> placeholder = BuiltinTexture(Utf8(MorvaConstant::S().MORVA_UNITTEXTURE_DIRECTORY) + "empty_portrait");
    if (!unitData)
        return false;
    Request(texture, UnitAssetUrl(unitData, "od"), "o" + std::to_string(GetAssetID(unitData)), true, placeholder);
    return true;
}

// Looks only at the root object of the widget's hierarchy, not at the objects between. Null means
// that no coroutine can be started for this widget, and callers give up on that.
Ref<VE::RiziBehaviour> MorvaCommon::HostOf(Ref<UITexture> texture)
{
    if (!Alive(texture))
        return nullptr;
    Ref<VE::Transform> root = texture->get_transform()->get_root();
    Ref<VE::RiziBehaviour> host = root->get_gameObject()->GetComponent<VE::RiziBehaviour>();
    return Alive(host) ? host : nullptr;
}

// Returns false only when there is no host. An unknown unit still returns true, because its record
// is looked up later, inside the coroutine.
bool MorvaCommon::SetUnitIconTexture(Ref<UITexture> texture, int32_t unitID, bool isUniformScale)
{
    Ref<VE::RiziBehaviour> host = HostOf(texture);
    if (!host)
        return false;
    VantaExtensions::CoroutineExtensions::StartTask(host, SetUnitIconTextureCoroutine(texture, unitID));
    if (isUniformScale)
        UniformScale(texture);
    return true;
}

bool MorvaCommon::SetUnitIconTexture(Ref<UITexture> texture, uint32_t unitID, bool isUniformScale)
{
    return SetUnitIconTexture(texture, static_cast<int32_t>(unitID), isUniformScale);
}

// Runs the unsigned overload as a task of its own and waits for it, so a caller that waits for
// this one also waits for the request to be issued.
Coro MorvaCommon::SetUnitIconTextureCoroutine(Ref<UITexture> texture, int32_t unitID)
{
    Ref<VE::RiziBehaviour> host = HostOf(texture);
    // Checked again although SetUnitIconTexture has done so, since this coroutine can also be
    // started directly.
    if (!host)
        co_return;
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
                 host, SetUnitIconTextureCoroutine(texture, static_cast<uint32_t>(unitID)))
        ->get_UntilDone();
}

// Ends without a request when the unit has no record, which leaves the widget's present picture in
// place.
Coro MorvaCommon::SetUnitIconTextureCoroutine(Ref<UITexture> texture, uint32_t unitID)
{
    const int32_t assetID = GetAssetID(static_cast<int32_t>(unitID));
    Ref<MUnitData> record = GameUtility::GetUnitData(unitID);
    if (!record)
        co_return;
    // Icons use the prefix "t" where portraits use "o", so both pictures of one asset have
    // distinct bundle names. No placeholder is given.
    Request(texture, UnitAssetUrl(record, "td"), "t" + std::to_string(assetID), false, nullptr);
    co_yield nullptr;
}

namespace
{
// With activate false the widget's active state is left alone; it is not hidden.
void ShowThumbIcon(const Ref<UITexture>& texture, uint32_t unitId, bool activate)
{
    if (!Alive(texture))
        return;
    if (activate)
        texture->get_gameObject()->SetActive(true);
    MorvaCommon::SetUnitIconTexture(texture, unitId, false);
}

Coro LoadThenShowThumbIcon(Ref<VE::RiziBehaviour> host, Ref<UnitAssetService> assets, Ref<UITexture> texture,
                           uint32_t unitId, bool activate)
{
    co_yield VantaExtensions::CoroutineExtensions::StartTask(
        host, assets->loadSingleUnitFlow(unitId, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB)))
        ->get_UntilDone();
    // The widget may have been destroyed during the wait, so ShowThumbIcon tests it again before
    // touching it.
    ShowThumbIcon(texture, unitId, activate);
}
}

// The caller keeps rowLoad and rowLoadKey for each row and passes the same pair on every call;
// they are how a repeated call recognises the load already under way.
void MorvaCommon::ShowUnitThumbIcon(Ref<VE::RiziBehaviour> host, Ref<UlviBase::Task>& rowLoad, uint64_t& rowLoadKey,
                                    Ref<UITexture> texture, uint32_t unitId, bool activate)
{
    // Packs both inputs into one number: unit 501 gives 1003 with activate and 1002 without. The
    // 64-bit type keeps the top bit of the id through the shift.
    const uint64_t key = uint64_t{unitId} << 1 | (activate ? 1u : 0u);
    // The same request is left to finish, so refreshing a row again and again does not restart its
    // load.
    if (rowLoad && rowLoad->get_Running() && rowLoadKey == key)
        return;
    // A row reused for another unit must drop its old load, which would otherwise finish later and
    // put the former unit's icon on it.
    if (rowLoad)
        rowLoad->Kill();
    rowLoad = nullptr;
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    // Nothing to wait for, or no way to wait: the icon is requested at once. rowLoad stays null on
    // this path, so the old key is not consulted next time.
    if (!assets || !Alive(host) || assets->getAsset(unitId, UNIT_ASSET_TYPE::THUMB))
        return ShowThumbIcon(texture, unitId, activate);
    rowLoad = VantaExtensions::CoroutineExtensions::StartTask(host,
                                                              LoadThenShowThumbIcon(host, assets, texture, unitId, activate));
    rowLoadKey = key;
}

// Takes an asset id, not a unit id, and builds the URL without a record. A downloaded file for
// this device type wins over the one in streaming assets.
Coro MorvaCommon::SetUnitIconTextureFlow(Ref<UITexture> texture, int32_t assetID)
{
    const std::string name = "t" + std::to_string(assetID);
    const std::string downloaded =
        Utf8(UlviBase::LocalPath::get_DLCPath()) + "uniticon/" + Utf8(UlviBase::UlviBaseUtilities::GetDeviceTypeKey()) + "/" + name;
    Ref<String> url = objrt::io::FileExists(Text(downloaded))
                          ? Text("file:///" + downloaded)
                          : Text(Utf8(GameUtility::get_StreamingAssetPath()) + "/UnitIcon/" + name);
    Request(texture, url, name, false, nullptr);
    co_yield nullptr;
}

// Uses thumbs held by the asset service, so the picture is set at once and no request is made. The
// result tells whether the unit's own thumb was found; on false the widget has been given the
// default unit's.
bool MorvaCommon::SetBattleUnitIconTexture(Ref<UITexture> texture, uint32_t unitID, bool isPixelPerfect)
{
    Ref<UnitAssetService> units = UlviBase::Service::Get<UnitAssetService>();
    Ref<VE::Texture> picture = units->getBattleAsset(unitID, UNIT_ASSET_TYPE::THUMB).As<VE::Texture>();
    if (Alive(picture))
    {
        VantaExtensions::GeneralExtensions::SetTexture(texture, picture, isPixelPerfect);
        return true;
    }
    picture = units->getBattleAsset(MorvaConstant::S().DEFAULT_UNITID, UNIT_ASSET_TYPE::THUMB).As<VE::Texture>();
    VantaExtensions::GeneralExtensions::SetTexture(texture, picture, isPixelPerfect);
    return false;
}

// Chooses the level label by the unit's element. A unit without a player record or a dead sprite
// is skipped silently, while an element outside the six cases logs an error; in each case the
// sprite keeps its name.
void MorvaCommon::SetUnitLevelThumb(Ref<UISprite> sprite, uint32_t unitID)
{
    Ref<MPlayerUnitData> record = PlayerUnitRecord(unitID);
    if (!record || !Alive(sprite))
        return;
    const char* name = nullptr;
    switch (static_cast<ELEMENT_TYPE>(record->get_Element()))
    {
    case ELEMENT_TYPE::EARTH: name = "thumbnail_lvl_label_earth"; break;
    case ELEMENT_TYPE::AIR: name = "thumbnail_lvl_label_air"; break;
    case ELEMENT_TYPE::FIRE: name = "thumbnail_lvl_label_fire"; break;
    case ELEMENT_TYPE::WATER: name = "thumbnail_lvl_label_water"; break;
    case ELEMENT_TYPE::DARK: name = "thumbnail_lvl_label_dark"; break;
    case ELEMENT_TYPE::LIGHT: name = "thumbnail_lvl_label_light"; break;
    default: break;
    }
    if (!name)
    {
        VE::Debug::LogError(Text("Element doesn't exist"));
        return;
    }
    sprite->set_spriteName(Text(name));
}
}

using namespace objrt::attrs;

// Pairs each name with its number for lookup through registration, so a change to the C++ enum has
// to be repeated here. The order is not by group: EQUIPMENT, 14, lies between ICON_SHARD and
// ICON_ARENACOIN.
OBJRT_REGISTER(game::REWARD_TYPE, "", "REWARD_TYPE")
{
    c.Enum({{"UNIT", 0},         {"ITEM", 1},          {"EVO_MATERIAL", 2}, {"DIAMOND", 3},    {"GOLDCOIN", 4},
            {"EXP", 5},          {"BATTLECOIN", 6},    {"SOCIALPOINT", 7},  {"ENERGY", 8},     {"SHARD", 9},
            {"ARENA_COIN", 10},  {"ICON_GOLD", 11},    {"ICON_DIAMOND", 12}, {"ICON_SHARD", 13}, {"EQUIPMENT", 14},
            {"ICON_ARENACOIN", 15}, {"MORVA_PASS", 16}});
}

OBJRT_REGISTER(game::MorvaCommon, "", "MorvaCommon")
{
    using T = game::MorvaCommon;
    using game::UITexture;
    using objrt::Ref;
    c.Ctor<void()>(&T::ctor);
    // Overloaded methods spell out their signature, because the address of an overloaded function
    // is ambiguous without a target type. HostOf, RewardIconName, RewardIconFolder and
    // ShowUnitThumbIcon are not registered and are reached from C++ only.
    c.Method<int32_t(int32_t)>("GetAssetID", &T::GetAssetID, Public | Static);
    c.Method<int32_t(Ref<game::MUnitData>)>("GetAssetID", &T::GetAssetID, Public | Static);
    c.Method("ConvertUnitIDToString", &T::ConvertUnitIDToString, Public | Static);
    c.Method<bool(Ref<UITexture>, int32_t, bool)>("SetItemIconTexture", &T::SetItemIconTexture, Public | Static);
    c.Method<bool(Ref<UITexture>, uint32_t, bool)>("SetItemIconTexture", &T::SetItemIconTexture, Public | Static);
    c.Method("SetDailyQuestTexture", &T::SetDailyQuestTexture, Public | Static);
    c.Method("SetRewardIconTexture", &T::SetRewardIconTexture, Public | Static);
    c.Method<bool(Ref<UITexture>, int32_t, bool)>("SetUnitCardPortraitTexture", &T::SetUnitCardPortraitTexture,
                                                  Public | Static);
    c.Method<bool(Ref<UITexture>, uint32_t, bool)>("SetUnitCardPortraitTexture", &T::SetUnitCardPortraitTexture,
                                                   Public | Static);
    c.Method<bool(Ref<UITexture>, Ref<game::MUnitData>, bool)>("SetUnitCardPortraitTexture",
                                                               &T::SetUnitCardPortraitTexture, Public | Static);
    c.Method<bool(Ref<UITexture>, int32_t, bool)>("SetUnitIconTexture", &T::SetUnitIconTexture, Public | Static);
    c.Method<bool(Ref<UITexture>, uint32_t, bool)>("SetUnitIconTexture", &T::SetUnitIconTexture, Public | Static);
    c.Method<objrt::Coro(Ref<UITexture>, int32_t)>("SetUnitIconTextureCoroutine", &T::SetUnitIconTextureCoroutine,
                                                   Public | Static);
    c.Method<objrt::Coro(Ref<UITexture>, uint32_t)>("SetUnitIconTextureCoroutine", &T::SetUnitIconTextureCoroutine,
                                                    Public | Static);
    c.Method("SetUnitIconTextureFlow", &T::SetUnitIconTextureFlow, Public | Static);
    c.Method("SetBattleUnitIconTexture", &T::SetBattleUnitIconTexture, Public | Static);
    c.Method("SetUnitLevelThumb", &T::SetUnitLevelThumb, Public | Static);
}
