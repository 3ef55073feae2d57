// Scripts for the remote-call tests: receivers of every parameter type, throwing, shared,
// self-destroying and unmarked calls, a network-instantiated script, and the log of calls.
using System;
using System.Collections;
using System.Globalization;
using VeltaEngine;

namespace BindingTests
{
    // What the remote-call fixtures received, one entry per call.
    public static class RPCLog
    {
        static string s_Calls = "";
        public static void Clear() { s_Calls = ""; }
        public static string Take() { string calls = s_Calls; s_Calls = ""; return calls; }
        public static void Add(string text) { s_Calls += text + ";"; }
        public static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }
        public static string D(double value) { return value.ToString("R", CultureInfo.InvariantCulture); }
        public static string Info(NetworkMessageInfo info) { return D(info.timestamp) + " " + info.sender + " " + info.networkView; }
    }

    // Remote calls of every parameter type the call encoding carries, and those it refuses.
    public class RPCReceiverFixture : MonoBehaviour
    {
        [RPC]
        void AllTypes(bool flag, int number, float real, string text, NetworkPlayer player, NetworkViewID id, Vector3 position,
                      Quaternion rotation, NetworkMessageInfo info, byte[] bytes)
        {
            RPCLog.Add("AllTypes " + flag + " " + number + " " + RPCLog.F(real) + " " + (text ?? "null") + " " + player + " " + id + " " +
                       RPCLog.F(position.x) + "," + RPCLog.F(position.y) + "," + RPCLog.F(position.z) + " " + RPCLog.F(rotation.x) + "," +
                       RPCLog.F(rotation.y) + "," + RPCLog.F(rotation.z) + "," + RPCLog.F(rotation.w) + " " + RPCLog.Info(info) + " " +
                       BitConverter.ToString(bytes));
        }

        [RPC]
        void Info(string text, int number, NetworkMessageInfo info) { RPCLog.Add("Info " + text + " " + number + " " + RPCLog.Info(info)); }

        [RPC]
        void Bytes(byte[] bytes) { RPCLog.Add("Bytes " + bytes.Length); }

        // Only the type and length are looked at: the elements are bytes whatever the declaration.
        [RPC]
        void Numbers(int[] numbers) { RPCLog.Add("Numbers " + ((object)numbers).GetType().Name + " " + numbers.Length); }

        [RPC]
        void Text(string text) { RPCLog.Add("Text " + (text ?? "null")); }

        [RPC]
        void Tint(Color color) { RPCLog.Add("Tint"); }

        void NoAttribute(int number) { RPCLog.Add("NoAttribute"); }

        [RPC]
        IEnumerator Routine(int number)
        {
            RPCLog.Add("Routine start " + number);
            yield return null;
            RPCLog.Add("Routine resumed");
        }
    }

    // The same call name in several scripts of one object.
    public class RPCThrowingFixture : MonoBehaviour
    {
        [RPC]
        void Shared(int number) { throw new InvalidOperationException("remote call failed on purpose"); }
    }

    public class RPCSharedFixture : MonoBehaviour
    {
        [RPC]
        void Shared(int number) { RPCLog.Add("Shared " + number + " on " + gameObject.name); }
    }

    // Takes its own object with it before it fails.
    public class RPCSelfDestroyingFixture : MonoBehaviour
    {
        [RPC]
        void Shared(int number)
        {
            DestroyImmediate(gameObject);
            throw new InvalidOperationException("gone on purpose");
        }
    }

    public class RPCUnmarkedFixture : MonoBehaviour
    {
        void Shared(int number) { RPCLog.Add("Unmarked"); }
    }

    // Told when it was instantiated over the network.
    public class NetworkInstantiateFixture : MonoBehaviour
    {
        void OnNetworkInstantiate(NetworkMessageInfo info) { RPCLog.Add(gameObject.name + " " + RPCLog.Info(info)); }
    }
}
