#pragma once
// The argument of "OnAnimatorMoveBuiltin": the animator's movement of one frame for the
// component that moves the body (a rigid body takes it instead of the transform).
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

struct AnimatorMoveArgs
{
    Vector3f deltaPosition{0.0f, 0.0f, 0.0f};
    Quaternionf targetRotation{0.0f, 0.0f, 0.0f, 1.0f};
    float gravityWeight = 0.0f;
    // Set by the component that applied the movement.
    bool handled = false;
};
