// The tutorial's saved progress from outside: the bytes as the JSON of a state
// dictionary whose "setting" and "tutorialTriggerList" are read into a player of
// the starting state, then the tutorial service's start-up, its start or resume
// after login, three home-screen drains and one raise of each raiser (shards,
// battle reward, level-up), with the scene-load and story events its checkpoints
// wait for. A progress that does not read, or a step the engine-less target cannot
// take, is a managed error, never a crash.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameAnswerWorld.h"
#include "fuzz/support/GameTargets.h"
#include "game/base/Records.h"
#include "game/tutorial/StoryTellingHandler.h"
#include "game/tutorial/TutorialService.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/ui/SceneService.h"
#include "objrt/exceptions.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
using vanta::fuzz::Try;

// The engine calls the service reaches, without an engine: no live objects, no
// coroutines to stop, no level to load.
System::Object* NoObjects(System::Object*)
{
    return objrt::Array<Ref<VantaEngine::Object>>::New(0).Raw();
}
void NoCoroutines(System::Object*) {}
bool NoLevel(System::String*) { return false; }

template <class T> Ref<T> Bare()
{
    return Ref<T>::FromRaw(objrt::NewObject(T::StaticClass()));
}

void RaiseEvent(Ref<UlviAction>& event)
{
    Try([&] { VantaExtensions::DelegateExtensions::InvokeEvent(event, objrt::Array<Ref<System::Object>>::New(0)); });
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime(true);
        objrt::icalls::Add("VantaEngine.Object::FindObjectsOfType(System.Type)", &NoObjects);
        objrt::icalls::Add("VantaEngine.RiziBehaviour::StopAllCoroutines()", &NoCoroutines);
        objrt::icalls::Add("VantaEngine.Application::CanStreamedLevelBeLoaded(System.String)", &NoLevel);
        return true;
    }();
    (void)started;
    static const char* const kTables[] = {"unit_data"};
    static objrt::Handle<game::GameMetaManager> s_manager = vanta::fuzz::SeededMetaManager(kTables);
    Ref<game::GamePlayer> player = vanta::fuzz::InstallAnswerPlayer(s_manager.Target());
    // The progress keys of the input over the starting state.
    bool read = false;
    try
    {
        Ref<UlviBase::Dict> input =
            UlviBase::Json::Deserialize(std::string_view(reinterpret_cast<const char*>(data), size)).As<UlviBase::Dict>();
        if (input)
        {
            Ref<UlviBase::Dict> state = player->ToDict();
            Ref<System::Object> value;
            for (const char* key : {"setting", "tutorialTriggerList"})
                if (input->TryGetValue(String::NewUtf8(key), value))
                    state->set_Item(String::NewUtf8(key), value);
            Ref<game::GamePlayer> loaded = objrt::New<game::GamePlayer>();
            loaded->FromDict(objrt::New<UlviBase::DictionaryExtended>(state));
            UlviBase::GameLoader::get_Instance()->m_gameStateManager->m_player = loaded;
            player = loaded;
            read = true;
        }
    }
    catch (const objrt::ManagedException&)
    {
    }
    if (read)
    {
        // The service host and the services the tutorial asks for, as bare objects.
        auto& services = UlviBase::Service::S();
        services.s_instance = Bare<UlviBase::Service>();
        services.s_serviceMap = objrt::New<UlviBase::Service::ServiceMap>();
        Ref<game::TutorialService> tutorial = Bare<game::TutorialService>();
        Try([&] { tutorial->ctor(); });
        services.s_serviceMap->set_Item(objrt::TypeOf<game::TutorialService>(), tutorial);
        services.s_serviceMap->set_Item(objrt::TypeOf<game::PopupService>(), Bare<game::PopupService>());
        services.s_serviceMap->set_Item(objrt::TypeOf<game::SceneService>(), Bare<game::SceneService>());
        Try([&] { tutorial->Awake(); });
        Try([&] { game::TutorialService::InitTutorialCheckpoint(); });
        if (player->tutorialTriggerList)
            vanta::fuzz::Check(player->tutorialTriggerList->get_Count() < game::TutorialService::MAX_QUEUE_TRIGGER_SIZE);
        for (int i = 0; i < 3; ++i)
        {
            Try([&] { game::TutorialService::CheckAllTrigger(); });
            RaiseEvent(game::SceneService::S().OnPostSceneLoaded);
        }
        Try([&] { tutorial->InitSummonTrigger(1001); });
        Try([&] { tutorial->InitEvolveTrigger(1002); });
        Try([&] { tutorial->InitNextTutorialTriggerPoint(10001, game::TriggerPointType::BATTLE_REWARD, true); });
        Try([&] { tutorial->InitHeroicDungeonTrigger(0, true); });
        Try([&] { tutorial->InitArenaTrigger(2, true); });
        Try([&] { tutorial->InitVortexTrigger(0, false); });
        Try([&] { tutorial->InitGemConverterTrigger(2, false); });
        Try([&] { tutorial->InitSkillUpgradeTrigger(0, false); });
        Try([&] { tutorial->CheckGachaTrigger(); });
        RaiseEvent(game::StoryTellingHandler::S().OnStoryTellingIsFin);
        RaiseEvent(game::SceneService::S().OnPostSceneLoaded);
        Try([&] {
            if (Ref<game::TutorialSeqState> seq = game::TutorialService::CurrentSequence())
                seq->completeSeq();
        });
        Try([&] { game::TutorialService::CompleteTutorial(); });
    }
    game::TutorialService::S() = {};
    game::SceneService::S().OnPostSceneLoaded = nullptr;
    game::StoryTellingHandler::S().OnStoryTellingIsFin = nullptr;
    UlviBase::Service::S().s_serviceMap = nullptr;
    UlviBase::Service::S().s_instance = nullptr;
    vanta::fuzz::ClearAnswerPlayer();
    return 0;
}
