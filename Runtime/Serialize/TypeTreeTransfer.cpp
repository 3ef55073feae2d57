// The type-tree transfer: one node per visited field, and the type tree of an object.
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

// Records a layout by letting the object run its own transfer code against a cursor, m_Current.
// Opening a node moves the cursor down and closing moves it back to the parent, so the two calls
// must pair up. Meta flags flow downward at open, while byte sizes are summed upward at close. A
// size of -1 means the length varies, and it spreads to the ancestors.
void GenerateTypeTree(Object& object, TypeTree& tree, UInt32 flags)
{
    tree = TypeTree();
    tree.m_ByteOffset = -1;
    tree.m_DirectPtr = nullptr;
    const ClassRecord* record = FindClassRecord(object.GetClassID());
    // Without a class record the size is 0, so the range test in OpenNode fails and no node gets a
    // byte offset.
    TypeTreeTransfer transfer(tree, flags, &object, record != nullptr ? (SInt32)record->size : 0);
    object.VirtualTransferTypeTree(transfer);
}

TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, UInt32 flags, void* objectAddress, SInt32 objectSize)
    : m_Root(root), m_Current(nullptr), m_Flags(flags), m_ObjectAddress(static_cast<char*>(objectAddress)),
      m_ObjectSize(objectSize), m_Index(0), m_TypelessPending(false)
{
}

void TypeTreeTransfer::OpenNode(const char* name, const char* typeName, void* dataAddress, UInt32 metaFlags)
{
    TypeTree* node;
    if (m_Current != nullptr)
    {
        m_Current->m_Children.emplace_back();
        node = &m_Current->m_Children.back();
        node->m_Father = m_Current;
        // The child-alignment mark travels upward from children, so it is left out of what a new
        // child inherits; otherwise siblings without aligned data would carry it.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~(UInt32)kAnyChildUsesAlignBytesFlag;
    }
    else
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;

    // The debug flag is inherited, so a whole debug subtree gets -1 and uses up no numbers: the
    // counted nodes around it still run 4, 5.
    if ((node->m_MetaFlag & kDebugPropertyMask) && (m_Flags & kIgnoreDebugPropertiesForIndex))
        node->m_Index = -1;
    else
        node->m_Index = m_Index++;
    m_Current = node;

    if (m_ObjectAddress != nullptr && dataAddress != nullptr)
    {
        const char* address = static_cast<const char*>(dataAddress);
        if (address >= m_ObjectAddress && address - m_ObjectAddress < (ptrdiff_t)m_ObjectSize)
            node->m_ByteOffset = (SInt32)(address - m_ObjectAddress);
    }
    node->m_DirectPtr = dataAddress;
}

void TypeTreeTransfer::CloseNode()
{
    TypeTree* closed = m_Current;
    TypeTree* parent = closed->m_Father;
    if (closed == &m_Root)
        parent = nullptr;
    m_Current = parent;
    if (parent == nullptr)
        return;
    // Three children of 4 bytes give 12; a single child of -1 makes the parent -1, whatever its
    // siblings add.
    if (closed->m_ByteSize == -1 || parent->m_ByteSize == -1)
        parent->m_ByteSize = -1;
    else
        parent->m_ByteSize += closed->m_ByteSize;
    if (closed->m_MetaFlag & kAnyChildUsesAlignBytesFlag)
        parent->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeTransfer::OpenArrayNode(const char* name, const char* typeName, UInt32 metaFlags)
{
    OpenNode(name, typeName, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    SInt32 size = 0;
    OpenNode("size", "SInt32", nullptr, 0);
    TransferBasicData(size);
    CloseNode();
}

void TypeTreeTransfer::CloseArrayNode()
{
    // The children have summed up to the count plus one element, for example 4 + 1 = 5 for bytes.
    // That is no real length, so it is replaced before CloseNode passes it to the parent.
    m_Current->m_ByteSize = -1;
    CloseNode();
}

void TypeTreeTransfer::Align()
{
    if (m_Current == nullptr || m_Current->m_Children.empty())
        return;
    // The call comes after the aligned field was closed, so that field is the current node's last
    // child.
    m_Current->m_Children.back().m_MetaFlag |= kAlignBytesFlag;
    m_Current->m_MetaFlag |= kAnyChildUsesAlignBytesFlag;
}

void TypeTreeTransfer::TransferTypeless(SInt32&, const char* name, UInt32 metaFlags)
{
    OpenArrayNode(name, "TypelessData", metaFlags);
    UInt8 element = 0;
    OpenNode("data", "UInt8", nullptr, metaFlags);
    TransferBasicData(element);
    CloseNode();
    m_TypelessPending = true;
    CloseArrayNode();
    Align();
}

void TypeTreeTransfer::TransferPPtr(SInt32& instanceID, const char* typeName, const char* name, UInt32 metaFlags, void* dataAddress)
{
    SInt32 fileID = 0, pathID = 0;
    // The node describes two saved integers instead of the single instance ID in memory. Both are
    // locals outside the object, so only the pointer node itself can get a byte offset.
    OpenNode(name, typeName, dataAddress != nullptr ? dataAddress : &instanceID, metaFlags);
    Transfer(fileID, "m_FileID", kHideInEditorMask);
    Transfer(pathID, "m_PathID", kHideInEditorMask);
    CloseNode();
}
