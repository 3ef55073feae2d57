// The walk mirrors the binary read transfer: scalars by their byte size, arrays as a count then
// their elements, alignment to four bytes (from the object's start) after a node that asks for
// it. Every count is held to the bytes left before anything is read or allocated.
#include "Tools/VeltaData/StoredFields.h"

#include <cinttypes>
#include <cstring>
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// A text shorter than the prefix compares as unequal, so it needs no length test of its own.
bool StartsWith(const std::string& text, const char* prefix) { return text.compare(0, strlen(prefix), prefix) == 0; }
// One value of 1 to 8 bytes. The align flag is not looked at here: callers that read values back
// to back test it themselves.
bool IsPlainScalar(const TypeTree& node)
{
    return node.m_Children.empty() && !node.m_IsArray && node.m_ByteSize > 0 && node.m_ByteSize <= 8;
}

// Walks the tree and the bytes together. Walk sends each node to Array, Scalar or Structure, which
// move m_Pos forward and add lines to the result. Printing and reading are separate: with print
// off a node is still read in full, because the place of the next field depends on it.
class Walker
{
public:
    Walker(const std::vector<UInt8>& bytes, bool bigEndian, int indent, StoredFields& out)
        : m_Bytes(bytes), m_BigEndian(bigEndian), m_Indent(indent), m_Out(out)
    {}

    // Starts at the root's children, so the root gets no line of its own and its fields stand at
    // depth 0. The root is passed as father so that Structure can recognise those fields. The walk
    // stops at the first failure, keeping the lines made until then.
    bool Root(const TypeTree& root)
    {
        for (const TypeTree& child : root.m_Children)
            if (!Walk(child, 0, true, &root))
                return false;
        return true;
    }
    size_t Position() const { return m_Pos; }

private:
    const std::vector<UInt8>& m_Bytes;
    size_t m_Pos = 0;
    bool m_BigEndian;
    int m_Indent;
    StoredFields& m_Out;

    // With an indent of 4, a line at depth 2 starts after 8 spaces.
    void Line(int depth, const std::string& text) { m_Out.lines.push_back(std::string(m_Indent + 2 * depth, ' ') + text); }
    // Moves 5 to 8 and leaves 8 alone. The count runs from the start of m_Bytes, which must
    // therefore be the start of the object.
    void Align() { m_Pos = (m_Pos + 3) / 4 * 4; }

    bool Take(size_t size, UInt8* bytes)
    {
        if (size > m_Bytes.size() - m_Pos)
            return false;
        // Delivers the bytes low byte first in either case: big-endian 00 00 01 02 arrives as 02
        // 01 00 00, which is 258. The code above this needs no second case for byte order.
        for (size_t i = 0; i < size; i++)
            bytes[i] = m_Bytes[m_Pos + (m_BigEndian ? size - 1 - i : i)];
        m_Pos += size;
        return true;
    }
    bool TakeInt32(SInt32& value)
    {
        UInt8 bytes[4];
        if (!Take(4, bytes))
            return false;
        memcpy(&value, bytes, 4);
        return true;
    }

    // A scalar's text; false when the bytes end.
    bool Scalar(const TypeTree& node, std::string& text)
    {
        UInt8 bytes[8] = {};
        if (node.m_ByteSize <= 0 || node.m_ByteSize > 8)
            return false;
        const size_t size = (size_t)node.m_ByteSize;
        if (!Take(size, bytes))
            return false;
        const std::string& type = node.m_Type;
        if (type == "float" && size == 4)
        {
            float value;
            memcpy(&value, bytes, 4);
            // Nine significant digits are enough to get the same float back from the text; a
            // double needs the seventeen used below.
            text = Format("%.9g", value);
        }
        else if (type == "double" && size == 8)
        {
            double value;
            memcpy(&value, bytes, 8);
            text = Format("%.17g", value);
        }
        else if (type == "bool" && size == 1)
            text = bytes[0] ? "true" : "false";
        else
        {
            UInt64 raw = 0;
            for (size_t i = 0; i < size; i++)
                raw |= (UInt64)bytes[i] << (8 * i);
            // A type name missing from this list is printed as unsigned.
            const bool isSigned = type == "int" || type == "SInt8" || type == "SInt16" || type == "SInt32" || type == "SInt64" ||
                                  type == "char" || type == "short" || type == "long long";
            // Extends the sign to 64 bits. An SInt16 stored as FFFE has bit 15 set, so the upper
            // 48 bits are filled and it prints -2. Eight-byte values are left out because they are
            // complete already and a shift by 64 is undefined.
            if (isSigned && size < 8 && (raw >> (8 * size - 1)) != 0)
                raw |= ~0ull << (8 * size);
            text = isSigned ? Format("%" PRId64, (int64_t)raw) : Format("%" PRIu64, raw);
        }
        return true;
    }

    // label: the name a line gives the node (an array element's "[i]"); empty for its own.
    bool Walk(const TypeTree& node, int depth, bool print, const TypeTree* father, const std::string& label = std::string())
    {
        const std::string& name = label.empty() ? node.m_Name : label;
        bool ok;
        // A label wins over the names in the tree. Without one, an array that is its father's only
        // child is printed under the father's name.
        if (node.m_IsArray)
            ok = Array(node, label.empty() && father != nullptr && father->m_Children.size() == 1 ? father->m_Name : name, depth, print);
        else if (node.m_Children.empty() && node.m_ByteSize == 0)
            ok = true;   // an empty structure
        else if (node.m_Children.empty())
        {
            std::string text;
            ok = Scalar(node, text);
            if (ok && print)
                Line(depth, name + ": " + text);
        }
        else
            ok = Structure(node, name, depth, print, father);
        // Applied after the node's whole content and whether or not it was printed, since the next
        // node starts behind the padding.
        if (ok && (node.m_MetaFlag & kAlignBytesFlag))
            Align();
        return ok;
    }

    // The array node of a vector: its count, then its elements.
    bool Array(const TypeTree& node, const std::string& name, int depth, bool print)
    {
        // An array node has two children. The count is read directly, so the first child is not
        // walked; the last one describes every element.
        SInt32 count = 0;
        if (node.m_Children.size() != 2 || !TakeInt32(count) || count < 0 || (size_t)count > m_Bytes.size() - m_Pos)
            return false;
        const TypeTree& element = node.m_Children.back();
        // Elements that ask for alignment take the longer way below, because Scalar reads no
        // padding and a run of them would drift from the data.
        if (IsPlainScalar(element) && (element.m_MetaFlag & kAlignBytesFlag) == 0)
        {
            std::string values;
            // Reads all the values although 16 at most are shown. An array of 20 prints 16 of
            // them, then ", ...] (20)".
            for (SInt32 i = 0; i < count; i++)
            {
                std::string text;
                if (!Scalar(element, text))
                    return false;
                if (i < StoredFields::kShownValues)
                    values += (i == 0 ? "" : ", ") + text;
            }
            if (print)
                Line(depth, name + ": [" + values + (count > StoredFields::kShownValues ? ", ..." : "") + Format("] (%d)", (int)count));
            return true;
        }
        if (print)
            Line(depth, name + Format(": %d element%s", (int)count, count == 1 ? "" : "s"));
        for (SInt32 i = 0; i < count; i++)
        {
            // Elements past the first 32 are walked silently to move the position on. They get no
            // father, so an m_Name inside an element is not taken for the object's own name.
            const bool shown = print && i < StoredFields::kShownElements;
            if (!Walk(element, depth + 1, shown, nullptr, Format("[%d]", (int)i)))
                return false;
        }
        // With 40 elements this line says "... 8 more".
        if (print && count > StoredFields::kShownElements)
            Line(depth + 1, Format("... %d more", (int)(count - StoredFields::kShownElements)));
        return true;
    }

    bool Structure(const TypeTree& node, const std::string& name, int depth, bool print, const TypeTree* father)
    {
        // True for the root's direct fields only, which are the ones whose name and references are
        // copied into the result besides being printed.
        const bool atRoot = father != nullptr && father->m_Father == nullptr && depth == 0;
        if (node.m_Type == "string" && node.m_Children.size() == 1 && node.m_Children.front().m_IsArray)
        {
            SInt32 length = 0;
            if (!TakeInt32(length) || length < 0 || (size_t)length > m_Bytes.size() - m_Pos)
                return false;
            // The characters are taken as they lie, since single bytes have no byte order, and
            // they are shown without escaping quotes or line breaks.
            const std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Pos), (size_t)length);
            m_Pos += (size_t)length;
            // The array inside the string is not walked, so its align flag has to be honoured
            // here. The string node's own flag is left to Walk.
            if (node.m_Children.front().m_MetaFlag & kAlignBytesFlag)
                Align();
            if (print)
                Line(depth, name + ": \"" + text + "\"");
            if (atRoot && node.m_Name == "m_Name")
            {
                m_Out.name = text;
                m_Out.hasName = true;
            }
            return true;
        }
        // Two 32-bit numbers, file then object. Both zero print as "none", while (file 0, object
        // 12) is a reference within the same file.
        if (StartsWith(node.m_Type, "PPtr<") && node.m_Children.size() == 2)
        {
            SInt32 fileID = 0, pathID = 0;
            if (!TakeInt32(fileID) || !TakeInt32(pathID))
                return false;
            if (print)
                Line(depth,
                     name + ": " +
                         (fileID == 0 && pathID == 0 ? std::string("none") : Format("(file %d, object %d)", (int)fileID, (int)pathID)));
            if (atRoot && node.m_Name == "m_GameObject")
            {
                m_Out.gameObjectFile = fileID;
                m_Out.gameObjectPath = pathID;
            }
            else if (atRoot && node.m_Name == "m_Script")
            {
                m_Out.scriptFile = fileID;
                m_Out.scriptPath = pathID;
            }
            return true;
        }
        // A vector or map is a structure around its array, which prints under the structure's name.
        if (node.m_Children.size() == 1 && node.m_Children.front().m_IsArray)
            return Walk(node.m_Children.front(), depth, print, &node, name);
        // A structure goes on one line, such as "name: {x: 1, y: 2}", when its children are single
        // values with no padding between them. One nested or aligned child sends it to the
        // indented form.
        bool plain = true;
        for (const TypeTree& child : node.m_Children)
            plain = plain && IsPlainScalar(child) && (child.m_MetaFlag & kAlignBytesFlag) == 0;
        if (plain)
        {
            std::string values;
            for (const TypeTree& child : node.m_Children)
            {
                std::string text;
                if (!Scalar(child, text))
                    return false;
                values += (values.empty() ? "" : ", ") + child.m_Name + ": " + text;
            }
            if (print)
                Line(depth, name + ": {" + values + "}");
            return true;
        }
        // The heading is printed before the children so that it stands above their lines, which
        // are one level deeper.
        if (print)
            Line(depth, name + ":");
        for (const TypeTree& child : node.m_Children)
            if (!Walk(child, depth + 1, print, &node))
                return false;
        return true;
    }
};
}

StoredFields ReadStoredFields(const TypeTree& tree, const std::vector<UInt8>& bytes, bool bigEndian, int indent)
{
    StoredFields fields;
    Walker walker(bytes, bigEndian, indent, fields);
    // The walk may succeed and still leave bytes unread; a caller that wants the tree to match
    // exactly has to compare consumed with the size of bytes. After a failure, consumed is where
    // the walk stopped.
    fields.ok = walker.Root(tree);
    fields.consumed = walker.Position();
    return fields;
}
