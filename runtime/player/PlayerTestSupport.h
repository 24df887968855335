#pragma once
// Shared set-up of the player-loop tests and benchmark: the object model started
// as the player does, the global managers made from code in their slots, the
// virtual host clock restarted at 0, and a behaviour class that records its calls.
#include "plat/clock.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/Behaviour.h"
#include "runtime/player/DelayedCallManager.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/InputManager.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/TimeManager.h"

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace player_test
{
// A manager made from code as start-up does it: produced, reset, post-loaded with mode 0.
template <class T>
T* CreateManagerFromCode(int slot)
{
    auto* manager = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    manager->PostLoad(0);
    SetManagerInSlot(slot, manager);
    return manager;
}

// Everything the loop knows of its surroundings back to empty.
inline void ClearLoopTables()
{
    GetPlayerLoopHooks() = PlayerLoopHooks{};
    GetPlayerLoopServices() = PlayerLoopServices{};
    GetPlayerFrameStats() = PlayerFrameStats{};
    SetIAudio(nullptr);
}

// The engine started, the three managers of the loop in their slots, a clean loop,
// and the virtual clock at 0.
class PlayerFixture
{
public:
    PlayerFixture()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        ClearLoopTables();
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        input = CreateManagerFromCode<InputManager>(kInputManagerSlot);
        time = CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
        delayedCalls = CreateManagerFromCode<DelayedCallManager>(kDelayedCallManagerSlot);
    }
    ~PlayerFixture()
    {
        // The managers' destructor empties their slots.
        DestroyObjectNow(delayedCalls);
        DestroyObjectNow(time);
        DestroyObjectNow(input);
        ClearLoopTables();
    }
    PlayerFixture(const PlayerFixture&) = delete;
    PlayerFixture& operator=(const PlayerFixture&) = delete;

    // One display refresh of the host, then one frame.
    bool Frame(uint64_t refreshes = 1)
    {
        plat::Clock::AdvanceRefreshes(refreshes);
        return PlayerLoop();
    }

    InputManager* input;
    TimeManager* time;
    DelayedCallManager* delayedCalls;
};

// A behaviour that joins the Update, FixedUpdate and LateUpdate managers at its
// execution order and records its calls as "<tag>.<operation>". Its class id is
// that of the script component class, as a script behaviour's would be.
class RecordingBehaviour : public Behaviour
{
public:
    RecordingBehaviour(MemoryLabel label, std::vector<std::string>* record, std::string tag, int executionOrder)
        : Behaviour(label, 0), m_Record(record), m_Tag(std::move(tag)), m_Order(executionOrder)
    {
    }

    static RecordingBehaviour* Create(std::vector<std::string>* record, const std::string& tag, int order = 0)
    {
        void* memory = AllocateForObject(sizeof(RecordingBehaviour), kMemBaseObject, 16);
        auto* behaviour = ::new (memory) RecordingBehaviour(kMemBaseObject, record, tag, order);
        Object::AssignNewInstanceID(behaviour);
        return behaviour;
    }

    int GetClassID() const override { return kClassRiziBehaviour; }

    void Update() override { Called("Update", onUpdate); }
    void FixedUpdate() override { Called("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { Called("LateUpdate", onLateUpdate); }
    void EnterActiveState() override
    {
        GetBehaviourManager().QueueBehaviour(GetUpdateNode(), m_Order);
        GetFixedBehaviourManager().QueueBehaviour(GetFixedUpdateNode(), m_Order);
        GetLateBehaviourManager().QueueBehaviour(GetLateUpdateNode(), m_Order);
    }
    void LeaveActiveState() override
    {
        GetUpdateNode().Unlink();
        GetFixedUpdateNode().Unlink();
        GetLateUpdateNode().Unlink();
    }

    const std::string& Tag() const { return m_Tag; }

    std::function<void(RecordingBehaviour&)> onUpdate;
    std::function<void(RecordingBehaviour&)> onFixedUpdate;
    std::function<void(RecordingBehaviour&)> onLateUpdate;

private:
    void Called(const char* operation, const std::function<void(RecordingBehaviour&)>& then)
    {
        if (m_Record)
            m_Record->push_back(m_Tag + "." + operation);
        // A copy: the handler may replace itself.
        if (std::function<void(RecordingBehaviour&)> handler = then)
            handler(*this);
    }

    std::vector<std::string>* m_Record;
    std::string m_Tag;
    int m_Order;
};

// A game object holding one recording behaviour; active unless asked otherwise.
inline RecordingBehaviour* AddRecordingBehaviour(std::vector<std::string>* record, const std::string& tag,
                                                 int order = 0, bool active = true)
{
    GameObject* gameObject = objects_test::NewGameObject(tag.c_str());
    RecordingBehaviour* behaviour = RecordingBehaviour::Create(record, tag, order);
    gameObject->AddComponentInternal(behaviour);
    if (active)
        gameObject->Activate();
    return behaviour;
}

inline void DestroyBehaviourAndGameObject(Behaviour* behaviour)
{
    objects_test::DestroyHierarchy(behaviour->GetGameObjectPtr());
}
}
