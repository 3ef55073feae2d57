#pragma once
// The macros that give an object class its read, write, remap and type-tree transfers.
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

// Defines an object class's four transfer slots by running its one field routine
// (template<class TransferFunction> void Transfer(TransferFunction&)) under each kind, with
// the object as the root field "Base" of the class's own type name.
#define VELTA_OBJECT_TRANSFER_SLOT(ClassName, Slot, Kind) \
    void ClassName::Slot(Kind& transfer) \
    { \
        transfer.BeginTransfer("Base", ClassName::GetClassStringStatic(), this, 0); \
        Transfer(transfer); \
        transfer.EndTransfer(); \
    }

#define IMPLEMENT_OBJECT_SERIALIZE(ClassName) \
    VELTA_OBJECT_TRANSFER_SLOT(ClassName, VirtualTransferWrite, BinaryWriteTransfer) \
    VELTA_OBJECT_TRANSFER_SLOT(ClassName, VirtualTransferRead, BinaryReadTransfer) \
    VELTA_OBJECT_TRANSFER_SLOT(ClassName, VirtualTransferRemap, PPtrRemapTransfer) \
    VELTA_OBJECT_TRANSFER_SLOT(ClassName, VirtualTransferTypeTree, TypeTreeTransfer)

// Explicit instantiations of a class's field routine for the four kinds, for routines defined
// in a .cpp that other files call directly (a subclass's routine calling its parent's).
#define INSTANTIATE_TEMPLATE_TRANSFER(ClassName) \
    template void ClassName::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&); \
    template void ClassName::Transfer<BinaryReadTransfer>(BinaryReadTransfer&); \
    template void ClassName::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&); \
    template void ClassName::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);
