// The rotation integrator on a rig built the way the level scene holds it. The C++ side runs
// one frame of 1/32 s to start it; every step after that calls the integrator here, with the
// level's statics set between the calls, so each step is one exact frame.
using System;
using VeltaEngine;
using VeltaScript.Lang;

namespace BindingTests
{
    public static class RotationDynamicsTests
    {
        const float kFrame = 1f / 32;
        static RotationDynamics s_Rig;
        static GameObject s_Body;

        static readonly string[] kRigNames = {
            GameLiterals.rigBankObjectName, GameLiterals.rigEulerSourceObjectName, GameLiterals.rigModelObjectName,
            GameLiterals.rigYawCopyObjectName, GameLiterals.rigYawFollowerObjectName, GameLiterals.rigRecordedObjectName,
        };

        static void ResetShared()
        {
            foreach (Type type in new[] { typeof(RotationDynamics), typeof(CharacterAnimator) })
                foreach (System.Reflection.FieldInfo field in type.GetFields(System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static))
                    if (!field.IsLiteral)
                        field.SetValue(null, field.FieldType.IsValueType ? Activator.CreateInstance(field.FieldType) : null);
            for (int flag = 663; flag <= 681; flag++)
            {
                System.Reflection.FieldInfo field = typeof(LevelManager).GetField("flag" + flag);
                if (field != null)
                    field.SetValue(null, false);
            }
            LevelManager.flag589 = LevelManager.flag625 = LevelManager.flag631 = LevelManager.flag633 = false;
            LevelManager.value660 = LevelManager.value661 = LevelManager.value662 = 0;
            LevelManager.value650 = LevelManager.value702 = LevelManager.value684 = 0;
            LevelManager.word566 = null;
            HudController.flag830 = HudController.flag849 = false;
            GameGlobals.paused = GameGlobals.highDetailDevice = false;
            GameGlobals.flag81 = GameGlobals.flag37 = GameGlobals.choiceFlagA = false;
            GameGlobals.flag63 = GameGlobals.flag64 = false;
            GameGlobals.controlSetting2 = 1;
            GameGlobals.value58 = GameGlobals.value59 = GameGlobals.value60 = GameGlobals.value61 = 0;
            PauseController.word911 = null;
            PauseController.word912 = 0;
        }

        // The rig; a name left out is an object the scene lacks. The component starts in the
        // next frame.
        public static void Build(string missing)
        {
            ResetShared();
            s_Body = LevelScene.Make(GameLiterals.rigFollowObjectName);
            s_Body.transform.position = new Vector3(2, 3, 4);
            foreach (string name in kRigNames)
                if (name != missing)
                    LevelScene.Make(name);
            foreach (string name in new[] { GameLiterals.manoeuvreSpriteNameA, GameLiterals.manoeuvreSpriteNameB })
                LevelScene.Make(name).AddComponent<UIAtlasSprite>();
            if (missing == GameLiterals.rigFollowObjectName)
                s_Body.name = "Elsewhere";
            s_Rig = LevelScene.Make("BodyRig").AddComponent<RotationDynamics>();
        }

        public static void Clear()
        {
            LevelScene.Clear();
            ResetShared();
            s_Rig = null;
        }

        public static void CheckStarted()
        {
            Check.Equal(kFrame, Time.deltaTime, "frames of 1/32 s");
            Check.Equal(s_Rig.transform, RotationDynamics.word777, "rig root");
            Check.Equal(s_Body.transform, s_Rig.followTarget, "follow target");
            Check.True(RotationDynamics.word775 != null && RotationDynamics.word775.name == GameLiterals.rigModelObjectName, "model");
            Check.True(RotationDynamics.word772 != null && RotationDynamics.word773 != null && RotationDynamics.word774 != null, "pivots");
            Check.True(s_Rig.firstSprite != null && s_Rig.secondSprite != null, "sprites");
            Check.Equal(new Quaternion(0, 0, 0, 0), RotationDynamics.word778, "hand-over rotation starts all zero");
            Check.Equal(Quaternion.identity, RotationDynamics.word775.rotation, "the model's zero rotation reads as identity");
            Check.Equal(300f, s_Rig.diagonalPitchRate, "defaults");
            Check.Equal(255f, s_Rig.diagonalLoopAngle, "diagonal loop");
            Check.Equal(240f, s_Rig.stickYawRate, "stick yaw");
        }

        static void Fly(float mode)
        {
            LevelManager.flag589 = true;
            GameGlobals.controlSetting2 = mode;
        }

        static void Step() { s_Rig.IntegrateRotation(); }

        // A vertical swipe at 360 a second: 11.25 a frame, a wrap after 32 frames; a release
        // mid-loop finishes that loop and stops exactly at the wrap.
        public static void CheckVerticalSwipe()
        {
            Fly(1);
            LevelManager.flag663 = LevelManager.flag665 = true;
            for (int frame = 1; frame <= 32; frame++)
            {
                Step();
                Check.Equal(11.25f * frame, RotationDynamics.vector780.y, "angle at frame " + frame);
            }
            Step();
            Check.Equal(11.25f, RotationDynamics.vector780.y, "wrapped and turned on");
            Check.True(LevelManager.flag665, "the manoeuvre runs on");
            for (int frame = 2; frame <= 8; frame++)
                Step();
            LevelManager.flag664 = true;
            for (int frame = 9; frame <= 32; frame++)
                Step();
            Check.Equal(360f, RotationDynamics.vector780.y, "the loop finishes");
            Check.True(s_Rig.firstSprite.enabled && LevelManager.flag663, "still running at the loop end");
            Step();
            Check.Equal(0f, RotationDynamics.vector780.y, "stopped at the wrap");
            Check.Equal(Vector3.zero, RotationDynamics.vector781, "rates 0");
            Check.True(!LevelManager.flag665 && !LevelManager.flag663, "manoeuvre flags cleared");
            Check.True(!s_Rig.firstSprite.enabled && !s_Rig.secondSprite.enabled, "both sprites hidden");
            Check.Equal(new Vector3(0, 1.3f, 0), RotationDynamics.word775.localPosition, "the model sits 1.3 up");
        }

        // Diagonal: 9.375 a frame on pitch and roll, wrapping both by 255 when the roll reaches 255.
        public static void CheckDiagonal()
        {
            Fly(1);
            LevelManager.flag663 = LevelManager.flag672 = true;
            for (int frame = 1; frame <= 28; frame++)
                Step();
            Check.Equal(new Vector3(-262.5f, 0, -262.5f), RotationDynamics.vector780, "past the loop end");
            Step();
            Check.Equal(new Vector3(-16.875f, 0, -16.875f), RotationDynamics.vector780, "both wrapped by 255");
            Check.Equal(new Vector3(-300, 0, -300), RotationDynamics.vector781, "rates");
        }

        static void PitchModel(float pitch, float roll)
        {
            RotationDynamics.word775.localEulerAngles = new Vector3(pitch, 0, roll);
        }

        // Residual pitch rates above 50 decay; at 50 and below the levelling by the model's pitch
        // applies, with dead bands within a degree of upright.
        public static void CheckLevelling()
        {
            Fly(1);
            RotationDynamics.value782.x = 60;
            float last = 60;
            for (int frame = 0; frame < 2; frame++)
            {
                Step();
                float rate = RotationDynamics.vector781.x;
                Check.True(rate < last && rate != 50 && rate != -50 && rate == RotationDynamics.value782.x, "decays smoothly at frame " + frame + ": " + rate);
                last = rate;
            }
            Check.True(RotationDynamics.value782.x < 50, "decayed below 50");
            Step();
            Check.Equal(0f, RotationDynamics.vector781.x, "then the levelling applies: upright");
            Check.Equal(last, RotationDynamics.value782.x, "the residual rate stays");
            // pitch, pitch seen last frame, expected pitch rate
            float[,] cases = { { 30, 40, -50 }, { 30, 20, 0 }, { 300, 290, 50 }, { 300, 310, 0 }, { 359.5f, 359, 0 }, { 0.5f, 1, 0 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                RotationDynamics.value782.x = 50;
                PitchModel(cases[i, 0], 0);
                s_Rig.lastBodyPitch = cases[i, 1];
                Step();
                Check.Equal(cases[i, 2], RotationDynamics.vector781.x, "levelling at pitch " + cases[i, 0]);
                Check.True(LevelScene.Near(cases[i, 0], s_Rig.lastBodyPitch, 0.01f), "pitch remembered");
            }
            PitchModel(0, 30);
            s_Rig.lastBodyRoll = 40;
            Step();
            Check.Equal(-50f, RotationDynamics.vector781.z, "roll levelling");
        }

        // Control mode 2 with the touch held: the stick table.
        public static void CheckStickTable()
        {
            Fly(2);
            HudController.flag830 = true;
            LevelManager.value660 = 0.5f;
            LevelManager.value661 = 0.25f;
            LevelManager.value662 = 0.75f;
            // flag, expected rate, expected residual x, expected applied value
            object[][] cases = {
                new object[] { 674, new Vector3(0, 60, 0), 9f, 0.25f },
                new object[] { 677, new Vector3(100, 0, 0), 100f, 0.5f },
                new object[] { 678, new Vector3(150, 0, 150), 0f, 0.75f },
                new object[] { 679, new Vector3(150, 0, -150), 0f, 0.75f },
                new object[] { 680, new Vector3(-150, 0, 150), 0f, 0.75f },
                new object[] { 681, new Vector3(-150, 0, -150), 0f, 0.75f },
            };
            foreach (object[] c in cases)
            {
                ResetAngles();
                RotationDynamics.value782.x = 9;
                System.Reflection.FieldInfo flag = typeof(LevelManager).GetField("flag" + c[0]);
                flag.SetValue(null, true);
                Step();
                flag.SetValue(null, false);
                Check.Equal(c[1], RotationDynamics.vector781, "rates for flag " + c[0]);
                Check.Equal(c[2], RotationDynamics.value782.x, "residual x for flag " + c[0]);
                Check.Equal(c[3], RotationDynamics.value792, "applied value for flag " + c[0]);
                Check.Equal(RotationDynamics.vector781.y, RotationDynamics.value782.y, "residual y follows");
                Check.Equal(RotationDynamics.vector781 * kFrame, RotationDynamics.vector780, "integrated for flag " + c[0]);
            }
        }

        static void ResetAngles()
        {
            RotationDynamics.vector780 = RotationDynamics.vector781 = Vector3.zero;
            RotationDynamics.word775.localRotation = Quaternion.identity;
        }

        // The flip table in its angle windows.
        public static void CheckFlips()
        {
            Fly(1);
            // angle z, flag497, flag498, flag500, flag502, flag503, flag505, rate z, rate y
            float[,] cases = {
                { 0, 0, 0, 0, 1, 1, 0, 300, -180 },
                { 0, 1, 1, 0, 0, 0, 0, -300, 180 },
                { 90, 0, 0, 0, 1, 1, 1, -312, 186 },
                { -90, 1, 0, 1, 0, 0, 0, 312, -186 },
                { 75, 0, 0, 0, 1, 1, 0, 0, 0 },
                { -90, 0, 0, 0, 1, 0, 1, 0, 0 },
            };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                ResetAngles();
                RotationDynamics.vector780.z = cases[i, 0];
                CharacterAnimator.flag497 = cases[i, 1] != 0;
                CharacterAnimator.flag498 = cases[i, 2] != 0;
                CharacterAnimator.flag500 = cases[i, 3] != 0;
                CharacterAnimator.flag502 = cases[i, 4] != 0;
                CharacterAnimator.flag503 = cases[i, 5] != 0;
                CharacterAnimator.flag505 = cases[i, 6] != 0;
                Step();
                Check.Equal(cases[i, 7], RotationDynamics.vector781.z, "roll rate, case " + i);
                Check.Equal(cases[i, 8], RotationDynamics.vector781.y, "yaw rate, case " + i);
                Check.Equal(cases[i, 8], RotationDynamics.value782.y, "residual yaw, case " + i);
                Check.Equal(cases[i, 0] + cases[i, 7] * kFrame, RotationDynamics.vector780.z, "roll angle, case " + i);
            }
        }

        // On the ground the rates and angles freeze and the rig takes the body's rotation; the
        // bank pivot carries the bank either way.
        public static void CheckGroundMode()
        {
            Fly(1);
            LevelManager.flag625 = true;
            LevelManager.flag663 = LevelManager.flag665 = true;
            RotationDynamics.vector781 = new Vector3(1, 2, 3);
            RotationDynamics.vector780 = new Vector3(4, 5, 6);
            Quaternion body = Quaternion.Euler(0, 30, 0);
            s_Body.transform.rotation = body;
            Quaternion model = RotationDynamics.word775.rotation;
            LevelManager.flag631 = true;
            LevelManager.value702 = 10;
            LevelManager.value650 = 5;
            CharacterAnimator.value479 = 3;
            Step();
            Check.Equal(new Vector3(1, 2, 3), RotationDynamics.vector781, "rates frozen");
            Check.Equal(new Vector3(4, 5, 6), RotationDynamics.vector780, "angles frozen");
            Check.True(Quaternion.Dot(body, RotationDynamics.word778) > 0.99999f, "hand-over rotation");
            Check.True(RotationDynamics.word775.rotation == model, "the model does not turn");
            Check.True(s_Rig.transform.rotation != body, "landed and not ended: the rig keeps its rotation");
            Check.Equal(15f, s_Rig.smoothedBank, "bank taken whole after landing");
            Check.True(LevelScene.NearAngle(-18, RotationDynamics.word772.localEulerAngles.z, 0.001f), "bank pivot z");
            LevelManager.flag631 = false;
            Step();
            Check.True(Mathf.Abs(Quaternion.Dot(body, s_Rig.transform.rotation)) > 0.99999f, "the rig takes the body's rotation");
            Check.Equal(s_Rig.smoothedPosition, s_Rig.transform.position, "rig placed at the smoothed position");
            Check.True(s_Rig.smoothedPosition != Vector3.zero && s_Rig.smoothedPosition != s_Body.transform.position, "damped towards the body");
            GameGlobals.highDetailDevice = true;
            Step();
            Check.Equal(s_Body.transform.position, s_Rig.transform.position, "high-detail devices follow exactly");
        }

        static string[] LastLine()
        {
            return ((string)PauseController.word911[PauseController.word911.Count - 1]).Split(GameLiterals.recordSeparator[0]);
        }

        // One line of 47 fields per recorded frame, also while paused; none with flag37 or choice A.
        public static void CheckRecord()
        {
            PauseController.word911 = new DynamicArray();
            GameGlobals.flag81 = true;
            LevelManager.word566 = LevelScene.Make("Sparks").AddComponent<ParticleSystem>();
            LevelManager.word566.emissionRate = 7;
            GameGlobals.value58 = 45;
            GameGlobals.value59 = 0.25f;
            GameGlobals.value60 = -3.5f;
            GameGlobals.value61 = 12;
            LevelManager.flag633 = true;
            RotationDynamics.value811 = 3;
            RotationDynamics.word806 = "ClipC";
            RotationDynamics.word807 = "Play1";
            RotationDynamics.word808 = "0.3";
            RotationDynamics.word809 = "Loop";
            RotationDynamics.word810 = "Play1";
            GameGlobals.paused = true;
            Step();
            Check.Equal(1, PauseController.word912, "one line counted");
            Check.Equal(1, PauseController.word911.Count, "one line");
            string[] fields = LastLine();
            Check.Equal(47, fields.Length, "fields");
            Check.Equal(s_Rig.lastRecordLine, PauseController.word911[0], "the line kept");
            string[] expected = { "45", "0.25", "0", "0", "-3.5", "12", "Play1", "ClipC", "Loop", "0.3", "Play1" };
            for (int i = 0; i < expected.Length; i++)
                Check.Equal(expected[i], fields[12 + i], "field " + (12 + i));
            Check.Equal("7", fields[36], "emission rate");
            Check.Equal("True", fields[46], "flag633");
            Check.Equal("False", fields[24], "ground flag");
            Check.Equal("1", fields[6], "rig rotation w");
            Check.Equal(2f, RotationDynamics.value811, "one clip taken");

            RotationDynamics.value811 = 0;
            Step();
            fields = LastLine();
            Check.Equal("ClipC", fields[19], "the last clip name repeats");
            Check.Equal(GameLiterals.recordPlaceholder, fields[22], "placeholder");
            Check.Equal(2, PauseController.word912, "two lines");

            GameGlobals.flag37 = true;
            Step();
            GameGlobals.flag37 = false;
            GameGlobals.choiceFlagA = true;
            Step();
            Check.Equal(2, PauseController.word912, "not recorded with flag37 or choice A");
        }

        static Transform RigField(string name)
        {
            if (name == GameLiterals.rigFollowObjectName) return s_Rig.followTarget;
            if (name == GameLiterals.rigBankObjectName) return RotationDynamics.word772;
            if (name == GameLiterals.rigEulerSourceObjectName) return s_Rig.eulerSource;
            if (name == GameLiterals.rigModelObjectName) return RotationDynamics.word775;
            if (name == GameLiterals.rigYawCopyObjectName) return RotationDynamics.word774;
            if (name == GameLiterals.rigYawFollowerObjectName) return RotationDynamics.word773;
            return s_Rig.recordedTransform;
        }

        // A rig object the scene lacks: only its field stays empty, and the engine's frames then
        // run the integrator with the simulation and the recording on.
        public static void CheckSetUpWithout(string missing)
        {
            Check.True((s_Rig.followTarget == null) == (missing == GameLiterals.rigFollowObjectName), "follow target");
            foreach (string name in kRigNames)
                Check.True((RigField(name) == null) == (name == missing), name + (name == missing ? " left empty" : " found"));
            Check.True(s_Rig.firstSprite != null && s_Rig.secondSprite != null, "sprites found");
            Fly(1);
            GameGlobals.flag81 = true;
            PauseController.word911 = new DynamicArray();
            LevelManager.word566 = LevelScene.Make("Sparks").AddComponent<ParticleSystem>();
        }

        // Every failed frame ended before its line was added.
        public static void CheckNothingRecorded()
        {
            Check.Equal(0, PauseController.word912, "no line counted");
            Check.Equal(0, PauseController.word911.Count, "no line");
        }

        // A missing follow target: the set-up went through, each frame's call fails on it.
        public static void CheckMissingObject()
        {
            Check.True(s_Rig.followTarget == null, "field left empty");
            Check.True(RotationDynamics.word775 != null, "the rest found");
            Fly(1);
            bool failed = false;
            try { Step(); }
            catch (NullReferenceException) { failed = true; }
            Check.True(failed, "the frame's call ends with the null-reference error");
        }
    }
}
