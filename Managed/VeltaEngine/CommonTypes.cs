using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    // Classes the engine looks up by name when the assemblies load. Each holds what native code
    // already relies on; the rest of its API grows with the subsystem that owns it.

    [StructLayout(LayoutKind.Sequential)]
    public struct Particle
    {
        private Vector3 m_Position;
        private Vector3 m_Velocity;
        private float m_Size;
        private float m_Rotation;
        private float m_AngularVelocity;
        private float m_Energy;
        private float m_StartEnergy;
        private Color m_Color;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct BoneWeight
    {
        private float m_Weight0, m_Weight1, m_Weight2, m_Weight3;
        private int m_BoneIndex0, m_BoneIndex1, m_BoneIndex2, m_BoneIndex3;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct Keyframe
    {
        private float m_Time;
        private float m_Value;
        private float m_InTangent;
        private float m_OutTangent;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        public string name;
        public int bytesUsed;
        public int expires;
    }

    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationCurve
    {
        internal IntPtr m_Ptr;
    }

    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : WaitInstruction
    {
        internal IntPtr m_Ptr;
    }

    public sealed class AssetBundleRequest : AsyncOperation {}

    public sealed class AssetBundleCreateRequest : AsyncOperation {}

    [StructLayout(LayoutKind.Sequential)]
    public sealed class GUIStyle
    {
        internal IntPtr m_Ptr;
    }

    // Holds the address of the GUI state's native control-ID list.
    [StructLayout(LayoutKind.Sequential)]
    internal sealed class IDList
    {
        internal IntPtr m_Ptr;
        public IDList() {}
    }

    public class GUIUtility
    {
        static int s_KeyboardControl;

        internal static int Internal_GetKeyboardControl() { return s_KeyboardControl; }
        internal static void Internal_SetKeyboardControl(int control) { s_KeyboardControl = control; }
    }

    public enum LogType
    {
        Error = 0,
        Assert = 1,
        Warning = 2,
        Log = 3,
        Exception = 4
    }

    public sealed class Application
    {
        public delegate void LogCallback(string condition, string stackTrace, LogType type);

        static LogCallback s_LogCallback;

        public static void RegisterLogCallback(LogCallback handler) { s_LogCallback = handler; }

        // Called by the engine for every report while a handler is registered.
        static void CallLogCallback(string logString, string stackTrace, LogType type)
        {
            LogCallback callback = s_LogCallback;
            if (callback != null)
                callback(logString, stackTrace, type);
        }
    }
}
