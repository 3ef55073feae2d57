#pragma once
// The AudioListener component.
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

// The ears of the scene. While enabled and active the listener is in the audio manager's
// listener list, hands the kit's listener 0 its position, velocity and orientation every frame
// (dynamic mode) or fixed step (fixed mode), and puts the filters of its game object into the
// master group. The first listener of the list is the one sources measure their distance to.
// Main thread only.
class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour, 81)
public:
    AudioListener(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void Update() override;
    virtual void FixedUpdate() override;
    virtual void AddToManager() override;
    virtual void RemoveFromManager() override;

    // Moves every filter unit of the game object out of its place and to the head of the
    // master group, in component order (the last component's unit ends up first).
    void ApplyFilters();
    // Releases the units of the built-in filters (before the sound system closes).
    void ReleaseFilterDSPs();

    // The world position of the last attribute update.
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    // 0 until the first update decides it: 1 fixed step, 2 frame.
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    // Registers the "OnDidAddComponent" handler (post-initialise step of the class).
    static void InitializeClass();

    ListNode<AudioListener> m_Node{this};

protected:
    virtual ~AudioListener() override;

private:
    void ResolveVelocityUpdateMode();
    void UpdateAttributes();

    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    int m_VelocityUpdateMode = 0;
};
