// Binding tests of SystemInfo.
using VeltaEngine;

namespace BindingTests
{
    public static class SystemInfoTests
    {
        // The three answers for the device the test described: "RT IE" and the formats -1 to 12
        // that the device supports.
        public static string Answers()
        {
            string text = (SystemInfo.supportsRenderTextures ? "RT" : "-") + " " + (SystemInfo.supportsImageEffects ? "IE" : "-") + " formats";
            for (int format = -1; format <= 12; format++)
                if (SystemInfo.SupportsRenderTextureFormat(format))
                    text += " " + format;
            return text;
        }
    }
}
