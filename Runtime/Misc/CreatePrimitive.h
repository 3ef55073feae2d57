#pragma once
// Primitive game objects (sphere, capsule, cylinder, cube, plane) made from scratch.
#include <cstdint>

namespace Velta { class GameObject; }

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4
};

// A new active game object of one of the five shapes: Transform, MeshFilter with the built-in
// mesh, a collider of matching form fitted to the mesh, MeshRenderer with the default
// material. Null (nothing created) for any other type.
Velta::GameObject* CreatePrimitive(int32_t type);

// Reset, reset from the attached data, then the after-load step as created.
class Object;
void ResetComponentFromAttachedData(Object& component);
