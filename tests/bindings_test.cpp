// The actions' bindings: the defaults are the game's own keys and buttons, what is held is read
// through them, and rebinding swaps a clash within a context or refuses it with a sentence.
#include <gtest/gtest.h>
#include <cstring>
#include "core/bindings.h"
#include "core/controlnames.h"
#include "core/engine.h"

namespace {

// Each test works on the shared bindings table and the engine's held flags. A test writes a flag
// directly, as if a key or button were down, or rebinds an action, then asks actionHeld or the
// name functions what follows. The fixture puts both back to the defaults with nothing held before
// and after each test, so tests can run in any order.
class ActionBindings : public ::testing::Test {
protected:
    void SetUp() override {
        resetBindings();
        std::memset(engine.keyHeld, 0, sizeof engine.keyHeld);
        std::memset(engine.buttonHeld, 0, sizeof engine.buttonHeld);
    }
    void TearDown() override { SetUp(); }
};

} // namespace

// Each code is held alone and checked against every action, so a missing default fails as surely
// as an extra one.
TEST_F(ActionBindings, DefaultsAreTheKeysAndButtonsTheGameAlwaysHad) {
    struct Case {
        Action action;
        std::vector<int> keys, buttons;
    };
    // A code may stand in several rows. Escape serves leave, abandon and back, and PAD_UP_LEFT
    // counts as both up and left.
    const Case cases[] = {
        {ACTION_UP, {KEY_UP}, {PAD_UP, PAD_UP_LEFT, PAD_UP_RIGHT}},
        {ACTION_DOWN, {KEY_DOWN}, {PAD_DOWN, PAD_DOWN_LEFT, PAD_DOWN_RIGHT}},
        {ACTION_LEFT, {KEY_LEFT}, {PAD_LEFT, PAD_UP_LEFT, PAD_DOWN_LEFT}},
        {ACTION_RIGHT, {KEY_RIGHT}, {PAD_RIGHT, PAD_UP_RIGHT, PAD_DOWN_RIGHT}},
        {ACTION_FIRE, {KEY_LCTRL, KEY_RCTRL}, {PAD_FIRE}},
        {ACTION_SECONDARY, {KEY_SPACE}, {PAD_SECONDARY}},
        {ACTION_SPREAD, {KEY_LSHIFT, KEY_RSHIFT}, {PAD_SWITCH}},
        {ACTION_LEAVE, {KEY_ESCAPE}, {PAD_LEAVE}},
        {ACTION_PAUSE, {KEY_P}, {PAD_START}},
        {ACTION_ABANDON, {KEY_ESCAPE}, {PAD_BACK}},
        {ACTION_TARGET_ARROW, {KEY_T}, {PAD_BACK}},
        {ACTION_CHOOSE, {KEY_LCTRL, KEY_RCTRL}, {PAD_FIRE}},
        {ACTION_BACK, {KEY_ESCAPE}, {PAD_SECONDARY}},
    };
    for (const Case& c : cases) {
        for (int key = 1; key < KEY_CODE_COUNT; key++) {
            const bool expected = std::find(c.keys.begin(), c.keys.end(), key) != c.keys.end();
            engine.keyHeld[key] = 1;
            EXPECT_EQ(actionHeld(c.action), expected) << actionInfo(c.action).label << " key " << key;
            // Without this release a bound key would keep the action held, and every later code
            // that is not bound would fail.
            engine.keyHeld[key] = 0;
        }
        for (int button = 0; button < BUTTON_COUNT; button++) {
            const bool expected = std::find(c.buttons.begin(), c.buttons.end(), button) != c.buttons.end();
            engine.buttonHeld[button] = 1;
            EXPECT_EQ(actionHeld(c.action), expected) << actionInfo(c.action).label << " button " << button;
            engine.buttonHeld[button] = 0;
        }
    }
}

// Either Ctrl alone holds fire, so both must be cleared. PAD_UP_LEFT is shared by up and left, so
// PAD_LEFT is held too, to show that releasing up leaves left's own button down.
TEST_F(ActionBindings, ReleasingAnActionClearsBothSidesOfItsKeyAndTheDiagonalsOfItsDirection) {
    engine.keyHeld[KEY_LCTRL] = engine.keyHeld[KEY_RCTRL] = 1;
    engine.buttonHeld[PAD_UP_LEFT] = engine.buttonHeld[PAD_UP_RIGHT] = engine.buttonHeld[PAD_LEFT] = 1;
    releaseAction(ACTION_FIRE);
    releaseActionButtons(ACTION_UP);
    EXPECT_FALSE(actionHeld(ACTION_FIRE));
    EXPECT_FALSE(actionHeld(ACTION_UP));
    EXPECT_TRUE(actionHeld(ACTION_LEFT)) << "left itself is not up's";
}

TEST_F(ActionBindings, AFreeKeyIsTakenAndTheOldOneLetGo) {
    int f;
    ASSERT_TRUE(keyFromName("f", f));
    EXPECT_EQ(bindKey(ACTION_FIRE, f).result, BIND_DONE);
    // The old key is tried first, while F is still up, so a leftover Ctrl binding would show.
    engine.keyHeld[KEY_LCTRL] = 1;
    EXPECT_FALSE(actionHeld(ACTION_FIRE));
    engine.keyHeld[f] = 1;
    EXPECT_TRUE(actionHeld(ACTION_FIRE));
    EXPECT_EQ(actionKeyName(ACTION_FIRE), "F");
    EXPECT_EQ(actionKeyName(ACTION_CHOOSE), "Ctrl") << "the menus keep their own";
}

// The clashing action receives what the other one gave up: fire takes Space, so secondary gets
// Ctrl. Likewise choose takes PAD_SECONDARY and back is left with PAD_FIRE, shown as A.
TEST_F(ActionBindings, AClashInOneContextIsSwappedAndNamed) {
    const BindOutcome outcome = bindKey(ACTION_FIRE, KEY_SPACE);
    EXPECT_EQ(outcome.result, BIND_SWAPPED);
    EXPECT_EQ(outcome.other, ACTION_SECONDARY);
    EXPECT_EQ(actionKeyName(ACTION_FIRE), "Space");
    EXPECT_EQ(actionKeyName(ACTION_SECONDARY), "Ctrl");
    const BindOutcome pad = bindButton(ACTION_CHOOSE, PAD_SECONDARY);
    EXPECT_EQ(pad.result, BIND_SWAPPED);
    EXPECT_EQ(pad.other, ACTION_BACK);
    EXPECT_EQ(actionButtonName(ACTION_BACK), "A");
}

TEST_F(ActionBindings, ASwapThatWouldClashElsewhereIsRefusedWithASentence) {
    // Pause takes leave's Escape, and leave would take P: but Escape is abandon's in the pause.
    const BindOutcome outcome = bindKey(ACTION_PAUSE, KEY_ESCAPE);
    EXPECT_EQ(outcome.result, BIND_REFUSED);
    EXPECT_NE(outcome.reason.find("ABANDON"), std::string::npos) << outcome.reason;
    // A refusal must change neither action; a half-made swap would show here or as a clash in the
    // table.
    EXPECT_EQ(actionKeyName(ACTION_PAUSE), "P");
    EXPECT_EQ(actionKeyName(ACTION_LEAVE), "Escape");
    Action first, second;
    EXPECT_FALSE(findBindingClash(bindings, first, second));
}

TEST_F(ActionBindings, KeysTheWindowOrTheMenusKeepAreRefused) {
    struct Case {
        Action action;
        int key;
        const char* says;
    };
    // Each row gives only a fragment of the sentence expected, so the rest of its wording can
    // change freely.
    const Case cases[] = {
        {ACTION_FIRE, KEY_F11, "full screen"},
        {ACTION_FIRE, KEY_F12, "screenshots"},
        {ACTION_CHOOSE, 'q', "typed"},
        {ACTION_BACK, KEY_UP, "arrow keys"},
        {ACTION_BACK, KEY_RETURN, "Enter always chooses"},
        {ACTION_CHOOSE, KEY_ESCAPE, "Escape always goes back"},
        {ACTION_BACK, KEY_BACKSPACE, "Controls page"},
    };
    for (const Case& c : cases) {
        const BindOutcome outcome = bindKey(c.action, c.key);
        EXPECT_EQ(outcome.result, BIND_REFUSED) << c.key;
        EXPECT_NE(outcome.reason.find(c.says), std::string::npos) << outcome.reason;
    }
    // The same letter was refused for choose above, so the answer depends on the action as well as
    // the key.
    EXPECT_EQ(bindKey(ACTION_FIRE, 'q').result, BIND_DONE) << "flight may have letters";
    EXPECT_EQ(bindButton(ACTION_FIRE, PAD_UP_LEFT).result, BIND_REFUSED);
    EXPECT_EQ(bindButton(ACTION_BACK, PAD_DOWN).result, BIND_REFUSED);
}

TEST_F(ActionBindings, ResetGivesEveryActionItsDefaultAgain) {
    // Space belongs to secondary, so this swap alters two actions and the reset has to restore
    // both.
    bindKey(ACTION_FIRE, KEY_SPACE);
    bindButton(ACTION_PAUSE, PAD_RIGHT_SHOULDER);
    resetBindings();
    const Bindings defaults = defaultBindings();
    // Comparing the bytes covers every action at once, and holds only while Bindings keeps its
    // values inline.
    EXPECT_EQ(std::memcmp(&bindings, &defaults, sizeof defaults), 0);
}

TEST_F(ActionBindings, NamesReadBackToTheirKeysAndButtons) {
    for (int key = 1; key < KEY_CODE_COUNT; key++) {
        const std::string name = keyName(key);
        // Only a name starting with "Key " and its space is skipped, so the letter K is still
        // checked.
        if (name.rfind("Key ", 0) == 0) continue; // a code no keyboard sends
        int read = -1;
        ASSERT_TRUE(keyFromName(name, read)) << name;
        // Names are compared here, not codes, so two keys that share a name would pass; buttons
        // below must give back the exact code.
        EXPECT_EQ(keyName(read), name);
    }
    for (int button = 0; button < BUTTON_COUNT; button++) {
        int read = -1;
        ASSERT_TRUE(buttonFromName(buttonName(button), read)) << buttonName(button);
        EXPECT_EQ(read, button);
    }
    int code;
    // Reading a name ignores case.
    EXPECT_TRUE(keyFromName("LEFT CTRL", code));
    EXPECT_EQ(code, KEY_LCTRL);
    EXPECT_FALSE(keyFromName("the big red one", code));
}

TEST_F(ActionBindings, TheScreensNameWhatIsBound) {
    EXPECT_EQ(controlPrompt(SHOWN_PAUSE), "P (PAD: START)");
    EXPECT_EQ(controlPrompt(SHOWN_FLY), "ARROWS (PAD: STICK)");
    EXPECT_EQ(controlPrompt(SHOWN_SKIP_LOGOS), "CTRL, SPACE OR ENTER (PAD: A)");
    bindKey(ACTION_FIRE, 'f');
    // With one direction moved off its arrow, the single word ARROWS no longer fits, so the four
    // keys are listed one by one.
    bindKey(ACTION_UP, 'w');
    bindButton(ACTION_CHOOSE, PAD_RIGHT_SHOULDER);
    // With no key left, choose's prompt shows the pad alone, while the logo prompt loses Ctrl but
    // keeps Space and Enter.
    bindKey(ACTION_CHOOSE, NO_KEY);
    EXPECT_EQ(controlPrompt(SHOWN_FIRE), "F (PAD: A)");
    EXPECT_EQ(controlNames(SHOWN_FLY).key, "W/Down/Left/Right");
    EXPECT_EQ(controlNames(SHOWN_FLY).button, "Stick");
    EXPECT_EQ(controlPrompt(SHOWN_CONTINUE), "PAD: RB");
    EXPECT_EQ(controlPrompt(SHOWN_SKIP_LOGOS), "SPACE OR ENTER (PAD: RB)");
}
