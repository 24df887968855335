// The game's constants beyond the preload lists, the battle's text, number,
// position, object and fade helpers, running a program, and value ranges.
#include "api/Renderer.h"
#include "api/Transform.h"
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/base/Service.h"
#include "game/battle/control/TerrainHandler.h"
#include "game/battle/data/BattleService.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UIButton.h"
#include "game/widgets/UITweener.h"
#include "game/widgets/UIWidget.h"
#include "objrt/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Clang's function-type check cannot lay out the split parts of a static
// coroutine ("cannot represent a difference across sections"): it stays off for
// the fades, whose frames are only ever resumed through the runtime.
#if defined(__clang__)
#define MORVA_STATIC_CORO __attribute__((no_sanitize("function")))
#else
#define MORVA_STATIC_CORO
#endif

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Color;
using VantaEngine::Vector3;

namespace
{
Ref<String> Text(const char* utf8)
{
    return String::NewUtf8(utf8);
}

Ref<String> Join(const Ref<String>& a, const char* b)
{
    return objrt::text::Concat(a, Text(b));
}

Ref<String> Join(const Ref<String>& a, const Ref<String>& b)
{
    return objrt::text::Concat(a, b);
}

// The program's output is kept up to this size; the rest is read and dropped.
constexpr size_t kMaxCommandOutput = 16u << 20;

// The argument text cut at white space; double quotes keep spaces in a part.
std::vector<std::string> SplitArguments(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    bool any = false;
    for (char c : text)
    {
        if (c == '"')
        {
            quoted = !quoted;
            any = true;
        }
        else if (!quoted && (c == ' ' || c == '\t' || c == '\n'))
        {
            if (any)
                parts.push_back(part);
            part.clear();
            any = false;
        }
        else
        {
            part.push_back(c);
            any = true;
        }
    }
    if (any)
        parts.push_back(part);
    return parts;
}
}

void MorvaConstant::Statics::InitBattleConstants(Statics& s)
{
    using Names = System::Collections::Generic::List<Ref<String>>;
    s.ANIMATION_MAP = objrt::New<System::Collections::Generic::Dictionary<UnitAnimName, Ref<String>>>();
    const std::pair<UnitAnimName, const char*> clips[] = {
        {UnitAnimName::ATTACK, "attack"}, {UnitAnimName::IDLE, "idle"},       {UnitAnimName::HIT, "hit"},
        {UnitAnimName::JUMP, "jump"},     {UnitAnimName::RUN, "run"},         {UnitAnimName::SPECIAL, "special"},
        {UnitAnimName::VANISH, "vanish"}, {UnitAnimName::DEATH, "death"},     {UnitAnimName::ATTACK2, "attack2"},
    };
    for (const auto& [name, clip] : clips)
        s.ANIMATION_MAP->Add(name, Text(clip));

    s.TOTAL_ELEMENT_TYPE = 6;
    s.ELEMENT_OFFSET = 3;
    s.COMBO_INTERVAL = 1.0f;
    s.COMBO_BUFF_TURN = 1;
    s.UNIT_TRAVEL_RIGHT = 1;
    s.ATTACK_ANIMATION_FREEZE_DURATION = 1.0f;
    s.RUNNING_SMOKE_INTERVAL = 0.3f;
    s.ATTACK_HIT_ANIMATION_OFFSET = 0.25f;
    s.DAMAGE_EFFECT_INTERVAL = 0.1f;
    s.INVALID_POS = Vector3(0.0f, 0.0f, -1000.0f);
    s.TUTORIAL_DEFUALT_AP = 10000.0f;
    s.PLAYER_UNIT_SPEED = 8.0f;
    s.ENEMY_UNIT_SPEED = 8.0f;
    s.PLAYER_DEFAULT_MOVE_DIRECTION = Vector3::get_left();
    s.ENEMY_DEFAULT_MOVE_DIRECTION = Vector3::get_right();
    s.PLAYER_FACING_DIRECTION = -1;
    s.OPPONENT_FACING_DIRECTION = 1;
    s.ACCELERATION_DISTANCE = 1.0f;
    s.PLAYER_MOVE_IN_DISTANCE = Vector3(5.0f, 0.0f, 0.0f);
    s.ENEMY_MOVE_IN_DISTANCE = Vector3(-5.0f, 0.0f, 0.0f);
    s.UNIT_HEIGHT = 2.0f;
    s.ZOOM_IN_CAMERA_DISTANCE = 40.0f;
    s.ZOOM_IN_CAMREA_ROTATE_ANGLE = 25.0f;
    s.ZOMM_TIME = 0.2f;
    s.ATTACK_POS_Z_OFFSET = 0.3f;
    s.DAMAGE_INFO_Z_OFFSET = 0.4f;
    s.DAMAGE_EFFECT_Z_OFFSET = 0.0f;
    s.CAMERA_ZOOM_IN_DISTANCE = 7.0f;
    s.CAMERA_ZOOM_ROTATION = 0.0f;
    s.CAMERA_ZOOM_TIME = 0.15f;

    s.TEXT_COLOR_GREEN = Color(42.0f / 255.0f, 1.0f, 0.0f, 1.0f);
    s.TEXT_COLOR_RED = Color(1.0f, 83.0f / 255.0f, 25.0f / 255.0f, 1.0f);
    s.RECOVER_HP_NUM_COLOR = Color(20.0f / 255.0f, 1.0f, 0.0f, 1.0f);
    s.DAMAGE_NUM_COLOR = Color(1.0f, 90.0f / 255.0f, 0.0f, 1.0f);
    s.RECOVER_MP_NUM_COLOR = Color(0.0f, 200.0f / 255.0f, 1.0f, 1.0f);
    s.REFLECT_DAMAGE_NUM_COLOR = Color(1.0f, 0.0f, 0.0f, 1.0f);
    s.POISON_COLOR = Color(0.0f, 0.0f, 0.0f, 1.0f);
    s.PLAYER_AVATAR_DISABLE_COLOR = Color(99.0f / 255.0f, 99.0f / 255.0f, 99.0f / 255.0f, 1.0f);
    s.PLAYER_AVATAR_DISABLE_POISON_COLOR = Color(99.0f / 255.0f, 150.0f / 255.0f, 99.0f / 255.0f, 1.0f);
    s.PLAYER_AVATAR_DEATH_COLOR = Color::get_white();

    const Ref<String> base = String::Empty();
    s.MORVA_RESOURCE_DIRECTORY = base;
    s.UNIT_PREFAB_DIRECTORY = Join(base, "MorvaCharacters/");
    s.PREFAB_DIRECTORY = Text("Prefabs/Morva Characters/");
    s.UI_ELEMENT_DIRECTORY = Join(base, "UIElement/");
    s.MORVA_ITEM_DIRECTORY = Join(base, "MorvaItems/");
    s.MORVA_EVOMATERIAL_DIRECTORY = Join(base, "MorvaItems/EvoMaterial/");
    s.SKILL_EFFECT_ICON_PREFAB_DIRECTORY = Text("Assets/Prefabs/UIElementTexture/");
    s.MORVA_DUNGEON_NODE_UI = Text("DungeonNodeUI");
    s.MORVA_DUNGEON_NODE_DIRECTORY = Join(base, "DungeonNodes/");
    s.MORVA_DUNGEON_NODE_DATA_DIRECTORY = Join(base, "DungeonNodeData/");
    s.MORVA_DUNGEON_SELECT_DIRECTORY = Text("DungeonSelect/");
    s.MORVA_DUNGEON_SELECT_RESOURCE_DIRECTORY = Join(base, s.MORVA_DUNGEON_SELECT_DIRECTORY);
    s.MORVA_DEFAULT_DUNGEON = Text("TavimorLevel_1");
    s.MORVA_DEFAULT_DUNGEON_RESOURCE_DIRECTORY = Join(s.MORVA_DUNGEON_SELECT_RESOURCE_DIRECTORY, s.MORVA_DEFAULT_DUNGEON);
    s.MORVA_DEFAULT_DUNGEON_STREAMING_DIRECTORY =
        Join(Join(GameUtility::get_StreamingAssetPath(), "/DungeonSelect/"), s.MORVA_DEFAULT_DUNGEON);
    s.MORVA_TERRAIN_RESOURCE_DIRECTORY = Join(base, "Terrains/");
    s.MORVA_TERRAIN_DEFAULT = Text("OldharthTerrain0001");
    s.MORVA_TERRAIN_PVP = Text("Arena_Map");
    s.MORVA_DEFAULT_TERRAIN_RESOURCE_DIRECTORY = Join(s.MORVA_TERRAIN_RESOURCE_DIRECTORY, s.MORVA_TERRAIN_DEFAULT);
    s.MORVA_DEFAULT_TERRAIN_STREAMING_DIRECTORY =
        Join(Join(GameUtility::get_StreamingAssetPath(), "/Terrains/"), s.MORVA_TERRAIN_DEFAULT);
    s.MORVA_TERRAIN_PVP_STREAMING_DIRECTORY =
        Join(Join(GameUtility::get_StreamingAssetPath(), "/Terrains/"), s.MORVA_TERRAIN_PVP);
    s.MORVA_ITEM_ICON_TEXTURE_DIRECTORY = Join(base, "ItemIcons/");
    s.MORVA_DAILY_QUEST_ICON_TEXTURE_DIRECTORY = Join(base, "DailyQuest/");
    s.MORVA_REWARD_ICON_TEXTURE_DIRECTORY = Join(base, "RewardIcons/");
    s.MORVA_UNIT_DETAIL_TEXTURE_DIRECTORY = Join(base, "MorvaUnitDetailTextures/");
    s.MORVA_UNIT_TEXTURE_DIRECTORY = Join(base, "MorvaUnitTextures/");
    s.MORVA_BACKGROUND_TEXTURE_DIRECTORY = Join(base, "BackgroundTextures/");
    s.MORVA_DUNGEON_TEXTURE_DIRECTORY = Join(GameUtility::get_StreamingAssetPath(), "/DungeonTexture/");
    s.MORVA_UNITFRAME_TEXTURE_DIRECTORY = Join(base, "FrameTextures/");
    s.MORVA_STORYTELLING_NPC_TEXTURE_DIRECTORY = Join(base, "StoryTelling/");
    s.MORVA_UNITTEXTURE_DIRECTORY = Join(base, "Unit/");
    s.FONT_DIRECTORY = Text("Fonts/");
    s.SPECIALFX_PREFAB_DIRECTORY = Join(base, "Special Fx/");
    s.ARTIST_PREFAB_DIRECTORY = Text("Assets/Prefabs/Morva Characters/");
    s.ARTIST_SPECIAL_EFFECT_PREFAB_DIRECTORY = Text("Assets/Prefabs/FX prefabs/selfcast/");
    s.ARTIST_SLASH_EFFECT_PREFAB_DIRECTORY = Text("Assets/Prefabs/FX prefabs/slash/");
    s.ARTIST_IMPACT_EFFECT_PREFAB_DIRECTORY = Text("Assets/Prefabs/FX prefabs/impact/");
    s.ARTIST_STATUS_EFFECT_PREFAB_DIRECTORY = Text("Assets/Prefabs/FX prefabs/Status/");
    s.ARTIST_FULLSCREEN_EFFECT_PREFAB_DIRECTORY = Text("Assets/Prefabs/FX prefabs/Fullscreen_AOE/");
    s.ARTIST_BOSS_AOE_PREFAB_DIRECTORY = Text("Assets/Prefabs/FX prefabs/bossFX/");
    s.ARTIST_PROJECTILE_DIRECTORY = Text("Assets/Prefabs/FX prefabs/Projectiles/");
    s.ARTIST_COMBO_DIRECTORY = Text("Assets/Prefabs/Morva_FX/Battle/ComboFX/");

    const Ref<String> ui = s.UI_ELEMENT_DIRECTORY;
    s.DAMAGE_NUM_PREFAB = Join(ui, "DamageNum");
    s.BATTLE_SOUND_PREFAB = Join(base, "AudioSource");
    s.DEFENCE_TEXT_PREFAB = Join(ui, "Defence");
    s.CRITICAL_TEXT_PREFAB = Join(ui, "Critical");
    s.ABSORB_TEXT_PREFAB = Join(ui, "Absorb");
    s.STUN_TEXT_PREFAB = Join(ui, "Stun");
    s.SILENCE_TEXT_PREFAB = Join(ui, "Silence");
    s.SHIELDBREAK_TEXT_PREFAB = Join(ui, "ShieldBreak");
    s.COIN_DROP_PREFAB = Join(ui, "Coin");
    s.TREASURE_BOX_PREFAB = Join(ui, "TreasureBox");

    s.UI_SOUND_LIST = objrt::New<Names>();
    for (const char* name : {"290997", "210000", "BGM_WIN", "200000_Summon", "200000_Unit", "210000_Village",
                             "collect_mana", "collect_coin"})
        s.UI_SOUND_LIST->Add(Text(name));

    s.FORMATION_ID_CONVERTER = objrt::Array<int32_t>::New(6);
    const int32_t converter[] = {4, 2, 0, 5, 3, 1};
    for (int32_t i = 0; i < 6; ++i)
        (*s.FORMATION_ID_CONVERTER)[i] = converter[i];
    s.ARENA_TERRAIN_NAME = Text("Arena_Map");
    s.PVP_BGM_SOUND_NAME = Text("BGM_BOSS");
    s.SHOP_PEDDLER_APPEAR_CHANCE = 0.1f;
    s.MORVA_SHOP_PEDDLER_RESOURCE_DIRECTORY = Join(base, "ShopPeddler/");
    s.GEM_ICON_TEXT = Text("{G}");
    s.ARENA_COIN_ICON_TEXT = Text("{A}");
    s.GOLD_ICON_TEXT = Text("{C}");
    s.SHARD_ICON_TEXT = Text("{S}");
}

ELEMENT_TYPE MorvaUtility::parseElementType(Ref<String> element)
{
    if (!element)
        return ELEMENT_TYPE::NONE;
    const std::string name = objrt::ToUtf8(element);
    const std::pair<const char*, ELEMENT_TYPE> names[] = {
        {"fire", ELEMENT_TYPE::FIRE}, {"water", ELEMENT_TYPE::WATER}, {"earth", ELEMENT_TYPE::EARTH},
        {"air", ELEMENT_TYPE::AIR},   {"dark", ELEMENT_TYPE::DARK},   {"light", ELEMENT_TYPE::LIGHT},
        {"all", ELEMENT_TYPE::ALL_ELEMENT},
    };
    for (const auto& [text, type] : names)
        if (name == text)
            return type;
    return ELEMENT_TYPE::NONE;
}

bool MorvaUtility::isChanceHit(float chance)
{
    return VantaEngine::Random::Range(0.0f, 1.0f) <= chance;
}

int32_t MorvaUtility::morvaFloor(double value)
{
    // Below 1 (NaN included) is 1; beyond the int range the range's end.
    const double floored = std::floor(value);
    if (!(floored >= 1.0))
        return 1;
    return floored >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(floored);
}

Ref<String> MorvaUtility::formatPrefabName(uint32_t id)
{
    return formatPrefabName(Text(std::to_string(id).c_str()));
}

Ref<String> MorvaUtility::formatPrefabName(Ref<String> name)
{
    Ref<String> text = name ? name : String::Empty();
    while (text->Length() < 4)
        text = Join(Text("0"), text);
    return text;
}

System::DateTime MorvaUtility::ConvertUnixTimeToLocalDateTime(double seconds)
{
    const int64_t ticks = System::DateTime::UnixEpochTicks + static_cast<int64_t>(seconds * 10000000.0);
    return System::DateTime::FromTicks(ticks, System::DateTimeKind::Utc).ToLocalTime();
}

Vector3 MorvaUtility::calculatePosIn2D(Ref<VantaEngine::GameObject> camera, Vector3 position, Vector3 offset)
{
    Ref<VantaEngine::GameObject> frame = objrt::New<VantaEngine::GameObject>();
    Ref<VantaEngine::Transform> transform = frame->get_transform();
    transform->set_position(position);
    const VantaEngine::Quaternion rotation = camera->get_transform()->get_rotation();
    transform->LookAt(transform->get_position() + rotation * Vector3(0.0f, 0.0f, -1.0f),
                      rotation * Vector3(0.0f, 1.0f, 0.0f));
    const Vector3 result = transform->TransformPoint(offset);
    VantaEngine::Object::Destroy(frame);
    return result;
}

Vector3 MorvaUtility::calculatePosIn2D(Ref<VantaEngine::GameObject> target, Vector3 localPoint)
{
    return target->get_transform()->TransformPoint(localPoint);
}

Vector3 MorvaUtility::calculateAOEActionPos(Ref<Units> units)
{
    Ref<TerrainHandler> terrain =
        UlviBase::Service::Get<BattleService>()->get_battleManager()->GetComponent<TerrainHandler>();
    Vector3 sum = Vector3::get_zero();
    for (Ref<VantaEngine::GameObject> unit : *units)
        sum = sum + terrain->getCurrentUnitStopPos(unit);
    return sum / static_cast<float>(units->get_Count());
}

void MorvaUtility::flipXScale(Ref<VantaEngine::GameObject> target)
{
    Ref<VantaEngine::Transform> transform = target->get_transform();
    Vector3 scale = transform->get_localScale();
    scale.x = -scale.x;
    transform->set_localScale(scale);
}

void MorvaUtility::SetLayerRecursively(Ref<VantaEngine::GameObject> target, int32_t layer)
{
    if (!target)
        return;
    target->set_layer(layer);
    Ref<VantaEngine::Transform> transform = target->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        SetLayerRecursively(transform->GetChild(i)->get_gameObject(), layer);
}

void MorvaUtility::SetButtonsEnable(Ref<VantaEngine::GameObject> root, bool enable)
{
    if (!root)
        return;
    const Color none(0.0f, 0.0f, 0.0f, 0.0f);
    for (Ref<UIButton> button : *root->GetComponentsInChildren<UIButton>())
        VantaExtensions::GeneralExtensions::SetButtonEnable(button, enable, true, none, none);
}

void MorvaUtility::SetGameObjectRendererActive(Ref<VantaEngine::GameObject> target, bool active)
{
    if (!target)
        return;
    for (Ref<VantaEngine::Renderer> renderer : *target->GetComponentsInChildren<VantaEngine::Renderer>())
        renderer->set_enabled(active);
}

void MorvaUtility::SetAlphaForAllChildren(Ref<VantaEngine::GameObject> root, float alpha)
{
    if (!root)
        return;
    for (Ref<UIWidget> widget : *root->GetComponentsInChildren<UIWidget>(true))
        widget->set_alpha(alpha);
}

MORVA_STATIC_CORO objrt::Coro MorvaUtility::SetAlphaForAllChildren(Ref<VantaEngine::GameObject> root, float duration, float alpha)
{
    if (!root)
    {
        co_yield nullptr;
        co_return;
    }
    for (Ref<UIWidget> widget : *root->GetComponentsInChildren<UIWidget>(true))
        TweenAlpha::Begin(widget->get_gameObject(), duration, alpha);
    co_yield objrt::New<VantaEngine::WaitForSeconds>(duration);
}

MORVA_STATIC_CORO objrt::Coro MorvaUtility::SetAlphaForGameObject(Ref<VantaEngine::GameObject> target, float duration, float alpha)
{
    if (!target)
    {
        co_yield nullptr;
        co_return;
    }
    TweenAlpha::Begin(target, duration, alpha);
    co_yield objrt::New<VantaEngine::WaitForSeconds>(duration);
}

MORVA_STATIC_CORO objrt::Coro MorvaUtility::SetAlphaForSpriteRenderer(Ref<VantaEngine::SpriteRenderer> renderer, float startAlpha,
                                                    float endAlpha, float duration)
{
    VantaExtensions::GeneralExtensions::setAlpha(renderer, startAlpha);
    const float speed = (endAlpha - startAlpha) / duration;
    float time = 0.0f;
    while (time < duration)
    {
        const float dt = VantaEngine::Time::get_deltaTime();
        VantaExtensions::GeneralExtensions::updateAlpha(renderer, dt * speed);
        time += dt;
        co_yield nullptr;
    }
    VantaExtensions::GeneralExtensions::setAlpha(renderer, endAlpha);
    co_yield nullptr;
}

Ref<String> MorvaUtility::ExecuteCommand(Ref<String> program, Ref<String> arguments)
{
    auto fail = [](const std::string& reason) {
        VantaEngine::Debug::LogError(Text(("ExecuteCommand(), exception = " + reason).c_str()));
        return String::Empty();
    };
    if (!program || program->Length() == 0)
        return fail("no program to run");
    std::vector<std::string> parts{objrt::ToUtf8(program)};
    for (std::string& part : SplitArguments(arguments ? objrt::ToUtf8(arguments) : std::string()))
        parts.push_back(std::move(part));
    std::vector<char*> argv;
    for (std::string& part : parts)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return fail(std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0)
    {
        close(pipeEnds[0]);
        return fail(parts[0] + ": " + std::strerror(spawned));
    }
    std::string output;
    char buffer[4096];
    for (;;)
    {
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (output.size() < kMaxCommandOutput)
            output.append(buffer, std::min(static_cast<size_t>(got), kMaxCommandOutput - output.size()));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return fail(parts[0] + ": the program could not be run");
    Ref<String> text = String::NewUtf8(output);
    VantaEngine::Debug::Log(text);
    return text;
}

int32_t IntRange::getRandom()
{
    return VantaEngine::Random::Range(m_min, m_max);
}

float FloatRange::getRandom()
{
    return VantaEngine::Random::Range(m_min, m_max);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitAnimName, "", "UnitAnimName")
{
    c.Enum({{"ATTACK", 0},
            {"IDLE", 1},
            {"HIT", 2},
            {"JUMP", 3},
            {"RUN", 4},
            {"DEATH", 5},
            {"VANISH", 6},
            {"SPECIAL", 7},
            {"ATTACK2", 8},
            {"COUNT", 9}});
}

OBJRT_REGISTER(game::RangeDefinition, "", "Range`1")
{
    c.Abstract().GenericDefinition(1);
}

OBJRT_REGISTER(game::IntRange, "", "IntRange")
{
    using T = game::IntRange;
    c.Serializable();
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(int32_t, int32_t)>(&T::ctor);
    c.Method("getRandom", &T::getRandom, Public);
}

OBJRT_REGISTER(game::FloatRange, "", "FloatRange")
{
    using T = game::FloatRange;
    c.Serializable();
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(float, float)>(&T::ctor);
    c.Method("getRandom", &T::getRandom, Public);
}
