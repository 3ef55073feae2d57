// The attributes scripts mark fields and classes with, and the engine's reading of them.
using System;

namespace VeltaEngine
{
    // Marks a private field for serialization.
    [AttributeUsage(AttributeTargets.Field)]
    public sealed class SerializeField : Attribute {}

    // Serializes every private field of the class.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class SerializePrivateVariables : Attribute {}

    [AttributeUsage(AttributeTargets.Field)]
    public sealed class HideInInspector : Attribute {}

    // Marks a method that remote peers may call.
    [AttributeUsage(AttributeTargets.Method, AllowMultiple = true)]
    public sealed class RPC : Attribute {}

    // An image effect that runs before the transparent geometry.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectOpaque : Attribute {}

    // An image effect that wants its output in low dynamic range.
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class ImageEffectTransformsToLDR : Attribute {}

    // The rules of the script compiler; the compiler defines their values.
    public enum CompilerRule
    {
    }

    // A rule for the script compiler, kept by name; nothing reads it at run time.
    public sealed class CompilerRuleAttribute : Attribute
    {
        private string m_Rule;

        public CompilerRuleAttribute(CompilerRule rule) { m_Rule = rule.ToString(); }
        public CompilerRuleAttribute(string rule) { m_Rule = rule; }

        public string text { get { return m_Rule; } }
    }

    // Components that must be present on the game object of the marked component.
    [AttributeUsage(AttributeTargets.Class, AllowMultiple = true)]
    public sealed class RequireComponent : Attribute
    {
        public Type m_Type0;
        public Type m_Type1;
        public Type m_Type2;

        public RequireComponent(Type requiredComponent) { m_Type0 = requiredComponent; }
        public RequireComponent(Type requiredComponent, Type requiredComponent2) { m_Type0 = requiredComponent; m_Type1 = requiredComponent2; }
        public RequireComponent(Type requiredComponent, Type requiredComponent2, Type requiredComponent3)
        {
            m_Type0 = requiredComponent; m_Type1 = requiredComponent2; m_Type2 = requiredComponent3;
        }
    }

    // Marks a script that also runs in edit mode.
    [AttributeUsage(AttributeTargets.Class)]
    public sealed class RunInEditMode : Attribute
    {
        public RunInEditMode() {}
    }

    // Attribute queries the engine makes through the runtime.
    internal class AttributeHelperEngine
    {
        // The components that a class and its bases require, or null when there are none. A
        // script right below MonoBehaviour with one attribute answers its three slots as they
        // stand, nulls included; otherwise the non-null slots, most derived class first.
        public static Type[] GetRequiredComponents(Type klass)
        {
            System.Collections.Generic.List<Type> result = null;
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                object[] attrs = klass.GetCustomAttributes(typeof(RequireComponent), false);
                foreach (RequireComponent req in attrs)
                {
                    if (result == null && attrs.Length == 1 && klass.BaseType == typeof(MonoBehaviour))
                        return new Type[] { req.m_Type0, req.m_Type1, req.m_Type2 };
                    if (result == null)
                        result = new System.Collections.Generic.List<Type>();
                    if (req.m_Type0 != null) result.Add(req.m_Type0);
                    if (req.m_Type1 != null) result.Add(req.m_Type1);
                    if (req.m_Type2 != null) result.Add(req.m_Type2);
                }
                klass = klass.BaseType;
            }
            return result == null ? null : result.ToArray();
        }

        // Whether the class or a base below MonoBehaviour carries the edit-mode attribute itself.
        public static bool CheckIsEditorScript(Type klass)
        {
            while (klass != null && klass != typeof(MonoBehaviour))
            {
                if (klass.GetCustomAttributes(typeof(RunInEditMode), false).Length > 0)
                    return true;
                klass = klass.BaseType;
            }
            return false;
        }
    }
}
