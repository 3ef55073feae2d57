namespace BindingTests
{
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
