// Filling an object's stored bytes from content values through its type tree.
#include "Tools/VeltaData/TypeTreeFill.h"

#include <yaml-cpp/yaml.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Word.h"

std::string DescribeAt(const std::string& file, const YAML::Node& node, const std::string& reason)
{
    const int line = node.IsDefined() && node.Mark().line >= 0 ? node.Mark().line + 1 : 0;
    return Format("%s:%d: %s", file.c_str(), line, reason.c_str());
}

namespace
{
bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }

bool IsFloatType(const std::string& type) { return type == "float" || type == "double"; }
// Integer types not named here count as unsigned, which puts their lower limit at 0 in WalkScalar.
bool IsSignedType(const std::string& type)
{
    return type == "int" || type == "SInt8" || type == "SInt16" || type == "SInt32" || type == "SInt64" || type == "char" ||
           type == "short" || type == "long long";
}

// A number of a scalar, as yaml-cpp converts it. Its conversion makes a string stream for each
// value, and content gives few numbers many times (0, 1, 0.5 in every transform): each text's
// result is kept, for as many texts as a large content holds.
template<class T> bool DecodeNumber(const YAML::Node& node, T& value)
{
    // Each number type and each thread has its own table, so no lock is needed. Failed conversions
    // are kept as well as good ones.
    static thread_local std::unordered_map<std::string, std::pair<bool, T>> known;
    // A node that is no scalar has no text to look up, so it goes straight to the converter.
    if (!node.IsScalar())
        return YAML::convert<T>::decode(node, value);
    const auto found = known.find(node.Scalar());
    if (found != known.end())
    {
        // A failed conversion leaves value alone, from the table as well as from a fresh attempt.
        if (found->second.first)
            value = found->second.second;
        return found->second.first;
    }
    T decoded{};
    const bool ok = YAML::convert<T>::decode(node, decoded);
    // Once the table is full, new texts are still converted but no longer remembered.
    if (known.size() < 100000)
        known.emplace(node.Scalar(), std::make_pair(ok, decoded));
    if (ok)
        value = decoded;
    return ok;
}

// The children's names as error messages list them, such as "x, y, z".
std::string FieldList(const TypeTree& node)
{
    std::string list;
    for (const TypeTree& child : node.m_Children)
        list += (list.empty() ? "" : ", ") + child.m_Name;
    return list;
}

// Rewrites an encoding in one pass over the type tree. The old bytes are read at m_InPos while the
// new ones are appended to m_Out, both in tree order. A node with no value keeps its old bytes; a
// node with one still reads its old bytes, to move past them, and writes new ones. With fromInput
// false there are no old bytes, as for a new list element, and zeros take their place. The
// constructor's arguments are held by reference and must outlive the filler.
class Filler
{
public:
    Filler(const std::vector<UInt8>& in, const std::string& file, const std::vector<std::string>& skipKeys,
           const std::vector<std::pair<std::string, YAML::Node>>& added, const ReferenceResolver& resolve, std::vector<UInt8>& out,
           std::string& error)
        : m_In(in), m_File(file), m_SkipKeys(skipKeys), m_Added(added), m_Resolve(resolve), m_Out(out), m_Error(error)
    {}

    bool Root(const TypeTree& root, const YAML::Node& fields)
    {
        if (!Walk(root, &fields, true, true))
            return false;
        // Old bytes left over mean that the tree and the encoding disagree somewhere, so the
        // fields may have been read from the wrong places. The result is refused even though every
        // step of the walk succeeded.
        if (m_InPos != m_In.size())
            return Fail(fields, Format("the encoding of %s does not follow its type tree", root.m_Type.c_str()));
        return true;
    }

private:
    const std::vector<UInt8>& m_In;
    size_t m_InPos = 0;
    const std::string& m_File;
    const std::vector<std::string>& m_SkipKeys;
    const std::vector<std::pair<std::string, YAML::Node>>& m_Added;   // the root's
    const ReferenceResolver& m_Resolve;
    std::vector<UInt8>& m_Out;
    std::vector<UInt8> m_Skipped;   // Skip's output
    std::string& m_Error;

    // Returns false so that a caller can report and leave in one statement.
    bool Fail(const YAML::Node& at, const std::string& reason)
    {
        m_Error = DescribeAt(m_File, at, reason);
        return false;
    }

    // The current bytes of a node; false when the encoding ends early.
    bool Take(size_t size, bool fromInput, UInt8* bytes)
    {
        // Zeros make a new element's missing fields 0 and its missing arrays empty, since their
        // count is read as 0 as well.
        if (!fromInput)
        {
            memset(bytes, 0, size);
            return true;
        }
        if (m_InPos + size > m_In.size())
        {
            m_Error = m_File + ":0: the current encoding ends inside a field";
            return false;
        }
        memcpy(bytes, m_In.data() + m_InPos, size);
        m_InPos += size;
        return true;
    }
    void Put(const void* bytes, size_t size)
    {
        // The old size is noted before the resize, and data() is asked for after it, because
        // growing may move the buffer. For the same reason bytes must not point into m_Out.
        const size_t at = m_Out.size();
        m_Out.resize(at + size);
        memcpy(m_Out.data() + at, bytes, size);
    }
    void PutInt32(SInt32 value) { Put(&value, 4); }
    bool TakeInt32(bool fromInput, SInt32& value)
    {
        UInt8 bytes[4] = {};
        if (!Take(4, fromInput, bytes))
            return false;
        memcpy(&value, bytes, 4);
        return true;
    }
    void Align(bool fromInput)
    {
        // The two positions are padded separately because they drift apart once a length changes:
        // an input at 7 goes to 8 while an output at 9 goes to 12. The input stops at its end, so
        // an encoding without its last padding bytes is accepted.
        if (fromInput)
            m_InPos = std::min(m_In.size(), (m_InPos + 3) / 4 * 4);
        m_Out.resize((m_Out.size() + 3) / 4 * 4, 0);
    }

    // Consumes a node's current bytes without writing them. Alignment is to four bytes from
    // the object's start, so the scratch output starts as far past a multiple of four as the
    // output is. A node walked without a value skips nothing itself, so one scratch serves.
    bool Skip(const TypeTree& node, bool fromInput)
    {
        m_Skipped.assign(m_Out.size() % 4, 0);
        // The swaps exchange the contents, so Put and Align write to the scratch without knowing
        // it. The second swap must run whatever Walk returned, or the real output would stay in
        // m_Skipped.
        m_Out.swap(m_Skipped);
        const bool ok = Walk(node, nullptr, fromInput, false);
        m_Out.swap(m_Skipped);
        return ok;
    }

    bool Walk(const TypeTree& node, const YAML::Node* value, bool fromInput, bool isRoot)
    {
        bool ok;
        // An empty YAML value counts as not given, so the field keeps its old bytes. A reference
        // is the exception: there null is a value, and it clears the pointer.
        if (value != nullptr && value->IsNull() && !StartsWith(node.m_Type, "PPtr<"))
            value = nullptr;
        // A root without children still goes to WalkStruct, where a field given for it is reported
        // as unknown; WalkScalar would ask for a single value instead.
        if (node.m_IsArray)
            ok = WalkArray(node, value, fromInput);
        else if (node.m_Children.empty() && !isRoot)
            ok = WalkScalar(node, value, fromInput);
        else
            ok = WalkStruct(node, value, fromInput, isRoot);
        // Runs after each kind of node, kept or replaced. WalkReference has already aligned the
        // input through Skip, and aligning a second time moves nothing.
        if (ok && (node.m_MetaFlag & kAlignBytesFlag))
            Align(fromInput);
        return ok;
    }

    bool WalkArray(const TypeTree& node, const YAML::Node* value, bool fromInput)
    {
        // The old count is needed even when a new list is given, because the old elements have to
        // be passed over.
        SInt32 count = 0;
        if (!TakeInt32(fromInput, count))
            return false;
        if (count < 0 || (fromInput && (size_t)count > m_In.size()))
        {
            m_Error = m_File + ":0: the current encoding holds a bad array size";
            return false;
        }
        if (node.m_Children.size() != 2)
        {
            m_Error = m_File + ":0: the array " + node.m_Name + " has no element type";
            return false;
        }
        // The first child describes the count, which has been read already; the last one describes
        // an element.
        const TypeTree& element = node.m_Children.back();
        if (value == nullptr)
        {
            // Without a value the array keeps its length, and its elements are copied across.
            PutInt32(count);
            // An array of plain scalars keeps its bytes as they are: copied whole, not an element
            // at a time (an image's pixels).
            const bool plain = element.m_Children.empty() && !element.m_IsArray && (element.m_MetaFlag & kAlignBytesFlag) == 0 &&
                               element.m_ByteSize > 0 && element.m_ByteSize <= 8;
            if (plain)
            {
                // At most eight bytes for each byte of the current encoding (the count is checked).
                const size_t size = (size_t)count * (size_t)element.m_ByteSize, start = m_Out.size();
                // The output is grown first, so that Take can copy straight into its final place.
                m_Out.resize(start + size);
                return Take(size, fromInput, m_Out.data() + start);
            }
            for (SInt32 i = 0; i < count; i++)
                if (!Walk(element, nullptr, fromInput, false))
                    return false;
            return true;
        }
        // A given list replaces the old one as a whole. The old elements are consumed here, and
        // the new ones are walked with fromInput false, so a field left out of a new element is
        // zero and not what the old element at that index held.
        for (SInt32 i = 0; i < count; i++)
            if (!Skip(element, fromInput))
                return false;
        if (value->IsSequence())
        {
            PutInt32((SInt32)value->size());
            for (size_t i = 0; i < value->size(); i++)
            {
                // A local node, because Walk takes its address; it lives until the element is
                // written.
                const YAML::Node item = (*value)[i];
                if (!Walk(element, &item, false, false))
                    return false;
            }
            return true;
        }
        // A map is accepted where the elements are pairs: each entry's key fills the pair's first
        // child and its value the second, in the order the content lists them.
        if (value->IsMap() && StartsWith(element.m_Type, "pair") && element.m_Children.size() == 2)
        {
            PutInt32((SInt32)value->size());
            for (YAML::const_iterator it = value->begin(); it != value->end(); ++it)
            {
                // Copies: the iterator hands out a temporary pair.
                const YAML::Node key = it->first;
                const YAML::Node item = it->second;
                const TypeTree& first = element.m_Children.front();
                const TypeTree& second = element.m_Children.back();
                if (!Walk(first, &key, false, false) || !Walk(second, &item, false, false))
                    return false;
            }
            return true;
        }
        // The message names the father where there is one, since the array node sits inside the
        // structure that bears the field's name.
        return Fail(*value, Format("%s is a list: expected a sequence%s",
                                   node.m_Father != nullptr ? node.m_Father->m_Name.c_str() : node.m_Name.c_str(),
                                   StartsWith(element.m_Type, "pair") ? " or a map" : ""));
    }

    bool WalkScalar(const TypeTree& node, const YAML::Node* value, bool fromInput)
    {
        const size_t size = node.m_ByteSize > 0 ? (size_t)node.m_ByteSize : 0;
        UInt8 bytes[8] = {};
        // Checked before Take, which would otherwise copy past the eight-byte buffer.
        if (size > sizeof(bytes))
        {
            m_Error = m_File + ":0: the field " + node.m_Name + " has a size no scalar has";
            return false;
        }
        // Runs even when a new value is given, so that the input moves past the old one.
        if (!Take(size, fromInput, bytes))
            return false;
        if (value == nullptr)
        {
            // Writes the old bytes back unchanged, without looking at the node's type.
            Put(bytes, size);
            return true;
        }
        if (!value->IsScalar())
            return Fail(*value, Format("%s expects a single %s value", node.m_Name.c_str(), node.m_Type.c_str()));
        const std::string& text = value->Scalar();
        if (IsFloatType(node.m_Type))
        {
            // Parsed as a double for both widths and narrowed for a four-byte field, so the two
            // share one table of known numbers.
            double number = 0;
            if (!DecodeNumber(*value, number))
                return Fail(*value, Format("%s expects a number, not \"%s\"", node.m_Name.c_str(), text.c_str()));
            if (size == 4)
            {
                const float single = (float)number;
                Put(&single, 4);
            }
            else
                Put(&number, 8);
            return true;
        }
        if (node.m_Type == "bool")
        {
            bool flag = false;
            // The YAML converter takes words such as true, false, yes, no, on and off. The digits
            // 1 and 0 are refused here.
            if (!YAML::convert<bool>::decode(*value, flag))
                return Fail(*value, Format("%s expects true or false, not \"%s\"", node.m_Name.c_str(), text.c_str()));
            const UInt8 byte = flag ? 1 : 0;
            Put(&byte, 1);
            return true;
        }
        long long number = 0;
        // Numbers are tried first, so a tag or layer given as a number is used as it is and not
        // looked up among the names.
        if (!DecodeNumber(*value, number))
        {
            // Tags and layers may be given by their names: the built-in ones and those of the
            // process's tables, where the builder declared the project's TagManager's.
            SInt32 named = -1;
            bool flag = false;
            // Flags stored as bytes take true and false too.
            if (size == 1 && YAML::convert<bool>::decode(*value, flag))
                named = flag ? 1 : 0;
            else if (node.m_Name == "m_Tag")
                named = StringToTag(text);
            else if (node.m_Name == "m_Layer")
                named = StringToLayer(text);
            // A negative result from the look-ups means that no such name exists. Tags and layers
            // get messages of their own, listing what would be accepted; other fields get the
            // general one below.
            if (named < 0 && node.m_Name == "m_Tag")
                return Fail(*value, Format("m_Tag: no tag is named \"%s\": a tag is a built-in one (Untagged, Respawn, Finish, "
                                           "EditorOnly, MainCamera, Player, GameController) or one of the TagManager's tags in "
                                           "ProjectSettings.yaml",
                                           text.c_str()));
            if (named < 0 && node.m_Name == "m_Layer")
                return Fail(*value, Format("m_Layer: no layer is named \"%s\": a layer is a built-in one (Default, TransparentFX, "
                                           "Ignore Raycast, Water) or one the TagManager names in ProjectSettings.yaml (User Layer 8 "
                                           "to User Layer 31)",
                                           text.c_str()));
            if (named < 0)
                return Fail(*value, Format("%s expects a whole number, not \"%s\"", node.m_Name.c_str(), text.c_str()));
            // A number found through a name goes through the same range test as one written out.
            number = named;
        }
        const int bits = (int)size * 8;
        const bool isSigned = IsSignedType(node.m_Type);
        // The limits follow from the field's width: a two-byte signed field takes -32768 to 32767,
        // a one-byte unsigned field 0 to 255. A number outside them is an error, where a plain
        // cast would drop its upper bits.
        const long double low = isSigned ? -std::ldexp(1.0L, bits - 1) : 0.0L;
        const long double high = isSigned ? std::ldexp(1.0L, bits - 1) - 1 : std::ldexp(1.0L, bits) - 1;
        if ((long double)number < low || (long double)number > high)
            return Fail(*value, Format("%s: %lld does not fit a %s", node.m_Name.c_str(), number, node.m_Type.c_str()));
        // The conversion to unsigned keeps the two's complement pattern, so -2 in a two-byte field
        // is written as FE FF, low byte first.
        const unsigned long long raw = (unsigned long long)number;
        for (size_t i = 0; i < size; i++)
            bytes[i] = (UInt8)(raw >> (8 * i));
        Put(bytes, size);
        return true;
    }

    bool WalkString(const TypeTree& node, const YAML::Node& value, bool fromInput)
    {
        // An empty YAML value does not reach this point, as Walk takes it for a field not given.
        // Content that wants an empty text has to write it with quotes.
        if (!value.IsScalar())
            return Fail(value, node.m_Name + " expects a text");
        // Walks the old characters as an array node, which also moves the input past their
        // padding. That is why the padding below is added to the output alone.
        if (!Skip(node.m_Children.front(), fromInput))
            return false;
        const std::string& text = value.Scalar();
        // The length counts bytes, not characters: a letter that takes two bytes in UTF-8 counts
        // as 2.
        PutInt32((SInt32)text.size());
        Put(text.data(), text.size());
        if (node.m_Children.front().m_MetaFlag & kAlignBytesFlag)
            m_Out.resize((m_Out.size() + 3) / 4 * 4, 0);
        return true;
    }

    bool WalkReference(const TypeTree& node, const YAML::Node& value, bool fromInput)
    {
        // Passes over the old pair first, so that the input is in step whatever the new value
        // turns out to be.
        if (!Skip(node, fromInput))
            return false;
        // A null value skips the block below and is written as (0, 0), the null reference.
        SInt32 fileID = 0, pathID = 0;
        if (!value.IsNull())
        {
            if (!value.IsScalar())
                return Fail(value, node.m_Name + " expects the name of an object");
            // Cuts the class name out of "PPtr<...>": "PPtr<Texture2D>" has 15 characters, so 9
            // are taken from position 5, which gives "Texture2D".
            const std::string pointed = node.m_Type.substr(5, node.m_Type.size() - 6);
            std::string reason;
            // The resolver turns the name into the pair, or gives the reason it cannot, which is
            // then reported at the value's line.
            if (!m_Resolve(value.Scalar(), pointed, fileID, pathID, reason))
                return Fail(value, reason);
        }
        PutInt32(fileID);
        PutInt32(pathID);
        return true;
    }

    bool WalkStruct(const TypeTree& node, const YAML::Node* value, bool fromInput, bool isRoot)
    {
        // Strings and references come first because a single scalar stands for them, although the
        // tree shows them as structures with children. Without a value they fall through to the
        // plain copy below.
        if (value != nullptr && node.m_Type == "string" && node.m_Children.size() == 1)
            return WalkString(node, *value, fromInput);
        if (value != nullptr && StartsWith(node.m_Type, "PPtr<") && node.m_Children.size() == 2)
            return WalkReference(node, *value, fromInput);
        // Nothing is given for this structure, so each child is walked without a value and keeps
        // its old bytes, or gets zeros in a new element.
        if (value == nullptr)
        {
            for (const TypeTree& child : node.m_Children)
                if (!Walk(child, nullptr, fromInput, false))
                    return false;
            return true;
        }
        // Vectors and maps are a structure around their array; a structure of one field (a
        // property name) takes that field's value.
        if (!isRoot && node.m_Children.size() == 1 && (node.m_Children.front().m_IsArray || !value->IsMap()))
            return Walk(node.m_Children.front(), value, fromInput, false);
        if (value->IsSequence())
        {
            // A sequence fills the fields by position, so its length has to match. [1, 2, 3] sets
            // x, y and z, and an empty item in it, as in [1, ~, 3], keeps the old y.
            if (value->size() != node.m_Children.size())
                return Fail(*value, Format("%s takes %d values (%s), not %d", node.m_Name.c_str(), (int)node.m_Children.size(),
                                           FieldList(node).c_str(), (int)value->size()));
            size_t i = 0;
            for (const TypeTree& child : node.m_Children)
            {
                const YAML::Node item = (*value)[i++];
                if (!Walk(child, &item, fromInput, false))
                    return false;
            }
            return true;
        }
        // What remains must be a map; a bare scalar cannot be spread over several fields.
        if (!value->IsMap())
            return Fail(*value, Format("%s expects its fields (%s), not \"%s\"", node.m_Name.c_str(), FieldList(node).c_str(),
                                       value->IsScalar() ? value->Scalar().c_str() : ""));
        // The given fields by name, in their order: a look-up through the node walks the map and
        // spells out each name it misses, and most of a type tree's fields are not given.
        // The names are the key nodes' own texts, which the map keeps.
        std::vector<std::pair<const std::string*, YAML::Node>> given;
        const auto added = [&](const std::string& key) {
            // The test of isRoot keeps the added fields to the root: a nested structure with a
            // field of the same name is not affected.
            return std::find_if(m_Added.begin(), m_Added.end(), [&](const auto& field) { return isRoot && field.first == key; });
        };
        for (YAML::const_iterator it = value->begin(); it != value->end(); ++it)
        {
            const std::string& key = it->first.Scalar();
            const auto instead = added(key);
            // An added field takes precedence over the value the content gives under the same
            // name.
            given.emplace_back(&key, instead != m_Added.end() ? instead->second : it->second);
            // A skipped key escapes the unknown field test below, but it is already in the given
            // list: if the tree does have a field of that name, the field is still filled.
            if (isRoot && std::find(m_SkipKeys.begin(), m_SkipKeys.end(), key) != m_SkipKeys.end())
                continue;
            // A name the tree lacks is an error, so a misspelt field is reported with the list of
            // valid ones and not silently dropped.
            const bool known =
                std::any_of(node.m_Children.begin(), node.m_Children.end(), [&](const TypeTree& child) { return child.m_Name == key; });
            if (!known)
                return Fail(it->first, Format("%s has no field %s (its fields: %s)", isRoot ? node.m_Type.c_str() : node.m_Name.c_str(),
                                              key.c_str(), FieldList(node).c_str()));
        }
        // Named, not bound: clang's lambdas do not capture structured bindings.
        for (const auto& entry : m_Added)
        {
            const auto& key = entry.first;
            const auto& field = entry.second;
            // Passes over the added fields that have already replaced one from the map. If two
            // added fields share a name, the first one counts.
            if (!isRoot || std::any_of(given.begin(), given.end(), [&](const auto& other) { return *other.first == key; }))
                continue;
            given.emplace_back(&key, field);
            // The skipped keys do not apply here: an added field must exist in the tree.
            if (!std::any_of(node.m_Children.begin(), node.m_Children.end(), [&](const TypeTree& child) { return child.m_Name == key; }))
                return Fail(field,
                            Format("%s has no field %s (its fields: %s)", node.m_Type.c_str(), key.c_str(), FieldList(node).c_str()));
        }
        // The order is the tree's and not the content's, because the encoding has no names and a
        // field is known by its position alone. A field that is missing from the given list is
        // walked without a value and keeps its old bytes.
        for (const TypeTree& child : node.m_Children)
        {
            // Takes the first match, so of two equal keys in the content the earlier one is used.
            const auto item = std::find_if(given.begin(), given.end(), [&](const auto& field) { return *field.first == child.m_Name; });
            if (!Walk(child, item != given.end() && item->second.IsDefined() ? &item->second : nullptr, fromInput, false))
                return false;
        }
        return true;
    }
};
}

bool FillThroughTypeTree(const TypeTree& tree, const std::vector<UInt8>& current, const YAML::Node& fields, const std::string& file,
                         const std::vector<std::string>& skipKeys, const ReferenceResolver& resolve, std::vector<UInt8>& out,
                         std::string& error)
{
    // The same fill with no added fields.
    return FillThroughTypeTree(tree, current, fields, {}, file, skipKeys, resolve, out, error);
}

bool FillThroughTypeTree(const TypeTree& tree, const std::vector<UInt8>& current, const YAML::Node& fields,
                         const std::vector<std::pair<std::string, YAML::Node>>& added, const std::string& file,
                         const std::vector<std::string>& skipKeys, const ReferenceResolver& resolve, std::vector<UInt8>& out,
                         std::string& error)
{
    // out must be a different vector from current, which is read during the whole walk and would
    // be emptied here.
    out.clear();
    // Most of the bytes are usually kept, so the old size is a fair guess at the new one.
    out.reserve(current.size());
    Filler filler(current, file, skipKeys, added, resolve, out, error);
    // When this returns false, out holds the bytes written up to the failure and error says what
    // was wrong; out is meaningful only on true.
    return filler.Root(tree, fields);
}
