// The Dynamics classes' object-model side: factories and registration. Each class's own file
// declares it; classes still without behaviour of their own are implemented here.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"

// Connects each physics component class to the object model with one macro per class, and
// registers them all through a single function. The FULL form also takes two static hooks: the
// first is given for each class that uses it, the second only for PhysicsManager, which passes its
// CleanupClass. The VELTA form serves the three joint classes, which live in the Velta namespace.
// The plain form names no hooks.
IMPLEMENT_OBJECT_CLASS_FULL(Rigidbody, Rigidbody, &Rigidbody::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS_FULL(PhysicsManager, PhysicsManager, &PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass)
IMPLEMENT_OBJECT_CLASS_FULL(Collider, Collider, &Collider::PostInitializeClass, nullptr)
IMPLEMENT_VELTA_OBJECT_CLASS(Joint)
IMPLEMENT_VELTA_OBJECT_CLASS(HingeJoint)
IMPLEMENT_OBJECT_CLASS_FULL(MeshCollider, MeshCollider, &MeshCollider::PostInitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_CLASS(ConstantForce)
IMPLEMENT_OBJECT_CLASS_FULL(PhysicMaterial, PhysicMaterial, &PhysicMaterial::InitializeClass, nullptr)
IMPLEMENT_OBJECT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_CLASS(CharacterController)
IMPLEMENT_VELTA_OBJECT_CLASS(SpringJoint)

void RegisterDynamicsClasses()
{
    // Collider comes ahead of its subclasses and Joint ahead of the hinge and spring joints. A
    // class with only an implement line above is not registered by this function; it needs a call
    // here too.
    RegisterClass_Rigidbody();
    RegisterClass_PhysicsManager();
    RegisterClass_Collider();
    RegisterClass_Joint();
    RegisterClass_HingeJoint();
    RegisterClass_MeshCollider();
    RegisterClass_BoxCollider();
    RegisterClass_ConstantForce();
    RegisterClass_PhysicMaterial();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_CharacterController();
    RegisterClass_SpringJoint();
}
