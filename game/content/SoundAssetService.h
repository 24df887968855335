#pragma once
// The battle's audio clips: the effect sounds every battle preloads and the
// battle's music, loaded from asset bundles before the battle in groups of five,
// kept in two pools by name and handed to the sound service; interface sounds come
// straight from the built-in resources under "Sounds/".
#include "game/base/Service.h"
#include "game/base/Task.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"

namespace VantaEngine
{
class AudioClip;
}

namespace game
{
class SoundAssetService : public UlviBase::CSingleton
{
    OBJRT_CLASS(SoundAssetService, UlviBase::CSingleton)

public:
    using Pool = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<VantaEngine::AudioClip>>;
    using Request = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    using Tasks = System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>;

    int32_t m_parallelLoadingCnt;
    objrt::Ref<Pool> m_battleSoundPool;
    objrt::Ref<Pool> m_terrainSoundPool;

    void ctor();

    // The effect sounds of every battle, from the shipped bundles under "Sounds/".
    objrt::Ref<Tasks> generateBattleEffectSoundTasks();
    // The current dungeon's normal and boss music, each name once.
    objrt::Ref<Tasks> generatePVEBGMLoadingTask();
    // The one task of generateBossBGM (which may be null).
    objrt::Ref<Tasks> generatePVPBGMLoadingTask();
    // The downloaded boss music, or null when it is not on the device.
    objrt::Ref<UlviBase::Task> generateBossBGM();
    // One task per entry, in groups of m_parallelLoadingCnt.
    objrt::Ref<Tasks> generateMultiSoundLoadingFLow(objrt::Ref<Request> nameUrlMap, objrt::Ref<Pool> pool);
    objrt::Coro loadSoundFlow(objrt::Ref<System::String> name, objrt::Ref<System::String> url, objrt::Ref<Pool> pool);
    using NameURLPair = System::Collections::Generic::KeyValuePair<objrt::Ref<System::String>, objrt::Ref<System::String>>;
    // The sound named by the pair's key, loaded from its url into the pool.
    objrt::Coro loadSoundFlow(NameURLPair nameURLPair, objrt::Ref<Pool> pool)
    {
        return loadSoundFlow(nameURLPair.key, nameURLPair.value, pool);
    }

    objrt::Ref<VantaEngine::AudioClip> getBattleSound(objrt::Ref<System::String> soundName);
    objrt::Ref<VantaEngine::AudioClip> getBattleBGMSound(objrt::Ref<System::String> soundName);
    // The clip of the built-in resource "Sounds/<name>"; null when there is none
    // or it is no clip.
    objrt::Ref<VantaEngine::AudioClip> getUISound(objrt::Ref<System::String> soundName);
    static objrt::Ref<System::String> getDefaultUrl(objrt::Ref<System::String> soundName);
    // Empties both pools; the pools stay.
    void clearBattleSoundAsset();
};
}
