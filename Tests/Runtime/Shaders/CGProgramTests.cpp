// The program text asset's class and script class name.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Shaders/CGProgram.h"

namespace
{

TEST(CGProgram, IsATextAssetOfItsOwnClassWithAnEmptyScriptClassName)
{
    // A static initialiser runs once per process, so repeating the test does not register the
    // classes twice.
    static const bool registered = [] {
        RegisterAllClasses();
        InitializeAllClasses();
        return true;
    }();
    (void)registered;
    EXPECT_EQ(CGProgram::GetClassIDStatic(), 109);
    Object* object = ProduceObject(109, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(object, nullptr);
    CGProgram* program = static_cast<CGProgram*>(object);
    // The text does contain a class, yet the script class name asked for below stays empty.
    program->SetScriptText("class Foo {}");
    EXPECT_EQ(program->GetClassID(), 109);
    EXPECT_TRUE(program->GetScriptClassName().empty());
    EXPECT_TRUE(object->IsDerivedFrom(49));
    DestroySingleObject(object);
}

}   // namespace
