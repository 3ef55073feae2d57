#pragma once
// The text asset.
#include <string>
#include "Runtime/BaseClasses/NamedObject.h"

// Text loaded from the player data, with the path it came from. Also the base of the script
// asset and of the shader assets, which reuse its text operations.
class TextAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(TextAsset, NamedObject, 49)
public:
    TextAsset(MemoryLabel label, ObjectCreationMode mode) : Super(label, mode) {}

    virtual void AwakeAfterLoad(int mode) override {}

    // Stores the text. Text the script runtime cannot turn into a managed string (text that is
    // not UTF-8) keeps only its bytes below 127, unless keepBytes is set. Always true.
    virtual bool AssignScriptText(const std::string& text, bool keepBytes);
    virtual void SetText(const std::string& text) { AssignScriptText(text, false); }
    // Empty for every asset that is no script.
    virtual const std::string& GetScriptClassName() const;

    // Replaces the text without any check.
    void SetScriptText(const std::string& text) { m_Script = text; }
    const std::string& GetText() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& path) { m_PathName = path; }

    // The text before the path.
    DECLARE_OBJECT_SERIALIZE()

protected:
    virtual ~TextAsset() override {}

    std::string m_PathName;
    std::string m_Script;
};

template<class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", 1);
    transfer.Transfer(m_PathName, "m_PathName", 1);
}
