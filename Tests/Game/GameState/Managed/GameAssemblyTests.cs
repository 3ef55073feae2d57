// The component classes of the game's assemblies (the plug-in bindings, the widget toolkit,
// the game, the clouds and the tween engine): every class derived from MonoBehaviour, by name,
// sorted, separated by spaces; an abstract class carries ":abstract", an open generic one
// ":generic".
using System;
using System.Collections.Generic;
using VeltaEngine;

namespace BindingTests
{
    public static class GameComponentClasses
    {
        public static string List()
        {
            List<string> names = new List<string>();
            foreach (Type anchor in new Type[] { typeof(PluginLiterals), typeof(ToolkitLiterals), typeof(GameLiterals), typeof(CloudLiterals),
                                                 typeof(TweenEngine) })
                foreach (Type type in anchor.Assembly.GetTypes())
                    if (type.IsSubclassOf(typeof(MonoBehaviour)))
                        names.Add(type.Name + (type.IsAbstract ? ":abstract" : "") + (type.IsGenericTypeDefinition ? ":generic" : ""));
            names.Sort(StringComparer.Ordinal);
            return string.Join(" ", names.ToArray());
        }
    }

    // A game class's public instance fields, the ones its scenes store, in the built assembly's
    // order (the compiler's: a partial class's files one after another), separated by spaces.
    public static class GameFieldOrder
    {
        public static string Fields(string className)
        {
            Type type = typeof(GameLiterals).Assembly.GetType(className);
            if (type == null)
                return "<no class " + className + ">";
            List<string> names = new List<string>();
            foreach (System.Reflection.FieldInfo field in type.GetFields(System.Reflection.BindingFlags.Public |
                                                                         System.Reflection.BindingFlags.Instance |
                                                                         System.Reflection.BindingFlags.DeclaredOnly))
                names.Add(field.Name);
            return string.Join(" ", names.ToArray());
        }
    }

    // The game's assemblies load beside the engine's, each with its table of fixed texts.
    public static class GameAssemblyTests
    {
        public static void LiteralTablesLoad()
        {
            Check.True(typeof(GameLiterals).Assembly.GetName().Name == "Game", "GameLiterals in Game.dll");
            Check.True(typeof(ToolkitLiterals).Assembly.GetName().Name == "WidgetToolkit", "ToolkitLiterals in WidgetToolkit.dll");
            Check.True(typeof(PluginLiterals).Assembly.GetName().Name == "GamePlugins", "PluginLiterals in GamePlugins.dll");
        }
    }
}
