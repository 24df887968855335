#pragma once
// The network fuzz targets' world: the object model with the network classes started
// once (malformed input is logged, so the console is silenced), and a fresh network
// manager per input in the manager slot, at the debug level that logs every message.
#include "fuzz/support/Silence.h"
#include "runtime/network/NetworkManager.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"

namespace vanta::fuzz
{
inline NetworkManager* NewNetworkManager()
{
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterNetworkClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        SilenceConsole();
        return true;
    }();
    (void)s_Started;
    auto* manager = static_cast<NetworkManager*>(
        Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    manager->SetDebugLevel(2);
    SetManagerInSlot(kNetworkManagerSlot, manager);
    return manager;
}
} // namespace vanta::fuzz
