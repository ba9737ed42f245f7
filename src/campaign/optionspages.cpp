// optionspages.cpp: the pages of OPTIONS. A page is a list of rows (a switch, a level of ten
// steps, a choice, a binding, a command) with one selected; keys and the pad move and change it,
// the mouse points and clicks, and a binding row waits for the next key or button. Each change
// reaches the game at once and the settings are written at once.
//
// [SECTION] Rows of each page
// [SECTION] Drawing
// [SECTION] Input
// [SECTION] The page's loop
#include "campaign/optionspages.h"
#include <algorithm>
#include <string>
#include <vector>
#include "core/audio.h"
#include "core/bindings.h"
#include "core/controlnames.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/input.h"
#include "core/text.h"
#include "flight/options.h"
#include "state/gamestate.h"

const char* const OPTIONS_PAGE_NAMES[OPTIONS_PAGE_COUNT] = {"CONTROLS", "AUDIO", "GAME", "DISPLAY"};

namespace {

enum RowKind : int8_t {
    ROW_SWITCH,
    ROW_LEVEL,
    ROW_CHOICE,
    ROW_BINDING,
    ROW_COMMAND,
    ROW_BACK,
};

struct Row {
    const char* label;
    RowKind kind;
    bool (*isOn)() = nullptr;          // ROW_SWITCH
    bool (*turn)(bool on) = nullptr;   // false when it cannot be changed now
    int (*level)() = nullptr;          // ROW_LEVEL
    void (*setLevel)(int) = nullptr;   //
    std::string (*choice)() = nullptr; // ROW_CHOICE
    void (*step)(int) = nullptr;       // +1 or -1
    Action action = ACTION_COUNT;      // ROW_BINDING
    void (*run)() = nullptr;           // ROW_COMMAND
    const char* hint = "";             // what it does, under the rows while it is selected
    int y = 0;                         // where the layout put it
};

struct PageState {
    OptionsPage page;
    std::vector<Row> rows;
    int selected;
    bool waiting; // the selected binding row takes the next key or button
    std::string message;
    GlyphColour messageColour;
    bool leave;
};

PageState state;
int musicLoopsForPage = -1;

constexpr int PANEL_X = 90, PANEL_Y = 16, PANEL_W = 620, PANEL_H = 530;
constexpr int TITLE_Y = 28;
constexpr int BAR_X = 110, BAR_W = 580, BAR_H = 20, BAR_ABOVE_TEXT = 3;
constexpr int LABEL_X = 130;
constexpr int VALUE_X = 430;
constexpr int KEY_X = 420, PAD_X = 570;
constexpr int HEADER_Y = 66;
constexpr int BINDING_FIRST_Y = 92, BINDING_STEP = 22;
constexpr int ROW_FIRST_Y = 110, ROW_STEP = 40;
constexpr int COMMAND_GAP = 14; // the commands sit a little apart from the rows above
constexpr int MESSAGE_Y = 520;
constexpr int HELP_Y = 556, HELP_STEP = 20;
constexpr int SWITCH_BOX_W = 50, SWITCH_BOX_GAP = 10, BOX_H = 22;
constexpr int SEGMENT_W = 14, SEGMENT_GAP = 3, SEGMENT_H = 14;

bool audioInUse() { return engine.audioChannels != 0; }

// [SECTION] Rows of each page

bool soundIsOn() { return campaignOptions.soundOn != 0; }
bool musicIsOn() { return campaignOptions.musicOn != 0; }
bool fullScreenIsOn() { return campaignOptions.fullScreen != 0; }

bool turnSound(bool on) {
    if (!audioInUse()) return false;
    campaignOptions.soundOn = chosenSettings.soundOn = on ? 1 : 0;
    settingsChanged();
    return true;
}

bool turnMusic(bool on) {
    if (!audioInUse()) return false;
    campaignOptions.musicOn = chosenSettings.musicOn = on ? 1 : 0;
    settingsChanged();
    if (!on)
        pauseMusic();
    else if (musicPaused())
        resumeMusic();
    else if (!musicPlaying())
        playMusic(musicLoopsForPage);
    return true;
}

bool turnFullScreen(bool on) {
    campaignOptions.fullScreen = chosenSettings.fullScreen = on ? 1 : 0;
    platformSetFullScreen(on);
    settingsChanged();
    return true;
}

int effectsLevel() { return audioLevels.effects; }
int musicLevel() { return audioLevels.music; }

// A sample is heard as the level moves, at the level it moved to.
void setEffectsLevel(int level) {
    audioLevels.effects = int8_t(level);
    applyAudioLevels();
    playEffect(SFX_ITEM);
    settingsChanged();
}

void setMusicLevel(int level) {
    audioLevels.music = int8_t(level);
    applyAudioLevels();
    settingsChanged();
}

template <bool FlightOptions::*option> bool optionIsOn() { return flightOptions.*option; }
template <bool FlightOptions::*option> bool turnOption(bool on) {
    flightOptions.*option = on;
    settingsChanged();
    return true;
}

// The scales in the order they are stepped through: fit, whole multiples, then each multiple
// the desktop has room for (the page has no window to size: fit or whole alone).
std::vector<int> scaleChoices() {
    std::vector<int> choices = {SCALE_FIT, SCALE_WHOLE};
#ifndef __EMSCRIPTEN__
    for (int multiple = 1; multiple <= std::min(platformLargestScale(), int(SCALE_MOST)); multiple++)
        choices.push_back(multiple);
#endif
    return choices;
}

std::string scaleText() {
    const int scale = platformScale();
    if (scale == SCALE_FIT) return "FIT";
    if (scale == SCALE_WHOLE) return "WHOLE MULTIPLES";
    return std::to_string(scale) + "X";
}

std::string scaleHint() {
    const int scale = platformScale();
    if (scale == SCALE_FIT) return "THE PICTURE FILLS THE WINDOW OR THE SCREEN, KEEPING ITS SHAPE";
    if (scale == SCALE_WHOLE) return "WHOLE MULTIPLES ONLY: EVERY PIXEL THE SAME SIZE, BLACK BARS";
    return "A WINDOW " + std::to_string(scale) + " TIMES 800X600, WHOLE MULTIPLES ONLY";
}

void stepScale(int direction) {
    const std::vector<int> choices = scaleChoices();
    const auto at = std::find(choices.begin(), choices.end(), platformScale());
    const int index = at == choices.end() ? 0 : int(at - choices.begin());
    const int count = int(choices.size());
    platformSetScale(choices[size_t(((index + direction) % count + count) % count)]);
    settingsChanged();
}

void resetControls() {
    resetBindings();
    settingsChanged();
    state.message = "EVERY CONTROL IS BACK TO ITS DEFAULT";
    state.messageColour = GLYPH_GREEN;
}

Row switchRow(const char* label, bool (*isOn)(), bool (*turn)(bool), const char* hint) {
    return {.label = label, .kind = ROW_SWITCH, .isOn = isOn, .turn = turn, .hint = hint};
}

Row levelRow(const char* label, int (*level)(), void (*setLevel)(int), const char* hint) {
    return {.label = label, .kind = ROW_LEVEL, .level = level, .setLevel = setLevel, .hint = hint};
}

std::vector<Row> rowsOf(OptionsPage page) {
    std::vector<Row> rows;
    switch (page) {
    case PAGE_CONTROLS:
        for (int a = 0; a < ACTION_COUNT; a++)
            rows.push_back({.label = actionInfo(Action(a)).label, .kind = ROW_BINDING, .action = Action(a)});
        rows.push_back({.label = "RESET TO DEFAULTS",
                        .kind = ROW_COMMAND,
                        .run = resetControls,
                        .hint = "EVERY ACTION BACK TO THE KEY AND BUTTON IT HAD FIRST"});
        break;
    case PAGE_AUDIO:
        rows.push_back(switchRow("SOUND EFFECTS", soundIsOn, turnSound, "EVERY SOUND EFFECT, ON OR OFF"));
        rows.push_back(levelRow("EFFECTS VOLUME", effectsLevel, setEffectsLevel, "TEN STEPS: A SOUND PLAYS AT EACH"));
        rows.push_back(switchRow("MUSIC", musicIsOn, turnMusic, "THE MUSIC, ON OR OFF"));
        rows.push_back(levelRow("MUSIC VOLUME", musicLevel, setMusicLevel, "TEN STEPS, HEARD AT ONCE"));
        break;
    case PAGE_GAME:
        rows.push_back(switchRow("AUTOFIRE", optionIsOn<&FlightOptions::autofire>, turnOption<&FlightOptions::autofire>,
                                 "ONE PRESS OF FIRE STARTS THE CANNON, THE NEXT STOPS IT"));
        rows.push_back(switchRow("TARGET ARROW AT LAUNCH", optionIsOn<&FlightOptions::targetArrow>,
                                 turnOption<&FlightOptions::targetArrow>,
                                 "THE ARROW AS A MISSION STARTS; THE TARGET ARROW ACTION SWITCHES IT"));
        rows.push_back(switchRow("SCREEN SHAKE", optionIsOn<&FlightOptions::screenShake>,
                                 turnOption<&FlightOptions::screenShake>, "WHETHER BIG BLASTS MAY SHAKE THE SCREEN"));
        break;
    case PAGE_DISPLAY:
    default:
        rows.push_back(switchRow("FULL SCREEN", fullScreenIsOn, turnFullScreen, "F11 SWITCHES IT AT ANY TIME"));
        rows.push_back({.label = "SCALE", .kind = ROW_CHOICE, .choice = scaleText, .step = stepScale});
        break;
    }
    rows.push_back({.label = "BACK", .kind = ROW_BACK});
    const bool controls = page == PAGE_CONTROLS;
    int y = controls ? BINDING_FIRST_Y : ROW_FIRST_Y;
    for (Row& row : rows) {
        if (row.kind == ROW_COMMAND || row.kind == ROW_BACK) y += row.kind == ROW_BACK && controls ? 0 : COMMAND_GAP;
        row.y = y;
        y += controls ? BINDING_STEP : ROW_STEP;
    }
    return rows;
}

// [SECTION] Drawing

Row& selectedRow() { return state.rows[size_t(state.selected)]; }

void text(const std::string& line, int x, int y, GlyphColour colour = GLYPH_WHITE) {
    drawOutlinedText(line.c_str(), x, y, colour, NO_WRAP, canvas.display);
}

SDL_Rect switchBox(const Row& row, bool on) {
    return {.x = VALUE_X + (on ? 0 : SWITCH_BOX_W + SWITCH_BOX_GAP),
            .y = row.y - BAR_ABOVE_TEXT - 1,
            .w = SWITCH_BOX_W,
            .h = BOX_H};
}

SDL_Rect segmentBox(const Row& row, int segment) {
    return {.x = VALUE_X + segment * (SEGMENT_W + SEGMENT_GAP), .y = row.y, .w = SEGMENT_W, .h = SEGMENT_H};
}

void drawSwitch(const Row& row) {
    const bool on = row.isOn();
    for (bool box : {true, false}) {
        const SDL_Rect area = switchBox(row, box);
        drawBevelBox(canvas.display, area.x, area.y, area.w, area.h, box == on ? 255 : 0, 0, 0);
        text(box ? "ON" : "OFF", area.x + (box ? 17 : 13), row.y);
    }
}

void drawLevel(const Row& row) {
    const int level = row.level();
    for (int segment = 0; segment < AUDIO_LEVEL_MOST; segment++) {
        const SDL_Rect area = segmentBox(row, segment);
        const bool lit = segment < level;
        drawBevelBox(canvas.display, area.x, area.y, area.w, area.h, lit ? 0 : 30, lit ? 220 : 30, lit ? 0 : 60);
    }
    text(std::to_string(level * 10) + "%", VALUE_X + AUDIO_LEVEL_MOST * (SEGMENT_W + SEGMENT_GAP) + 10, row.y);
}

void drawBinding(const Row& row, bool waitingHere) {
    if (waitingHere) {
        text("...", KEY_X, row.y, GLYPH_YELLOW);
        text("...", PAD_X, row.y, GLYPH_YELLOW);
        return;
    }
    const std::string key = actionKeyName(row.action), pad = actionButtonName(row.action);
    text(inCapitals(key.empty() ? "-" : key), KEY_X, row.y);
    text(inCapitals(pad.empty() ? "-" : pad), PAD_X, row.y);
}

void drawRow(const Row& row, bool selected) {
    if (selected) drawBevelBox(canvas.display, BAR_X, row.y - BAR_ABOVE_TEXT, BAR_W, BAR_H, 100, 0, 0);
    const bool centred = row.kind == ROW_COMMAND || row.kind == ROW_BACK;
    text(row.label, centred ? -1 : LABEL_X, row.y);
    switch (row.kind) {
    case ROW_SWITCH: drawSwitch(row); break;
    case ROW_LEVEL: drawLevel(row); break;
    case ROW_CHOICE: text(row.choice(), VALUE_X, row.y); break;
    case ROW_BINDING: drawBinding(row, selected && state.waiting); break;
    default: break;
    }
}

void drawHelp() {
    const std::string choose = controlPrompt(SHOWN_CHOOSE), back = controlPrompt(SHOWN_BACK);
    const std::string first = state.page == PAGE_CONTROLS
                                  ? "UP AND DOWN: A LINE    " + choose + " OR A CLICK: CHANGE IT"
                                  : "UP AND DOWN: A LINE    LEFT, RIGHT, " + choose + " OR A CLICK: CHANGE IT";
    const std::string second =
        (state.page == PAGE_CONTROLS ? "BACKSPACE: THE LINE'S DEFAULT    " : "") + back + " OR A RIGHT CLICK: BACK";
    text(first, -1, HELP_Y, GLYPH_CYAN);
    text(second, -1, HELP_Y + HELP_STEP, GLYPH_CYAN);
}

void drawPage() {
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
    drawBevelBox(canvas.display, PANEL_X, PANEL_Y, PANEL_W, PANEL_H, 0, 0, 68);
    text("++ " + std::string(OPTIONS_PAGE_NAMES[state.page]) + " ++", -1, TITLE_Y);
    if (state.page == PAGE_CONTROLS) {
        text("KEY", KEY_X, HEADER_Y, GLYPH_YELLOW);
        text("PAD", PAD_X, HEADER_Y, GLYPH_YELLOW);
    }
    if (state.page == PAGE_AUDIO && !audioInUse())
        text("THIS RUN HAS NO SOUND: THE LEVELS ARE KEPT FOR THE NEXT", -1, HEADER_Y, GLYPH_YELLOW);
    for (size_t r = 0; r < state.rows.size(); r++) drawRow(state.rows[r], int(r) == state.selected);
    const Row& selected = selectedRow();
    if (!state.message.empty())
        text(state.message, -1, MESSAGE_Y, state.messageColour);
    else if (selected.kind == ROW_CHOICE)
        text(scaleHint(), -1, MESSAGE_Y, GLYPH_WHITE);
    else
        text(selected.hint, -1, MESSAGE_Y, GLYPH_WHITE);
    drawHelp();
}

// [SECTION] Input

void say(const std::string& message, GlyphColour colour) {
    state.message = inCapitals(message);
    state.messageColour = colour;
}

void beginWaiting() {
    state.waiting = true;
    say("PRESS THE KEY OR PAD BUTTON FOR " + std::string(actionInfo(selectedRow().action).label) +
            " (ESCAPE OR BACK: NO CHANGE)",
        GLYPH_YELLOW);
}

// What came of a key (or a pad button) for the action, named `what`.
void tellOutcome(Action action, const BindOutcome& outcome, const std::string& what, bool key) {
    const std::string label = actionInfo(action).label;
    switch (outcome.result) {
    case BIND_DONE: say(label + ": " + what, GLYPH_GREEN); break;
    case BIND_UNCHANGED: say(label + " is on " + what + " already", GLYPH_WHITE); break;
    case BIND_SWAPPED: {
        const std::string given = key ? actionKeyName(outcome.other) : actionButtonName(outcome.other);
        say(label + ": " + what + ". " + actionInfo(outcome.other).label + " takes " +
                (given.empty() ? "nothing" : given) + " in its place",
            GLYPH_GREEN);
        break;
    }
    case BIND_REFUSED: say(outcome.reason + ": not changed", GLYPH_RED); break;
    }
    if (outcome.result == BIND_DONE || outcome.result == BIND_SWAPPED) settingsChanged();
}

void stopWaiting(const char* why) {
    state.waiting = false;
    say(why, GLYPH_WHITE);
}

// While a binding row waits: the next key or button press, Escape or Back to keep it as it was.
void takeBindingPress(bool pressed) {
    const MouseReport mouse = takeMouseReport();
    if (mouse.clicked || mouse.rightClicked) return stopWaiting("Not changed");
    if (!pressed) return;
    const InputEvent& event = engine.lastEvent;
    const Action action = selectedRow().action;
    if (event.type == EVENT_KEY_DOWN) {
        engine.keyHeld[event.key] = 0; // taken: it does not act on the page as well
        if (event.key == KEY_ESCAPE) return stopWaiting("Not changed");
        state.waiting = false;
        tellOutcome(action, bindKey(action, event.key), keyName(event.key), true);
    } else if (event.type == EVENT_BUTTON_DOWN) {
        if (isDiagonal(event.button)) return; // a stick on its way to a direction
        engine.buttonHeld[event.button] = 0;
        if (event.button == PAD_BACK) return stopWaiting("Not changed");
        state.waiting = false;
        tellOutcome(action, bindButton(action, event.button), buttonName(event.button), false);
    }
}

bool take(int key, int button) {
    if (!engine.keyHeld[key] && !engine.buttonHeld[button]) return false;
    engine.keyHeld[key] = 0;
    engine.buttonHeld[button] = 0;
    return true;
}

void restoreLineDefault(Action action) {
    const Binding defaults = actionInfo(action).defaults;
    const BindOutcome key = bindKey(action, defaults.key);
    if (key.result == BIND_REFUSED) return tellOutcome(action, key, keyName(defaults.key), true);
    const BindOutcome pad = bindButton(action, defaults.button);
    if (pad.result == BIND_REFUSED) return tellOutcome(action, pad, buttonName(defaults.button), false);
    say(std::string(actionInfo(action).label) + ": back to " + keyName(defaults.key) + " and " +
            buttonName(defaults.button),
        GLYPH_GREEN);
    settingsChanged();
}

// Each change is heard as the menus' choice, after it is made (so sound switched on is heard and
// switched off is not); an effects level plays a sample of its own at its new step.
void turnRow(Row& row, bool on) {
    if (!row.turn(on)) return say("This run has no sound: -noaudio, or no audio device", GLYPH_RED);
    playEffect(SFX_MENU_CHOOSE);
}

void setRowLevel(Row& row, int level) {
    row.setLevel(std::clamp(level, 0, int(AUDIO_LEVEL_MOST)));
    if (row.setLevel != setEffectsLevel) playEffect(SFX_MENU_CHOOSE);
}

// Choose on a row: a switch turns over, a level steps up (round to silent after full), a choice
// steps on, a binding starts waiting.
void actOn(Row& row) {
    if (row.kind != ROW_SWITCH && row.kind != ROW_LEVEL) playEffect(SFX_MENU_CHOOSE);
    switch (row.kind) {
    case ROW_SWITCH: turnRow(row, !row.isOn()); break;
    case ROW_LEVEL: setRowLevel(row, row.level() >= AUDIO_LEVEL_MOST ? 0 : row.level() + 1); break;
    case ROW_CHOICE: row.step(1); break;
    case ROW_BINDING: beginWaiting(); break;
    case ROW_COMMAND: row.run(); break;
    case ROW_BACK: state.leave = true; break;
    }
}

// Left and right: a switch to ON or OFF (as they are drawn), a level or a choice a step.
void stepRow(Row& row, int direction) {
    if (row.kind == ROW_SWITCH) turnRow(row, direction < 0);
    if (row.kind == ROW_LEVEL) setRowLevel(row, row.level() + direction);
    if (row.kind == ROW_CHOICE) {
        row.step(direction);
        playEffect(SFX_MENU_CHOOSE);
    }
}

bool inside(const SDL_Rect& area, int x, int y) {
    return x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
}

int rowAt(int x, int y) {
    for (size_t r = 0; r < state.rows.size(); r++) {
        const SDL_Rect bar = {.x = BAR_X, .y = state.rows[r].y - BAR_ABOVE_TEXT, .w = BAR_W, .h = BAR_H};
        if (inside(bar, x, y)) return int(r);
    }
    return -1;
}

// A click on a switch's ON or OFF, or on a level's segment, sets it; elsewhere on the row it
// acts as choose does.
void clickOn(Row& row, int x, int y) {
    if (row.kind == ROW_SWITCH) {
        for (bool box : {true, false})
            if (inside(switchBox(row, box), x, y)) return turnRow(row, box);
    }
    if (row.kind == ROW_LEVEL) {
        const int right = VALUE_X + AUDIO_LEVEL_MOST * (SEGMENT_W + SEGMENT_GAP);
        // Just left of the first segment is silent; on segment k, k + 1 steps.
        if (x >= VALUE_X - SEGMENT_W && x < right)
            return setRowLevel(row, x < VALUE_X ? 0 : (x - VALUE_X) / (SEGMENT_W + SEGMENT_GAP) + 1);
    }
    actOn(row);
}

void takeMouse() {
    const MouseReport mouse = takeMouseReport();
    if (mouse.rightClicked) {
        state.leave = true;
        return;
    }
    const int row = rowAt(mouse.x, mouse.y);
    if (row < 0 || !(mouse.moved || mouse.clicked)) return;
    if (row != state.selected) {
        state.message.clear();
        playEffect(SFX_MENU_MOVE);
    }
    state.selected = row;
    // A finger chooses the row it touched only when lifted on it too.
    if (mouse.clicked && rowAt(mouse.pressX, mouse.pressY) == row) clickOn(selectedRow(), mouse.x, mouse.y);
}

void takeInput(bool pressed) {
    if (state.waiting) return takeBindingPress(pressed);
    takeMouse();
    const int count = int(state.rows.size());
    if (take(KEY_UP, PAD_UP)) {
        state.selected = (state.selected + count - 1) % count;
        state.message.clear();
        playEffect(SFX_MENU_MOVE);
    }
    if (take(KEY_DOWN, PAD_DOWN)) {
        state.selected = (state.selected + 1) % count;
        state.message.clear();
        playEffect(SFX_MENU_MOVE);
    }
    if (take(KEY_LEFT, PAD_LEFT)) stepRow(selectedRow(), -1);
    if (take(KEY_RIGHT, PAD_RIGHT)) stepRow(selectedRow(), 1);
    if (engine.keyHeld[KEY_BACKSPACE] && selectedRow().kind == ROW_BINDING) restoreLineDefault(selectedRow().action);
    engine.keyHeld[KEY_BACKSPACE] = 0;
    if (menuChooseHeld()) {
        releaseMenuChoose();
        actOn(selectedRow());
    }
    if (menuBackHeld()) {
        releaseMenuBack();
        state.leave = true;
    }
}

} // namespace

// [SECTION] The page's loop

void runOptionsPage(OptionsPage page, int musicLoops) {
    state = PageState{.page = page,
                      .rows = rowsOf(page),
                      .selected = 0,
                      .waiting = false,
                      .message = "",
                      .messageColour = GLYPH_WHITE,
                      .leave = false};
    musicLoopsForPage = musicLoops;
    const int8_t screen = engine.screen, mode = engine.inputMode;
    engine.screen = SCREEN_OPTIONS;
    engine.inputMode = INPUT_PLAIN; // the mouse reports, the keys and buttons only set their flags
    drainInput();
    discardDirtyRects();
    uint32_t frameStart = platformTicks();
    while (!state.leave) {
        drawPage();
        showFrame();
        takeInput(pollInput());
        paceFrame(frameStart);
    }
    engine.screen = screen;
    engine.inputMode = mode;
    drainInput();
}

void resetOptionsPagesState() {
    state = PageState{};
    musicLoopsForPage = -1;
}
