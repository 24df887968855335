/*
 * Loads baked occlusion bytes into a tome, writes them back from it and ties the culling scene's
 * lifetime to this class. Reading a record goes from Transfer to SetOcclusionData, which releases
 * the old tome before it tries the new bytes. m_Tome is therefore either null or a tome whose
 * status was valid at loading.
 */
#include "runtime/render/culling/SceneSettings.h"

#include "platform/occlusion/OcclusionKit.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/serialize/TransferUtility.h"

SceneSettings::~SceneSettings()
{
    ReleaseTome();
}

void SceneSettings::ReleaseTome()
{
    // The culling scene must not keep a query over a tome that goes away.
    if (CullingScene* scene = GetCullingScenePtr(); scene && m_Tome && scene->GetTome() == m_Tome)
        scene->ClearOcclusionData();
    occlusion::ReleaseTome(m_Tome);
    m_Tome = nullptr;
}

void SceneSettings::SetOcclusionData(const uint8_t* bytes, size_t length)
{
    ReleaseTome();
    // An empty array is a normal record without occlusion data, so it drops the old tome and ends
    // without the warning.
    if (length == 0)
        return;
    occlusion::Tome* tome = occlusion::LoadTome(bytes, length);
    // The null test comes first because the status is read through the tome; m_Tome stays null on
    // this path.
    if (!tome || occlusion::GetTomeStatus(tome) != occlusion::kTomeValid)
    {
        WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        occlusion::ReleaseTome(tome);
        return;
    }
    m_Tome = tome;
}

template <class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // With no tome the array is written with a length of zero, so m_PVSData keeps its place ahead
    // of the two reference arrays.
    std::vector<uint8_t> data;
    if constexpr (TransferFunction::IsWriting())
        if (m_Tome)
            data.assign(occlusion::GetTomeData(m_Tome), occlusion::GetTomeData(m_Tome) + occlusion::GetTomeSize(m_Tome));
    transfer.Transfer(data, "m_PVSData");
    if constexpr (TransferFunction::IsReading())
        SetOcclusionData(data.data(), data.size());
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

void SceneSettings::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (CullingScene* scene = GetCullingScenePtr())
        scene->ClearOcclusionData();
}

void SceneSettings::RegisterClass()
{
    RegisterClassRecordOf<SceneSettings>("SceneSettings", false);
}

void SceneSettings::InitClass()
{
    CreateCullingScene();
}

void SceneSettings::CleanupClass()
{
    DestroyCullingScene();
}

SceneSettings* GetSceneSettings()
{
    return dynamic_cast<SceneSettings*>(GetManagerInSlot(kSceneSettingsSlot));
}
