#pragma once
// The CharacterController component, a capsule moved by the kit's character controller.
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/LinkedList.h"

class PhysicsController;
class PhysicsControllerHitReport;
class PhysicsControllerManager;

// An upright capsule that walks the scene in place of an ordinary shape. Its settings are the
// kit controller's: the capsule never turns with the Transform, only its size follows the scale.
// The kit's controller manager owns the controller and the actor under it; m_Shape is that
// actor's one shape. Components with a controller are listed, in creation order, for the
// per-frame update. Main thread only.
class CharacterController : public Collider
{
    DECLARE_OBJECT_CLASS(CharacterController, Collider, 143)
public:
    CharacterController(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode), m_ControllerNode(this) {}

    DECLARE_OBJECT_SERIALIZE()

    // Makes the controller again whenever the game object is active, enabled or not; the
    // collider part then releases it when disabled, else re-applies material and trigger.
    void AwakeAfterLoad(int mode) override;
    // A new kit controller from the settings, at the world point of m_Center; none when the
    // manager, the scene or the game object is missing or the kit refuses.
    void Create() override;
    void Cleanup() override;
    // A move teleports the controller, a scale resizes it; rotations never reach it.
    void TransformChanged(int mask) override;
    // A cube of half size radius x the largest scale around the world point of m_Center.
    AABB GetBounds() const override;
    void ScaleChanged();
    PhysicsController* GetController() const { return m_Controller; }

    void Reset() override;
    // Fits the capsule around the game object; the default size until object bounds exist. The
    // centre stays as it is.
    void ResetFromAttachedData() override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    float GetSkinWidth() const { return m_SkinWidth; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetMinMoveDistance() const { return m_MinMoveDistance; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    // Reaches an existing controller's collision switch at once.
    void SetDetectCollisions(bool detect);

    // The kit's radius (X and Z scale) and the height between the caps (Y scale); at least 1e-5.
    float GetScaledRadius() const;
    float GetScaledHeight() const;
    // The cosine of the slope limit the kit takes; 0 for limits of 90 degrees or more.
    float GetKitSlopeLimit() const;

    // The engine's one controller manager: made at physics start-up with its own C-heap
    // allocator and released at shut-down, which also releases every controller left.
    static void CreateControllerManager();
    static void ReleaseControllerManager();
    static PhysicsControllerManager* GetControllerManager();
    // The report every controller is made with; null without a manager.
    static PhysicsControllerHitReport* GetHitReport();
    // After the scripts' Update: the kit updates its controllers, each listed game object's
    // Transform moves (unturned) to where its controller stands, with "OnTransformChanged" off
    // for this class meanwhile; then the hits the kit reported go to their game objects as
    // "OnControllerColliderHit", and the queue is emptied.
    static void UpdateControllers();
    // Hits waiting for the next delivery.
    static size_t GetQueuedHitCount();

protected:
    virtual ~CharacterController() override;
    Vector3f GetLocalCenter() const override { return m_Center; }

private:
    void ReleaseController();
    void FollowController();
    Vector3f WorldCenter() const;
    friend struct ControllerManagerRecord;

    PhysicsController* m_Controller = nullptr;
    ListNode<CharacterController> m_ControllerNode;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 0.0f);
    bool m_DetectCollisions = true;
};

// The material, trigger and enabled settings of the collider part are not saved for a
// controller: they live only at run time.
template<class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    Velta::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", 2048);
    transfer.Transfer(m_Radius, "m_Radius", 2048);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 2048);
    transfer.Transfer(m_StepOffset, "m_StepOffset", 2048);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", 2048);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}
