// The Bullet backend's actors: one rigid body over a compound of the actor's shapes, its pose,
// mass, damping, forces and sleep.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <cmath>

namespace
{
btCollisionShape* MakeShape(const PhysicsShapeDesc& desc)
{
    const Vector3f& d = desc.dimensions;
    switch (desc.type)
    {
        case kPhysicsShapeBox:
            if (d.x > 0.0f && d.y > 0.0f && d.z > 0.0f)
                return new btBoxShape(ToBullet(d));
            break;
        case kPhysicsShapeSphere:
            if (d.x > 0.0f)
                return new btSphereShape(d.x);
            break;
        case kPhysicsShapeCapsule:
            if (d.x > 0.0f && d.y >= 0.0f)
                return new btCapsuleShape(d.x, d.y);
            break;
        case kPhysicsShapeTriangleMesh:
            if (desc.mesh != nullptr)
                return static_cast<const BulletTriangleMesh*>(desc.mesh)->MakeShape();
            break;
    }
    return nullptr;
}

btVector3 LocalInertia(btCompoundShape& compound, float mass)
{
    btVector3 inertia(0, 0, 0);
    compound.calculateLocalInertia(mass, inertia);
    return inertia;
}
}

// --- Actors ------------------------------------------------------------------------------------

BulletActor::BulletActor(BulletScene& scene, const PhysicsActorDesc& desc)
    : m_Scene(scene), m_Dynamic(desc.mass > 0.0f), m_Mass(desc.mass), m_UserData(desc.userData)
{
    m_Compound = new btCompoundShape(false, desc.shapeCount);
    for (int i = 0; i < desc.shapeCount; i++)
        if (!AddShape(desc.shapes[i]))
            break;
    // Without shapes a body has the unit inertia.
    btVector3 inertia(0, 0, 0);
    if (m_Dynamic)
        inertia = m_Compound->getNumChildShapes() > 0 ? LocalInertia(*m_Compound, desc.mass) : btVector3(1, 1, 1);
    btRigidBody::btRigidBodyConstructionInfo info(m_Dynamic ? desc.mass : 0.0f, nullptr, m_Compound, inertia);
    info.m_startWorldTransform.setIdentity();
    info.m_startWorldTransform.setOrigin(ToBullet(desc.position));
    const Quaternionf& r = desc.rotation;
    if (SqrMagnitude(r) > 0.0f && std::isfinite(SqrMagnitude(r)))
        info.m_startWorldTransform.setRotation(btQuaternion(r.x, r.y, r.z, r.w).normalized());
    if (m_Dynamic)
    {
        info.m_linearDamping = desc.linearDamping;
        info.m_angularDamping = desc.angularDamping;
    }
    m_Body = new btRigidBody(info);
    m_Body->setUserPointer(this);
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
}

bool BulletActor::AddShape(const PhysicsShapeDesc& desc)
{
    if (desc.group >= 32 || (m_Dynamic && desc.type == kPhysicsShapeTriangleMesh))
        return false;
    btCollisionShape* shape = MakeShape(desc);
    if (shape == nullptr)
        return false;
    BulletShape* child = new BulletShape(*this, desc, shape);
    shape->setUserPointer(child);
    btTransform local;
    local.setIdentity();
    local.setOrigin(ToBullet(desc.localPosition));
    m_Compound->addChildShape(local, shape);
    m_Shapes.push_back(child);
    return true;
}

BulletActor::~BulletActor()
{
    delete m_Body;
    delete m_Compound;
    for (int i = 0; i < m_Shapes.size(); i++)
        delete m_Shapes[i];
}

PhysicsActor& BulletShape::GetActor() const { return m_Actor; }

Vector3f BulletActor::GetGlobalPosition() const { return FromBullet(m_Body->getWorldTransform().getOrigin()); }

void BulletActor::SetGlobalPosition(const Vector3f& position)
{
    btTransform transform = m_Body->getWorldTransform();
    transform.setOrigin(ToBullet(position));
    m_Body->setWorldTransform(transform);
    m_Body->activate(true);
}

Quaternionf BulletActor::GetGlobalOrientation() const
{
    const btQuaternion q = m_Body->getWorldTransform().getRotation();
    return Quaternionf(q.x(), q.y(), q.z(), q.w());
}

void BulletActor::SetGlobalOrientation(const Quaternionf& rotation)
{
    const float length = SqrMagnitude(rotation);
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setGlobalOrientation: the rotation is not valid", __FILE__, __LINE__);
        return;
    }
    btTransform transform = m_Body->getWorldTransform();
    transform.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w).normalized());
    m_Body->setWorldTransform(transform);
    m_Body->activate(true);
}

Vector3f BulletActor::GetAngularVelocity() const { return FromBullet(m_Body->getAngularVelocity()); }

void BulletActor::SetAngularVelocity(const Vector3f& velocity)
{
    if (!m_Dynamic)
        return;
    m_Body->setAngularVelocity(ToBullet(velocity));
    m_Body->activate(true);
}

void BulletActor::SetMass(float mass)
{
    if (!m_Dynamic || !(mass > 0.0f) || !std::isfinite(mass))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setMass: not a dynamic actor or the mass is not valid", __FILE__, __LINE__);
        return;
    }
    m_Mass = mass;
    ShapesChanged();
}

void BulletActor::SetLinearDamping(float damping)
{
    if (!m_Dynamic || !(damping >= 0.0f) || !std::isfinite(damping))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setLinearDamping: the damping is not valid", __FILE__, __LINE__);
        return;
    }
    m_Body->setDamping(damping, m_Body->getAngularDamping());
}

void BulletActor::SetAngularDamping(float damping)
{
    if (!m_Dynamic || !(damping >= 0.0f) || !std::isfinite(damping))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::setAngularDamping: the damping is not valid", __FILE__, __LINE__);
        return;
    }
    m_Body->setDamping(m_Body->getLinearDamping(), damping);
}

void BulletActor::AddForce(const Vector3f& force, PhysicsForceMode mode)
{
    if (!m_Dynamic)
        return;
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
        case kPhysicsForce: m_Body->applyCentralForce(f); break;
        case kPhysicsImpulse: m_Body->applyCentralImpulse(f); break;
        case kPhysicsVelocityChange: m_Body->setLinearVelocity(m_Body->getLinearVelocity() + f); break;
        case kPhysicsAcceleration: m_Body->applyCentralForce(f * m_Mass); break;
    }
    m_Body->activate(true);
}

void BulletActor::AddTorque(const Vector3f& torque, PhysicsForceMode mode)
{
    if (!m_Dynamic)
        return;
    const btVector3 t = ToBullet(torque);
    // The inertia turns torques and impulses into angular acceleration and velocity.
    const btMatrix3x3& inverseInertia = m_Body->getInvInertiaTensorWorld();
    switch (mode)
    {
        case kPhysicsForce: m_Body->applyTorque(t); break;
        case kPhysicsImpulse: m_Body->applyTorqueImpulse(t); break;
        case kPhysicsVelocityChange: m_Body->setAngularVelocity(m_Body->getAngularVelocity() + t); break;
        case kPhysicsAcceleration:
        {
            const btMatrix3x3 inertia = inverseInertia.inverse();
            m_Body->applyTorque(inertia * t);
            break;
        }
    }
    m_Body->activate(true);
}

void BulletActor::PutToSleep()
{
    if (!m_Dynamic)
        return;
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->clearForces();
    m_Body->setActivationState(ISLAND_SLEEPING);
}

PhysicsShape* BulletActor::CreateShape(const PhysicsShapeDesc& desc)
{
    if (m_Shapes.size() >= kPhysicsMaxShapesPerActor || !AddShape(desc))
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Actor::createShape: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    ShapesChanged();
    return m_Shapes[m_Shapes.size() - 1];
}

void BulletActor::ReleaseShape(PhysicsShape& shape)
{
    BulletShape* owned = static_cast<BulletShape*>(&shape);
    const int at = m_Shapes.findLinearSearch(owned);
    if (at == m_Shapes.size())
        return;
    m_Compound->removeChildShape(owned->Shape());
    m_Shapes.removeAtIndex(at);
    delete owned;
    ShapesChanged();
}

void BulletActor::ShapesChanged()
{
    btDiscreteDynamicsWorld& world = m_Scene.World();
    const bool inWorld = m_Body->getBroadphaseHandle() != nullptr;
    if (inWorld)
        world.removeRigidBody(m_Body);
    if (m_Dynamic)
    {
        const btVector3 inertia = m_Compound->getNumChildShapes() > 0 ? LocalInertia(*m_Compound, m_Mass) : btVector3(1, 1, 1);
        m_Body->setMassProps(m_Mass, inertia);
        m_Body->updateInertiaTensor();
    }
    m_Compound->recalculateLocalAabb();
    if (inWorld)
    {
        world.addRigidBody(m_Body);
        m_Scene.ApplyParameters();
    }
    m_Body->activate(true);
}

Vector3f BulletActor::GetLinearVelocity() const { return FromBullet(m_Body->getLinearVelocity()); }

void BulletActor::SetLinearVelocity(const Vector3f& velocity)
{
    if (!m_Dynamic)
        return;
    m_Body->setLinearVelocity(ToBullet(velocity));
    m_Body->activate(true);
}
