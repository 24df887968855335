#pragma once
// VantaEngine.Transform: position, rotation and scale in local and world space, the
// parent-child hierarchy and the conversions between the spaces. Stored values and
// hierarchy operations forward to the engine; Euler angles, direction vectors and
// the movement helpers are computed here. A transform enumerates its direct children.
#include "api/Behaviours.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
enum class Space : int32_t
{
    World = 0,
    Self = 1,
};

class Transform : public Component, public System::Collections::IEnumerable
{
    OBJRT_CLASS(Transform, Component)

public:
    // The enumerator over the direct children; the count is read on every MoveNext.
    class Enumerator : public System::Object, public System::Collections::IEnumerator
    {
        OBJRT_CLASS(Enumerator, System::Object)

    public:
        objrt::Ref<Transform> outer;
        int32_t currentIndex;

        void ctor(objrt::Ref<Transform> outerTransform);
        objrt::Ref<System::Object> get_Current() override;
        bool MoveNext() override;
        void Reset() override { currentIndex = -1; }
    };

    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localEulerAngles();
    void set_localEulerAngles(Vector3 value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    Vector3 get_eulerAngles() { return get_rotation().get_eulerAngles(); }
    void set_eulerAngles(Vector3 value) { set_rotation(Quaternion::Euler(value)); }
    Vector3 get_right() { return get_rotation() * Vector3::get_right(); }
    Vector3 get_up() { return get_rotation() * Vector3::get_up(); }
    Vector3 get_forward() { return get_rotation() * Vector3::get_forward(); }
    void set_forward(Vector3 value) { set_rotation(Quaternion::LookRotation(value)); }

    objrt::Ref<Transform> get_parent() { return get_parentInternal(); }
    // Keeps the world position, rotation and scale.
    // A RectTransform warns first: SetParent with worldPositionStays false suits it better.
    void set_parent(objrt::Ref<Transform> value);
    objrt::Ref<Transform> get_parentInternal();
    void set_parentInternal(objrt::Ref<Transform> value);
    void SetParent(objrt::Ref<Transform> parent) { SetParent(parent, true); }
    void SetParent(objrt::Ref<Transform> parent, bool worldPositionStays);
    objrt::Ref<Transform> get_root();
    int32_t get_childCount();
    objrt::Ref<Transform> GetChild(int32_t index);
    void DetachChildren();
    void SetAsFirstSibling();
    objrt::Ref<Transform> Find(objrt::Ref<System::String> name);
    objrt::Ref<Transform> FindChild(objrt::Ref<System::String> name) { return Find(name); }
    bool get_hasChanged();
    void set_hasChanged(bool value);
    objrt::Ref<System::Collections::IEnumerator> GetEnumerator() override;

    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);

    void Translate(Vector3 translation) { Translate(translation, Space::Self); }
    void Translate(Vector3 translation, Space relativeTo);
    void Translate(float x, float y, float z, Space relativeTo) { Translate(Vector3(x, y, z), relativeTo); }
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(Vector3(xAngle, yAngle, zAngle), Space::Self); }
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo)
    {
        Rotate(Vector3(xAngle, yAngle, zAngle), relativeTo);
    }
    // Angle in degrees about the axis through the point.
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    void RotateAroundInternal(Vector3 axis, float angle);
    void LookAt(objrt::Ref<Transform> target) { LookAt(target, Vector3::get_up()); }
    void LookAt(objrt::Ref<Transform> target, Vector3 worldUp);
    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3::get_up()); }
};
}

// The rect transform's script class derives from Transform.
#include "api/RectTransform.h"
