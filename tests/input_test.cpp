// Input: held flags, one event a frame, the pointer, the typed-key buffer and the pause step.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "core/bindings.h"
#include "core/engine.h"
#include "state/sections.h"
#include "core/input.h"
#include "state/craft.h"

namespace {

// Puts the held flags, the event queue and the typed buffer back to empty around each test. Tests
// queue events through the platform layer and then call pollInput, the same path that the handling
// under test reads from.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        drainInput();
        // An empty buffer is 25 spaces and a terminator, not an empty string. Several tests
        // compare against exactly that.
        std::memset(typedText, ' ', 25);
        typedText[25] = '\0';
        engine.cheatMenuUnlocked = 0;
        engine.creditsRequested = 0;
        engine.paused = 0;
        // From 100 the pointer can move either way, and steps of 5 are easy to read off.
        engine.pointerX = engine.pointerY = 100;
    }
    void TearDown() override { drainInput(); }

    static void key(InputEventType type, int code) { platformInjectEvent(platformMakeKeyEvent(type, code)); }
    static void button(InputEventType type, int number) {
        InputEvent event = {};
        event.type = type;
        event.button = number;
        platformInjectEvent(event);
    }
    static void pointer(InputEventType type, int number, int x, int y) {
        InputEvent event = {};
        event.type = type;
        event.button = number;
        event.x = x;
        event.y = y;
        platformInjectEvent(event);
    }
    // Hands letters straight to addTypedKey, past the event queue and the check of the input mode.
    static void type(const char* word) {
        for (const char* c = word; *c; c++) {
            // Keys are passed by name, so a letter goes in as a string of one character.
            char name[2] = {*c, 0};
            addTypedKey(name);
        }
    }
};

} // namespace

TEST_F(Input, OneEventIsHandledPerPoll) {
    engine.inputMode = INPUT_PLAIN;
    // Press and release are both queued before the first poll. If one poll took both, the key
    // would never be seen as held.
    key(EVENT_KEY_DOWN, KEY_LCTRL);
    key(EVENT_KEY_UP, KEY_LCTRL);
    pollInput();
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 1);
    pollInput();
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 0);
}

TEST_F(Input, PauseKeyAndStartStayHeldUntilConsumed) {
    engine.inputMode = INPUT_PLAIN;
    key(EVENT_KEY_DOWN, KEY_P);
    key(EVENT_KEY_UP, KEY_P);
    button(EVENT_BUTTON_DOWN, PAD_START);
    button(EVENT_BUTTON_UP, PAD_START);
    button(EVENT_BUTTON_DOWN, PAD_FIRE);
    button(EVENT_BUTTON_UP, PAD_FIRE);
    // Six events need six polls. All three releases have been handled by then, yet P and START
    // still read as held while FIRE does not.
    for (int i = 0; i < 6; i++) pollInput();
    EXPECT_EQ(engine.keyHeld[KEY_P], 1);
    EXPECT_EQ(engine.buttonHeld[PAD_START], 1);
    EXPECT_EQ(engine.buttonHeld[PAD_FIRE], 0);
}

TEST_F(Input, AnyPressOutsideFlightClearsPause) {
    struct Case {
        int8_t mode;
        int8_t pausedAfter;
    } cases[] = {
        {INPUT_TYPED, 0},
        {INPUT_POINTER, 0},
        {INPUT_PLAIN, 1},
    };
    // Plain mode is the one used in flight, where the fire button has to leave the pause alone.
    for (const Case& c : cases) {
        engine.inputMode = c.mode;
        engine.paused = 1;
        button(EVENT_BUTTON_DOWN, PAD_FIRE);
        pollInput();
        EXPECT_EQ(engine.paused, c.pausedAfter) << "mode " << int(c.mode);
    }
}

TEST_F(Input, TypedKeysGoToTheBufferOnlyOnTheTitleScreen) {
    engine.inputMode = INPUT_PLAIN;
    key(EVENT_KEY_DOWN, 'x');
    pollInput();
    EXPECT_EQ(typedText[0], ' ');
    engine.inputMode = INPUT_TYPED;
    key(EVENT_KEY_DOWN, 'x');
    key(EVENT_KEY_DOWN, KEY_SPACE); // "space" is a long name: ignored
    // One poll for each of the two keys. The second must leave the space that was already in
    // position 1.
    pollInput();
    pollInput();
    EXPECT_EQ(std::string(typedText, 2), "x ");
}

TEST_F(Input, SecretWordsAreFoundAnywhereInTheBuffer) {
    type("zzcredits");
    EXPECT_EQ(engine.creditsRequested, 1);
    // A word that is found wipes the buffer, so the same letters cannot set it off again with the
    // next key.
    EXPECT_EQ(std::string(typedText), std::string(25, ' '));

    type("quillfrogmazelyn");
    EXPECT_EQ(engine.cheatMenuUnlocked, 1);
    EXPECT_EQ(std::string(typedText), std::string(25, ' '));
}

TEST_F(Input, FullBufferKeepsTheLastTwentyFiveCharacters) {
    // 30 characters go into 25 places, so the first five, a to e, fall out and f comes first.
    type("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(std::string(typedText), "fghijklmnopqrstuvwxyz0123");
    // A code typed across the shift is still found when its last letter arrives.
    type("quillfrogmazelyn");
    EXPECT_EQ(engine.cheatMenuUnlocked, 1);
    // Neither a long key name nor an empty one may add anything, so the buffer stays as blank as
    // the found word left it.
    addTypedKey("left shift");
    addTypedKey("");
    EXPECT_EQ(std::string(typedText), std::string(25, ' '));
}

TEST_F(Input, PointerMovesWithStickOrArrowsOnlyInPointerMode) {
    engine.inputMode = INPUT_POINTER;
    button(EVENT_BUTTON_DOWN, PAD_UP);
    pollInput();
    // Each poll with a direction held moves the pointer 5 pixels.
    EXPECT_EQ(engine.pointerY, 95);
    pollInput(); // still held: keeps moving without a new event
    EXPECT_EQ(engine.pointerY, 90);
    button(EVENT_BUTTON_UP, PAD_UP);
    // The release is handled before the movement, so this poll leaves y at 90. The next one takes
    // the right key and moves x to 105, and the last takes the down key and moves both, to 110 and
    // 95.
    pollInput();
    key(EVENT_KEY_DOWN, KEY_RIGHT);
    key(EVENT_KEY_DOWN, KEY_DOWN);
    pollInput();
    pollInput();
    EXPECT_EQ(engine.pointerX, 110);
    EXPECT_EQ(engine.pointerY, 95);

    // Both arrow keys are still held here, so only the change of mode can stop the pointer.
    engine.inputMode = INPUT_PLAIN;
    pollInput();
    EXPECT_EQ(engine.pointerX, 110);
}

TEST_F(Input, MouseMovesThePointerAndClicksActOnlyInPointerMode) {
    engine.inputMode = INPUT_TYPED;
    pointer(EVENT_MOUSE_DOWN, MOUSE_BUTTON_LEFT, 300, 200);
    pointer(EVENT_MOUSE_MOTION, 0, 300, 200);
    pollInput();
    pollInput();
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 0);
    EXPECT_EQ(engine.pointerX, 100);

    engine.inputMode = INPUT_POINTER;
    pointer(EVENT_MOUSE_MOTION, 0, 640, 480);
    pollInput();
    EXPECT_EQ(engine.pointerX, 640);
    EXPECT_EQ(engine.pointerY, 480);
    // A click also carries a position, so the pointer jumps to it. The left button acts as left
    // Ctrl and the right one as Space.
    pointer(EVENT_MOUSE_DOWN, MOUSE_BUTTON_LEFT, 10, 20);
    pointer(EVENT_MOUSE_DOWN, MOUSE_BUTTON_RIGHT, 10, 20);
    pollInput();
    pollInput();
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 1);
    EXPECT_EQ(engine.keyHeld[KEY_SPACE], 1);
    EXPECT_EQ(engine.pointerX, 10);
}

TEST_F(Input, DrainClearsFlagsAndEventsButKeepsAQuitRequest) {
    engine.inputMode = INPUT_PLAIN;
    key(EVENT_KEY_DOWN, KEY_LCTRL);
    pollInput();
    // This press is still waiting in the queue when drainInput runs, while the earlier one has
    // already set its flag. Both must be gone.
    key(EVENT_KEY_DOWN, KEY_RCTRL);
    drainInput();
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 0);
    pollInput();
    EXPECT_EQ(engine.keyHeld[KEY_RCTRL], 0);

    InputEvent quit = {};
    quit.type = EVENT_QUIT;
    key(EVENT_KEY_DOWN, KEY_SPACE);
    platformInjectEvent(quit);
    drainInput();
    InputEvent next;
    // The queue is read directly because pollInput would end the process on a quit. The key queued
    // before the quit has been dropped, and taking the quit out here leaves none for later tests.
    ASSERT_TRUE(platformPollEvent(next));
    EXPECT_EQ(next.type, EVENT_QUIT);
}

TEST_F(Input, QuitRequestExitsCleanly) {
    InputEvent quit = {};
    quit.type = EVENT_QUIT;
    // Injected inside the child only: a quit left queued here would end the test run.
    EXPECT_EXIT(
        {
            platformInjectEvent(quit);
            pollInput();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Input, PauseStepResumesOrAbandons) {
    engine.inputMode = INPUT_PLAIN;
    engine.paused = 1;
    loopState = 0;
    player.shield = 10;
    EXPECT_EQ(pauseStep(), PAUSE_GOES_ON);
    EXPECT_EQ(engine.paused, 1); // nothing pressed: still paused

    key(EVENT_KEY_DOWN, KEY_P);
    EXPECT_EQ(pauseStep(), PAUSE_GOES_ON);
    EXPECT_EQ(engine.paused, 0);
    EXPECT_EQ(engine.keyHeld[KEY_P], 0);

    engine.paused = 1;
    button(EVENT_BUTTON_DOWN, PAD_BACK);
    EXPECT_EQ(pauseStep(), PAUSE_ABANDONED);
    EXPECT_EQ(engine.paused, 0);
}

// A finger points where it is: in pointer mode the pointer's hot box follows it (its middle 16
// pixels right of and below the pointer) and a tap, lifted where it touched, chooses; a finger
// that moved on before it was lifted was only pointing, and one that was down before the screen
// drained its input chooses nothing there.
TEST_F(Input, InPointerModeTheHotBoxFollowsTheFingerAndOnlyATapChooses) {
    engine.inputMode = INPUT_POINTER;
    struct Case {
        const char* name;
        std::vector<std::pair<InputEventType, int>> touches; // at (x, 300)
        bool drainAfterFirst;
        int pointerX;
        bool chose;
    } cases[] = {
        {"a tap", {{EVENT_TOUCH_DOWN, 400}, {EVENT_TOUCH_UP, 400}}, false, 384, true},
        {"a finger that shook a little",
         {{EVENT_TOUCH_DOWN, 400}, {EVENT_TOUCH_MOTION, 409}, {EVENT_TOUCH_UP, 410}},
         false,
         394,
         true},
        {"a finger that moved the pointer",
         {{EVENT_TOUCH_DOWN, 400}, {EVENT_TOUCH_MOTION, 430}, {EVENT_TOUCH_UP, 440}},
         false,
         424,
         false},
        {"a finger down before the drain", {{EVENT_TOUCH_DOWN, 400}, {EVENT_TOUCH_UP, 400}}, true, 384, false},
    };
    for (const Case& c : cases) {
        drainInput();
        for (size_t i = 0; i < c.touches.size(); i++) {
            pointer(c.touches[i].first, 0, c.touches[i].second, 300);
            pollInput();
            if (i > 0) continue;
            EXPECT_EQ(engine.pointerY, 284) << c.name;
            if (c.drainAfterFirst) drainInput();
        }
        EXPECT_EQ(engine.pointerX, c.pointerX) << c.name;
        EXPECT_EQ(engine.keyHeld[KEY_LCTRL] != 0, c.chose) << c.name;
    }
}

// Outside pointer mode a finger is reported as the mouse is: touching and moving point, lifting
// is the click at the point it was lifted, which began where it touched.
TEST_F(Input, OutsidePointerModeAFingerReportsAsTheMouseDoesWithWhereItsClickBegan) {
    engine.inputMode = INPUT_PLAIN;
    pointer(EVENT_TOUCH_DOWN, 0, 200, 100);
    pollInput();
    MouseReport report = takeMouseReport();
    EXPECT_TRUE(report.moved);
    EXPECT_FALSE(report.clicked);
    pointer(EVENT_TOUCH_MOTION, 0, 250, 120);
    pointer(EVENT_TOUCH_UP, 0, 260, 130);
    pollInput();
    pollInput();
    report = takeMouseReport();
    EXPECT_TRUE(report.clicked);
    EXPECT_EQ(report.x, 260);
    EXPECT_EQ(report.pressX, 200);
    EXPECT_EQ(report.pressY, 100);
    EXPECT_EQ(engine.keyHeld[KEY_LCTRL], 0);
    EXPECT_EQ(engine.pointerX, 100); // the pointer is pointer mode's

    // A finger down before the drain lifts without a click; a mouse's click begins where it is.
    pointer(EVENT_TOUCH_DOWN, 0, 10, 10);
    pollInput();
    drainInput();
    pointer(EVENT_TOUCH_UP, 0, 10, 10);
    pollInput();
    EXPECT_FALSE(takeMouseReport().clicked);
    pointer(EVENT_MOUSE_DOWN, MOUSE_BUTTON_LEFT, 70, 80);
    pollInput();
    report = takeMouseReport();
    EXPECT_TRUE(report.clicked);
    EXPECT_EQ(report.pressX, 70);
    EXPECT_EQ(report.pressY, 80);
}

// The on-screen controls hold their actions, apart from the keys and buttons: a rebinding does
// not move them, and a key held with them is still held when they let go. The pause control
// stays held until the pause takes it, as its key does.
TEST_F(Input, TouchControlsHoldTheirActionsWhateverTheBindingsAndBesideTheKeys) {
    engine.inputMode = INPUT_PLAIN;
    const Bindings before = bindings;
    ASSERT_NE(bindKey(ACTION_FIRE, 'f').result, BIND_REFUSED);
    button(EVENT_CONTROL_DOWN, ACTION_FIRE);
    key(EVENT_KEY_DOWN, 'f');
    button(EVENT_CONTROL_UP, ACTION_FIRE);
    pollInput();
    EXPECT_TRUE(actionHeld(ACTION_FIRE));
    EXPECT_EQ(engine.keyHeld['f'], 0);
    pollInput();
    pollInput();
    EXPECT_TRUE(actionHeld(ACTION_FIRE)) << "the key is still down";
    key(EVENT_KEY_UP, 'f');
    pollInput();
    EXPECT_FALSE(actionHeld(ACTION_FIRE));

    button(EVENT_CONTROL_DOWN, ACTION_PAUSE);
    button(EVENT_CONTROL_UP, ACTION_PAUSE);
    button(EVENT_CONTROL_DOWN, ACTION_COUNT); // no such control: nothing
    for (int i = 0; i < 3; i++) pollInput();
    EXPECT_TRUE(actionHeld(ACTION_PAUSE));
    releaseAction(ACTION_PAUSE);
    EXPECT_FALSE(actionHeld(ACTION_PAUSE));

    button(EVENT_CONTROL_DOWN, ACTION_UP);
    pollInput();
    drainInput();
    EXPECT_FALSE(actionHeld(ACTION_UP));
    bindings = before;
}
