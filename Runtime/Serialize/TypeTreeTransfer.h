#pragma once
// The transfer that describes an object's serialized layout as a type tree.
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TypeTree.h"

// Describes the visited fields as a tree: one node per field in transfer order, with its byte
// size, pre-order index, inherited meta flags, alignment marks and offset inside the object.
class TypeTreeTransfer
{
public:
    TypeTreeTransfer(TypeTree& root, UInt32 flags, void* objectAddress, SInt32 objectSize);

    UInt32 GetFlags() const { return m_Flags; }

    template<class T> void Transfer(T& data, const char* name, UInt32 metaFlags = 0)
    {
        if constexpr (SerializeTraits<T>::kTransfersWholeField)
            SerializeTraits<T>::TransferField(data, name, metaFlags, *this);
        else
            TransferWithTypeString(data, name, SerializeTraits<T>::GetTypeString(), metaFlags);
    }
    template<class T> void TransferWithTypeString(T& data, const char* name, const char* typeName, UInt32 metaFlags = 0)
    {
        OpenNode(name, typeName, &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        CloseNode();
    }
    template<class T> void TransferBasicData(T&) { m_Current->m_ByteSize = (SInt32)sizeof(T); }

    // Run-time protocol for fields without a C++ type of their own (script fields).
    void BeginTransfer(const char* name, const char* typeName, void* data, UInt32 metaFlags) { OpenNode(name, typeName, data, metaFlags); }
    void EndTransfer() { CloseNode(); }
    void BeginArrayTransfer(const char* name, const char* typeName, SInt32&, UInt32 metaFlags) { OpenArrayNode(name, typeName, metaFlags); }
    void EndArrayTransfer() { CloseArrayNode(); }

    void TransferPPtr(SInt32& instanceID, const char* typeName, const char* name, UInt32 metaFlags = 0, void* dataAddress = nullptr);

    void OpenNode(const char* name, const char* typeName, void* dataAddress, UInt32 metaFlags);
    void CloseNode();
    void OpenArrayNode(const char* name, const char* typeName, UInt32 metaFlags);
    void CloseArrayNode();

    void Align();
    void TransferTypeless(SInt32& byteCount, const char* name, UInt32 metaFlags = 0);
    void TransferTypelessData(SInt32, const void*) { m_TypelessPending = false; }
    void SetVersion(SInt32 version) { if (m_Current) m_Current->m_Version = version; }
    void AddMetaFlag(UInt32 flags) { if (m_Current) m_Current->m_MetaFlag |= flags; }
    void UseResourceImage(int) {}

    TypeTree* GetCurrentNode() const { return m_Current; }

    template<class S> void TransferString(S&)
    {
        char element = 0;
        OpenArrayNode("Array", "Array", kHideInEditorMask);
        Transfer(element, "data");
        CloseArrayNode();
        Align();
    }
    template<class C> void TransferSTLStyleArray(C&)
    {
        typedef typename C::value_type Element;
        Element element{};
        OpenArrayNode("Array", "Array", 0);
        Transfer(element, "data");
        CloseArrayNode();
        if constexpr (IsByteElement<Element>())
            Align();
    }
    template<class M> void TransferSTLStyleMap(M&)
    {
        std::pair<typename M::key_type, typename M::mapped_type> element{};
        OpenArrayNode("Array", "Array", 0);
        Transfer(element, "data");
        CloseArrayNode();
    }

private:
    TypeTree& m_Root;
    TypeTree* m_Current;
    UInt32 m_Flags;
    char* m_ObjectAddress;
    SInt32 m_ObjectSize;
    SInt32 m_Index;
    bool m_TypelessPending;
};

class Object;

// Builds an engine object's tree: the tree is reset to a default node, then the object's type-
// tree slot (Object::VirtualTransferTypeTree) fills it, with byte offsets inside the object's
// class size. The root is "Base" with the class's type name.
void GenerateTypeTree(Object& object, TypeTree& tree, UInt32 flags);

// Builds the tree of a value that is not an engine object: root "Base" with the value's type.
template<class T> void GenerateTypeTreeOf(T& data, TypeTree& tree, UInt32 flags)
{
    tree = TypeTree();
    tree.m_ByteOffset = -1;
    tree.m_DirectPtr = nullptr;
    TypeTreeTransfer transfer(tree, flags, &data, (SInt32)sizeof(T));
    transfer.Transfer(data, "Base");
}
