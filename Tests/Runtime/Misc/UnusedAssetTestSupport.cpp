// The bodies and registration of the unused-asset test classes.
#include "Tests/Runtime/Misc/UnusedAssetTestSupport.h"
#include "Runtime/Serialize/SerializeUtility.h"

template<class TransferFunction> void GCTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_References, "m_References");
}

template<class TransferFunction> void GCTestReferencer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_References, "m_References");
}

IMPLEMENT_OBJECT_CLASS(GCTestAsset)
IMPLEMENT_OBJECT_SERIALIZE(GCTestAsset)
IMPLEMENT_OBJECT_CLASS(GCTestReferencer)
IMPLEMENT_OBJECT_SERIALIZE(GCTestReferencer)

void EnsureUnusedAssetTestClasses()
{
    EnsureEngineClassesInitialized();
    if (FindClassRecord(GCTestAsset::GetClassIDStatic()) != nullptr)
        return;
    RegisterClass_GCTestAsset();
    RegisterClass_GCTestReferencer();
    // Records already made are kept; the derivation matrix is built again with the new classes.
    InitializeAllClasses();
}
