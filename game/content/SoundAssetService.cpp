/*
 * Prepares lists of loading tasks for battle sounds and looks up the clips those tasks deliver.
 * Effect sounds and dungeon music are first gathered as name-to-url requests, then turned into
 * tasks with a limit on parallel loads; the boss track from the download folder gets a task of its
 * own. Each task runs loadSoundFlow, which stores its clip by name in one of two pools: one for
 * effects, one for music. The battle getters only read these pools, so they find nothing until the
 * matching tasks have run. Interface sounds bypass the pools.
 */
#include "game/content/SoundAssetService.h"

#include "api/Audio.h"
#include "api/Resources.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/BundlerLoader.h"
#include "game/content/ResourceService.h"
#include "game/data/player/BattleData.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/DungeonRecords.h"
#include "game/ui/Extensions.h"
#include "objrt/type.h"

#include <filesystem>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{

// Null is tested first because Length can't be asked of a null reference.
bool Empty(const Ref<String>& text)
{
    return !text || text->Length() == 0;
}
}

// The pools are not created here; each generate method makes the one it needs on first use, so the
// getters and the clear method check for null.
void SoundAssetService::ctor()
{
    UlviBase::CSingleton::ctor();
    m_parallelLoadingCnt = 5;
}

// Builds one url per listed effect, so "hit" becomes the streaming asset path followed by
// "/Sounds/hit". Names already in the pool are requested again, but loadSoundFlow then keeps the
// pooled clip.
Ref<SoundAssetService::Tasks> SoundAssetService::generateBattleEffectSoundTasks()
{
    // The pool must exist before the tasks are built: they carry this reference, and loadSoundFlow
    // drops its clip when the pool is null.
    if (!m_battleSoundPool)
        m_battleSoundPool = objrt::New<Pool>();
    const std::string base = Utf8(GameUtility::get_StreamingAssetPath()) + "/Sounds/";
    Ref<Request> request = objrt::New<Request>();
    Ref<System::Collections::Generic::List<Ref<String>>> names = MorvaConstant::S().EFFECT_SOUND_LIST;
    for (int32_t i = 0; names && i < names->get_Count(); ++i)
    {
        Ref<String> name = names->get_Item(i);
        // Skips blank names and requests a repeated name once.
        if (Empty(name) || request->ContainsKey(name))
            continue;
        request->Add(name, String::NewUtf8(base + objrt::ToUtf8(name)));
    }
    return generateMultiSoundLoadingFLow(request, m_battleSoundPool);
}

// Without a player, battle data or dungeon the request stays empty, and an empty list still goes
// through the grouping step.
Ref<SoundAssetService::Tasks> SoundAssetService::generatePVEBGMLoadingTask()
{
    if (!m_terrainSoundPool)
        m_terrainSoundPool = objrt::New<Pool>();
    Ref<Request> request = objrt::New<Request>();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<MDungeonData> dungeon = player && player->battleData ? player->battleData->GetDungeonData() : nullptr;
    if (dungeon)
    {
        Ref<ResourceService> resources = UlviBase::Service::Get<ResourceService>();
        // Each track's name is paired with the asset key that locates its file; the name becomes
        // the pool key, the asset key only serves to find the url.
        const std::pair<Ref<String>, const char*> music[] = {{dungeon->get_BgmNormal(), "nb"},
                                                             {dungeon->get_BgmBoss(), "bb"}};
        for (const auto& [name, key] : music)
        {
            Ref<String> url = resources->GetAssetPathForObject(dungeon, String::NewUtf8(key), String::NewUtf8("k"));
            // When both tracks share a name, the first pair wins, so only the "nb" url is
            // requested.
            if (!Empty(name) && !Empty(url) && !request->ContainsKey(name))
                request->Add(name, url);
        }
    }
    return generateMultiSoundLoadingFLow(request, m_terrainSoundPool);
}

// The list has exactly one element, which is null when the boss file is absent, and it skips the
// grouping used by the other two lists.
Ref<SoundAssetService::Tasks> SoundAssetService::generatePVPBGMLoadingTask()
{
    Ref<Tasks> tasks = objrt::New<Tasks>();
    tasks->Add(generateBossBGM());
    return tasks;
}

Ref<UlviBase::Task> SoundAssetService::generateBossBGM()
{
    if (!m_terrainSoundPool)
        m_terrainSoundPool = objrt::New<Pool>();
    const std::string path = Utf8(UlviBase::LocalPath::get_DLCPath()) +
                             Utf8(ResourceService::GetPathForKey(String::NewUtf8("bb"))) + "BGM_BOSS";
    // The overload taking an error code reports a failed check as false instead of throwing, so an
    // unreadable path also ends in null.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    return objrt::New<UlviBase::Task>(
        Ref<VantaEngine::RiziBehaviour>(this),
        Ref<System::Collections::IEnumerator>(
            loadSoundFlow(String::NewUtf8("BGM_BOSS"), String::NewUtf8("file:///" + path), m_terrainSoundPool)),
        false);
}

// A null map counts as an empty one. Every task shares the given pool, which is how one routine
// serves both effects and music.
Ref<SoundAssetService::Tasks> SoundAssetService::generateMultiSoundLoadingFLow(Ref<Request> nameUrlMap, Ref<Pool> pool)
{
    Ref<Tasks> tasks = objrt::New<Tasks>();
    if (nameUrlMap)
        for (auto entry : *nameUrlMap)
            tasks->Add(objrt::New<UlviBase::Task>(
                Ref<VantaEngine::RiziBehaviour>(this),
                Ref<System::Collections::IEnumerator>(loadSoundFlow(NameURLPair{entry.key, entry.value}, pool)), false));
    return MorvaUtility::generateParallelTaskList(Ref<VantaEngine::RiziBehaviour>(this), tasks, m_parallelLoadingCnt);
}

// Loads one bundle and files its main asset under the name, not the url.
objrt::Coro SoundAssetService::loadSoundFlow(Ref<String> name, Ref<String> url, Ref<Pool> pool)
{
    Ref<MainAssetBundleLoader> loader = objrt::New<MainAssetBundleLoader>();
    // Suspends until the loader's task is done; the asset is read only after that.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this),
                                                             loader->loadMainAssetFlow(url))
        ->get_UntilDone();
    // The cast yields null when the asset is missing or is not an audio clip, and then nothing is
    // pooled.
    Ref<VantaEngine::AudioClip> clip = loader->get_asset().As<VantaEngine::AudioClip>();
    // The first clip stored under a name stays; a later load of the same name doesn't replace it.
    if (clip && pool && name && !pool->ContainsKey(name))
        pool->Add(name, clip);
}

// Returns null for a null name, a pool not yet created, or a sound whose load has not finished.
Ref<VantaEngine::AudioClip> SoundAssetService::getBattleSound(Ref<String> soundName)
{
    Ref<VantaEngine::AudioClip> clip = nullptr;
    if (m_battleSoundPool && soundName)
        m_battleSoundPool->TryGetValue(soundName, clip);
    return clip;
}

// Music is found under the name it was requested with: the dungeon's own track names after the PVE
// tasks, "BGM_BOSS" after generateBossBGM.
Ref<VantaEngine::AudioClip> SoundAssetService::getBattleBGMSound(Ref<String> soundName)
{
    Ref<VantaEngine::AudioClip> clip = nullptr;
    if (m_terrainSoundPool && soundName)
        m_terrainSoundPool->TryGetValue(soundName, clip);
    return clip;
}

// Asks the engine's resources on every call, so clearing the battle pools has no effect on these
// sounds.
Ref<VantaEngine::AudioClip> SoundAssetService::getUISound(Ref<String> soundName)
{
    return VantaEngine::Resources::Load(String::NewUtf8("Sounds/" + Utf8(soundName)),
                                        objrt::TypeOf<VantaEngine::Object>())
        .As<VantaEngine::AudioClip>();
}

// Builds the same path form as generateBattleEffectSoundTasks, without checking that a file
// exists.
Ref<String> SoundAssetService::getDefaultUrl(Ref<String> soundName)
{
    return String::NewUtf8(Utf8(GameUtility::get_StreamingAssetPath()) + "/Sounds/" + Utf8(soundName));
}

// Drops the music as well as the effects. The dictionaries themselves are kept, so tasks holding a
// pool still write to the one the getters read.
void SoundAssetService::clearBattleSoundAsset()
{
    if (m_battleSoundPool)
        m_battleSoundPool->Clear();
    if (m_terrainSoundPool)
        m_terrainSoundPool->Clear();
}
}

using namespace objrt::attrs;

// The names are plain strings that the compiler doesn't check against the members, so a rename
// must be made in both places.
OBJRT_REGISTER(game::SoundAssetService, "", "SoundAssetService")
{
    using T = game::SoundAssetService;
    c.Field("m_parallelLoadingCnt", &T::m_parallelLoadingCnt, Private);
    c.Field("m_battleSoundPool", &T::m_battleSoundPool, Private);
    c.Field("m_terrainSoundPool", &T::m_terrainSoundPool, Private);
    c.Ctor(&T::ctor);
    c.Method("generateBattleEffectSoundTasks", &T::generateBattleEffectSoundTasks, Public);
    c.Method("generatePVEBGMLoadingTask", &T::generatePVEBGMLoadingTask, Public);
    c.Method("generatePVPBGMLoadingTask", &T::generatePVPBGMLoadingTask, Public);
    c.Method("generateBossBGM", &T::generateBossBGM, Public);
    c.Method("generateMultiSoundLoadingFLow", &T::generateMultiSoundLoadingFLow, Public);
    // loadSoundFlow is overloaded, so the signature is spelled out to pick the version taking name
    // and url separately.
    c.Method<objrt::Coro(objrt::Ref<System::String>, objrt::Ref<System::String>, objrt::Ref<T::Pool>)>(
        "loadSoundFlow", &T::loadSoundFlow, Public);
    c.Method("getBattleSound", &T::getBattleSound, Public);
    c.Method("getBattleBGMSound", &T::getBattleBGMSound, Public);
    c.Method("getUISound", &T::getUISound, Public);
    c.Method("getDefaultUrl", &T::getDefaultUrl, Public);
    c.Method("clearBattleSoundAsset", &T::clearBattleSoundAsset, Public);
}
