#include "runtime/player/BuildSettings.h"

#include "runtime/core/files/StringUtility.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"

namespace
{
constexpr const char* kDefaultDataVersion = "1.6.0";
}

BuildSettings::BuildSettings(MemoryLabel label, int mode)
    : GlobalGameManager(label, mode), m_PackedDataVersion(ParseVersionNumber(kDefaultDataVersion)),
      m_Version(kDefaultDataVersion)
{
}

void BuildSettings::PostLoad(int)
{
    m_PackedDataVersion = ParseVersionNumber(m_Version);
}

// The record keeps the eleven reserved switches in one run: the first two of the three
// that precede enableDynamicBatching, the eight, then the third.
template <class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Levels, "levels");
    transfer.Transfer(m_ReservedFlags[0], "m_ReservedFlag0");
    transfer.Transfer(m_ReservedFlags[1], "m_ReservedFlag1");
    static const char* const kSwitchNames[8] = {"m_ReservedSwitch0", "m_ReservedSwitch1", "m_ReservedSwitch2",
                                                "m_ReservedSwitch3", "m_ReservedSwitch4", "m_ReservedSwitch5",
                                                "m_ReservedSwitch6", "m_ReservedSwitch7"};
    for (int i = 0; i < 8; ++i)
        transfer.Transfer(m_ReservedSwitches[i], kSwitchNames[i]);
    transfer.Transfer(m_ReservedFlags[2], "m_ReservedFlag2");
    transfer.Transfer(m_EnableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(m_IsDebugBuild, "isDebugBuild");
    transfer.Transfer(m_UsesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(m_HasOculusPlugin, "hasOculusPlugin");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Transfer(m_ReservedText, "m_ReservedText");
    transfer.Transfer(m_RuntimeClassHashes, "runtimeClassHashes");
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::RegisterClass()
{
    RegisterClassRecordOf<BuildSettings>("BuildSettings", false);
}

BuildSettings* GetBuildSettings()
{
    return static_cast<BuildSettings*>(GetManagerInSlot(kBuildSettingsSlot));
}

void RegisterBuildSettingsClassCallbacks()
{
    RegisterClassCallbacks(BuildSettings::kClassID, &BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
}
