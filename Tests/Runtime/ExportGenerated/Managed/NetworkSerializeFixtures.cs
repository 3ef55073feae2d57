using System;
using VeltaEngine;

namespace BindingTests
{
    // A script a network view observes: records each OnSerializeNetworkView call and its info,
    // and throws when asked.
    public class NetworkSerializeFixture : MonoBehaviour
    {
        static string s_Calls = "";
        static bool s_Throw;

        public static void Clear() { s_Calls = ""; s_Throw = false; }
        public static void ThrowNext() { s_Throw = true; }
        public static string Take() { string calls = s_Calls; s_Calls = ""; return calls; }

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            s_Calls += (stream != null ? "stream " : "none ") + info.timestamp.ToString(System.Globalization.CultureInfo.InvariantCulture) +
                       " " + info.sender + " " + info.networkView + ";";
            if (s_Throw)
            {
                s_Throw = false;
                throw new InvalidOperationException("serialize failed on purpose");
            }
        }
    }
}
