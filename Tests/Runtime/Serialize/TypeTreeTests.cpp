// Type trees: nodes, sizes, flags, alignment, and the registries.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Tests/Runtime/Serialize/TransferTestUtilities.h"

namespace
{
// The fields a game object stores, in its order.
struct TestGameObject
{
    // Supplies the type of the root node: the first row of the expected table is named "Base" and
    // typed "GameObject".
    static const char* GetTypeString() { return "GameObject"; }
    template<class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Ends up in m_Version of the root node, which the test checks before it looks at the
        // other nodes.
        transfer.SetVersion(3);
        // The one field here that passes flags. The expected table shows 0x10041 on the whole
        // subtree below it, down to m_FileID and m_PathID, while m_Layer, which passes none, has
        // 0.
        transfer.Transfer(m_Component, "m_Component", 0x10041);
        transfer.Transfer(m_Layer, "m_Layer");
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Tag, "m_Tag");
        transfer.Transfer(m_IsActive, "m_IsActive");
    }
    std::vector<std::pair<SInt32, TestPPtr<TestComponent>>> m_Component;
    UInt32 m_Layer = 0;
    std::string m_Name;
    UInt16 m_Tag = 0;
    UInt8 m_IsActive = 1;
};

// Three fields of fixed size, so the sum is known: 4 for the float, 4 for the integer and 8 for
// the PPtr make 16 bytes.
struct Flat
{
    DECLARE_SERIALIZE(Flat)
    float f = 0;
    SInt32 i = 0;
    TestPPtr<TestMesh> mesh;
};
template<class TransferFunction> void Flat::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(f, "f");
    transfer.Transfer(i, "i");
    transfer.Transfer(mesh, "mesh");
}

// Mixes math types, whose transfers add their own nodes, flags and versions, with two plain
// integers that test the numbering.
struct Bounds
{
    DECLARE_SERIALIZE(Bounds)
    AABB m_Center;
    Vector3f m_Position;
    ColorRGBAf m_Color;
    ColorRGBA32 m_Color32;
    Rectf m_Rect;
    SInt32 m_Debug = 0;
    SInt32 m_Last = 0;
};
template<class TransferFunction> void Bounds::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_Color32, "m_Color32");
    transfer.Transfer(m_Rect, "m_Rect");
    // Placed between m_Rect and m_Last on purpose: whether this field uses up an index shows in
    // the number m_Last receives.
    transfer.Transfer(m_Debug, "m_Debug", kDebugPropertyMask);
    transfer.Transfer(m_Last, "m_Last");
}

// One flattened row of a tree. The name and type pointers borrow the tree's own strings, so the
// rows are valid only while that tree lives and is not changed.
struct Node { int depth; const char* name; const char* type; SInt32 size; SInt32 index; SInt32 isArray; UInt32 flags; SInt32 offset; };

// Walks the tree parent first and appends to out without clearing it. When no node is left out of
// the count, a row's position equals its m_Index, as the expected indices 0 to 15 show.
void Flatten(const TypeTree& tree, int depth, std::vector<Node>& out)
{
    out.push_back({depth, tree.m_Name.c_str(), tree.m_Type.c_str(), tree.m_ByteSize, tree.m_Index, tree.m_IsArray, tree.m_MetaFlag, tree.m_ByteOffset});
    for (const TypeTree& child : tree.m_Children)
    {
        // Checks the parent link of every child on the way down, so a call to Flatten is a test in
        // itself, even where the rows are then merely counted.
        EXPECT_EQ(child.m_Father, &tree) << child.m_Name;
        Flatten(child, depth + 1, out);
    }
}
}

TEST(TypeTree, GameObjectNodeByNode)
{
    TestGameObject object;
    TypeTree tree;
    GenerateTypeTreeOf(object, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);

    // Offsets of direct members depend on how the standard library lays out vector and string, so
    // they are computed here. Nodes inside those containers have no fixed place in the object and
    // carry -1.
    const SInt32 component = offsetof(TestGameObject, m_Component), layer = offsetof(TestGameObject, m_Layer),
                 name = offsetof(TestGameObject, m_Name), tag = offsetof(TestGameObject, m_Tag),
                 active = offsetof(TestGameObject, m_IsActive);
    // Rows follow the order of the walk. A size of -1 means variable: the pair is 4 + 8 = 12
    // bytes, but the Array and vector around it have no fixed size. The string's Array carries
    // 0x4001 and m_Name and the root carry 0x8000, so the alignment mark inside the string is
    // visible all the way up; m_Component has no such mark.
    const Node expected[] = {
        {0, "Base", "GameObject", -1, 0, 0, 0x8000, 0},
        {1, "m_Component", "vector", -1, 1, 0, 0x10041, component},
        {2, "Array", "Array", -1, 2, 1, 0x10041, -1},
        {3, "size", "SInt32", 4, 3, 0, 0x10041, -1},
        {3, "data", "pair", 12, 4, 0, 0x10041, -1},
        {4, "first", "SInt32", 4, 5, 0, 0x10041, -1},
        {4, "second", "PPtr<Component>", 8, 6, 0, 0x10041, -1},
        {5, "m_FileID", "SInt32", 4, 7, 0, 0x10041, -1},
        {5, "m_PathID", "SInt32", 4, 8, 0, 0x10041, -1},
        {1, "m_Layer", "UInt32", 4, 9, 0, 0, layer},
        {1, "m_Name", "string", -1, 10, 0, 0x8000, name},
        {2, "Array", "Array", -1, 11, 1, 0x4001, -1},
        {3, "size", "SInt32", 4, 12, 0, 0x1, -1},
        {3, "data", "char", 1, 13, 0, 0x1, -1},
        {1, "m_Tag", "UInt16", 2, 14, 0, 0, tag},
        {1, "m_IsActive", "UInt8", 1, 15, 0, 0, active},
    };
    std::vector<Node> nodes;
    Flatten(tree, 0, nodes);
    // Must stop the test on a mismatch, because the loop below uses the number of nodes to index
    // the expected table.
    ASSERT_EQ(nodes.size(), std::size(expected));
    for (size_t k = 0; k < nodes.size(); k++)
    {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(nodes[k].depth, expected[k].depth);
        // Compares text, not addresses: the nodes point into the tree's strings and the table into
        // literals.
        EXPECT_STREQ(nodes[k].name, expected[k].name);
        EXPECT_STREQ(nodes[k].type, expected[k].type);
        EXPECT_EQ(nodes[k].size, expected[k].size);
        EXPECT_EQ(nodes[k].index, expected[k].index);
        EXPECT_EQ(nodes[k].isArray, expected[k].isArray);
        EXPECT_EQ(nodes[k].flags, expected[k].flags);
        EXPECT_EQ(nodes[k].offset, expected[k].offset);
    }
    EXPECT_EQ(tree.m_Father, nullptr);
}

TEST(TypeTree, ByteSizesAddUpUntilAVariableField)
{
    // A node that has not been opened has neither a size nor a number; both start at -1, the same
    // value that later means variable size or not counted.
    TypeTree empty;
    EXPECT_EQ(empty.m_ByteSize, -1);
    EXPECT_EQ(empty.m_Index, -1);

    Flat flat;
    TypeTree tree;
    GenerateTypeTreeOf(flat, tree, 0);
    EXPECT_EQ(tree.m_Index, 0);
    // 4 + 4 + 8: the sum of the children, as long as each of them has a fixed size.
    EXPECT_EQ(tree.m_ByteSize, 16);

    // Runs the transfer by hand so that a string can follow Flat's own fields inside the same root
    // node.
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    // The transfer already refers to this tree, so clearing it removes the children of the first
    // run before the first node is opened.
    tree = TypeTree();
    transfer.BeginTransfer("Base", "Flat", nullptr, 0);
    flat.Transfer(transfer);
    std::string text;
    // A string has no fixed size, so the sum that stood at 16 turns into -1 for the whole root.
    transfer.Transfer(text, "m_Text");
    transfer.EndTransfer();
    EXPECT_EQ(tree.m_ByteSize, -1);
    // With Begin and End balanced, the transfer is back above the root and has no current node.
    EXPECT_EQ(transfer.GetCurrentNode(), nullptr);
}

TEST(TypeTree, MathTypesFlagsVersionsAndPaths)
{
    Bounds bounds;
    TypeTree tree;
    // With this option, fields marked as debug properties get no index; the end of the test
    // repeats the run without it.
    GenerateTypeTreeOf(bounds, tree, kIgnoreDebugPropertiesForIndex);

    const TypeTree* center = FindTypeTreeNodeByPath(tree, "m_Center");
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->m_Type, "AABB");
    // Two vectors of three floats: 2 * 3 * 4 = 24.
    EXPECT_EQ(center->m_ByteSize, 24);
    const TypeTree* x = FindTypeTreeNodeByPath(tree, "m_Center.x");
    EXPECT_EQ(x, nullptr);   // x lies one level further down, below m_Center's own m_Center
    x = FindTypeTreeNodeByPath(tree, "m_Center.m_Center.x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->m_Type, "float");
    // x is the first float of the first member of the box, so its offset is that of the box
    // itself, counted from the start of Bounds.
    EXPECT_EQ(x->m_ByteOffset, (SInt32)offsetof(Bounds, m_Center));
    // Paths start below the root, so naming the root finds nothing. The next two lookups show that
    // a name must match in full and that a missing last part yields null, not the nearest parent.
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "Base.m_Center"), nullptr);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Cente"), nullptr);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Center.m_Extent.w"), nullptr);

    const TypeTree* position = FindTypeTreeNodeByPath(tree, "m_Position");
    // Bounds passes no flag for this field; the flag comes from the vector type's own transfer.
    EXPECT_EQ(position->m_MetaFlag, (UInt32)kTransferUsingFlowMappingStyle);
    EXPECT_EQ(position->m_ByteSize, 12);

    const TypeTree* color = FindTypeTreeNodeByPath(tree, "m_Color");
    const TypeTree* color32 = FindTypeTreeNodeByPath(tree, "m_Color32");
    // Both colour types share one type name, so the version has to tell them apart: version 1 is
    // four floats in 16 bytes, version 2 a single packed UInt32 in 4.
    EXPECT_EQ(color->m_Type, color32->m_Type);
    EXPECT_EQ(color->m_Version, 1);
    EXPECT_EQ(color32->m_Version, 2);
    EXPECT_EQ(color->m_ByteSize, 16);
    EXPECT_EQ(color32->m_ByteSize, 4);
    EXPECT_EQ(color->m_Children.size(), 4u);
    ASSERT_EQ(color32->m_Children.size(), 1u);
    EXPECT_EQ(color32->m_Children.front().m_Name, "rgba");
    EXPECT_EQ(color32->m_Children.front().m_Type, "UInt32");
    EXPECT_EQ(color32->m_Children.front().m_MetaFlag, (UInt32)kHideInEditorMask);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Rect")->m_Version, 2);

    // The debug field takes no number; the field after it continues the count.
    const TypeTree* debug = FindTypeTreeNodeByPath(tree, "m_Debug");
    // The last node below m_Rect, and so the last number given out before the debug field.
    const TypeTree* rectHeight = FindTypeTreeNodeByPath(tree, "m_Rect.height");
    EXPECT_EQ(debug->m_Index, -1);
    EXPECT_EQ(FindTypeTreeNodeByPath(tree, "m_Last")->m_Index, rectHeight->m_Index + 1);

    // Without the option the debug field is counted and takes the very number that m_Last had in
    // the first tree. Comparing across the trees works because the nodes before it are numbered
    // alike in both.
    TypeTree counted;
    GenerateTypeTreeOf(bounds, counted, 0);
    EXPECT_EQ(FindTypeTreeNodeByPath(counted, "m_Debug")->m_Index, rectHeight->m_Index + 1);
}

TEST(TypeTree, AlignmentMarksAndInheritedFlags)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, kIgnoreDebugPropertiesForIndex, nullptr, 0);
    transfer.OpenNode("Base", "Thing", nullptr, 0);
    // The debug flag together with the option above keeps this node out of the count, and 0x2 is a
    // second flag whose inheritance can be followed.
    transfer.OpenNode("outer", "Outer", nullptr, kDebugPropertyMask | 0x2);
    transfer.Align();                       // no children yet: nothing marked
    EXPECT_EQ(transfer.GetCurrentNode()->m_MetaFlag, (UInt32)(kDebugPropertyMask | 0x2));
    UInt8 byte = 0;
    transfer.Transfer(byte, "b");
    // Marks the child closed last, which is b, and leaves a note on the nodes around it: outer and
    // the root both get kAnyChildUsesAlignBytesFlag.
    transfer.Align();
    // Opened after outer has received that note, so c would show it if children took over all the
    // flags of their parent.
    transfer.Transfer(byte, "c");
    transfer.CloseNode();
    SInt32 count = 0;
    // The two typeless calls belong together and leave the node stack as they found it; the single
    // CloseNode after them closes Base.
    transfer.TransferTypeless(count, "m_Image", 0x4);
    transfer.TransferTypelessData(0, nullptr);
    transfer.CloseNode();

    const TypeTree& outer = tree.m_Children.front();
    // Left out of the count, and b and c below inherit the debug flag and are left out with it.
    EXPECT_EQ(outer.m_Index, -1);
    EXPECT_EQ(outer.m_MetaFlag, (UInt32)(kDebugPropertyMask | 0x2 | kAnyChildUsesAlignBytesFlag));
    const TypeTree& b = outer.m_Children.front();
    const TypeTree& c = outer.m_Children.back();
    EXPECT_EQ(b.m_MetaFlag, (UInt32)(kDebugPropertyMask | 0x2 | kAlignBytesFlag));
    EXPECT_EQ(c.m_MetaFlag, (UInt32)(kDebugPropertyMask | 0x2));   // 0x8000 is not inherited
    EXPECT_EQ(b.m_Index, -1);
    EXPECT_EQ(c.m_Index, -1);
    EXPECT_EQ(tree.m_MetaFlag & kAnyChildUsesAlignBytesFlag, (UInt32)kAnyChildUsesAlignBytesFlag);

    const TypeTree& image = tree.m_Children.back();
    EXPECT_EQ(image.m_Index, 1);   // the suppressed nodes took no numbers
    EXPECT_EQ(image.m_Type, "TypelessData");
    EXPECT_EQ(image.m_IsArray, 1);
    EXPECT_EQ(image.m_ByteSize, -1);
    // The alignment mark sits on the typeless node itself; its data child, checked last, has just
    // the 0x4 that was passed in.
    EXPECT_EQ(image.m_MetaFlag, (UInt32)(0x4 | kAlignBytesFlag));
    ASSERT_EQ(image.m_Children.size(), 2u);
    EXPECT_EQ(image.m_Children.front().m_Name, "size");
    EXPECT_EQ(image.m_Children.back().m_Name, "data");
    EXPECT_EQ(image.m_Children.back().m_Type, "UInt8");
    EXPECT_EQ(image.m_Children.back().m_MetaFlag, 0x4u);
}

TEST(TypeTree, MatrixNodesAreNamedRowByRow)
{
    Matrix4x4f m;
    TypeTree tree;
    GenerateTypeTreeOf(m, tree, 0);
    EXPECT_EQ(tree.m_Type, "Matrix4x4f");
    // Sixteen floats of four bytes.
    EXPECT_EQ(tree.m_ByteSize, 64);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    ASSERT_EQ(names.size(), 16u);
    // Children come row by row, so the child at row r and column c has position 4 * r + c: e01 is
    // at 1, e10 at 4 and e33 at 15.
    EXPECT_EQ(names[1], "e01");
    EXPECT_EQ(names[4], "e10");
    EXPECT_EQ(names[15], "e33");
    // e01 is row 0, column 1: the fifth float in memory.
    EXPECT_EQ(std::next(tree.m_Children.begin())->m_ByteOffset, 16);
}

TEST(TypeTree, CopyAndAssignment)
{
    TestGameObject object;
    TypeTree tree;
    GenerateTypeTreeOf(object, tree, 0);

    // Copying has to rebuild the parent links, since links taken over as they are would still lead
    // into the source tree.
    TypeTree copy(tree);
    std::vector<Node> nodes;
    Flatten(copy, 0, nodes);   // checks every parent link points into the copy
    EXPECT_EQ(nodes.size(), 16u);
    // The copy constructor keeps offsets, unlike the assignment tested next.
    EXPECT_EQ(copy.m_Children.front().m_ByteOffset, tree.m_Children.front().m_ByteOffset);

    TypeTree assigned;
    // A marker value: if assignment copied offsets, the 42 would be gone afterwards.
    assigned.m_ByteOffset = 42;
    assigned = tree.m_Children.back();
    EXPECT_EQ(assigned.m_Name, "m_IsActive");
    EXPECT_EQ(assigned.m_ByteOffset, 42);   // offsets are not assigned
    // Assigns a whole tree over a node that already has content, then walks it again to check the
    // links.
    assigned = tree;
    // Flatten appends, so the rows of the first walk must go before counting again.
    nodes.clear();
    Flatten(assigned, 0, nodes);
    EXPECT_EQ(nodes.size(), 16u);
}

TEST(TypeTree, Registries)
{
    // The registries are shared by the whole process. Emptying them first makes the count of 20
    // exact, and emptying them at the end keeps these entries from later tests.
    ClearTypeTreeRegistries();
    RegisterDefaultTypeNameConversions();
    // Held by reference, so the conversion registered further down shows up here without asking
    // again.
    const AllowedTypeNameConversions& conversions = GetAllowedTypeNameConversions();
    EXPECT_EQ(conversions.size(), 20u);
    // One old type name may lead to several new ones, and their order is checked too: Texture2D
    // comes before Texture.
    auto range = conversions.equal_range("PPtr<FileTexture>");
    ASSERT_EQ(std::distance(range.first, range.second), 2);
    EXPECT_EQ(range.first->second, "PPtr<Texture2D>");
    EXPECT_EQ(std::next(range.first)->second, "PPtr<Texture>");
    RegisterAllowedTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    EXPECT_EQ(conversions.count("PPtr<LodMesh>"), 1u);

    RegisterRenamedField("PhysicMaterial", "bouncyness", "bounciness");
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    const RenamedFields& renamed = GetRenamedFields();
    // The lookup key is the class and the new field name; the old names are the set stored under
    // it. The arguments of RegisterRenamedField run the other way, old name before new.
    auto found = renamed.find(std::make_pair(std::string("PhysicMaterial"), std::string("bounciness")));
    ASSERT_NE(found, renamed.end());
    EXPECT_EQ(found->second.count("bouncyness"), 1u);
    ClearTypeTreeRegistries();
}
