#pragma once
// The Behaviour class, a component that can be enabled and disabled.
#include <cstdint>
#include "Runtime/BaseClasses/GameObject.h"

// A component that can be switched on and off. While it is enabled and its game object is
// active it is "added to its managers": the class decides which update lists and registries
// that means (AddToManager / RemoveFromManager). Main thread only.
class Behaviour : public Velta::Component
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Behaviour, Velta::Component, 8)
    DECLARE_OBJECT_SERIALIZE()
public:
    Behaviour(MemoryLabel label, ObjectCreationMode mode);

    // The component part, then joins or leaves the managers by the game object's active state.
    virtual void AwakeAfterLoad(int mode) override;
    // Leaves the managers (deactivation or destruction of the game object or the component).
    virtual void Deactivate(int operation) override;

    // Slots 24 to 29. The three member operations the update lists call do nothing here.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool value);
    // Every concrete behaviour class enters and leaves its own lists and registries here. The
    // classes whose subsystems are still to come have none yet, so the base does nothing.
    virtual void AddToManager() {}
    virtual void RemoveFromManager() {}

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_AddedToManager; }

    // Joins the managers when active and enabled, leaves them otherwise; nothing when already
    // in that state. The flag changes before the virtual call.
    void UpdateEnabledState(bool active);

protected:
    virtual ~Behaviour() override {}

private:
    uint8_t m_Enabled;
    bool m_AddedToManager;
};
