/*
 * Turns the stored build record into what the player asks for at run time: level file names, a
 * packed data version, and lookups by index, scene name and class id. Transfer moves the stored
 * fields, and PostLoad then derives m_LevelFileNames and m_PackedDataVersion from them. Neither
 * derived value is in the record, so lookups by index find nothing until PostLoad has run. The
 * free functions at the end reach the instance through its manager slot and hook the class into
 * registration.
 */
#include "runtime/player/BuildSettings.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/core/files/StringUtility.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"

namespace
{
constexpr const char* kDefaultDataVersion = "1.6.0";
}

// The packed version is initialized from the constant, not from m_Version, because m_Version is
// declared later in the class and is not yet constructed at that point.
BuildSettings::BuildSettings(MemoryLabel label, int mode)
    : GlobalGameManager(label, mode), m_PackedDataVersion(ParseVersionNumber(kDefaultDataVersion)),
      m_Version(kDefaultDataVersion)
{
}

void BuildSettings::PostLoad(int)
{
    // Emptied first so that a repeated call rebuilds the names instead of appending to them.
    m_LevelFileNames.clear();
    if (m_Levels.empty())
    {
        // The empty path added with the name keeps both lists the same length, so GetLevelCount
        // returns 1 here.
        m_LevelFileNames.push_back("mainData");
        m_Levels.emplace_back();
    }
    else
    {
        // Three levels give "mainData", "level0" and "level1": the number in a file name is one
        // behind the level index.
        for (size_t i = 0; i < m_Levels.size(); ++i)
            m_LevelFileNames.push_back(i == 0 ? std::string("mainData") : FormatString("level%d", static_cast<int>(i - 1)));
    }
    m_PackedDataVersion = ParseVersionNumber(m_Version);
}

std::string BuildSettings::GetLevelFileName(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_LevelFileNames.size()))
        return std::string();
    return m_LevelFileNames[static_cast<size_t>(index)];
}

int BuildSettings::GetLevelIndexByName(const std::string& name) const
{
    // A path such as "Scenes/Boss.unity" is reduced to "Boss" and matches "boss". The index
    // returned also fits GetLevelFileName, as PostLoad fills one file name per level.
    for (size_t i = 0; i < m_Levels.size(); ++i)
    {
        std::string shortName = RemovePathExtension(GetLastPathComponent(m_Levels[i]));
        if (CompareIgnoreCaseASCII(shortName.c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

uint32_t BuildSettings::GetRuntimeClassHash(int classID) const
{
    // Uses find because operator[] would insert a missing id and cannot be called on a const map.
    auto it = m_RuntimeClassHashes.find(classID);
    return it == m_RuntimeClassHashes.end() ? 0 : it->second;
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
    // Fifteen bools in a row come before this point; the alignment closes that run before the
    // string starts.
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
    // The cast is unchecked and relies on this slot holding a BuildSettings; a null slot stays
    // null.
    return static_cast<BuildSettings*>(GetManagerInSlot(kBuildSettingsSlot));
}

BuildSettings* GetBuildSettingsPtr()
{
    return GetBuildSettings();
}

void RegisterBuildSettingsClassCallbacks()
{
    RegisterClassCallbacks(BuildSettings::kClassID, &BuildSettings::RegisterClass, nullptr, nullptr, nullptr);
}
