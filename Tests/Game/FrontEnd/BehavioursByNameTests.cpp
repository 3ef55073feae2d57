// Behaviours that no scene uses can still be added by class name in the player: the data build
// lists a script for every behaviour class of the game's assemblies.
#include <gtest/gtest.h>
#include <string>

#include "Tests/Classes/Player/PlayerProcess.h"
#include "Tests/Kits/Host/HostTestSupport.h"
#include "Tests/TestSupport/GameProbeData.h"

TEST(BehavioursByName, ClassesNoSceneUsesAreAddedAndAnUnknownNameIsRefused)
{
    static GameProbeData probe("Tests/Game/FrontEnd/Probes/AddByNameProbe.cs", "FrontEndProbes", "Launch", "AddByNameProbe");
    ASSERT_EQ("", probe.error);
    HostTest::TempFolder home;
    const PlayerProcessResult run =
        RunPlayerProcess(VELTA_PLAYER_PATH, "--data " + QuoteArgument(probe.data) + " --backend nogfx --clock virtual --frames 10 --home " +
                                                QuoteArgument(home.path));
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("AddByNameProbe TweenEngine TweenEngine\n")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("AddByNameProbe UIRotationTween UIRotationTween\n")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("AddByNameProbe NoSuchBehaviour none\n")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Can't add component because class 'NoSuchBehaviour' doesn't exist!")) << run.output;
}
