#pragma once
#include "runtime/objects/GameManager.h"
#include "runtime/objects/NameTransfer.h"
#include "runtime/objects/SharedNameString.h"
#include "runtime/serialize/SerializeTraits.h"

// The base of every asset with a name of its own (textures, meshes, fonts, ...).
// Derived classes transfer this part ("m_Name") before their own fields.
class NamedObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = kClassNamedObject;

    NamedObject(MemoryLabel label, int mode);

    // Never null.
    const char* GetName() const override { return m_Name.c_str(); }
    // Setting the name it already has changes nothing.
    void SetName(const char* name) override;
    int GetClassID() const override { return kClassID; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        SharedNameField name{m_Name, GetMemoryLabel()};
        transfer.Transfer(name, "m_Name", kMetaHideInEditor);
    }

    static void RegisterClass();

private:
    SharedNameString m_Name;
};
