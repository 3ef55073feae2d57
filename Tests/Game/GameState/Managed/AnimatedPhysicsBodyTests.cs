// Opponents on a flat course: a ground box whose top is at y = 0, each opponent a box body on
// the layer rays ignore with its rig objects named by its number, the models and vehicles in
// the resource table under their paths (scene objects far off the course, each with a marker
// child that tells which one a copy came from). The C++ side runs the frames with the physics
// step between the calls.
using System;
using System.Collections.Generic;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class AnimatedPhysicsBodyTests
    {
        static readonly Dictionary<int, AnimatedPhysicsBody> s_Bodies = new Dictionary<int, AnimatedPhysicsBody>();
        static Vector3 s_Velocity;

        static readonly string[] kRiderStates = {
            GameLiterals.baseLoopState, GameLiterals.driveCycleState, GameLiterals.drivePoseState, GameLiterals.restPoseState,
            GameLiterals.airborneState, GameLiterals.sequenceStateA, GameLiterals.resultStateA, GameLiterals.resultStateB,
            GameLiterals.resultStateC,
        };

        static void ResetShared()
        {
            GameGlobals.randomChoice1 = GameGlobals.randomChoice2 = GameGlobals.randomChoice3 = GameGlobals.randomChoice4 = 0;
            GameGlobals.flag73 = false;
            GameGlobals.runEnded = false;
            GameGlobals.value22 = 0;
            LevelManager.flag589 = LevelManager.flag593 = false;
            ObjectLinker.flag239 = false;
            AnimatedPhysicsBody.flag148 = false;
            AnimatedPhysicsBody.value128 = 0;
        }

        // The ground, the distance target and the resources; progress is the stored progress level.
        public static void BuildCourse(float progress)
        {
            ResetShared();
            LevelNative.Seed(94);
            PlayerPrefs.SetFloat(GameLiterals.progressLevelKey, progress);
            GameObject ground = LevelScene.Make("Ground");
            BoxCollider box = ground.AddComponent<BoxCollider>();
            box.size = new Vector3(400, 1, 800);
            ground.transform.position = new Vector3(0, -0.5f, 300);
            LevelScene.Make(GameLiterals.distanceTargetName).transform.position = new Vector3(0, 0, 500);
            for (int c = 1; c <= 8; c++)
                AddModel(GameLiterals.opponentModelPrefix + c, "Mark" + c, kRiderStates);
            AddModel(GameLiterals.vehicleResourceB, "VehicleMark", new[] { GameLiterals.companionCycleState });
            AddModel(GameLiterals.vehicleResourceA, "VehicleLongMark", new[] { GameLiterals.companionCycleState });
        }

        static void AddModel(string path, string marker, string[] states)
        {
            GameObject model = LevelScene.Make("Resource " + path);
            model.transform.position = new Vector3(-1000, -1000, -1000);
            LevelNative.Animate(model, states, 1);
            LevelScene.Make(marker, model.transform);
            LevelNative.AddResource(path, model);
        }

        // Opponent n at (x, 1.2, 0), above the ground, its waypoints at the given points.
        public static void AddOpponent(int n, float x, float[] waypointXZ)
        {
            string number = n.ToString();
            string rig = GameLiterals.opponentPrefix + number;
            GameObject holder = LevelScene.Make("OpponentBody" + number);
            holder.active = false;
            holder.layer = 2;
            holder.transform.position = new Vector3(x, 1.2f, 0);
            holder.AddComponent<Rigidbody>();
            holder.AddComponent<BoxCollider>().size = new Vector3(1, 1, 2);
            Transform probe = LevelScene.Make("GroundProbe" + number, holder.transform).transform;
            probe.localPosition = new Vector3(0, -0.2f, 0);
            Transform pitch = LevelScene.Make(rig + GameLiterals.pitchPivotSuffix, holder.transform).transform;
            LevelScene.Make(rig + GameLiterals.mountSuffix, pitch);
            LevelScene.Make(rig + GameLiterals.followSourceSuffix, holder.transform).transform.localPosition = new Vector3(0, 2, -4);
            LevelScene.Make(rig + GameLiterals.followTargetSuffix);
            LevelScene.Make(GameLiterals.aimObjectPrefix + number, holder.transform);
            LevelScene.Make(GameLiterals.opponentDustObjectName, holder.transform).AddComponent<ParticleSystem>();
            LevelScene.Make(GameLiterals.frameEndPrefixA + number).transform.localPosition = new Vector3(1, 2, 3);
            LevelScene.Make(GameLiterals.frameEndPrefixB + number).transform.localPosition = new Vector3(1, 2, 3);

            AnimatedPhysicsBody body = holder.AddComponent<AnimatedPhysicsBody>();
            body.opponentNumber = n;
            body.groundProbe = probe;
            Transform[] waypoints = new Transform[waypointXZ.Length / 2];
            for (int i = 0; i < waypoints.Length; i++)
            {
                waypoints[i] = LevelScene.Make("Waypoint" + number + "_" + i).transform;
                waypoints[i].position = new Vector3(waypointXZ[2 * i], 0.5f, waypointXZ[2 * i + 1]);
            }
            body.waypoints = waypoints;
            holder.active = true;
            s_Bodies[n] = body;
        }

        public static void AddStraightOpponent(int n, float x, float length)
        {
            AddOpponent(n, x, new[] { x, length / 2, x, length });
        }

        public static void SetChoice(int n, float choice)
        {
            switch (n)
            {
                case 1: GameGlobals.randomChoice1 = choice; break;
                case 2: GameGlobals.randomChoice2 = choice; break;
                case 3: GameGlobals.randomChoice3 = choice; break;
                default: GameGlobals.randomChoice4 = choice; break;
            }
        }

        public static void SetLongVehicle() { GameGlobals.flag73 = true; }

        public static void StartPlay() { LevelManager.flag589 = LevelManager.flag593 = true; }

        public static void Clear()
        {
            LevelScene.Clear();
            s_Bodies.Clear();
            ResetShared();
            PlayerPrefs.SetFloat(GameLiterals.progressLevelKey, 0);
        }

        public static bool Ready(int n) { return s_Bodies[n].ready; }

        // The rig after set-up: the model of the choice, mounted and named; the stored choice and
        // the parity flag; the dust renamed and quiet; the body's settings and its thrust.
        public static void CheckRig(int n, int model, bool even, float progress)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            string number = n.ToString();
            Transform mount = GameObject.Find(GameLiterals.opponentPrefix + number + GameLiterals.mountSuffix).transform;
            Check.True(body.riderObject != null && body.riderObject.name == GameLiterals.opponentRiderPrefix + number, "rider named");
            Check.True(body.riderObject.transform.Find("Mark" + model) != null, "model " + model + " loaded");
            Check.True(body.vehicleObject != null && body.vehicleObject.name == GameLiterals.opponentVehiclePrefix + number, "vehicle named");
            Check.True(body.vehicleObject.transform.Find(GameGlobals.flag73 ? "VehicleLongMark" : "VehicleMark") != null, "vehicle variant");
            Vector3 offset = new Vector3(0, -0.3050623f, 0);
            foreach (GameObject part in new[] { body.riderObject, body.vehicleObject })
            {
                Check.True(part.transform.parent == mount, part.name + " on the mount");
                Check.True(part.transform.localPosition == offset, part.name + " at " + part.transform.localPosition);
            }
            Check.Equal((float)model, ChoiceOf(n), "stored choice");
            Check.Equal(even, AnimatedPhysicsBody.flag148, "even choice");
            Check.True(body.leanPivot == mount && body.pitchPivot.name == GameLiterals.opponentPrefix + number + GameLiterals.pitchPivotSuffix,
                       "pivots");
            Check.True(body.aimObject.name == GameLiterals.aimObjectPrefix + number, "aim object");
            Check.True(body.dustParticles.name == GameLiterals.opponentPrefix + number + GameLiterals.dustSuffix, "dust renamed");
            Check.Equal(0f, body.dustParticles.emissionRate, "dust quiet");
            Check.True(body.ownBody.centerOfMass == new Vector3(0, -1.5f, 0.2f), "centre of mass " + body.ownBody.centerOfMass);
            Check.True(body.dragCoefficients == new Vector3(100, 1, 1.5f), "drag coefficients");
            float raised = 1 + progress * 0.15f;
            bool listed = Array.IndexOf(new float[] { 420, 460, 500, 540, 580, 640, 480, 520, 740, 780, 600 }, (float)Math.Round(body.baseThrust / raised)) >= 0;
            Check.True(listed, "thrust " + body.baseThrust + " is a listed value raised by the progress");
            Check.Equal(body.baseThrust / 250, body.cycleSpeed, "cycle speed");
            Check.True(body.boost >= 20 && body.boost <= 200, "boost " + body.boost);
            Check.True(body.airborne && !body.finished && body.waypointIndex == 0, "starts airborne at waypoint 0");
            Animation rider = body.riderObject.animation;
            Check.True(rider.IsPlaying(GameLiterals.baseLoopState), "base loop plays");
            Check.Equal(WrapMode.ClampForever, rider[GameLiterals.drivePoseState].wrapMode, "drive pose clamped");
        }

        static float ChoiceOf(int n)
        {
            switch (n)
            {
                case 1: return GameGlobals.randomChoice1;
                case 2: return GameGlobals.randomChoice2;
                case 3: return GameGlobals.randomChoice3;
                default: return GameGlobals.randomChoice4;
            }
        }

        public static void CheckThrustRule()
        {
            Check.Equal(650f, AnimatedPhysicsBody.ThrustFor(500, 2), "progress 2 raises 500");
            Check.Equal(2.6f, AnimatedPhysicsBody.ThrustFor(500, 2) / 250, "cycle speed");
            Check.Equal(420f, AnimatedPhysicsBody.ThrustFor(420, 0), "no progress");
        }

        public static void CheckFrameEnds(int n)
        {
            string number = n.ToString();
            Transform front = GameObject.Find(GameLiterals.frameEndPrefixA + number).transform;
            Transform back = GameObject.Find(GameLiterals.frameEndPrefixB + number).transform;
            Check.True(front.localPosition == new Vector3(1, 2, -0.7f) && back.localPosition == new Vector3(1, 2, 0.7f), "frame ends moved");
            Check.True(front.localScale == new Vector3(1, 1, 0.8f) && back.localScale == new Vector3(1, 1, 0.8f), "frame ends stretched");
        }

        public static bool Landed(int n) { return s_Bodies[n].landed; }

        public static bool Airborne(int n) { return s_Bodies[n].airborne; }

        public static bool Finished(int n) { return s_Bodies[n].finished; }

        public static float Boost(int n) { return s_Bodies[n].boost; }

        public static int Waypoint(int n) { return s_Bodies[n].waypointIndex; }

        // 0.1 s after touchdown: a fresh thrust from 480 to 740 and dust.
        public static void CheckLanded(int n)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            Check.True(body.landed && !body.airborne, "landed");
            Check.True(body.baseThrust >= 480 && body.baseThrust <= 740, "landing thrust " + body.baseThrust);
            Check.Equal(body.baseThrust / 250, body.cycleSpeed, "cycle speed");
            Check.Equal(15f, body.dustParticles.emissionRate, "dust");
        }

        public static void CheckDriving(int n)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            Animation rider = body.riderObject.animation;
            Check.True(rider.IsPlaying(GameLiterals.driveCycleState) && rider[GameLiterals.driveCycleState].wrapMode == WrapMode.Loop, "drive cycle");
            Check.True(body.vehicleObject.animation.IsPlaying(GameLiterals.companionCycleState), "vehicle cycle");
            Check.Equal(body.cycleSpeed, rider[GameLiterals.drivePoseState].speed, "drive pose speed");
            Check.True(body.ownBody.velocity.z > 1, "moving forward: " + body.ownBody.velocity);
            Check.True(Math.Abs(body.sway) <= 4 + body.cycleSpeed * 0.2f, "sway " + body.sway);
            Check.True(AnimatedPhysicsBody.value128 > 0, "distance published");
        }

        // The finisher's result state: A or B for the first while the run goes on, C after.
        public static void CheckResult(int n, string state)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            Check.True(body.finished, "finished");
            Check.True(ObjectLinker.flag239, "the first finish is marked");
            Check.True(body.riderObject.animation.IsPlaying(state), state + " plays");
            Check.Equal(WrapMode.Loop, body.riderObject.animation[state].wrapMode, state + " loops");
            Check.Equal(0f, body.dustParticles.emissionRate, "dust stops");
        }

        public static float Speed(int n) { return s_Bodies[n].ownBody.velocity.magnitude; }

        public static float Yaw(int n) { return s_Bodies[n].transform.eulerAngles.y; }

        // Finished, floating without gravity or drag, moving at (sideways, 0, forward) in its own axes.
        public static void FloatFinished(int n, float sideways, float forward)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            body.ownBody.useGravity = false;
            body.transform.position = new Vector3(body.transform.position.x, 50, 0);
            body.transform.rotation = Quaternion.identity;
            body.finished = true;
            body.dragCoefficients = Vector3.zero;
            body.ownBody.velocity = new Vector3(sideways, 0, forward);
            s_Velocity = body.ownBody.velocity;
        }

        // The change of velocity since FloatFinished, as "x z".
        public static string VelocityChange(int n)
        {
            Vector3 change = s_Bodies[n].ownBody.velocity - s_Velocity;
            return change.x.ToString("0.0000", System.Globalization.CultureInfo.InvariantCulture) + " " +
                   change.z.ToString("0.0000", System.Globalization.CultureInfo.InvariantCulture);
        }

        public static void HoldPitch(int n, float pitch)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            body.MakeKinematic();
            body.transform.position = new Vector3(body.transform.position.x, 40, 0);
            body.transform.localEulerAngles = new Vector3(pitch, 0, 0);
        }

        public static void CheckPitch(int n, float signed)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            Check.True(LevelScene.Near(signed, body.signedPitch, 1e-3f), "signed pitch " + body.signedPitch);
            Check.True(LevelScene.NearAngle(-signed, body.pitchPivot.localEulerAngles.z, 1e-2f), "pivot Z " + body.pitchPivot.localEulerAngles.z);
            Check.True(body.followTarget.rotation == body.followSource.rotation, "follow target turned");
        }

        public static void CheckSignedPitchTable()
        {
            float[][] cases = { new float[] { 350, -10 }, new float[] { 10, 10 }, new float[] { 0, 0 }, new float[] { 180, -180 },
                                new float[] { 179.5f, 179.5f }, new float[] { 360, 0 }, new float[] { -5, 0 }, new float[] { 400, 0 } };
            foreach (float[] c in cases)
                Check.Equal(c[1], AnimatedPhysicsBody.SignedPitch(c[0]), "pitch " + c[0]);
        }

        // The yaw difference is taken the short way round and limited to 20 degrees.
        public static void CheckTurnOffsetTable()
        {
            float[][] cases = { new float[] { 10, 5, 5 }, new float[] { 5, 10, -5 }, new float[] { 359, 1, -2 }, new float[] { 1, 359, 2 },
                                new float[] { 90, 30, 20 }, new float[] { 30, 90, -20 }, new float[] { 350, 20, -20 } };
            foreach (float[] c in cases)
                Check.Equal(c[2], AnimatedPhysicsBody.TurnOffset(c[0], c[1]), "body " + c[0] + " aim " + c[1]);
        }

        public static void Reset(int n) { s_Bodies[n].StartCoroutine(s_Bodies[n].DropBodyRoutine()); }

        public static void CheckBackAtStart(int n)
        {
            AnimatedPhysicsBody body = s_Bodies[n];
            Check.True(body.ready, "ready again");
            Check.True((body.transform.position - body.startPosition).magnitude < 0.05f, "at the start: " + body.transform.position);
            Check.True(body.waypointIndex == 0 && body.airborne && !body.finished && body.turnOffset == 0, "airborne, unfinished, waypoint 0");
            Check.True(!body.ownBody.isKinematic, "dynamic again");
        }
    }
}
