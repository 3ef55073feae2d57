// The reports Bullet does not make: the enter, stay and leave of trigger overlaps and of
// touching actor pairs, found after each step by comparing with the step before.
//
// Triggers: the child-pair hook turns every pair of a trigger shape and another shape of two
// bodies the narrow phase looks at into a candidate; the candidates are tested exactly here.
// Bodies that both rest (asleep or static) are skipped by the narrow phase, so their overlaps are
// kept as they were.
//
// Contacts: every manifold with points is one shape pair of two actors; the pairs of one actor
// pair make one report. The normal points from the second actor's shape to the first actor's
// (Bullet's normal on B), and the forces are those on the first actor over the step. A manifold
// met with its bodies the other way round is flipped into that order.
#include "Kits/Physics/BulletPhysicsKitLocal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btHashMap.h>

namespace
{
typedef btHashMap<BulletScene::ObjectPair, int> PairIndex;

BulletActor* ActorOf(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<BulletActor*>(object->getUserPointer()) : nullptr;
}

bool ShapesOverlap(const BulletShape& a, const BulletShape& b)
{
    const int indexA = a.Owner().IndexOf(&a);
    const int indexB = b.Owner().IndexOf(&b);
    if (indexA >= a.Owner().GetShapeCount() || indexB >= b.Owner().GetShapeCount())
        return false;
    const btTransform poseA = a.Owner().ChildWorldTransform(indexA);
    const btTransform poseB = b.Owner().ChildWorldTransform(indexB);
    if (!a.Shape()->isConvex() || !b.Shape()->isConvex())
    {
        // A triangle mesh has no inside: its bounds stand in for it.
        btVector3 lowA, highA, lowB, highB;
        a.Shape()->getAabb(poseA, lowA, highA);
        b.Shape()->getAabb(poseB, lowB, highB);
        return TestAabbAgainstAabb2(lowA, highA, lowB, highB);
    }
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btGjkPairDetector detector(static_cast<const btConvexShape*>(a.Shape()), static_cast<const btConvexShape*>(b.Shape()), &simplex,
                               &penetration);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    btPointCollector result;
    detector.getClosestPoints(input, result, nullptr);
    return result.m_hasResult && result.m_distance <= 0.0f;
}

bool Resting(const BulletActor& actor) { return !actor.Body()->isActive(); }

// A pair's first actor is the one that entered the broad phase later. Bullet keeps a pair's
// proxies in the order they entered, and the nested algorithms of two compounds give their
// manifolds the later body first; a body holding its lone shape directly gets a manifold the
// other way round. The reports keep the one order whatever shapes the bodies hold.
BulletScene::ObjectPair ReportedPair(BulletActor* a, BulletActor* b)
{
    const btBroadphaseProxy* proxyA = a->Body()->getBroadphaseHandle();
    const btBroadphaseProxy* proxyB = b->Body()->getBroadphaseHandle();
    if (proxyA != nullptr && proxyB != nullptr && proxyA->m_uniqueId < proxyB->m_uniqueId)
        return BulletScene::ObjectPair{b, a};
    return BulletScene::ObjectPair{a, b};
}
}

void BulletScene::NoteTriggerCandidate(BulletShape& trigger, BulletShape& other)
{
    ObjectPair pair = {&trigger, &other};
    m_TriggerCandidates.push_back(pair);
}

void BulletScene::ForgetShape(const BulletShape& shape)
{
    for (int i = m_TriggerOverlaps.size() - 1; i >= 0; i--)
        if (m_TriggerOverlaps[i].a == &shape || m_TriggerOverlaps[i].b == &shape)
            m_TriggerOverlaps.removeAtIndex(i);
    for (int i = m_TriggerCandidates.size() - 1; i >= 0; i--)
        if (m_TriggerCandidates[i].a == &shape || m_TriggerCandidates[i].b == &shape)
            m_TriggerCandidates.removeAtIndex(i);
}

void BulletScene::ForgetActor(const BulletActor& actor)
{
    for (int i = 0; i < actor.GetShapeCount(); i++)
        ForgetShape(*actor.Child(i));
    for (int i = m_Touching.size() - 1; i >= 0; i--)
        if (m_Touching[i].a == &actor || m_Touching[i].b == &actor)
        {
            m_Touching.removeAtIndex(i);
            m_TouchingTableStale = true;
        }
}

void BulletScene::PairTable::Reset(int pairs)
{
    unsigned int capacity = 16;
    while (capacity < 2u * (unsigned int)pairs)
        capacity *= 2;
    m_Slots.resize((int)capacity);
    for (int i = 0; i < m_Slots.size(); i++)
        m_Slots[i].pair.a = nullptr;
    m_Mask = capacity - 1;
}

const int* BulletScene::PairTable::Find(const ObjectPair& pair) const
{
    if (m_Slots.size() == 0)
        return nullptr;
    for (unsigned int i = pair.getHash() & m_Mask;; i = (i + 1) & m_Mask)
    {
        const Slot& slot = m_Slots[(int)i];
        if (slot.pair.a == nullptr)
            return nullptr;
        if (slot.pair.equals(pair))
            return &slot.index;
    }
}

// Reset made room for twice the pairs, so a look-up meets an empty slot soon.
void BulletScene::PairTable::Insert(const ObjectPair& pair, int index)
{
    unsigned int i = pair.getHash() & m_Mask;
    while (m_Slots[(int)i].pair.a != nullptr)
        i = (i + 1) & m_Mask;
    m_Slots[(int)i].pair = pair;
    m_Slots[(int)i].index = index;
}

void BulletScene::ReportTriggers()
{
    btAlignedObjectArray<ObjectPair> now;
    PairIndex inNow;
    for (int i = 0; i < m_TriggerCandidates.size(); i++)
    {
        const ObjectPair& pair = m_TriggerCandidates[i];
        if (inNow.find(pair) != nullptr)
            continue;
        if (ShapesOverlap(*static_cast<const BulletShape*>(pair.a), *static_cast<const BulletShape*>(pair.b)))
        {
            inNow.insert(pair, now.size());
            now.push_back(pair);
        }
    }
    m_TriggerCandidates.resize(0);
    PairIndex before;
    for (int i = 0; i < m_TriggerOverlaps.size(); i++)
    {
        const ObjectPair& pair = m_TriggerOverlaps[i];
        before.insert(pair, i);
        const BulletShape& trigger = *static_cast<const BulletShape*>(pair.a);
        const BulletShape& other = *static_cast<const BulletShape*>(pair.b);
        if (inNow.find(pair) == nullptr && Resting(trigger.Owner()) && Resting(other.Owner()))
        {
            inNow.insert(pair, now.size());
            now.push_back(pair);
        }
    }
    btAlignedObjectArray<ObjectPair> left;
    for (int i = 0; i < m_TriggerOverlaps.size(); i++)
        if (inNow.find(m_TriggerOverlaps[i]) == nullptr)
            left.push_back(m_TriggerOverlaps[i]);
    m_TriggerOverlaps = now;
    if (m_Trigger == nullptr)
        return;
    // Reported from copies: a report may not change what the scene keeps for the next step.
    for (int i = 0; i < now.size(); i++)
    {
        BulletShape& trigger = *static_cast<BulletShape*>(const_cast<void*>(now[i].a));
        BulletShape& other = *static_cast<BulletShape*>(const_cast<void*>(now[i].b));
        const uint32_t status = before.find(now[i]) != nullptr ? kPhysicsTriggerStay : kPhysicsTriggerEnter;
        const uint32_t wanted = status == kPhysicsTriggerStay ? kPhysicsShapeFlagTriggerOnStay : kPhysicsShapeFlagTriggerOnEnter;
        if ((trigger.GetFlags() & wanted) != 0)
            m_Trigger->OnTrigger(trigger, other, status);
    }
    for (int i = 0; i < left.size(); i++)
    {
        BulletShape& trigger = *static_cast<BulletShape*>(const_cast<void*>(left[i].a));
        BulletShape& other = *static_cast<BulletShape*>(const_cast<void*>(left[i].b));
        if ((trigger.GetFlags() & kPhysicsShapeFlagTriggerOnLeave) != 0)
            m_Trigger->OnTrigger(trigger, other, kPhysicsTriggerLeave);
    }
}

void BulletScene::ReportContacts(float step)
{
    btDispatcher& dispatcher = *m_World->getDispatcher();
    const int manifoldCount = dispatcher.getNumManifolds();
    btAlignedObjectArray<ObjectPair>& now = m_Now;
    now.resize(0);
    PairTable& inNow = m_PairTables[1 - m_TouchingTable];
    inNow.Reset(manifoldCount);
    btAlignedObjectArray<int>& pairOf = m_PairOf;
    pairOf.resize(manifoldCount);
    for (int i = 0; i < manifoldCount; i++)
    {
        pairOf[i] = -1;
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        BulletActor* a = ActorOf(manifold.getBody0());
        BulletActor* b = ActorOf(manifold.getBody1());
        if (manifold.getNumContacts() == 0 || a == nullptr || b == nullptr)
            continue;
        const ObjectPair pair = ReportedPair(a, b);
        if (const int* at = inNow.Find(pair))
            pairOf[i] = *at;
        else
        {
            pairOf[i] = now.size();
            inNow.Insert(pair, now.size());
            now.push_back(pair);
        }
    }
    PairTable& before = m_PairTables[m_TouchingTable];
    if (m_TouchingTableStale)
    {
        before.Reset(m_Touching.size());
        for (int i = 0; i < m_Touching.size(); i++)
            before.Insert(m_Touching[i], i);
        m_TouchingTableStale = false;
    }
    btAlignedObjectArray<ObjectPair>& ended = m_Ended;
    ended.resize(0);
    for (int i = 0; i < m_Touching.size(); i++)
        if (inNow.Find(m_Touching[i]) == nullptr)
            ended.push_back(m_Touching[i]);
    m_Touching = now;
    // This step's table holds m_Touching now; the step before's is read below and then refilled
    // by the next step.
    m_TouchingTable = 1 - m_TouchingTable;
    if (m_Contact == nullptr)
        return;

    // The manifolds of each pair, in their order: a counting sort by pair.
    btAlignedObjectArray<int>& start = m_PairStart;
    start.resize(now.size() + 1);
    for (int p = 0; p <= now.size(); p++)
        start[p] = 0;
    for (int i = 0; i < manifoldCount; i++)
        if (pairOf[i] >= 0)
            start[pairOf[i] + 1]++;
    for (int p = 0; p < now.size(); p++)
        start[p + 1] += start[p];
    btAlignedObjectArray<int>& fill = m_PairFill;
    fill.resize(now.size());
    for (int p = 0; p < now.size(); p++)
        fill[p] = 0;
    btAlignedObjectArray<int>& byPair = m_ByPair;
    byPair.resize(start[now.size()]);
    for (int i = 0; i < manifoldCount; i++)
        if (pairOf[i] >= 0)
            byPair[start[pairOf[i]] + fill[pairOf[i]]++] = i;

    const float toForce = 1.0f / step;
    for (int p = 0; p < now.size(); p++)
    {
        BulletActor* first = static_cast<BulletActor*>(const_cast<void*>(now[p].a));
        BulletActor* second = static_cast<BulletActor*>(const_cast<void*>(now[p].b));
        const uint32_t flags = GetActorGroupPairFlags(first->GetGroup(), second->GetGroup());
        if ((flags & (kPhysicsNotifyOnTouch | kPhysicsNotifyOnStartTouch)) == 0)
            continue;
        const uint32_t events = (kPhysicsNotifyOnTouch | (before.Find(now[p]) == nullptr ? kPhysicsNotifyOnStartTouch : 0)) & flags;
        if (events == 0)
            continue;
        PhysicsContactPair report;
        report.actors[0] = first;
        report.actors[1] = second;
        m_ContactPoints.resize(0);
        btVector3 normalForce(0, 0, 0), frictionForce(0, 0, 0);
        for (int k = start[p]; k < start[p + 1]; k++)
        {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(byPair[k]);
            BulletActor* owner0 = ActorOf(manifold.getBody0());
            BulletActor* owner1 = ActorOf(manifold.getBody1());
            const bool flip = owner0 != first;
            const btScalar sign = flip ? -1.0f : 1.0f;
            for (int j = 0; j < manifold.getNumContacts(); j++)
            {
                const btManifoldPoint& point = manifold.getContactPoint(j);
                PhysicsShape* shape0 = owner0->GetShape(point.m_index0);
                PhysicsShape* shape1 = owner1->GetShape(point.m_index1);
                normalForce += point.m_normalWorldOnB * (point.m_appliedImpulse * toForce * sign);
                frictionForce += (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                  point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                                 (toForce * sign);
                PhysicsContactPoint contact;
                contact.shapes[0] = flip ? shape1 : shape0;
                contact.shapes[1] = flip ? shape0 : shape1;
                contact.point = FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                contact.normal = FromBullet(point.m_normalWorldOnB * sign);
                m_ContactPoints.push_back(contact);
            }
        }
        report.sumNormalForce = FromBullet(normalForce);
        report.sumFrictionForce = FromBullet(frictionForce);
        report.points = m_ContactPoints.size() > 0 ? &m_ContactPoints[0] : nullptr;
        report.pointCount = (uint32_t)m_ContactPoints.size();
        m_Contact->OnContactNotify(report, events);
    }
    for (int i = 0; i < ended.size(); i++)
    {
        PhysicsContactPair report;
        report.actors[0] = static_cast<BulletActor*>(const_cast<void*>(ended[i].a));
        report.actors[1] = static_cast<BulletActor*>(const_cast<void*>(ended[i].b));
        const uint32_t events = kPhysicsNotifyOnEndTouch & GetActorGroupPairFlags(static_cast<BulletActor*>(report.actors[0])->GetGroup(),
                                                                                  static_cast<BulletActor*>(report.actors[1])->GetGroup());
        if (events != 0)
            m_Contact->OnContactNotify(report, events);
    }
}
