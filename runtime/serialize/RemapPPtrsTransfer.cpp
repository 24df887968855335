/*
 * Keeps the meta flags in force while a visitor descends through nested fields, and walks from
 * object to object by starting a fresh visitor for each newly found one.
 */
#include "runtime/serialize/RemapPPtrsTransfer.h"

RemapPPtrsTransfer::RemapPPtrsTransfer(uint32_t flags, bool writeBack)
    : m_Flags(flags), m_FieldFlagStack(kMemTempAlloc), m_WriteBack(writeBack)
{
    m_FieldFlagStack.Reserve(4);
    m_FieldFlagStack.PushBack(0);
}

void RemapPPtrsTransfer::PushFieldFlags(uint32_t metaFlags)
{
    m_FieldFlagStack.PushBack(metaFlags | m_FieldFlagStack.Back());
    m_CurrentFlags = m_FieldFlagStack.Back();
}

void RemapPPtrsTransfer::PopFieldFlags()
{
    if (m_FieldFlagStack.Size() > 1)
        m_FieldFlagStack.PopBack();
    m_CurrentFlags = m_FieldFlagStack.Back();
}

InstanceID IDCollectorFunctor::MapInstanceID(InstanceID instanceID, uint32_t fieldFlags)
{
    if (!(fieldFlags & kMetaCollectReferences))
        return instanceID;
    Object* object = ResolveObjectPPtr(instanceID);
    if (!object || !m_IDs->insert(instanceID).second)
        return instanceID;
    // Starts with empty field flags, so the flags that led here do not spread to the fields of
    // this object.
    RemapPPtrsTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(this);
    object->TransferRemapPPtrs(transfer);
    return instanceID;
}
