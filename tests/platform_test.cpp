// The platform layer's pure parts: window scale, letterbox, key table, pad mapping and the clocks.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>
#include "platform/platform.h"

// Checks the platform layer mostly through tables of inputs and expected results, without opening
// a window or a pad. The window tests call pure geometry functions. The event tests build SDL
// events by hand and pass them to translateSdlEvent, which remembers held directions and the input
// last used between calls, so the steps inside such a test depend on their order and the pad tests
// use different pad ids. The clock tests switch a shared clock to virtual time and must switch it
// back.
TEST(Window, ScaleIsTheLargestMultipleThatLeavesRoom) {
    // The picture is 800x600 at 1x. A 2560x1400 desktop holds 1600x1200 but not 2400x1800, giving
    // 2; 3840x2120 holds 2400x1800 but not 3200x2400, giving 3. At 640x480 not even 1x fits, and
    // the answer is still 1.
    struct Case {
        int w, h, scale;
    } cases[] = {
        {1024, 768, 1},                                  // the dummy driver's desktop
        {1920, 1040, 1},                                 // 1600x1200 is too tall for a 1080p desktop
        {2560, 1400, 2}, {3840, 2120, 3}, {800, 600, 1}, // never below one
        {640, 480, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(windowScaleFor(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(Window, LetterboxKeepsTheAspectAndCentres) {
    // The tighter side sets the scale and the rest is split evenly. For 1920x1080 the height
    // allows 1080 / 600 = 1.8, so the width is 800 * 1.8 = 1440 and each bar (1920 - 1440) / 2 =
    // 240.
    struct Case {
        int w, h;
        ScreenRect expected;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},
        {1920, 1080, {240, 0, 1440, 1080}}, // bars left and right
        {800, 1000, {0, 200, 800, 600}},    // bars top and bottom
        {1600, 1200, {0, 0, 1600, 1200}},
    };
    for (const Case& c : cases) {
        ScreenRect r = letterboxRect(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST(Window, PointerMapsThroughTheLetterboxAndClamps) {
    // The bar is subtracted before scaling back: 1679 - 240 = 1439, and 1439 * 800 / 1440 = 799.4
    // gives 799, the last column. For y = 500, 500 * 600 / 1080 = 277.8 is expected as 278, so
    // simply cutting off the fraction would fail.
    struct Case {
        int wx, wy, ww, wh, x, y;
    } cases[] = {
        {400, 300, 800, 600, 400, 300},     {240, 0, 1920, 1080, 0, 0}, // top left of the picture, not of the window
        {1679, 1079, 1920, 1080, 799, 599}, {960, 540, 1920, 1080, 400, 300},
        {10, 500, 1920, 1080, 0, 278}, // in the left bar: clamped to the edge
        {1900, 20, 1920, 1080, 799, 11},
    };
    for (const Case& c : cases) {
        // No expected coordinate is negative, so -1 shows up as a failure if an output is left
        // unwritten.
        int x = -1, y = -1;
        windowToScreen(c.wx, c.wy, c.ww, c.wh, x, y);
        EXPECT_EQ(x, c.x) << c.wx << "," << c.wy << " in " << c.ww << "x" << c.wh;
        EXPECT_EQ(y, c.y) << c.wx << "," << c.wy << " in " << c.ww << "x" << c.wh;
    }
}

// The scale setting: fit letterboxes at any size; whole multiples and a chosen multiple draw the
// largest whole multiple the output holds, centred (shrunk to fit only when not even 1x does), and
// the pointer maps through the same picture.
TEST(Window, WholeMultiplesCentreTheLargestThatFitsAndThePointerFollows) {
    // Fractions are dropped. Fitting 1000x700 gives width 800 * 700 / 600 = 933.3, so 933, and a
    // left bar of 67 / 2 = 33. On 1920x1080 neither 3x nor 2x (1200 high) fits, so 1x is centred
    // at (560, 240). At 700x500 the picture shrinks to 666x500 with a bar of 34 / 2 = 17.
    struct Case {
        int w, h, scale;
        ScreenRect expected;
    } cases[] = {
        {1000, 700, SCALE_FIT, {33, 0, 933, 700}},
        {1000, 700, SCALE_WHOLE, {100, 50, 800, 600}},
        {1700, 1300, 2, {50, 50, 1600, 1200}},
        {1920, 1080, 3, {560, 240, 800, 600}}, // a 3x window made full screen on a smaller screen
        {700, 500, SCALE_WHOLE, {17, 0, 666, 500}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = pictureRect(c.w, c.h, c.scale);
        EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h << " at " << c.scale;
    }
    int x = -1, y = -1;
    // The 1x picture covers x 100 to 899 and y 50 to 649 here. Both corner pixels are checked
    // because an offset wrong by one would show at one end or be hidden by clamping at the other.
    windowToScreen(100, 50, 1000, 700, x, y, SCALE_WHOLE);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    windowToScreen(899, 649, 1000, 700, x, y, SCALE_WHOLE);
    EXPECT_EQ(x, 799);
    EXPECT_EQ(y, 599);
}

TEST(Keys, TableGivesTheGameCodes) {
    // Letters and digits keep their character codes, but SDL2 numbers arrows, modifiers and
    // function keys from the scancode with a high bit set, so those need a table entry. A key
    // without one, such as SDLK_AUDIOPLAY, gives 0.
    struct Case {
        SDL_Keycode key;
        int code;
    } cases[] = {
        {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_p, 112},      {SDLK_t, 116},      {SDLK_a, 'a'},
        {SDLK_z, 'z'},     {SDLK_0, '0'},    {SDLK_9, '9'},      {SDLK_UP, 273},     {SDLK_DOWN, 274},
        {SDLK_RIGHT, 275}, {SDLK_LEFT, 276}, {SDLK_RSHIFT, 303}, {SDLK_LSHIFT, 304}, {SDLK_RCTRL, 305},
        {SDLK_LCTRL, 306}, {SDLK_F11, 292},  {SDLK_F12, 293},    {SDLK_RETURN, 13},  {SDLK_AUDIOPLAY, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(translateKeycode(c.key), c.code) << SDL_GetKeyName(c.key);
}

TEST(Keys, NamesAreLowerCaseAndLettersAreSingleCharacters) {
    struct Case {
        int code;
        const char* name;
    } cases[] = {
        {'q', "q"}, {'a', "a"}, {'7', "7"}, {32, "space"}, {304, "left shift"}, {273, "up"}, {27, "escape"},
    };
    for (const Case& c : cases) {
        char name[32];
        gameKeyName(c.code, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.code;
    }
}

TEST(Pad, DirectionsIncludeDiagonalsClockwiseFromUp) {
    // Each axis is settled on its own before the two are combined. Up with down leaves only right
    // in the last row, and with no horizontal key it leaves nothing, which gives -1 just like an
    // untouched pad.
    struct Case {
        bool up, down, left, right;
        int button;
    } cases[] = {
        {true, false, false, false, PAD_UP},    {true, false, true, false, PAD_UP_LEFT},
        {false, false, true, false, PAD_LEFT},  {false, true, true, false, PAD_DOWN_LEFT},
        {false, true, false, false, PAD_DOWN},  {false, true, false, true, PAD_DOWN_RIGHT},
        {false, false, false, true, PAD_RIGHT}, {true, false, false, true, PAD_UP_RIGHT},
        {false, false, false, false, -1},       {true, true, false, false, -1},
        {true, true, false, true, PAD_RIGHT}, // opposite directions cancel
    };
    for (const Case& c : cases)
        EXPECT_EQ(padDirectionButton(c.up, c.down, c.left, c.right), c.button) << c.up << c.down << c.left << c.right;
}

namespace {

// Feeds one SDL event through the translation and lists what the game would see.
std::vector<std::string> feed(const SDL_Event& event) {
    InputEvent out[4];
    int count = translateSdlEvent(event, out, 4);
    std::vector<std::string> seen;
    for (int i = 0; i < count; i++) {
        if (out[i].type == EVENT_PAUSE_REQUEST) {
            seen.push_back("pause");
            continue;
        }
        const char* kind = out[i].type == EVENT_BUTTON_DOWN ? "down" : out[i].type == EVENT_BUTTON_UP ? "up" : "other";
        seen.push_back(std::string(kind) + " " + std::to_string(out[i].button));
    }
    return seen;
}

SDL_Event controllerButton(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event event = {};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<Uint8>(button);
    return event;
}

// The value must fit a signed 16-bit axis, -32768 to 32767, or the cast changes it. For the left
// stick, negative is left or up and positive is right or down.
SDL_Event controllerAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
    SDL_Event event = {};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = static_cast<Sint16>(value);
    return event;
}

using Seen = std::vector<std::string>;

} // namespace

TEST(Pad, ControllerButtonsMapOntoTheHandheldNumbers) {
    // Press and release must give the same number, or the game would keep a button held after it
    // was let go. The guide button has no number and gives no event at all.
    struct Case {
        SDL_GameControllerButton button;
        int number;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 13}, {SDL_CONTROLLER_BUTTON_B, 14},    {SDL_CONTROLLER_BUTTON_X, 12},
        {SDL_CONTROLLER_BUTTON_Y, 9},  {SDL_CONTROLLER_BUTTON_START, 8}, {SDL_CONTROLLER_BUTTON_BACK, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(feed(controllerButton(41, c.button, true)), Seen{"down " + std::to_string(c.number)});
        EXPECT_EQ(feed(controllerButton(41, c.button, false)), Seen{"up " + std::to_string(c.number)});
    }
    EXPECT_TRUE(feed(controllerButton(41, SDL_CONTROLLER_BUTTON_GUIDE, true)).empty());
}

TEST(Pad, DpadAndStickChangeDirectionAsReleaseThenPress) {
    const SDL_JoystickID pad = 42;
    // The direction numbers run from 0 for up through 2 for left, 4 for down and 6 for right, with
    // the diagonals on the odd numbers. The extra parentheses keep the macro from splitting a list
    // at its comma.
    EXPECT_EQ(feed(controllerButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true)), (Seen{"down 0"}));
    // With up still held, adding right makes the direction up-right, number 7. The old direction
    // is released first, so the game never sees two directions held at once.
    EXPECT_EQ(feed(controllerButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)), (Seen{"up 0", "down 7"}));
    EXPECT_EQ(feed(controllerButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false)), (Seen{"up 7", "down 6"}));
    EXPECT_EQ(feed(controllerButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)), (Seen{"up 6"}));

    EXPECT_EQ(feed(controllerAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -30000)), (Seen{"down 2"}));
    EXPECT_EQ(feed(controllerAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -31000)), Seen{}); // no change, no event
    EXPECT_EQ(feed(controllerAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 30000)), (Seen{"up 2", "down 3"}));
    // A value of 2000 counts as centred, so the resting drift of a stick does not steer; only the
    // downward part of the down-left direction remains.
    EXPECT_EQ(feed(controllerAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 2000)), (Seen{"up 3", "down 4"}));
    EXPECT_EQ(feed(controllerAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0)), (Seen{"up 4"}));
    EXPECT_EQ(feed(controllerAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 30000)), Seen{}); // right stick unused
}

// For a removal SDL puts the instance id in the which field, the same id that button and axis
// events carry, so it can be matched to the pad's remembered state.
SDL_Event unplugged(SDL_JoystickID pad) {
    SDL_Event removed = {};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = pad;
    return removed;
}

// Unplugging the pad being played with lets go of its direction and asks for a pause; a pad
// that lies unused, the player on the keyboard or another pad, just goes.
TEST(Pad, UnpluggingReleasesTheHeldDirectionAndThePadInUsePauses) {
    const SDL_JoystickID pad = 43, spare = 44;
    // The order decides the outcome: the press on the second pad comes last and makes that pad the
    // one in use, so removing the spare stays silent.
    feed(controllerButton(spare, SDL_CONTROLLER_BUTTON_A, true));
    feed(controllerButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true));
    EXPECT_EQ(feed(unplugged(spare)), Seen{});
    EXPECT_EQ(feed(unplugged(pad)), (Seen{"up 4", "pause"}));
    // A new pad with the same id starts centred.
    EXPECT_EQ(feed(controllerButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)), (Seen{"down 4"}));
    // The key press makes the keyboard the input last used, which takes away the pause request.
    // The direction release must still come, because otherwise the game would keep steering down
    // with no pad left to let go.
    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_LEFT;
    feed(key);
    EXPECT_EQ(feed(unplugged(pad)), (Seen{"up 4"})) << "the player had gone on with the keyboard";
}

TEST(Events, LosingTheWindowsFocusAsksForAPause) {
    SDL_Event window = {};
    window.type = SDL_WINDOWEVENT;
    window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(feed(window), Seen{"pause"});
    window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_EQ(feed(window), Seen{}) << "coming back leaves the pause to the player";
}

TEST(Pad, RawButtonsComeOnlyFromTheHandheldJoystick) {
    SDL_Event event = {};
    event.type = SDL_JOYBUTTONDOWN;
    // SDL can report one press of a controller both as a controller event and as a joystick event.
    // Accepting both would hand the game the same press twice.
    event.jbutton.which = 77; // not opened as the raw joystick: a controller's own joystick events
    event.jbutton.button = 13;
    EXPECT_TRUE(feed(event).empty());
}

TEST(Events, QuitAndKeysTranslate) {
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    InputEvent out[2];
    ASSERT_EQ(translateSdlEvent(quit, out, 2), 1);
    EXPECT_EQ(out[0].type, EVENT_QUIT);

    SDL_Event key = {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_q;
    // The count is asserted before out[0] is read, since with no event the entry would not be
    // filled.
    ASSERT_EQ(translateSdlEvent(key, out, 2), 1);
    EXPECT_EQ(out[0].key, 'q');
    EXPECT_STREQ(out[0].keyName, "q");
    key.key.repeat = 1; // held keys do not repeat, as the game expects
    EXPECT_EQ(translateSdlEvent(key, out, 2), 0);
}

TEST(Clock, VirtualDelaysAdvanceTimeAtOnce) {
    platformUseVirtualClock(true);
    // The start is read after the switch, because the virtual and the real clock need not show the
    // same time.
    uint32_t start = platformTicks();
    platformDelay(2000);
    EXPECT_EQ(platformTicks(), start + 2000);
    // This takes an absolute deadline, unlike the delay above: from start + 2000 only the missing
    // 16 ticks are added.
    platformWaitUntil(start + 2016);
    EXPECT_EQ(platformTicks(), start + 2016);
    platformWaitUntil(start + 10); // a deadline already past costs nothing
    EXPECT_EQ(platformTicks(), start + 2016);
    // The setting outlives the test, and the next one needs the real clock.
    platformUseVirtualClock(false);
}

TEST(Clock, RealWaitNeverEndsEarly) {
    for (int i = 0; i < 5; i++) {
        uint32_t deadline = platformTicks() + 16;
        platformWaitUntil(deadline);
        // The signed difference stays right when the 32-bit tick count wraps. With a deadline of 8
        // and a clock at 0xFFFFFFFF it gives -9, still early, where a plain comparison would call
        // the deadline reached.
        EXPECT_GE(static_cast<int32_t>(platformTicks() - deadline), 0);
    }
}
