// Input: held flags, one event a frame, the pointer, the typed-key buffer and the pause step.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "core/engine.h"
#include "state/sections.h"
#include "core/input.h"
#include "state/craft.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        drainInput();
        std::memset(typedText, ' ', 25);
        typedText[25] = '\0';
        engine.cheatMenuUnlocked = 0;
        engine.creditsRequested = 0;
        engine.paused = 0;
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
    static void type(const char* word) {
        for (const char* c = word; *c; c++) {
            char name[2] = {*c, 0};
            addTypedKey(name);
        }
    }
};

} // namespace

TEST_F(Input, OneEventIsHandledPerPoll) {
    engine.inputMode = INPUT_PLAIN;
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
    pollInput();
    pollInput();
    EXPECT_EQ(std::string(typedText, 2), "x ");
}

TEST_F(Input, SecretWordsAreFoundAnywhereInTheBuffer) {
    type("zzcredits");
    EXPECT_EQ(engine.creditsRequested, 1);
    EXPECT_EQ(std::string(typedText), std::string(25, ' '));

    type("quillfrogmazelyn");
    EXPECT_EQ(engine.cheatMenuUnlocked, 1);
    EXPECT_EQ(std::string(typedText), std::string(25, ' '));
}

TEST_F(Input, FullBufferKeepsTheLastTwentyFiveCharacters) {
    type("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(std::string(typedText), "fghijklmnopqrstuvwxyz0123");
    // A code typed across the shift is still found when its last letter arrives.
    type("quillfrogmazelyn");
    EXPECT_EQ(engine.cheatMenuUnlocked, 1);
    addTypedKey("left shift");
    addTypedKey("");
    EXPECT_EQ(std::string(typedText), std::string(25, ' '));
}

TEST_F(Input, PointerMovesWithStickOrArrowsOnlyInPointerMode) {
    engine.inputMode = INPUT_POINTER;
    button(EVENT_BUTTON_DOWN, PAD_UP);
    pollInput();
    EXPECT_EQ(engine.pointerY, 95);
    pollInput(); // still held: keeps moving without a new event
    EXPECT_EQ(engine.pointerY, 90);
    button(EVENT_BUTTON_UP, PAD_UP);
    pollInput();
    key(EVENT_KEY_DOWN, KEY_RIGHT);
    key(EVENT_KEY_DOWN, KEY_DOWN);
    pollInput();
    pollInput();
    EXPECT_EQ(engine.pointerX, 110);
    EXPECT_EQ(engine.pointerY, 95);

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
