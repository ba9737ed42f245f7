// Radio chatter: who speaks, which table a line comes from, and when a line is dropped.
#include <set>
#include <string>
#include "core/messages.h"
#include "flight/chatter.h"
#include "flight_fixture.h"

namespace {

// Calls the chatter functions directly and reads back the text they leave in the radio's slot of
// textLines. Which line is spoken is random, so most tests call a function hundreds of times and
// compare the set of texts seen with the table they expect. SetUp fills the tables and gives a
// known start with Rezizo along, Vurara absent and every tally at zero. Each test then changes the
// flags, tallies or craft that decide the speaker.
class ChatterTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        fillChatterTables();
        game.hasRezizo = 1;
        game.hasVurara = 0;
        game.kills = game.rezizoKills = game.vuraraKills = 0;
        game.missionNumber = 3;
    }

    static std::string radioText() { return textLines.line[3].text; }
    // Ends the line's life but leaves its text in place, so radioText still returns the old words
    // until something new is said.
    static void clearRadio() { textLines.line[3].life = 0; }

    // Every line a call can produce, over many tries.
    template <typename Call> static std::set<std::string> linesFrom(Call call, int tries = 400) {
        // The text is noted after every call, spoken or not. A call that stays silent puts the
        // previous text in the set, which makes an exact comparison fail. A line with a 1 in 50
        // chance is missed by 400 independent tries about 3 times in 10,000.
        std::set<std::string> seen;
        for (int i = 0; i < tries; i++) {
            clearRadio();
            call();
            seen.insert(radioText());
        }
        return seen;
    }
};

TEST_F(ChatterTest, ComplaintsAndApologiesComeFromTheirTables) {
    Craft& rezizo = placeAlien(16, FRIEND, 300, 300);
    const std::set<std::string> complaints = linesFrom([&] { wingmanComplains(rezizo); });
    EXPECT_EQ(complaints,
              (std::set<std::string>{"I am NOT your enemy!", "Hey! Watch it!", "What are you doing?! Shoot THEM!",
                                     "OW!!! I hope that was an accident!", "Open your eyes!!"}));
    const std::set<std::string> apologies = linesFrom([&] { wingmanApologises(rezizo); });
    EXPECT_EQ(apologies, (std::set<std::string>{"Oops! Sorry!", "Get out of the way!", "Don't fly into my missiles!"}));
}

TEST_F(ChatterTest, WingmanLinesWaitForAFreeRadioButDeathLinesDoNot) {
    Craft& rezizo = placeAlien(16, FRIEND, 300, 300);
    // Occupies the radio first. Both wingman calls must then leave this text alone, while the
    // death line replaces it without waiting.
    showRadioMessage(FACE_RUZ, "Stay on target.", false);
    wingmanComplains(rezizo);
    wingmanKillRemark(rezizo);
    EXPECT_EQ(radioText(), "Stay on target.");
    playerDeathChatter();
    EXPECT_NE(radioText(), "Stay on target.");
}

TEST_F(ChatterTest, KillRemarksBeforeVuraraJoinsNeverTalkAboutHer) {
    Craft& rezizo = placeAlien(16, FRIEND, 300, 300);
    game.rezizoKills = 4;
    const std::set<std::string> lines = linesFrom([&] { wingmanKillRemark(rezizo); });
    EXPECT_TRUE(lines.count("That takes me up to 4"));
    EXPECT_TRUE(lines.count("Chalk another one up for me!"));
    // "Number One, Baby!" names nobody, so the search for her name can't catch it and it needs a
    // check of its own.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Vurara"), std::string::npos) << line;
        EXPECT_NE(line, "Number One, Baby!");
    }
}

TEST_F(ChatterTest, KillRemarksCompareTheTallies) {
    game.hasVurara = 1;
    Craft& vurara = placeAlien(17, FRIEND, 300, 300);
    struct Case {
        const char* name;
        int own, other, player;
        std::set<std::string> present, absent;
    } cases[] = {
        {"level with the other: catching up, never number one",
         3,
         3,
         0,
         {"I'm catching up with you, Rezizo!"},
         {"Number One, Baby!", "Hey Rezizo, you asleep over there?!"}},
        {"ahead of both: number one and teasing",
         5,
         2,
         4,
         {"Number One, Baby!", "Hey Rezizo, you asleep over there?!"},
         {"I'm catching up with you, Rezizo!"}},
        {"ahead of the other but not the player",
         5,
         2,
         9,
         {"Hey Rezizo, you asleep over there?!"},
         {"Number One, Baby!"}},
    };
    // All three tallies are set for each case because the cases share one game. With 5 against 2
    // and the player on 4, Vurara leads both and may boast; with the player on 9 she may still
    // tease Rezizo but is not number one.
    for (const Case& c : cases) {
        game.vuraraKills = c.own;
        game.rezizoKills = c.other;
        game.kills = c.player;
        const std::set<std::string> lines = linesFrom([&] { wingmanKillRemark(vurara); }, 600);
        for (const std::string& line : c.present) EXPECT_TRUE(lines.count(line)) << c.name << ": missing " << line;
        for (const std::string& line : c.absent) EXPECT_FALSE(lines.count(line)) << c.name << ": unexpected " << line;
    }
}

TEST_F(ChatterTest, DeathChatterSpeakerByWhoIsAround) {
    // The rival gloats first, with the final fight's own table.
    aliens[15].active = 1;
    game.missionNumber = 26;
    EXPECT_EQ(linesFrom(playerDeathChatter), (std::set<std::string>{"Fool", "And now you're nothing but a DEAD hero"}));
    game.missionNumber = 11;
    EXPECT_EQ(linesFrom(playerDeathChatter),
              (std::set<std::string>{"Pathetic", "How very disappointing...", "Heroic. And stupid"}));

    aliens[15].active = 0;
    Craft& hunter = placeAlien(14, ENEMY, 300, 300);
    hunter.classId = 23;
    // Three tries are enough, as this speaker has a single line.
    EXPECT_EQ(linesFrom(playerDeathChatter, 3),
              (std::set<std::string>{"That was the easiest $90,000,000 I've ever earned! Bwwah!! Ha!! Ha!! Ha!!"}));

    hunter.active = 0;
    const std::set<std::string> cries = linesFrom(playerDeathChatter);
    // With slots 15 and 14 both out of play the player's own cries remain. The hunter's line left
    // over in the slot would make the count seven.
    EXPECT_EQ(cries.size(), 6u);
    EXPECT_TRUE(cries.count("Rivozizoderidivavizozezuzazoruv!!!!"));
}

} // namespace
