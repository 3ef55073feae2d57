// Native helpers of SceneHelperTests.cpp.
using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class HelperNative
    {
        // The mesh a skinned renderer draws (scripts can only set it).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Mesh SkinnedMesh(SkinnedMeshRenderer renderer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Transform SkinnedBone(SkinnedMeshRenderer renderer, int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int SkinnedBoneCount(SkinnedMeshRenderer renderer);
    }

    // Remembers, at its own start-up, how many children its object still has.
    public class StartChildCount : MonoBehaviour
    {
        public static int seen = -1;
        void Start() { seen = transform.childCount; }
    }

    // Receives the slot's channel messages and the trigger message, and records them.
    public class MessageRecorder : MonoBehaviour
    {
        public static readonly List<string> heard = new List<string>();
        void OnSlotValue2(float value) { heard.Add(name + " OnSlotValue2 " + value); }
        void OnTriggerAction() { heard.Add(name + " OnTriggerAction"); }
    }

    public static class SceneHelperTests
    {
        static readonly List<Object> made = new List<Object>();
        static AxisOrbitControl orbit;
        static DampedFollow follow;
        static DampedLookAt lookAt;
        static GameObject subject, target, child;
        static float lastYaw;

        static T Keep<T>(T thing) where T : Object
        {
            made.Add(thing);
            return thing;
        }

        static void Near(float expected, float actual, string what)
        {
            if (Mathf.Abs(expected - actual) > 0.001f)
                throw new CheckFailed(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            if ((expected - actual).magnitude > 0.001f)
                throw new CheckFailed(what + ": expected " + expected + " but was " + actual);
        }

        public static void Clear()
        {
            foreach (Object thing in made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            made.Clear();
            MessageRecorder.heard.Clear();
            orbit = null;
            follow = null;
            lookAt = null;
            subject = target = child = null;
        }

        // ClampAngle wraps once into -360..360, then clamps.
        public static void ClampAngleTable()
        {
            float[,] rows = {
                { -400, -20, 80, -20 }, { 725, 0, 1000, 365 }, { 370, 0, 1000, 10 }, { -370, -1000, 1000, -10 },
                { 30, -20, 80, 30 }, { 100, -20, 80, 80 }, { 350, -20, 80, 80 }, { -750, -1000, 1000, -390 },
            };
            for (int i = 0; i < rows.GetLength(0); i++)
                Near(rows[i, 3], AxisOrbitControl.ClampAngle(rows[i, 0], rows[i, 1], rows[i, 2]),
                     "ClampAngle(" + rows[i, 0] + ", " + rows[i, 1] + ", " + rows[i, 2] + ")");
        }

        // A camera read at start-up as pitch 350 and yaw 40, orbiting a target at (1, 2, 3).
        public static void OrbitBegin(bool withTarget)
        {
            target = Keep(new GameObject("Orbit target"));
            target.transform.position = new Vector3(1, 2, 3);
            subject = Keep(new GameObject("Orbit camera"));
            subject.transform.eulerAngles = new Vector3(350, 40, 0);
            subject.transform.position = new Vector3(7, 7, 7);
            orbit = subject.AddComponent<AxisOrbitControl>();
            if (withTarget)
                orbit.target = target.transform;
        }

        public static void OrbitCheck(float pitch, float yaw)
        {
            Near(pitch, orbit.pitch, "pitch");
            Near(yaw, orbit.yaw, "yaw");
            Quaternion rotation = Quaternion.Euler(pitch, yaw, 0);
            Near(rotation * new Vector3(0, 0, -10) + new Vector3(1, 2, 3), subject.transform.position, "orbit position");
            Near(rotation * Vector3.forward, subject.transform.forward, "orbit forward");
        }

        public static void OrbitUntouched()
        {
            Near(350, orbit.pitch, "pitch as read at start-up");
            Near(new Vector3(7, 7, 7), subject.transform.position, "no target: the camera stays");
        }

        // The target faces yaw 90 at the origin; the follower starts at yaw 0, height 0.
        public static void FollowBegin(bool withTarget)
        {
            target = Keep(new GameObject("Follow target"));
            target.transform.rotation = Quaternion.Euler(0, 90, 0);
            subject = Keep(new GameObject("Follower"));
            subject.transform.position = new Vector3(0, 0, -10);
            follow = subject.AddComponent<DampedFollow>();
            if (withTarget)
                follow.target = target.transform;
            lastYaw = 0;
        }

        // Each frame closes the given share of the remaining yaw gap (10 % at 1/30 s and damping 3).
        public static void FollowCheck(float share)
        {
            float expected = lastYaw + (90 - lastYaw) * share;
            float yaw = subject.transform.eulerAngles.y;
            Near(expected, yaw, "yaw after a frame");
            lastYaw = yaw;
            Vector3 position = subject.transform.position;
            Near(10, new Vector2(position.x, position.z).magnitude, "horizontal distance");
            Near(Vector3.Normalize(-position), subject.transform.forward, "looks at the target");
        }

        public static void FollowHeight(float height) { Near(height, subject.transform.position.y, "eased height"); }

        public static void FollowUntouched()
        {
            Near(new Vector3(0, 0, -10), subject.transform.position, "no target: the follower stays");
            Near(0, subject.transform.eulerAngles.y, "no target: no turn");
        }

        public static void LookAtBegin(bool smooth)
        {
            target = Keep(new GameObject("Look target"));
            subject = Keep(new GameObject("Looker"));
            subject.transform.position = new Vector3(0, 1, 0);
            lookAt = subject.AddComponent<DampedLookAt>();
            lookAt.target = target.transform;
            lookAt.smooth = smooth;
            MoveLookTarget(0);
        }

        public static void MoveLookTarget(int frame) { target.transform.position = new Vector3(5 * Mathf.Sin(frame), 3, 5 * Mathf.Cos(frame)); }

        public static void LookAtExact()
        {
            Vector3 wanted = (target.transform.position - subject.transform.position).normalized;
            Near(wanted, subject.transform.forward, "faces the target exactly");
        }

        // Smooth: a frame of 1/30 s at damping 6 turns a fifth of the way from the start rotation.
        public static void LookAtEased()
        {
            Quaternion wanted = Quaternion.LookRotation(target.transform.position - subject.transform.position);
            Quaternion expected = Quaternion.Slerp(Quaternion.identity, wanted, 0.2f);
            Near(expected * Vector3.forward, subject.transform.forward, "a fifth of the turn");
        }

        // An object with a child; a later component records the children it sees at its start-up.
        public static void DetachBegin(float delay, bool detachChildren)
        {
            subject = Keep(new GameObject("Detaching"));
            subject.transform.position = new Vector3(1, 0, 0);
            child = Keep(new GameObject("Detaching child"));
            child.transform.parent = subject.transform;
            child.transform.localPosition = new Vector3(0, 2, 0);
            DelayedDetach detach = subject.AddComponent<DelayedDetach>();
            detach.delay = delay;
            detach.detachChildren = detachChildren;
            StartChildCount.seen = -1;
            subject.AddComponent<StartChildCount>();
        }

        public static void DetachAlive(bool alive)
        {
            Check.Equal(alive, subject != null, "the object lives");
            Check.Equal(1, StartChildCount.seen, "the child was still there within start-up");
        }

        public static void DetachChildKept(bool kept)
        {
            Check.Equal(kept, child != null, "the child lives");
            if (!kept)
                return;
            Check.True(child.transform.parent == null, "the child has no parent");
            Near(new Vector3(1, 2, 0), child.transform.position, "the child keeps its world place");
        }

        // Slot on channel 2, forwarding to the receiver object.
        static FindAndSendMessage MakeSlot(bool forwarding)
        {
            GameObject receiver = Keep(new GameObject(GameLiterals.slotReceiverName));
            receiver.AddComponent<MessageRecorder>();
            GameObject slotObject = Keep(new GameObject("Slot"));
            FindAndSendMessage slot = slotObject.AddComponent<FindAndSendMessage>();
            slot.forwardingEnabled = forwarding;
            slot.channelIndex = 2;
            return slot;
        }

        public static void SlotForwards()
        {
            Check.Equal("OnSlotValue2", GameLiterals.slotChannelPrefix + "2", "the channel message of the recorder");
            FindAndSendMessage slot = MakeSlot(true);
            slot.gameObject.SendMessage(GameLiterals.itemValueMessage, 0.75f);
            Check.True(slot.slotOccupied, "occupied");
            Near(0.75f, slot.lastValue, "last value");
            slot.gameObject.SendMessage(GameLiterals.itemVacateMessage);
            Check.True(!slot.slotOccupied, "vacated");
            Near(0.75f, slot.lastValue, "the last value stays");
            Check.Equal("Slot listener OnSlotValue2 0.75|Slot listener OnSlotValue2 0", string.Join("|", MessageRecorder.heard.ToArray()),
                        "forwarded messages");
        }

        public static void SlotNotForwarding()
        {
            FindAndSendMessage slot = MakeSlot(false);
            slot.SendValue(0.75f);
            Check.True(!slot.slotOccupied, "a value does not occupy");
            Near(0, slot.lastValue, "nor is it kept");
            slot.slotOccupied = true;
            slot.SendRelease();
            Check.True(!slot.slotOccupied, "a release still clears");
            Check.Equal(0, MessageRecorder.heard.Count, "nothing forwarded");
        }

        // Eight triggers of an object that counts down from 2, each action kind once.
        public static void TriggerCountdown(bool repeat)
        {
            GameObject volume = Keep(new GameObject("Trigger volume"));
            GameObject hidden = Keep(new GameObject("Hidden thing"));
            hidden.active = false;
            TriggerEnterAction action = volume.AddComponent<TriggerEnterAction>();
            action.actionTarget = hidden;
            action.remainingTriggers = 2;
            action.repeatEachTime = repeat;
            string seen = "";
            for (int i = 0; i < 4; i++)
            {
                action.Perform();
                seen += hidden.active ? "A" : "-";
                hidden.active = false;
            }
            Check.Equal(repeat ? "AAAA" : "-A--", seen, "entries that act");
        }

        public static void TriggerKinds()
        {
            GameObject volume = Keep(new GameObject("Trigger volume"));
            TriggerEnterAction action = volume.AddComponent<TriggerEnterAction>();
            action.repeatEachTime = true;
            Check.Equal(TriggerEnterAction.ActionKind.ActivateObject, action.actionKind, "the default kind");

            GameObject other = Keep(new GameObject("Trigger target"));
            action.actionTarget = other;
            action.actionKind = TriggerEnterAction.ActionKind.DeactivateObject;
            action.Perform();
            Check.True(!other.active, "deactivated");
            action.actionKind = TriggerEnterAction.ActionKind.ActivateObject;
            action.Perform();
            Check.True(other.active, "activated");

            // A behaviour target: enable acts on it, the others on its object.
            MessageRecorder recorder = other.AddComponent<MessageRecorder>();
            recorder.enabled = false;
            action.actionTarget = recorder;
            action.actionKind = TriggerEnterAction.ActionKind.EnableBehaviour;
            action.Perform();
            Check.True(recorder.enabled, "the behaviour is enabled");
            action.actionKind = TriggerEnterAction.ActionKind.BroadcastTrigger;
            action.Perform();
            Check.Equal("Trigger target OnTriggerAction", string.Join("|", MessageRecorder.heard.ToArray()), "the trigger message");
            action.actionKind = TriggerEnterAction.ActionKind.DeactivateObject;
            action.Perform();
            Check.True(!other.active, "the behaviour's object is deactivated");
            other.active = true;

            // Enabling a game object target does nothing; no prefab, no replacement.
            action.actionTarget = other;
            action.actionKind = TriggerEnterAction.ActionKind.EnableBehaviour;
            action.Perform();
            action.actionKind = TriggerEnterAction.ActionKind.ReplaceWithPrefab;
            action.Perform();
            Check.True(other != null && other.active, "no prefab: the target stays");

            // Unset target: the trigger's own object.
            action.actionTarget = null;
            action.actionKind = TriggerEnterAction.ActionKind.DeactivateObject;
            action.Perform();
            Check.True(!volume.active, "the own object is deactivated");
            volume.active = true;
        }

        // The prefab copy stands at the target's place; the target goes at the end of the frame.
        public static void TriggerReplaceBegin()
        {
            GameObject prefab = Keep(new GameObject("Replacement"));
            subject = Keep(new GameObject("Replaced"));
            subject.transform.position = new Vector3(3, 4, 5);
            subject.transform.rotation = Quaternion.Euler(0, 30, 0);
            TriggerEnterAction action = subject.AddComponent<TriggerEnterAction>();
            action.replacementPrefab = prefab;
            action.actionKind = TriggerEnterAction.ActionKind.ReplaceWithPrefab;
            action.Perform();
            Check.True(subject != null, "destroyed only at the end of the frame");
            int copies = 0;
            foreach (Object found in Object.FindObjectsOfType(typeof(GameObject)))
            {
                GameObject copy = (GameObject)found;
                if (copy == prefab || !copy.name.StartsWith(prefab.name))
                    continue;
                Keep(copy);
                copies++;
                Near(new Vector3(3, 4, 5), copy.transform.position, "the copy's place");
                Near(Quaternion.Euler(0, 30, 0) * Vector3.forward, copy.transform.forward, "the copy's rotation");
            }
            Check.Equal(1, copies, "one copy");
        }

        // A dragger on an object without a camera, in a world without a main camera.
        public static void DraggerWithoutCameraBegin()
        {
            Check.True(Camera.main == null, "no main camera");
            subject = Keep(new GameObject("Camera-less dragger"));
            subject.AddComponent<RigidbodyDragger>();
        }

        public static void DraggerWithoutCameraCheck()
        {
            RigidbodyDragger dragger = subject.GetComponent<RigidbodyDragger>();
            Check.True(dragger.springJoint == null, "no joint made");
            Check.Equal(50.0f, dragger.spring, "the default spring");
            Check.True(GameObject.Find(GameLiterals.dragJointObjectName) == null, "no joint object");
        }

        // The item moved into a named slot lies at (0, 0, -10) under it; the slot hears its value
        // and becomes its home.
        public static void MoveIntoBegin()
        {
            MakeSlot(true).gameObject.name = "Named slot";
            subject = Keep(new GameObject("Item"));
            subject.transform.localPosition = new Vector3(4, 5, 6);
            ReparentOnEvent item = subject.AddComponent<ReparentOnEvent>();
            item.itemValue = 3;
        }

        public static void MoveIntoCheck()
        {
            ReparentOnEvent item = subject.GetComponent<ReparentOnEvent>();
            Check.Equal(1.0f, item.dragScale, "the drag scale of a screen that is not 2048 wide");
            subject.SendMessage("MoveInto", "Named slot");
            GameObject slot = GameObject.Find("Named slot");
            Check.True(subject.transform.parent == slot.transform, "under the slot");
            Check.True(item.homeParent == slot.transform, "the slot is home");
            Near(new Vector3(0, 0, -10), subject.transform.localPosition, "in front of the slot");
            FindAndSendMessage taken = slot.GetComponent<FindAndSendMessage>();
            Check.True(taken.slotOccupied, "the slot is taken");
            Check.Equal(3.0f, taken.lastValue, "with the item's value");
            Check.Equal("Slot listener OnSlotValue2 3", string.Join("|", MessageRecorder.heard.ToArray()), "forwarded");
        }

        public static void TriggerReplaceCheck() { Check.True(subject == null, "the replaced object is gone"); }
    }
}
