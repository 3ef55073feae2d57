// Binding tests of the attribute queries the engine makes.
using System;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    [RequireComponent(typeof(Rigidbody))]
    public class NeedsOne : MonoBehaviour {}

    [RequireComponent(typeof(Camera), typeof(Light))]
    public class NeedsMore : NeedsOne {}

    [RunInEditMode]
    public class EditModeBase : MonoBehaviour {}

    public class EditModeDerived : EditModeBase {}

    // The attribute queries the engine makes by name.
    public static class AttributeHelperTests
    {
        static object Call(string method, Type klass)
        {
            Type helper = typeof(MonoBehaviour).Assembly.GetType("VeltaEngine.AttributeHelperEngine");
            return helper.GetMethod(method, BindingFlags.Public | BindingFlags.Static).Invoke(null, new object[] { klass });
        }

        public static void RequiredComponentsKeepTheirSlotsOnlyRightBelowMonoBehaviour()
        {
            Type[] direct = (Type[])Call("GetRequiredComponents", typeof(NeedsOne));
            Check.Equal(3, direct.Length, "three slots");
            Check.True(direct[0] == typeof(Rigidbody) && direct[1] == null && direct[2] == null, "two null");
            Type[] deeper = (Type[])Call("GetRequiredComponents", typeof(NeedsMore));
            Check.Equal(3, deeper.Length, "non-null types only");
            Check.True(deeper[0] == typeof(Camera) && deeper[1] == typeof(Light) && deeper[2] == typeof(Rigidbody), "most derived first");
            Check.True(Call("GetRequiredComponents", typeof(SceneProbe)) == null, "none");
        }

        public static void EditModeScriptsCarryTheAttributeThemselvesOrInABase()
        {
            Check.Equal(true, Call("CheckIsEditorScript", typeof(EditModeBase)), "own");
            Check.Equal(true, Call("CheckIsEditorScript", typeof(EditModeDerived)), "a base's");
            Check.Equal(false, Call("CheckIsEditorScript", typeof(SceneProbe)), "none");
        }
    }
}
