// A script a network view observes: records each OnSerializeNetworkView call and its info,
// and throws when asked.
using System;
using System.Globalization;
using VeltaEngine;

namespace BindingTests
{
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

    // A script that packs one field of every kind the stream has, in one order on both sides:
    // writing sends the values set here, reading stores what arrived. It keeps the stream, to
    // show that the stream is of no use once the call is over.
    public class NetworkStateFixture : MonoBehaviour
    {
        static bool s_Bool;
        static byte s_Byte;
        static int s_Int;
        static float s_Float;
        static Vector3 s_Vector;
        static Quaternion s_Rotation;
        static NetworkViewID s_ViewID;
        static byte[] s_Block = new byte[3];
        static string s_Modes = "";
        static BitStream s_Kept;

        public static void SetValues()
        {
            s_Bool = true;
            s_Byte = 200;
            s_Int = -123456;
            s_Float = 1.5f;
            s_Vector = new Vector3(1.0f, -2.0f, 0.25f);
            s_Rotation = new Quaternion(0.0f, 0.6f, 0.0f, 0.8f);
            s_Block = new byte[] {7, 0, 255};
        }

        public static void ClearValues()
        {
            s_Bool = false;
            s_Byte = 0;
            s_Int = 0;
            s_Float = 0.0f;
            s_Vector = new Vector3(0.0f, 0.0f, 0.0f);
            s_Rotation = new Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
            s_ViewID = new NetworkViewID();
            s_Block = new byte[3];
        }

        // Moves the float and the vector's x by the amount.
        public static void Nudge(float amount)
        {
            s_Float += amount;
            s_Vector.x += amount;
        }

        static string F(float f) { return f.ToString("R", CultureInfo.InvariantCulture); }

        public static string Describe()
        {
            string modes = s_Modes;
            s_Modes = "";
            return modes + s_Bool + " " + s_Byte + " " + s_Int + " " + F(s_Float) + " (" + F(s_Vector.x) + " " + F(s_Vector.y) + " " + F(s_Vector.z) + ") (" +
                   F(s_Rotation.x) + " " + F(s_Rotation.y) + " " + F(s_Rotation.z) + " " + F(s_Rotation.w) + ") " + s_ViewID + " " + s_Block[0] + "," +
                   s_Block[1] + "," + s_Block[2];
        }

        // What a call on the kept stream does after OnSerializeNetworkView returned.
        public static string UseKeptStream()
        {
            int value = 5;
            try
            {
                s_Kept.Serialize(ref value);
                return "no exception";
            }
            catch (Exception e)
            {
                return e.GetType().Name + ": " + e.Message + " " + value;
            }
        }

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            s_Kept = stream;
            s_Modes += (stream.isWriting ? "writing " : "") + (stream.isReading ? "reading " : "");
            if (stream.isWriting)
                s_ViewID = info.networkView;
            stream.Serialize(ref s_Bool);
            stream.Serialize(ref s_Byte);
            stream.Serialize(ref s_Int);
            stream.Serialize(ref s_Float, 0.01f);
            stream.Serialize(ref s_Vector);
            stream.Serialize(ref s_Rotation);
            stream.Serialize(ref s_ViewID);
            stream.Serialize(s_Block);
        }
    }
}
