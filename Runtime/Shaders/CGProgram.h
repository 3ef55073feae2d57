#pragma once
// The program text asset.
#include "Runtime/Scripting/TextAsset.h"
#include <string>

// A program text asset: saved exactly as a TextAsset. Its two strings are never
// set nor saved, so its script class name is empty.
class CGProgram : public TextAsset
{
    DECLARE_OBJECT_CLASS(CGProgram, TextAsset, 109)
public:
    CGProgram(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual const std::string& GetScriptClassName() const override { return m_ScriptClassName; }

protected:
    virtual ~CGProgram() override {}

private:
    std::string m_ProgramName;
    std::string m_ScriptClassName;
};
