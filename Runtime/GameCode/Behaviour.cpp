// Behaviours: enabling, disabling and joining their managers.
#include "Runtime/GameCode/Behaviour.h"

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Keeps a component's membership in its managers in step with its enabled flag and its game
// object's active state. Loading, deactivation and SetEnabled all end in UpdateEnabledState, which
// acts only on a change, so joins and leaves alternate.
IMPLEMENT_OBJECT_CLASS_FULL(Behaviour, Behaviour, &CreateBehaviourManagers, &DestroyBehaviourManagers)
IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
INSTANTIATE_TEMPLATE_TRANSFER(Behaviour)

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Enabled(1), m_AddedToManager(false)
{
}

template<class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 257);
    // The flag is a single byte, so the stream is aligned again for what follows.
    transfer.Align();
}

void Behaviour::AwakeAfterLoad(int mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateEnabledState(IsGameObjectActive());
}

void Behaviour::Deactivate(int operation)
{
    // Leaves m_Enabled alone, so a later activation can join the managers again.
    UpdateEnabledState(false);
}

void Behaviour::SetEnabled(bool value)
{
    if ((m_Enabled != 0) == value)
        return;
    m_Enabled = value ? 1 : 0;
    UpdateEnabledState(IsGameObjectActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    bool want = active && m_Enabled != 0;
    if (want == m_AddedToManager)
        return;
    // Set first, so a nested call asking for the same state returns early instead of joining or
    // leaving twice.
    m_AddedToManager = want;
    if (want)
        AddToManager();
    else
        RemoveFromManager();
}
