// The trick scorer on a body of its own. The C++ side runs one frame of 1/30 s to start it;
// every step after that calls the scorer here with the rates and level flags set by the
// fixture, so each step is one exact frame. Rates are chosen so that no threshold falls on a
// frame's end: 600 a second is 20 degrees a frame.
using System;
using VeltaEngine;

namespace BindingTests
{
    public static class TrickScorerTests
    {
        const float kFrame = 1f / 30;
        const float kBonus = 7;
        static TrickScorer s_Scorer;
        static GameObject s_Body;

        static void ResetShared()
        {
            foreach (Type type in new[] { typeof(TrickScorer), typeof(RotationDynamics) })
                foreach (System.Reflection.FieldInfo field in type.GetFields(System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static))
                    if (!field.IsLiteral)
                        field.SetValue(null, field.FieldType.IsValueType ? Activator.CreateInstance(field.FieldType) : null);
            TrickScorer.value1085 = 1;
            for (int flag = 659; flag <= 681; flag++)
            {
                System.Reflection.FieldInfo field = typeof(LevelManager).GetField("flag" + flag);
                if (field != null)
                    field.SetValue(null, false);
            }
            LevelManager.flag589 = LevelManager.flag593 = LevelManager.flag632 = LevelManager.flag634 = false;
            LevelManager.localVelocity = Vector3.zero;
            GameGlobals.runEnded = GameGlobals.flag42 = GameGlobals.choiceFlagE = false;
            GameGlobals.value16 = 5.5f;
            GameGlobals.value17 = 75;
            GameGlobals.value18 = 75;
            GameGlobals.value19 = 65;
            TrickPad.word979 = TrickPad.word980 = null;
        }

        public static void Build()
        {
            ResetShared();
            s_Body = LevelScene.Make("ScoredBody");
            s_Scorer = s_Body.AddComponent<TrickScorer>();
        }

        public static void Clear()
        {
            LevelScene.Clear();
            ResetShared();
            s_Scorer = null;
        }

        public static void CheckStarted()
        {
            Check.Equal(kFrame, Time.deltaTime, "frames of 1/30 s");
            Check.Equal(s_Body.transform, s_Scorer.bodyTransform, "the body is the scorer's own transform");
            Check.Equal("", TrickScorer.word1121, "empty text");
            Check.Equal(1f, TrickScorer.value1085, "third factor before the first reset");
            Check.True(!TrickScorer.flag1074, "disarmed");
        }

        static void Arm(float yaw)
        {
            s_Body.transform.eulerAngles = new Vector3(0, yaw, 0);
            LevelManager.flag589 = LevelManager.flag593 = true;
            s_Scorer.StartTrickPhase();
        }

        static void Steps(int count, Vector3 rate)
        {
            RotationDynamics.vector781 = rate;
            for (int i = 0; i < count; i++)
                s_Scorer.ScoreTricks();
        }

        public static void CheckReset()
        {
            TrickScorer.value1075 = 99;
            TrickScorer.value1083 = 2;
            TrickScorer.word1104 = "A";
            TrickScorer.word1111 = "B";
            TrickScorer.word1112 = "C";
            TrickScorer.word1121 = "D";
            TrickPad.word979 = "E";
            TrickPad.word980 = "F";
            TrickScorer.flag1069 = TrickScorer.flag1070 = TrickScorer.flag1071 = TrickScorer.flag1072 = true;
            s_Scorer.pitchPlusText = s_Scorer.spinText = s_Scorer.diagonalTextC = "G";
            s_Scorer.yawPlusTotal = s_Scorer.pitchMinusCredit = s_Scorer.diagonalTotalB = 5;
            Arm(30);
            float yaw = s_Body.transform.eulerAngles.y;
            Check.True(LevelScene.Near(yaw - 75, s_Scorer.yawLimitLow, 0.0001f) && LevelScene.Near(yaw + 75, s_Scorer.yawLimitHigh, 0.0001f),
                       "yaw window around the yaw: " + s_Scorer.yawLimitLow + " " + s_Scorer.yawLimitHigh);
            Check.Equal(75f, s_Scorer.pitchLimit, "pitch limit");
            Check.Equal(285f, s_Scorer.pitchLimitHigh, "pitch high");
            Check.True(LevelScene.Near(26.25f, s_Scorer.pitchWarn, 0.0001f), "pitch warn " + s_Scorer.pitchWarn);
            Check.True(LevelScene.Near(333.75f, s_Scorer.pitchWarnHigh, 0.0001f), "pitch warn high " + s_Scorer.pitchWarnHigh);
            Check.Equal(65f, s_Scorer.rollLimit, "roll");
            Check.Equal(295f, s_Scorer.rollLimitHigh, "roll high");
            Check.Equal(0f, TrickScorer.value1075, "score");
            Check.Equal(1f, TrickScorer.value1083, "factor 1");
            Check.Equal(1f, TrickScorer.value1084, "factor 2");
            Check.Equal(0.7f, TrickScorer.value1085, "factor 3");
            foreach (string text in new[] { TrickScorer.word1104, TrickScorer.word1111, TrickScorer.word1112, TrickScorer.word1121,
                                            TrickPad.word979, TrickPad.word980, s_Scorer.pitchPlusText, s_Scorer.spinText,
                                            s_Scorer.diagonalTextC })
                Check.Equal("", text, "texts emptied");
            Check.Equal(0f, s_Scorer.yawPlusTotal + s_Scorer.pitchMinusCredit + s_Scorer.diagonalTotalB, "totals and credits");
            Check.True(!TrickScorer.flag1069 && !TrickScorer.flag1070 && !TrickScorer.flag1071 && !TrickScorer.flag1072, "flags cleared");
            Check.True(TrickScorer.flag1074, "armed");

            GameGlobals.choiceFlagE = true;
            s_Scorer.StartTrickPhase();
            Check.Equal(90f, s_Scorer.rollLimit, "roll with choice E");
            Check.Equal(270f, s_Scorer.rollLimitHigh, "roll high with choice E");
        }

        // 20 degrees a frame: past 90 at frame 5, past 270 at frame 14.
        public static void CheckSpins()
        {
            Arm(0);
            Steps(4, new Vector3(0, 600, 0));
            Check.Equal(0f, s_Scorer.yawPlusCredit, "80 degrees: nothing yet");
            Steps(1, new Vector3(0, 600, 0));
            Check.Equal(180f, s_Scorer.yawPlusCredit, "past 90");
            Check.Equal(450 + 5 * kBonus, TrickScorer.value1075, "450 points and five frames of bonus");
            Check.Equal(" " + GameLiterals.spinNamePlus + "180 ", TrickScorer.word1121, "spin text");
            Steps(8, new Vector3(0, 600, 0));
            Check.Equal(180f, s_Scorer.yawPlusCredit, "260 degrees: still one");
            Steps(1, new Vector3(0, 600, 0));
            Check.Equal(360f, s_Scorer.yawPlusCredit, "past 270");
            Check.Equal(900 + 14 * kBonus, TrickScorer.value1075, "two spins");
            Steps(5, new Vector3(0, -600, 0));
            Check.Equal(180f, s_Scorer.yawMinusCredit, "the other sense counts on its own");
            Check.Equal(" " + GameLiterals.spinNamePlus + "360 " + GameLiterals.spinNameMinus + "180 ", TrickScorer.word1121, "both senses");

            // A total far ahead is credited one step a frame.
            Arm(0);
            Steps(1, new Vector3(0, 30000, 0));
            Check.Equal(180f, s_Scorer.yawPlusCredit, "one credit in the first frame");
            Steps(1, new Vector3(0, 0, 0));
            Check.Equal(360f, s_Scorer.yawPlusCredit, "the next in the next frame");
            Steps(1, new Vector3(0, 0, 0));
            Check.Equal(540f, s_Scorer.yawPlusCredit, "and on");
        }

        // 20 degrees a frame: flips are credited past 210, 570, 930 and 1290 (frames 11, 29, 47, 65).
        public static void CheckFlips()
        {
            int[] creditFrames = { 11, 29, 47, 65 };
            string[] texts = { "", GameLiterals.countPrefix2, GameLiterals.countPrefix3, "4" + GameLiterals.countSuffix };
            foreach (float sense in new[] { 1f, -1f })
            {
                Arm(0);
                string name = sense > 0 ? GameLiterals.flipNamePlus : GameLiterals.flipNameMinus;
                int frame = 0;
                for (int flip = 0; flip < creditFrames.Length; flip++)
                {
                    Steps(creditFrames[flip] - 1 - frame, new Vector3(600 * sense, 0, 0));
                    float credit = sense > 0 ? s_Scorer.pitchPlusCredit : s_Scorer.pitchMinusCredit;
                    Check.Equal(360f * flip, credit, "before flip " + (flip + 1) + " in sense " + sense);
                    Steps(1, new Vector3(600 * sense, 0, 0));
                    frame = creditFrames[flip];
                    credit = sense > 0 ? s_Scorer.pitchPlusCredit : s_Scorer.pitchMinusCredit;
                    Check.Equal(360f * (flip + 1), credit, "flip " + (flip + 1) + " in sense " + sense);
                    Check.Equal(" " + texts[flip] + name, TrickScorer.word1121, "flip text " + (flip + 1));
                }
                Check.Equal(4 * 900 + 65 * kBonus, TrickScorer.value1075, "four flips and 65 frames of bonus");
            }

            // While a diagonal manoeuvre was triggered no flip counts.
            Arm(0);
            LevelManager.flag659 = true;
            Steps(20, new Vector3(600, 0, 0));
            Check.Equal(0f, s_Scorer.pitchPlusCredit, "no flip with flag 659");
            Check.Equal(20 * kBonus, TrickScorer.value1075, "bonus only");
            LevelManager.flag659 = false;
            Steps(1, new Vector3(0, 0, 0));
            Check.Equal(360f, s_Scorer.pitchPlusCredit, "counted once the flag is clear");
        }

        // Each diagonal by its manoeuvre or stick flag, its sense and its literal; a credited roll
        // restarts the flips. The roll runs at 22 degrees a frame.
        public static void CheckDiagonals()
        {
            string[] flags = { "flag669", "flag671", "flag670", "flag672", "flag678", "flag680", "flag679", "flag681" };
            string[] names = { GameLiterals.diagonalNameA, GameLiterals.diagonalNameB, GameLiterals.diagonalNameC, GameLiterals.diagonalNameD };
            for (int row = 0; row < flags.Length; row++)
            {
                int diagonal = row % 4;
                float sense = diagonal < 2 ? 1 : -1;
                Arm(0);
                System.Reflection.FieldInfo flag = typeof(LevelManager).GetField(flags[row]);
                // A flip first, then the roll with its pitch: the roll's credit wipes the flip.
                Steps(11, new Vector3(600, 0, 0));
                Check.Equal(360f, s_Scorer.pitchPlusCredit, "a flip before the roll, row " + row);
                flag.SetValue(null, true);
                Steps(8, new Vector3(600, 0, 660 * sense));
                Check.Equal(0f, s_Scorer.diagonalCreditA + s_Scorer.diagonalCreditB - s_Scorer.diagonalCreditC - s_Scorer.diagonalCreditD,
                            "176 degrees of roll: nothing yet, row " + row);
                Steps(1, new Vector3(600, 0, 660 * sense));
                float[] credits = { s_Scorer.diagonalCreditA, s_Scorer.diagonalCreditB, s_Scorer.diagonalCreditC, s_Scorer.diagonalCreditD };
                for (int i = 0; i < 4; i++)
                    Check.Equal(i == diagonal ? 180f : 0f, credits[i], "credit " + i + " of row " + row);
                Check.Equal(900 + 1440 + 20 * kBonus, TrickScorer.value1075, "1440 points, row " + row);
                Check.Equal(0f, s_Scorer.pitchPlusTotal + s_Scorer.pitchPlusCredit + s_Scorer.pitchMinusTotal + s_Scorer.pitchMinusCredit,
                            "flips back to 0, row " + row);
                Check.Equal(" " + GameLiterals.flipNamePlus + names[diagonal], TrickScorer.word1121, "diagonal text, row " + row);
                flag.SetValue(null, false);
                Steps(10, new Vector3(600, 0, 0));
                Check.Equal(0f, s_Scorer.pitchPlusCredit, "the flip starts again from 0: 200 degrees, row " + row);
                Steps(1, new Vector3(600, 0, 0));
                Check.Equal(360f, s_Scorer.pitchPlusCredit, "220 degrees, row " + row);
            }

            // Roll with no diagonal flag counts nowhere; the count prefix of rolls goes by 180.
            Arm(0);
            Steps(30, new Vector3(0, 0, 600));
            Check.Equal(0f, s_Scorer.diagonalTotalA + s_Scorer.diagonalTotalB + s_Scorer.diagonalTotalC + s_Scorer.diagonalTotalD, "no total");
            LevelManager.flag669 = true;
            Steps(36, new Vector3(0, 0, 660));
            Check.Equal(720f, s_Scorer.diagonalCreditA, "four rolls at 792 degrees");
            Check.Equal("4" + GameLiterals.countSuffix + GameLiterals.diagonalNameA, s_Scorer.diagonalTextA, "count text of four");
        }

        public static void CheckBonusAndText()
        {
            Arm(0);
            Steps(1, Vector3.zero);
            Check.Equal(kBonus, TrickScorer.value1075, "7 points a frame with 1, 1 and 0.7");
            Steps(2, Vector3.zero);
            Check.Equal(3 * kBonus, TrickScorer.value1075, "three frames");
            TrickScorer.value1083 = 2;
            Steps(1, Vector3.zero);
            Check.Equal(5 * kBonus, TrickScorer.value1075, "the first factor doubles the bonus");
            TrickScorer.value1084 = 0.5f;
            Steps(1, Vector3.zero);
            Check.Equal(6 * kBonus, TrickScorer.value1075, "the second factor halves it again");
            TrickScorer.value1083 = TrickScorer.value1084 = 1;

            TrickScorer.word1111 = "L1 ";
            TrickScorer.word1112 = "L2 ";
            TrickScorer.word1104 = "Pad ";
            s_Scorer.pitchPlusText = "P+ ";
            s_Scorer.pitchMinusText = "P- ";
            s_Scorer.diagonalTextA = "A ";
            s_Scorer.diagonalTextB = "B ";
            s_Scorer.diagonalTextC = "C ";
            s_Scorer.diagonalTextD = "D ";
            s_Scorer.spinText = "S ";
            Steps(1, Vector3.zero);
            Check.Equal(" L1 L2 P+ P- A B C D S Pad ", TrickScorer.word1121, "composition order");
        }

        // The guard: each condition alone stops counting; with flag 42 the text is the separator
        // and the trailing text.
        public static void CheckGuard()
        {
            for (int row = 0; row < 6; row++)
            {
                Arm(0);
                TrickScorer.word1104 = "Pad ";
                TrickScorer.word1111 = "Lead ";
                switch (row)
                {
                    case 0: TrickScorer.flag1074 = false; break;
                    case 1: GameGlobals.runEnded = true; break;
                    case 2: LevelManager.flag632 = true; break;
                    case 3: LevelManager.flag589 = false; break;
                    case 4: LevelManager.flag593 = false; break;
                    case 5: GameGlobals.flag42 = true; break;
                }
                TrickScorer.word1121 = "before";
                Steps(10, new Vector3(600, 600, 0));
                Check.Equal(0f, TrickScorer.value1075, "nothing counted, row " + row);
                Check.Equal(0f, s_Scorer.pitchPlusTotal + s_Scorer.yawPlusTotal, "no totals, row " + row);
                Check.Equal(row == 5 ? " Pad " : "before", TrickScorer.word1121, "text, row " + row);
                GameGlobals.runEnded = GameGlobals.flag42 = LevelManager.flag632 = false;
            }
        }

        static void Pose(Vector3 euler) { s_Body.transform.eulerAngles = euler; }

        // Window rows, one angle at a time on a body armed at yaw 0 (or 340 for the wrapped rows).
        public static void CheckWindows()
        {
            // The exact limit: the limit is set to the angle the body reads back.
            Pose(new Vector3(75, 0, 0));
            float pitch = s_Body.transform.eulerAngles.x;
            GameGlobals.value17 = pitch;
            Arm(0);
            Pose(new Vector3(75, 0, 0));
            Steps(1, Vector3.zero);
            Check.True(!TrickScorer.flag1069 && TrickScorer.flag1072, "a pitch of exactly the limit is inside and warns: " + pitch);
            GameGlobals.value17 = 75;

            object[][] rows = {
                // euler, speed, reset yaw, choice E, expected 1069, 1070, 1071, 1072
                new object[] { new Vector3(20, 0, 0), 0f, 0f, false, false, false, false, false },
                new object[] { new Vector3(30, 0, 0), 0f, 0f, false, false, false, false, true },
                new object[] { new Vector3(80, 0, 0), 0f, 0f, false, true, false, false, false },
                new object[] { new Vector3(340, 0, 0), 0f, 0f, false, false, false, false, false },
                new object[] { new Vector3(300, 0, 0), 0f, 0f, false, false, false, false, true },
                new object[] { new Vector3(0, 10, 0), 10f, 340f, false, false, false, false, false },
                new object[] { new Vector3(0, 200, 0), 10f, 340f, false, false, true, false, false },
                new object[] { new Vector3(0, 200, 0), 3f, 340f, false, false, false, false, false },
                new object[] { new Vector3(0, 80, 0), 10f, 0f, false, false, true, false, false },
                new object[] { new Vector3(0, 300, 0), 10f, 0f, false, false, false, false, false },
                new object[] { new Vector3(0, 0, 70), 0f, 0f, false, false, false, true, false },
                new object[] { new Vector3(0, 0, 70), 0f, 0f, true, false, false, false, false },
                new object[] { new Vector3(0, 0, 280), 0f, 0f, false, false, false, true, false },
                new object[] { new Vector3(0, 0, 280), 0f, 0f, true, false, false, false, false },
                new object[] { new Vector3(0, 0, 300), 0f, 0f, false, false, false, false, false },
            };
            for (int i = 0; i < rows.Length; i++)
            {
                object[] row = rows[i];
                GameGlobals.choiceFlagE = (bool)row[3];
                Arm((float)row[2]);
                LevelManager.localVelocity = new Vector3(0, 0, (float)row[1]);
                Pose((Vector3)row[0]);
                Steps(1, Vector3.zero);
                string what = " of row " + i + " at " + s_Body.transform.eulerAngles;
                Check.Equal((bool)row[4], TrickScorer.flag1069, "pitch out" + what);
                Check.Equal((bool)row[5], TrickScorer.flag1070, "yaw out" + what);
                Check.Equal((bool)row[6], TrickScorer.flag1071, "roll out" + what);
                Check.Equal((bool)row[7], TrickScorer.flag1072, "pitch warning" + what);
                Check.Equal((bool)row[4] || (bool)row[5] || (bool)row[6], LevelManager.flag634, "out of range" + what);
            }
        }
    }
}
