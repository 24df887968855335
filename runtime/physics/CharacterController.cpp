#include "runtime/physics/CharacterController.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

CharacterController::CharacterController(MemoryLabel label, int mode) : Collider(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::RegisterClass()
{
    RegisterClassRecordOf<CharacterController>("CharacterController", false);
}

void CharacterController::InitializeClass()
{
}

void CharacterController::CleanupClass()
{
}
