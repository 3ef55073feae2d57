// Joints of the Bullet backend. A revolute joint is a 6-degree constraint with the three linear
// degrees and two angular ones locked; the hinge turns about the frame's X axis (the joint's
// axis), where the limits, the motor and the spring act. Bullet has no distance joint with a
// minimum, a maximum and a spring: ours applies its forces before each step, along the line
// between the anchors. After each step every joint's force and torque are compared with its
// limits; one above them breaks: the scene's notify hears it and, answering true, has the joint
// released here.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace
{
// A joint to the world holds a fixed body of its own (Bullet's shared one keeps the arrays
// its constraints grow for the whole process).
btRigidBody* NewWorldBody()
{
    btRigidBody* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, nullptr));
    body->setMassProps(0.0f, btVector3(0, 0, 0));
    return body;
}

btTransform ActorPose(PhysicsActor& actor)
{
    const Quaternionf q = actor.GetGlobalOrientation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBullet(actor.GetGlobalPosition()));
}
}

class BulletJoint : public PhysicsJoint, public BulletKitObject
{
public:
    BulletJoint(BulletScene& scene, const PhysicsRevoluteJointDesc& desc)
        : m_Scene(scene), m_Type(kPhysicsJointRevolute), m_Revolute(desc), m_WorldBody(NewWorldBody())
    {
        Build();
    }
    BulletJoint(BulletScene& scene, const PhysicsDistanceJointDesc& desc)
        : m_Scene(scene), m_Type(kPhysicsJointDistance), m_Distance(desc), m_WorldBody(NewWorldBody())
    {}
    ~BulletJoint() override
    {
        DropConstraint();
        delete m_WorldBody;
    }

    PhysicsJointType GetType() const override { return m_Type; }
    int GetState() const override { return m_Detached ? 0 : kPhysicsJointSimulating; }
    void* GetUserData() const override { return Desc().userData; }
    void SaveToDesc(PhysicsRevoluteJointDesc& desc) const override
    {
        if (m_Type == kPhysicsJointRevolute)
            desc = m_Revolute;
    }
    void LoadFromDesc(const PhysicsRevoluteJointDesc& desc) override
    {
        if (m_Type != kPhysicsJointRevolute || desc.actors[0] == nullptr)
            return;
        m_Revolute = desc;
        m_Detached = false;
        Build();
    }
    void SaveToDesc(PhysicsDistanceJointDesc& desc) const override
    {
        if (m_Type == kPhysicsJointDistance)
            desc = m_Distance;
    }
    void LoadFromDesc(const PhysicsDistanceJointDesc& desc) override
    {
        if (m_Type == kPhysicsJointDistance && desc.actors[0] != nullptr)
        {
            m_Distance = desc;
            m_Detached = false;
        }
    }

    bool Uses(const BulletActor& actor) const { return !m_Detached && (Desc().actors[0] == &actor || Desc().actors[1] == &actor); }
    // An actor of the joint went away: the joint stays, joining nothing, until it is released.
    void Detach()
    {
        DropConstraint();
        m_Detached = true;
    }
    void ApplyDistanceForces(float elapsedTime);
    // The force and torque of the last step above the limits: the force's size, else 0.
    float BreakingForce(float elapsedTime) const;

private:
    const PhysicsJointDesc& Desc() const
    {
        return m_Type == kPhysicsJointRevolute ? static_cast<const PhysicsJointDesc&>(m_Revolute) : m_Distance;
    }
    // The frame of actor i (anchor, axis as X, normal as Y) in its body's frame; for the world,
    // in world space.
    btTransform Frame(int i) const;
    btVector3 WorldAnchor(int i) const;
    btRigidBody& BodyOf(PhysicsActor* actor) const { return actor != nullptr ? *static_cast<BulletActor*>(actor)->Body() : *m_WorldBody; }
    void Build();
    void DropConstraint();

    BulletScene& m_Scene;
    PhysicsJointType m_Type;
    PhysicsRevoluteJointDesc m_Revolute;
    PhysicsDistanceJointDesc m_Distance;
    btRigidBody* m_WorldBody;
    btGeneric6DofSpring2Constraint* m_Constraint = nullptr;
    btJointFeedback m_Feedback;
    float m_DistanceForce = 0.0f;
    bool m_Detached = false;
};

btTransform BulletJoint::Frame(int i) const
{
    const PhysicsJointDesc& desc = Desc();
    btVector3 axis = ToBullet(desc.localAxis[i]), normal = ToBullet(desc.localNormal[i]);
    axis = axis.length2() > 1e-10f ? axis.normalized() : btVector3(1, 0, 0);
    normal = normal - axis * axis.dot(normal);
    if (normal.length2() < 1e-10f)
    {
        btVector3 other;
        btPlaneSpace1(axis, normal, other);
    }
    normal.normalize();
    const btVector3 third = axis.cross(normal);
    btMatrix3x3 basis(axis.x(), normal.x(), third.x(), axis.y(), normal.y(), third.y(), axis.z(), normal.z(), third.z());
    btTransform inActor(basis, ToBullet(desc.localAnchor[i]));
    PhysicsActor* actor = desc.actors[i];
    if (actor == nullptr)
        return inActor;
    // Frames are given in the actor's frame; Bullet's body sits at the centre of mass.
    return BodyOf(actor).getWorldTransform().inverse() * ActorPose(*actor) * inActor;
}

btVector3 BulletJoint::WorldAnchor(int i) const
{
    const PhysicsJointDesc& desc = Desc();
    if (desc.actors[i] == nullptr)
        return ToBullet(desc.localAnchor[i]);
    return ActorPose(*desc.actors[i]) * ToBullet(desc.localAnchor[i]);
}

void BulletJoint::Build()
{
    DropConstraint();
    const PhysicsRevoluteJointDesc& d = m_Revolute;
    m_Constraint = new btGeneric6DofSpring2Constraint(BodyOf(d.actors[0]), BodyOf(d.actors[1]), Frame(0), Frame(1), RO_XYZ);
    m_Constraint->setLinearLowerLimit(btVector3(0, 0, 0));
    m_Constraint->setLinearUpperLimit(btVector3(0, 0, 0));
    // A lower limit above the upper one leaves the hinge free.
    const bool limited = (d.flags & kPhysicsRevoluteLimitEnabled) != 0;
    m_Constraint->setAngularLowerLimit(btVector3(limited ? d.limitLow.value : 1.0f, 0, 0));
    m_Constraint->setAngularUpperLimit(btVector3(limited ? d.limitHigh.value : -1.0f, 0, 0));
    m_Constraint->setBounce(3, std::max(d.limitLow.restitution, d.limitHigh.restitution));
    // Hard stops: the limit's error is taken out almost at once.
    m_Constraint->setParam(BT_CONSTRAINT_STOP_ERP, 0.9f, 3);
    m_Constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, 3);
    if ((d.flags & kPhysicsRevoluteMotorEnabled) != 0)
    {
        m_Constraint->enableMotor(3, true);
        m_Constraint->setTargetVelocity(3, d.motor.velTarget);
        m_Constraint->setMaxMotorForce(3, d.motor.maxForce);
    }
    if ((d.flags & kPhysicsRevoluteSpringEnabled) != 0)
    {
        m_Constraint->enableSpring(3, true);
        m_Constraint->setStiffness(3, d.spring.spring);
        m_Constraint->setDamping(3, d.spring.damper);
        m_Constraint->setEquilibriumPoint(3, d.spring.targetValue);
    }
    m_Constraint->enableFeedback(true);
    m_Constraint->setJointFeedback(&m_Feedback);
    m_Scene.World().addConstraint(m_Constraint, true);
    BodyOf(d.actors[0]).activate(true);
}

void BulletJoint::DropConstraint()
{
    if (m_Constraint == nullptr)
        return;
    m_Scene.World().removeConstraint(m_Constraint);
    delete m_Constraint;
    m_Constraint = nullptr;
}

void BulletJoint::ApplyDistanceForces(float elapsedTime)
{
    const PhysicsDistanceJointDesc& d = m_Distance;
    m_DistanceForce = 0.0f;
    if (m_Detached)
        return;
    const btVector3 a = WorldAnchor(0), b = WorldAnchor(1);
    btVector3 line = b - a;
    const btScalar distance = line.length();
    if (distance < 1e-6f)
        return;
    line /= distance;
    btScalar past = 0.0f;   // beyond the maximum (positive) or inside the minimum (negative)
    if ((d.flags & kPhysicsDistanceMaxEnabled) != 0 && distance > d.maxDistance)
        past = distance - d.maxDistance;
    else if ((d.flags & kPhysicsDistanceMinEnabled) != 0 && distance < d.minDistance)
        past = distance - d.minDistance;
    if (past == 0.0f)
        return;
    btRigidBody& bodyA = BodyOf(d.actors[0]);
    btRigidBody& bodyB = BodyOf(d.actors[1]);
    const btVector3 relA = a - bodyA.getCenterOfMassPosition(), relB = b - bodyB.getCenterOfMassPosition();
    const btScalar closing = (bodyB.getVelocityInLocalPoint(relB) - bodyA.getVelocityInLocalPoint(relA)).dot(line);
    btScalar force;
    if ((d.flags & kPhysicsDistanceSpringEnabled) != 0 && d.spring.spring > 0.0f)
        force = d.spring.spring * past + d.spring.damper * closing;
    else
    {
        // A hard limit: stop the motion along the line and take out a fifth of the gap per step,
        // so that a large gap does not become a large speed.
        const btScalar inverse = bodyA.getInvMass() + bodyB.getInvMass();
        if (inverse <= 0.0f)
            return;
        force = (closing + 0.2f * past / elapsedTime) / inverse / elapsedTime;
    }
    bodyA.activate(true);
    bodyB.activate(true);
    bodyA.applyForce(line * force, relA);
    bodyB.applyForce(-line * force, relB);
    m_DistanceForce = std::fabs(force);
}

float BulletJoint::BreakingForce(float) const
{
    if (m_Detached)
        return 0.0f;
    const PhysicsJointDesc& d = Desc();
    const float force = m_Type == kPhysicsJointDistance ? m_DistanceForce : m_Feedback.m_appliedForceBodyA.length();
    const float torque = m_Type == kPhysicsJointDistance ? 0.0f : m_Feedback.m_appliedTorqueBodyA.length();
    return force > d.maxForce || torque > d.maxTorque ? force : 0.0f;
}

PhysicsJoint* BulletScene::CreateJoint(const PhysicsRevoluteJointDesc& desc)
{
    if (desc.actors[0] == nullptr)
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Scene::createJoint: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    BulletJoint* joint = new BulletJoint(*this, desc);
    m_Joints.push_back(joint);
    return joint;
}

PhysicsJoint* BulletScene::CreateJoint(const PhysicsDistanceJointDesc& desc)
{
    if (desc.actors[0] == nullptr)
    {
        BulletReportError(kPhysicsErrorInvalidParameter, "Scene::createJoint: desc.isValid() failed", __FILE__, __LINE__);
        return nullptr;
    }
    BulletJoint* joint = new BulletJoint(*this, desc);
    m_Joints.push_back(joint);
    return joint;
}

void BulletScene::ReleaseJoint(PhysicsJoint& joint)
{
    BulletJoint* owned = static_cast<BulletJoint*>(&joint);
    const int at = m_Joints.findLinearSearch(owned);
    if (at == m_Joints.size())
        return;
    m_Joints.removeAtIndex(at);
    delete owned;
}

void BulletScene::DetachJointsOf(const BulletActor& actor)
{
    for (int i = 0; i < m_Joints.size(); i++)
        if (m_Joints[i]->Uses(actor))
            m_Joints[i]->Detach();
}

void BulletScene::ReleaseAllJoints()
{
    while (m_Joints.size() > 0)
        ReleaseJoint(*m_Joints[m_Joints.size() - 1]);
}

void BulletScene::ApplyJointForces(float elapsedTime)
{
    for (int i = 0; i < m_Joints.size(); i++)
        if (m_Joints[i]->GetType() == kPhysicsJointDistance)
            m_Joints[i]->ApplyDistanceForces(elapsedTime);
}

void BulletScene::BreakJoints(float elapsedTime)
{
    // Collected first: the notify's answer releases joints.
    btAlignedObjectArray<BulletJoint*> broken;
    btAlignedObjectArray<float> forces;
    for (int i = 0; i < m_Joints.size(); i++)
        if (const float force = m_Joints[i]->BreakingForce(elapsedTime); force > 0.0f)
        {
            broken.push_back(m_Joints[i]);
            forces.push_back(force);
        }
    for (int i = 0; i < broken.size(); i++)
        if (m_Notify == nullptr || m_Notify->OnJointBreak(forces[i], *broken[i]))
            ReleaseJoint(*broken[i]);
}
