#pragma once
// The named object, the base class of every asset.
#include <string>
#include "Runtime/BaseClasses/EditorExtension.h"

// The base of every asset class: an object with a name.
class NamedObject : public EditorExtension
{
    DECLARE_ABSTRACT_OBJECT_CLASS(NamedObject, EditorExtension, 130)
public:
    NamedObject(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual const char* GetName() const override { return m_Name.c_str(); }
    // Replaces the name only when the text differs.
    virtual void SetName(const char* name) override;

    // "m_Name", meta flags 1, aligned to 4 after it.
    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~NamedObject() override {}

    std::string m_Name;
};

template<class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name", 1);
    transfer.Align();
}
