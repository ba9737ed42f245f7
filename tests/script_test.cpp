// Scripted events: the script reader with its limits, firing by the mission clock, staged
// arrivals, re-timed events and the interception taunt.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "state/gamestate.h"
#include "core/messages.h"
#include "mission_fixtures.h"
#include "story/script.h"
#include "state/mission.h"

namespace {

// Feeds small script texts to the script reader, then sets the mission clock by hand and checks
// which events fire and what they do to the posted radio lines and to the alien craft. read()
// fills the scriptEvents table and returns the reader's complaints; secondPasses() fires whatever
// is due at a given second, so a test reads first and then visits the seconds it cares about. The
// last two tests go through loadMissionScript() with a package made on the spot, which covers the
// choice of script by mission number and the taunt that needs no script file.
class Script : public MissionTest {
protected:
    // Reads a script text through the file reader, as the loader does after its package lookup.
    static std::string read(const std::string& text) {
        // The reader takes an open FILE, so the text goes through a temporary one that vanishes
        // when closed. Without the rewind the position would stand at the end and the reader would
        // find nothing.
        FILE* in = tmpfile();
        std::fputs(text.c_str(), in);
        std::rewind(in);
        testing::internal::CaptureStderr();
        readScriptFile(in, "data/script5.txt");
        std::fclose(in);
        return testing::internal::GetCapturedStderr();
    }
    // Sets the clock instead of advancing it, so a test can jump over seconds or visit the same
    // one twice.
    static void secondPasses(int second) {
        missionClock.seconds = second;
        fireScriptEvents();
    }
};

// A record holds the second, a face, an alien slot, a flag change and the text; a line with 0 ends
// the list. Slot -1 names no craft, and craft 3 gets a flag beforehand to show that it is left
// alone.
TEST_F(Script, RadioLineAtItsSecondWithoutTouchingACraft) {
    aliens[3].flags = ENEMY;
    read("12 FACE_RUZ -1 0 Form up on me, Reziv.\n0\n");
    secondPasses(11);
    EXPECT_TRUE(postedRadio.empty());
    secondPasses(12);
    ASSERT_EQ(postedRadio.size(), 1u);
    EXPECT_EQ(postedRadio[0].text, "Form up on me, Reziv.");
    EXPECT_EQ(postedRadio[0].colourOrFace, findFaceIndex("FACE_RUZ"));
    EXPECT_EQ(aliens[3].flags, ENEMY);
    secondPasses(12);
    EXPECT_EQ(postedRadio.size(), 1u) << "an event fires once";
}

TEST_F(Script, SilentArrivalPlacesTheCraftAheadOfThePlayer) {
    // The large negative change brings craft 3 into play, and @none@ in place of the text keeps
    // the radio silent.
    read("5 FACE_CREW 3 -1048576 @none@\n0\n");
    secondPasses(5);
    EXPECT_TRUE(postedRadio.empty());
    const Craft& craft = aliens[3];
    EXPECT_EQ(craft.active, 1);
    EXPECT_GE(craft.x, player.x + 400);
    EXPECT_LE(craft.x, player.x + 800);
    EXPECT_GE(craft.y, player.y - 400);
    EXPECT_LE(craft.y, player.y + 800);
}

TEST_F(Script, FlagChangeAddsAndRemovesBits) {
    // A positive change sets bits and a negative one clears them: 256 adds DEPARTED and -16 takes
    // HOLDS_FIRE away, while ENEMY stays through both.
    aliens[14].flags = ENEMY | HOLDS_FIRE;
    read("20 FACE_VOVUZ 14 256 They are getting away!\n30 FACE_VOVUZ 14 -16 Open fire!\n0\n");
    secondPasses(20);
    EXPECT_EQ(aliens[14].flags, ENEMY | HOLDS_FIRE | DEPARTED);
    secondPasses(30);
    EXPECT_EQ(aliens[14].flags, ENEMY | DEPARTED);
}

// A change names bits to set or to clear: a bit already in that state stays as it is, so a rival
// told to leave while already leaving goes on leaving, and a bit cleared twice borrows nothing.
TEST_F(Script, BitsAlreadySetOrClearStayAsTheyAre) {
    // Plain arithmetic would fail here: adding 128 to a bit 128 already set would carry into 256,
    // which is DEPARTED, and subtracting 16 from a clear bit would borrow from a higher one.
    aliens[15].flags = ENEMY | DEPARTING;
    read("22 FACE_VUDEV 15 128 We'll meet again!\n23 @none@ 15 -16 @none@\n0\n");
    secondPasses(22);
    EXPECT_EQ(aliens[15].flags, ENEMY | DEPARTING);
    secondPasses(23);
    EXPECT_EQ(aliens[15].flags, ENEMY | DEPARTING);
}

TEST_F(Script, NegativeTimeWaitsForTheRetiming) {
    read("-30 FACE_REZIV -1 0 Now it is personal.\n0\n");
    // The loop passes second 30 as well, so a negative time is not simply read without its sign.
    // Re-timed at second 200, the event falls due at 200 + 30 = 230, and 229 is still silent.
    for (int second = 1; second < 200; second++) secondPasses(second);
    EXPECT_TRUE(postedRadio.empty()) << "never fires unless re-timed";
    missionClock.seconds = 200;
    retimeScriptEvents();
    secondPasses(229);
    EXPECT_TRUE(postedRadio.empty());
    secondPasses(230);
    EXPECT_EQ(postedRadio.size(), 1u);
}

TEST_F(Script, UnknownFaceMeansNoPicture) {
    read("3 FACE_NOBODY -1 0 Who is this?\n0\n");
    EXPECT_EQ(scriptEvents[0].face, -1);
}

TEST_F(Script, ZeroFirstMeansNoEvents) {
    // The 0 must end the reading at once. An unused place in the table has time 0, so any other
    // time would mean that the record after it got in.
    read("0\n12 FACE_RUZ -1 0 never read\n");
    for (const ScriptEvent& event : scriptEvents) EXPECT_EQ(event.time, 0);
}

TEST_F(Script, RecordsPastTheTenthAreSkippedWithOneLineEach) {
    std::string text;
    for (int i = 1; i <= 12; i++) text += std::to_string(i) + " FACE_RUZ -1 0 Line " + std::to_string(i) + "\n";
    std::string console = read(text + "0\n");
    EXPECT_EQ(scriptEvents[9].time, 10);
    EXPECT_STREQ(scriptEvents[9].text, "Line 10");
    EXPECT_NE(console.find("data/script5.txt:11: skipped"), std::string::npos) << console;
    EXPECT_NE(console.find("data/script5.txt:12: skipped"), std::string::npos) << console;
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2);
}

TEST_F(Script, SlotOutsideTheTableSkipsTheRecord) {
    // Slots run from 0 to 24, with -1 for none, so 25 and -2 are just outside and 24 is the last
    // one kept. A refused record uses up no place: the third record lands in the first.
    std::string console = read("4 FACE_RUZ 25 -1048576 @none@\n5 FACE_RUZ -2 0 x\n6 FACE_RUZ 24 4 kept\n0\n");
    EXPECT_EQ(scriptEvents[0].time, 6);
    EXPECT_EQ(scriptEvents[0].alienSlot, 24);
    EXPECT_EQ(scriptEvents[1].time, 0);
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 2);
    EXPECT_NE(console.find("slot 25"), std::string::npos);
}

TEST_F(Script, LongTextIsCutToTheField) {
    std::string longText(300, 'a');
    std::string console = read("7 FACE_RUZ -1 0 " + longText + "\n8 FACE_RUZ -1 0 next\n0\n");
    EXPECT_EQ(std::string(scriptEvents[0].text), std::string(254, 'a'));
    EXPECT_STREQ(scriptEvents[1].text, "next") << "the rest of the long line is not read as a record";
    EXPECT_NE(console.find("data/script5.txt"), std::string::npos);
}

TEST_F(Script, InterceptionRivalTauntsTwoSecondsIn) {
    // The package holds the weapon file but no script, so the taunt comes from loadMissionScript()
    // itself.
    FixturePackage package("script_taunt");
    package.add("data/weapons.dat", weaponsFile());
    ASSERT_TRUE(package.use("data/weapons.dat"));
    game.missionNumber = MISSION_INTERCEPTION;
    aliens[SLOT_RIVAL].active = 1;
    aliens[SLOT_RIVAL].classId = 10;
    loadMissionScript();
    const ScriptEvent& taunt = scriptEvents[0];
    EXPECT_EQ(taunt.time, 2);
    EXPECT_EQ(taunt.face, FACE_VUDEV);
    EXPECT_EQ(taunt.alienSlot, -1);
    const std::string taunts[] = {"How nice to see you again, Zazorozud!", "It all ends here, rebel!",
                                  "I hope you won't disappoint me this time...",
                                  "Do you really think you can defeat us?!"};
    EXPECT_NE(std::find(std::begin(taunts), std::end(taunts), taunt.text), std::end(taunts)) << taunt.text;

    aliens[SLOT_RIVAL].active = 0; // a class id left in a freed slot is not a rival
    // This load must also clear the taunt left by the one before, though the class id is still 10.
    loadMissionScript();
    EXPECT_EQ(scriptEvents[0].time, 0);
}

TEST_F(Script, LoaderReadsTheMissionsScriptFromThePackage) {
    FixturePackage package("script_load");
    package.add("data/script5.txt", "3 FACE_RUZ -1 0 Hello\n0\n");
    ASSERT_TRUE(package.use("data/script5.txt"));
    game.missionNumber = 5;
    loadMissionScript();
    EXPECT_EQ(scriptEvents[0].time, 3);
    EXPECT_STREQ(scriptEvents[0].text, "Hello");
    // Loading again has to empty the table, or mission 5's line would be left to fire in mission
    // 6.
    game.missionNumber = 6;
    loadMissionScript();
    EXPECT_EQ(scriptEvents[0].time, 0) << "no script file: no events, no error";
}

} // namespace
