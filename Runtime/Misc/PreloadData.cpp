// The serialized form of the preload list.
#include "Runtime/Misc/PreloadData.h"

#include "Runtime/Serialize/SerializeUtility.h"

IMPLEMENT_OBJECT_CLASS(PreloadData)
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

template<class TransferFunction> void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}
