#pragma once
// Binds a class's field list to the four transfer operations of Object.
//
// In the class:
//     class Light : public Behaviour
//     {
//     public:
//         DECLARE_OBJECT_SERIALIZE()
//         ...
//     };
//     template <class TransferFunction>
//     void Light::Transfer(TransferFunction& transfer)
//     {
//         Super::Transfer(transfer);
//         transfer.Transfer(m_Color, "m_Color");
//     }
// and in one source file, after the definition of Transfer:
//     IMPLEMENT_OBJECT_SERIALIZE(Light)
#include "runtime/serialize/BinaryTransfer.h"
#include "runtime/serialize/RemapPPtrsTransfer.h"
#include "runtime/serialize/TypeTree.h"

#define DECLARE_OBJECT_SERIALIZE()                                                                             \
    DECLARE_OBJECT_TRANSFER_SLOTS()                                                                            \
    template <class TransferFunction>                                                                          \
    void Transfer(TransferFunction& transfer);

// The type tree's root is "Base" with the object's class name as its type.
#define IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                                  \
    void ClassName::TransferWrite(WriteTransfer& transfer) { Transfer(transfer); }                            \
    void ClassName::TransferRead(ReadTransfer& transfer) { Transfer(transfer); }                              \
    void ClassName::TransferRemapPPtrs(RemapPPtrsTransfer& transfer) { Transfer(transfer); }                  \
    void ClassName::TransferTypeTree(TypeTreeTransfer& transfer)                                               \
    {                                                                                                          \
        transfer.OpenField("Base", Object::ClassIDToName(GetClassID()), this, 0);                              \
        Transfer(transfer);                                                                                    \
        transfer.CloseField();                                                                                 \
    }
