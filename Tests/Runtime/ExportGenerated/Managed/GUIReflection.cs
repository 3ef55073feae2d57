// The GUI's internal members, reached by reflection as the engine reaches them.
using System;
using System.Reflection;
using VeltaEngine;

namespace BindingTests
{
    // The GUI's internal members reached by reflection, as the engine reaches them.
    static class GUIReflection
    {
        const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        // The static method of the name taking as many arguments as given (overloads differ in count).
        public static object CallStatic(Type type, string name, params object[] arguments)
        {
            MethodInfo method = null;
            foreach (MethodInfo m in type.GetMethods(kStatic))
                if (m.Name == name && m.GetParameters().Length == arguments.Length)
                    method = m;
            Check.True(method != null, "method " + name);
            return method.Invoke(null, arguments);
        }

        // A control ID list over a native list the test natives made.
        public static object MakeIDList()
        {
            Type type = typeof(GUIStyle).Assembly.GetType("VeltaEngine.IDList");
            object list = Activator.CreateInstance(type, true);
            type.GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(list, GUINative.NewIDList());
            return list;
        }
    }
}
