// The trick pad seen from outside: the built player plays the level template (a copy of the
// game's content with a probe, Probes/TrickPadProbe.cs) in the air as a device of its own size,
// with touches from an input script (view points, origin top left). The probe sets the saved
// trick choices from PAD_SETUP and logs every frame's pad state; the cases hold it frame by frame.
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameLevels.h"
#include "Tests/TestSupport/GameProbeData.h"
#include "Tests/TestSupport/ProbeFrames.h"

namespace
{
// The static is built at the first call and then shared by every case in this process, so the
// probe is set up once, not per row. A failed setup stays in error, and PlayPad reads that before
// it uses data.
const GameProbeData& Probe()
{
    static GameProbeData probe("Tests/Game/TrickPad/Probes/TrickPadProbe.cs", "PadProbes", "Level", "TrickPadProbe");
    return probe;
}

// One finished run: the raw process result beside the frames read from its output. The raw text is
// kept because failed checks print it, and because the warning test searches it for lines that are
// no pad frames.
struct PadRun
{
    PlayerProcessResult run;
    ProbeFrames frames;
};

// Plays the level once in a new process with a home folder of its own, so no case sees what
// another one saved. The setup reaches the probe through the environment and the touches reach the
// player through a file. The exit status is only handed back; the tests check it before they look
// at the frames.
PadRun PlayPad(const std::string& device, const std::string& setup, const std::string& input, int frames)
{
    PadRun result;
    // A probe that could not be set up is reported as a run with status -1 and the reason as its
    // output. The callers' status check then fails and prints that reason, and no player is
    // started.
    if (!Probe().error.empty())
    {
        result.run = {-1, Probe().error};
        return result;
    }
    // The folder holds both the home and the input script, so it has to live until the player has
    // ended. The result keeps only text and parsed values, so nothing returned depends on it.
    HostTest::TempFolder home;
    // Written for an empty input too, since the command line below names the file in every run.
    HostTest::WriteFile(home.path + "/input.txt", input);
    // The arguments form one command text, so the paths and the setup are quoted. The device goes
    // in bare and must stay a single plain word like iPad3,1. The space after the setup's
    // assignment parts it from what follows.
    result.run = RunPlayerProcess(VELTA_PLAYER_PATH,
                                  "--data " + QuoteArgument(Probe().data) + " --level " + std::to_string(GameLevelIndex("Level1")) +
                                      " --frames " + std::to_string(frames) + " --device " + device + " --home " +
                                      QuoteArgument(home.path) + " --input " + QuoteArgument(home.path + "/input.txt"),
                                  "PAD_SETUP=" + QuoteArgument(setup) + " ");
    std::istringstream lines(result.run.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        // The probe's lines are mixed with the player's other output. Only a line whose first word
        // is exactly this tag counts; an empty line leaves the tag empty and is passed over as
        // well.
        if (tag != "PadFrame")
            continue;
        // The tag has already been taken from the stream, so the reading starts at the word after
        // it.
        ReadProbeFrame(words, result.frames);
    }
    return result;
}

// "" when every "key=value" of want holds in the frame, else the first mismatch.
std::string Mismatch(const PadRun& run, int frame, const std::string& want)
{
    // A space parts one pair from the next, so the expected values hold none themselves: a name is
    // written Sky_Reach, and the sprites are joined by slashes. Keys that want leaves out are not
    // checked.
    return ProbeFrameMismatch(run.frames, frame, want);
}

// The state wanted at one chosen frame; frames a case doesn't list go unchecked. The rows pick the
// frames on both sides of a change. A touch scripted at 22 is wanted as engaged in frame 22, and a
// clip of 30 frames from there is still playing at 51 and held at 52. For the 0.15 s tricks, 26 is
// four frames on (0.133 s) and scores nothing, while 27 is five frames on (0.167 s) and scores.
struct FrameWant
{
    int frame;   // the probe's frame: input frame F shows in frame F + 2
    // Where a row gives the factor of a running trick, it is one plus the trick's points over
    // 1000: 500 points give 1.5, 900 give 1.9 and 625 give 1.625. It is back at 1 once the trick
    // is over. The bonus is what a hold to the clip's end will add, so it is 0 where the points
    // came at once.
    const char* values;
};

// One row of the table: how to start the player, what to touch and what to expect. The text
// members point at string literals, which live as long as the program, so copies of a row stay
// valid.
struct PadCase
{
    const char* name;
    // Sets the screen and with it where the buttons lie, so the touches in input must suit it.
    // Button 1 is touched at 60 280 on the large screen, whose pad starts at (40, 262), but at 40
    // 40 on the small one, whose pad starts in the corner.
    const char* device;
    // Parts separated by commas. The first lists the eight saved choices, button 1 first, parted
    // by slashes; further parts such as flag73, land=30, scorer or german change the conditions.
    // With choices=1/3/9/15/17/0/0/0 a touch at 120 120 on the small screen falls in the second
    // column and second row, which is button 4, and so starts trick 15.
    const char* setup;
    // One touch event a line: the frame, the phase, the finger's number, then x and y. A press
    // needs its own ended line to be released; a row without one keeps the finger down to the end
    // of the run.
    const char* input;
    // The length of the run. It has to be greater than the last frame in want, as 66 is for a row
    // that ends with frame 65.
    int frames;
    // Each entry is looked up by its own frame number, so their order matters only to the reader.
    std::vector<FrameWant> want;
};

// The saved choices of most cases: button 1 trick 1, 2 trick 2, 3 none, 4 the one-shot trick 4,
// 5 and 6 the bar spins 10 and 11, 7 trick 12, 8 trick 18.
const char* const kChoices = "choices=1/2/0/4/10/11/12/18";

// 2048 x 1536 (iPad3,1): two pixels a point, cells of 96 points from (40, 262): button 1 at
// (40..136, 262..358), 2 right of it, 3 and 4 below, ... 7 and 8 at y 550..646; the tall buttons
// 9 and 10 at x 232..308.8. 960 x 640 (iPhone3,1): two pixels a point, cells of 80 points from
// the corner. 1024 x 768 (iPad1,1): one pixel a point, the same points as the 2048 screen.
// Clips are 1 s (30 frames) long; the button codes are assigned at frame 11 (0.3 s).
const PadCase kCases[] = {
    {"the layout of a 2048-wide large screen: 192 a cell from (80, 524) to (617.6, 1292)",
     "iPad3,1",
     kChoices,
     "",
     12,
     {{1, "cell=192 pad=80,524,617.6,1292 tall=464,524,153.6,384/464,908,153.6,384 grid=-393.333,101.667@0.5 codes=0/0/0/0/0/0/0/0/0/0"},
      {10, "codes=0/0/0/0/0/0/0/0/0/0"},
      {11, "codes=1/2/0/4/10/11/12/18/20/19"}}},
    {"the layout of another large screen: 96 a cell from (40, 262)",
     "iPad1,1",
     kChoices,
     "",
     2,
     {{1, "cell=96 pad=40,262,308.8,646 tall=232,262,76.8,192/232,454,76.8,192 grid=-393.333,101.667@0.5"}}},
    {"the layout of a small screen: 160 a cell from the corner",
     "iPhone3,1",
     kChoices,
     "",
     2,
     {{1, "cell=160 pad=0,0,448,640 tall=320,0,128,320/320,320,128,320 grid=-480,320@1"}}},
    {"holding trick 1 to the clip's end adds 500 once, the release plays clip 1 backwards",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 280\n62 touch ended 0 60 280\n",
     66,
     {{21, "engaged=0 released=1 "
           "sprites=PadButton1Up/PadButton2Up/PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {22, "engaged=1 released=0 finger=0 score=0 factor=1.5 bonus=500 name=Sky_Reach clip=Event01 back=Event01 plays=Event01:6 "
           "pressed=PadButton1Down "
           "sprites=PadButton1Down/PadButton2Up/PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {23, "playing=1 started=1 held=0 score=0"},
      {51, "playing=1 score=0 trail=-"},
      {52, "playing=0 held=1 score=500 trail=Sky_Reach_ last=Sky_Reach"},
      {61, "engaged=1 score=500 plays=-"},
      {62, "engaged=0 released=1 score=500 factor=1 back=- clip=Event01 plays=Event01:5 pressed=- "
           "sprites=PadButton1Up/PadButton2Up/PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {65, "score=500"}}},
    {"the same on a small screen",
     "iPhone3,1",
     kChoices,
     "22 touch began 0 40 40\n62 touch ended 0 40 40\n",
     64,
     {{22, "engaged=1 factor=1.5 clip=Event01 plays=Event01:6 pressed=PadButton1Down"},
      {52, "held=1 score=500 trail=Sky_Reach_"},
      {62, "engaged=0 score=500 plays=Event01:5"}}},
    {"releasing before the clip's end scores nothing and also plays it backwards",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 280\n32 touch ended 0 60 280\n",
     70,
     {{22, "engaged=1 plays=Event01:6"},
      {32, "engaged=0 score=0 factor=1 plays=Event01:5 trail=-"},
      {60, "held=0 score=0 trail=- name=Sky_Reach"},
      {69, "score=0"}}},
    {"the one-shot trick 4 adds 900 at once and ends at the next hold check without a backwards clip",
     "iPad3,1",
     kChoices,
     "22 touch began 0 184 406\n42 touch ended 0 184 406\n",
     56,
     {{22, "engaged=1 oneShot=1 score=900 factor=1.9 bonus=0 name=Nose_Dive trail=Nose_Dive_ back=- clip=Event04 plays=Event04:6 "
           "pressed=PadButton4Down"},
      {42, "engaged=1 oneShot=1 playing=1 released=1 plays=- "
           "sprites=PadButton1Up/PadButton2Up/PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {51, "engaged=1 oneShot=1 playing=1"},
      {52, "engaged=0 oneShot=0 handling=0 held=0 ready=1 factor=1 score=900 back=- plays=-"},
      {55, "engaged=0 score=900 plays=-"}}},
    {"a one-shot trick held on past its end starts again without a new touch",
     "iPad3,1",
     kChoices,
     "22 touch began 0 184 406\n62 touch ended 0 184 406\n",
     64,
     {{51, "score=900"}, {52, "engaged=1 oneShot=1 ready=0 score=1800 plays=Event04:6"}}},
    {"a button with the saved choice 0 shows its pressed sprite and starts nothing",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 400\n32 touch ended 0 60 400\n",
     34,
     {{22, "engaged=1 handling=1 factor=1 score=0 name=- clip=- plays=- pressed=PadButton3Down "
           "sprites=PadButton1Up/PadButton2Up/PadButton3Down/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {32, "engaged=0 plays=- "
           "sprites=PadButton1Up/PadButton2Up/PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"}}},
    {"the bar spin 10 scores 750 when still held after 0.15 s; a press while the clip plays waits, then 11 scores 700",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 500\n42 touch ended 0 60 500\n52 touch began 0 184 500\n72 touch ended 0 184 500\n",
     74,
     {{22, "engaged=1 factor=1.75 score=0 name=- spin=1/0/0 clip=Event09 plays=Event09:6"},
      {26, "score=0 spin=1/0/0"},
      {27, "score=750 name=Bar_Twist trail=Bar_Twist_ bonus=0 spin=1/1/1"},
      {42, "engaged=0 handling=1 score=750"},
      {48, "handling=0 factor=1 plays=Event09:5"},
      {52, "engaged=0 ready=1 playing=1"},
      {58, "engaged=0 playing=1"},
      {59, "engaged=1 factor=1.7 clip=Event10 plays=Event10:6 pressed=PadButton6Down"},
      {64, "score=1450 name=Reverse_Bar_Twist trail=Reverse_Bar_Twist_Bar_Twist_ spin=1/1/-1"}}},
    {"a bar spin released within 0.15 s scores nothing",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 500\n24 touch ended 0 60 500\n",
     34,
     {{22, "engaged=1 spin=1/0/0"}, {24, "engaged=0 spin=0/0/0"}, {33, "score=0 name=- trail=-"}}},
    {"a name is not added twice in a row; a press while the backwards clip plays starts once it has stopped",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 280\n58 touch ended 0 60 280\n72 touch began 0 60 280\n142 touch ended 0 60 280\n",
     144,
     {{52, "score=500 trail=Sky_Reach_"},
      {72, "engaged=0 ready=1 playing=1"},
      {88, "engaged=1 plays=Event01:6"},
      {117, "score=500"},
      {118, "held=1 score=1000 trail=Sky_Reach_"}}},
    {"a second finger that begins inside the engaged pad is ignored",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 280\n27 touch began 1 184 280\n32 touch ended 1 184 280\n42 touch ended 0 60 280\n",
     44,
     {{27, "engaged=1 finger=0 clip=Event01 plays=- pressed=PadButton1Down "
           "sprites=PadButton1Down/PadButton2Up/PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {32, "engaged=1 finger=0 released=0 plays=-"},
      {42, "engaged=0 plays=Event01:5"}}},
    {"landing releases the pad without a backwards clip",
     "iPad3,1",
     "choices=1/2/0/4/10/11/12/18,land=30",
     "22 touch began 0 60 280\n62 touch ended 0 60 280\n",
     40,
     {{22, "engaged=1 ground=0"},
      {31, "ground=1 engaged=0 released=1 factor=1 back=- "
           "sprites=PadButton1Up/PadButton2Up/PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {39, "engaged=0 plays=-"}}},
    {"the first tall button drives the flip of flag 497 and scores 600 after 0.15 s; the release turns it back",
     "iPad3,1",
     kChoices,
     "22 touch began 0 270 300\n42 touch ended 0 270 300\n",
     44,
     {{22, "engaged=1 factor=1.6 flipA=1/0 flipB=0/0 pressed=PadFlipADown score=0 plays=- sprites=PadButton1Up/PadButton2Up/"
           "PadButton3Up/PadButton4Up/PadButton5Up/PadButton6Up/PadButton7Up/PadButton8Up"},
      {26, "score=0 lead=-"},
      {27, "score=600 lead=Tail_Flip_ name=-"},
      {42, "engaged=0 factor=1 flipA=1/1"}}},
    {"the second tall button drives the flip of flag 502 and scores 600 after 0.15 s",
     "iPad3,1",
     kChoices,
     "22 touch began 0 270 600\n42 touch ended 0 270 600\n",
     44,
     {{22, "engaged=1 factor=1.6 flipA=0/0 flipB=1/0 pressed=PadFlipBDown"},
      {27, "score=600 lead=Whip_Flip_"},
      {42, "engaged=0 flipB=1/1"}}},
    {"a flip released within 0.15 s scores nothing",
     "iPad3,1",
     kChoices,
     "22 touch began 0 270 600\n24 touch ended 0 270 600\n",
     30,
     {{24, "engaged=0 flipB=1/1"}, {29, "score=0 lead=-"}}},
    {"the tail turn 12 scores 550 at once and keeps the clip of 13 for the release",
     "iPad3,1",
     kChoices,
     "22 touch began 0 60 600\n",
     24,
     {{22, "engaged=1 score=550 factor=1.55 bonus=0 name=Tail_Turn trail=Tail_Turn_ clip=Event11 back=Event12 plays=Event11:6 "
           "pressed=PadButton7Down"}}},
    {"the one-shot trick 18 scores 800 at once",
     "iPad3,1",
     kChoices,
     "22 touch began 0 184 600\n",
     24,
     {{22, "engaged=1 oneShot=1 score=800 factor=1.8 name=Launch_Pad trail=Launch_Pad_ back=- clip=Event18 plays=Event18:6"}}},
    {"with flag 74 trick 1 takes its second name",
     "iPhone3,1",
     "choices=1/3/9/15/17/0/0/0,flag74",
     "22 touch began 0 40 40\n",
     24,
     {{22, "name=Sky_Reach_Wide clip=Event01"}}},
    {"with flag 73 trick 3 plays its variant clip under its own name",
     "iPhone3,1",
     "choices=1/3/9/15/17/0/0/0,flag73",
     "22 touch began 0 120 40\n",
     24,
     {{22, "name=Low_Side_Swing clip=Event19 factor=1.625 bonus=625"}}},
    {"with flags 73 and 74 trick 15 plays its variant clip under its second name",
     "iPhone3,1",
     "choices=1/3/9/15/17/0/0/0,flag73,flag74",
     "22 touch began 0 120 120\n",
     24,
     {{22, "name=Hang_Off_Long clip=Event21 factor=1.85 bonus=850"}}},
    {"with flag 73 trick 17 plays its variant clip under the plain name",
     "iPhone3,1",
     "choices=1/3/9/15/17/0/0/0,flag73",
     "22 touch began 0 40 200\n",
     24,
     {{22, "name=Heart_Stopper clip=Event22 factor=1.65 bonus=650"}}},
    {"with flag 42 a name replaces the trailing text, and the release empties it (the scorer then shows the separator alone)",
     "iPad3,1",
     "choices=1/2/0/4/10/11/12/18,flag42",
     "22 touch began 0 184 406\n32 touch ended 0 184 406\n",
     34,
     {{22, "score=900 trail=Nose_Dive_"}, {32, "trail=- text=_"}}},
    {"with a trick phase started the scorer shows the pad's names in the trick text",
     "iPad3,1",
     "choices=1/2/0/4/10/11/12/18,scorer",
     "22 touch began 0 184 406\n",
     24,
     {{23, "armed=1 text=_Nose_Dive_ trail=Nose_Dive_"}}},
    {"in German a pad trick's name reads from the language table",
     "iPad3,1",
     "choices=1/2/0/4/10/11/12/18,scorer,german",
     "22 touch began 0 184 406\n",
     26,
     {{23, "text=_Sturzflug_ trail=Sturzflug_"}}},
    {"in German a tall button's flip reads from the language table",
     "iPad3,1",
     "choices=1/2/0/4/10/11/12/18,scorer,german",
     "22 touch began 0 270 600\n42 touch ended 0 270 600\n",
     32,
     {{28, "lead=Peitschenflip_ text=_Peitschenflip_"}}},
};

// GoogleTest finds this by the type of its argument, so it must stay in the namespace of PadCase.
// Without it a failing case would be shown as the raw bytes of the struct instead of its sentence.
void PrintTo(const PadCase& c, std::ostream* out) { *out << c.name; }

// Only binds the parameter type. There is no shared fixture state, since each case plays in a
// process of its own.
class TrickPadCases : public ::testing::TestWithParam<PadCase>
{};

TEST_P(TrickPadCases, HoldsFrameByFrame)
{
    const PadCase& c = GetParam();
    const PadRun run = PlayPad(c.device, c.setup, c.input, c.frames);
    // Stops the case here, because a failed run would only add a mismatch for each wanted frame. A
    // probe that failed to set up ends here too, with its reason printed.
    ASSERT_EQ(0, run.run.status) << run.run.output;
    // A C# stack trace names its methods as "at Class.Method", so this finds an exception that
    // passed through TrickPad and was logged, which the exit status alone need not show.
    EXPECT_EQ(std::string::npos, run.run.output.find("at TrickPad.")) << run.run.output;
    // These checks don't end the case at the first mismatch, so one run shows all the frames that
    // differ.
    for (const FrameWant& want : c.want)
        EXPECT_EQ("", Mismatch(run, want.frame, want.values)) << c.name;
}

// No name generator is given, so the cases are numbered by their place in the table. A row
// inserted in the middle shifts the numbers of those after it, which matters to anyone who filters
// by number.
INSTANTIATE_TEST_SUITE_P(Pad, TrickPadCases, ::testing::ValuesIn(kCases));

// Mixes three bad choices with five good ones: a fraction (3.5), one above the range (19) and one
// below it (-1). The good ones must keep their tricks, so that one bad value doesn't cost the
// whole pad.
TEST(TrickPad, SavedChoicesThatAreNoTrickCostOnlyTheirButtonWithOneWarningEach)
{
    // Twelve frames are enough: the codes are assigned at frame 11 and no touch is needed to read
    // them.
    const PadRun run = PlayPad("iPhone3,1", "choices=1/2/3.5/4/19/-1/7/18", "", 12);
    ASSERT_EQ(0, run.run.status) << run.run.output;
    // The third, fifth and sixth choices become 0 and the others stay as saved. The last two codes
    // belong to the tall buttons, which take nothing from the eight choices, so 19 is right there
    // although it is refused as a saved choice.
    EXPECT_EQ("", Mismatch(run, 11, "codes=1/2/0/4/0/0/7/18/20/19"));
    // Has to match the logged text to the letter, including the space at the end, after which the
    // slot and its value follow.
    const std::string warning = "Trick pad: the saved choice is no trick from 0 to 18, the button gets none: ";
    size_t count = 0;
    // Each search starts one character past the last hit; starting at the hit itself would find it
    // again without end.
    for (size_t at = run.run.output.find(warning); at != std::string::npos; at = run.run.output.find(warning, at + 1))
        ++count;
    // The exact count rules out a warning for a good choice and one repeated for the same button.
    // Together with the three slots found below, it means one warning for each bad choice.
    EXPECT_EQ(3u, count) << run.run.output;
    // The slots follow the order of the list, so the third, fifth and sixth choices are 92, 94 and
    // 95. The value is expected as it was saved, 3.5 and not a rounded number.
    for (const char* slot : {"SavedValue92 = 3.5", "SavedValue94 = 19", "SavedValue95 = -1"})
        EXPECT_NE(std::string::npos, run.run.output.find(warning + slot)) << slot;
}
}   // namespace
