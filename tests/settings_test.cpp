// The settings file: what it reads, what it refuses and why, and how it is written again around
// the player's own lines.
#include <gtest/gtest.h>
#include <string>
#include "core/audio.h"
#include "core/bindings.h"
#include "flight/options.h"
#include "game/settings.h"
#include "platform/platform.h"

namespace {

// Turns the settings into text and back and checks what is refused on the way. parseSettings()
// applies a text to the key bindings, sound levels, flight options and window scale, remembers its
// lines and returns one problem for each line it objects to; settingsText() writes the present
// values around the remembered lines. These values outlive a test, so SetUp() puts them back to
// their defaults and forgets the lines, and TearDown() does the same for whatever runs next. Tests
// also call SetUp() halfway to start over.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        resetBindings();
        audioLevels = AudioLevels{};
        flightOptions = FlightOptions{};
        platformSetScale(SCALE_DEFAULT);
        forgetSettingsLines();
    }
    void TearDown() override { SetUp(); }
};

// Puts each sentence on its own line, so an empty result means no problems and a failed comparison
// shows them all.
std::string sentences(const std::vector<SettingsProblem>& problems) {
    std::string text;
    for (const SettingsProblem& p : problems) text += p.sentence + "\n";
    return text;
}

} // namespace

TEST_F(SettingsFile, ANewFileHoldsEverySettingWithItsCommentsAndReadsBackTheSame) {
    // One setting of each sort is changed: a number, a switch, the scale, a key and a pad button.
    audioLevels.music = 3;
    flightOptions.autofire = true;
    platformSetScale(2);
    bindKey(ACTION_FIRE, 'f');
    bindButton(ACTION_PAUSE, PAD_RIGHT_SHOULDER);
    const std::string text = settingsText();
    EXPECT_NE(text.find("version = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("music_volume = 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("autofire = on\n"), std::string::npos) << text;
    EXPECT_NE(text.find("scale = 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("fire_key = F\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pause_pad = RB\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# Controls"), std::string::npos) << text;

    // Wipes the values, so everything found after the parse can only have come from the text.
    SetUp();
    EXPECT_EQ(sentences(parseSettings(text)), "");
    EXPECT_EQ(audioLevels.music, 3);
    EXPECT_TRUE(flightOptions.autofire);
    EXPECT_EQ(platformScale(), 2);
    EXPECT_EQ(actionKeyName(ACTION_FIRE), "F");
    EXPECT_EQ(actionButtonName(ACTION_PAUSE), "RB");
    // This time the text is built around remembered lines instead of from nothing, and both ways
    // must agree.
    EXPECT_EQ(settingsText(), text) << "written again unchanged";
}

TEST_F(SettingsFile, ABadValueIsRefusedWithASentenceAndTheOldValueStays) {
    const std::vector<SettingsProblem> problems = parseSettings("version = 1\n"
                                                                "music_volume = 4\n"
                                                                "music_volume = loud\n"
                                                                "autofire = sometimes\n"
                                                                "scale = 9\n"
                                                                "fire_key = the big red one\n"
                                                                "choose_key = q\n"
                                                                "just some words\n");
    ASSERT_EQ(problems.size(), 6u) << sentences(problems);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_EQ(problems[0].sentence, "settings.txt, line 3: \"music_volume = loud\" is refused: music_volume is a whole "
                                    "number from 0 to 10; it stays 4");
    EXPECT_NE(problems[1].sentence.find("autofire is on or off; it stays off"), std::string::npos);
    EXPECT_NE(problems[2].sentence.find("it stays fit"), std::string::npos) << problems[2].sentence;
    EXPECT_NE(problems[3].sentence.find("the name of a key, or none; it stays Ctrl"), std::string::npos);
    // The letter rule is choose's own: fire took F in the test above.
    EXPECT_NE(problems[4].sentence.find("Letters are kept for the codes typed on the title; it stays Ctrl"),
              std::string::npos)
        << problems[4].sentence;
    EXPECT_NE(problems[5].sentence.find("is not a setting: each line is name = value"), std::string::npos);
    EXPECT_EQ(audioLevels.music, 4);
    EXPECT_EQ(actionKeyName(ACTION_FIRE), "Ctrl");
    EXPECT_EQ(actionKeyName(ACTION_CHOOSE), "Ctrl");
}

TEST_F(SettingsFile, TwoLinesMaySwapAPairButAClashIsRefusedOnTheLaterLine) {
    // Space still belongs to the secondary weapon when the first line is read, so a clash can only
    // be judged once the second line has moved it away.
    EXPECT_EQ(sentences(parseSettings("fire_key = space\nsecondary_key = ctrl\n")), "");
    EXPECT_EQ(actionKeyName(ACTION_FIRE), "Space");
    EXPECT_EQ(actionKeyName(ACTION_SECONDARY), "Ctrl");

    SetUp();
    // Neither line moves the secondary weapon off B, so both are refused, each on its own line,
    // and fire and spread keep A and X.
    const std::vector<SettingsProblem> problems = parseSettings("fire_pad = B\nspread_pad = B\n");
    ASSERT_EQ(problems.size(), 2u) << sentences(problems);
    EXPECT_EQ(problems[0].line, 1) << "B is still secondary's, so fire's line goes first";
    EXPECT_NE(problems[0].sentence.find("SECONDARY WEAPON has it too; it stays A"), std::string::npos)
        << sentences(problems);
    EXPECT_EQ(problems[1].line, 2);
    EXPECT_EQ(actionButtonName(ACTION_FIRE), "A");
    EXPECT_EQ(actionButtonName(ACTION_SPREAD), "X");
}

TEST_F(SettingsFile, LinesItDoesNotKnowAndThePlayersCommentsAreKeptWhereTheyWere) {
    const std::string mine = "# my settings\n"
                             "joystick_deadzone = 12\n"
                             "music_volume = 2   # quiet at night\n";
    const std::vector<SettingsProblem> problems = parseSettings(mine);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].sentence.find("\"joystick_deadzone\" is not a setting this game knows; the line is kept"),
              std::string::npos);
    audioLevels.music = 7;
    const std::string text = settingsText();
    // Searching backwards from position 0 matches only at the very start, so this asks whether the
    // text begins so. The first two lines must return to the letter; the third gets the new value
    // and keeps its comment, now after two spaces instead of three.
    EXPECT_EQ(text.rfind(mine.substr(0, mine.find("music_volume")) + "music_volume = 7  # quiet at night\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("effects_volume = 10\n"), std::string::npos) << "what the file lacked is added";

    SetUp();
    // An unknown name is a problem in the text above, which has no version line, but not under
    // version 2. That number is also written back as it was, not lowered to 1.
    EXPECT_EQ(sentences(parseSettings("version = 2\nnew_thing = yes\n")), "") << "a newer game's lines are its own";
    EXPECT_NE(settingsText().find("version = 2\n"), std::string::npos);
}
