// browsertouch.js: the page on a touch screen: whether it is played by touch, where the picture
// and the game's own touch controls go in portrait and in landscape, and the controls themselves,
// a stick and buttons that the game names (platformShowTouchControls), each pressing one of the
// game's controls. Runs before the game's main (emscripten --pre-js), after browser.js, whose
// fitCanvas lays the page out through it.

// The kinds of control the game asks for (TouchControlKind in platform.h).
const TOUCH_STICK_UP = 0, TOUCH_STICK_DOWN = 1, TOUCH_STICK_LEFT = 2, TOUCH_STICK_RIGHT = 3, TOUCH_MAIN_BUTTON = 4;
const STICK_DIRECTIONS = [TOUCH_STICK_UP, TOUCH_STICK_DOWN, TOUCH_STICK_LEFT, TOUCH_STICK_RIGHT];
// The picture's rows that the HUD's numbers take, as shares of its height: cash, time and the
// objectives at the top, shield, weapons and power at the foot. Controls over the picture keep
// between them.
const HUD_TOP = 0.075, HUD_FOOT = 0.9;
// A thumb's target is no smaller than this, in CSS pixels; the controls grow with the room.
const THUMB_UNIT_LEAST = 40, THUMB_UNIT_MOST = 72;
// What the controls take: a square of this many units a side for the stick, and for the buttons.
const CLUSTER_UNITS = 3.5;
// The stick's middle does nothing, so that a resting thumb does not steer.
const STICK_DEAD_SHARE = 0.25;

// Whether a finger is the page's pointer before all else, for what the game tells the player to press.
Module.touchFirst = window.matchMedia('(pointer: coarse)').matches;

const touchPage = {
  used: false,
  controls: [],         // what the game shows now: {control, kind, label}
  held: new Set(),      // the game's controls this page holds down
  stickDirections: [],  // the stick's four controls, by kind
  stickPointer: null,   // the pointer on the stick
  element: null,
  stick: null,
  knob: null,
  buttons: null,
};

function pressControl(control, down) {
  if (!Module.calledRun) return;
  if (down === touchPage.held.has(control)) return;
  if (down) touchPage.held.add(control);
  else touchPage.held.delete(control);
  Module._browserPressControl(control, down ? 1 : 0);
}

// [SECTION] Layout: the picture as large as fits, the controls in the room it leaves, or over the
// picture's middle where it leaves none.

// How the page is laid out on a touch screen: in portrait the controls in a band under the
// picture, and the page's bar above it, away from the thumbs; in landscape the stick left of the
// picture and the buttons right of it, with the bar at the top of the left column; over the
// picture's middle when neither leaves room for a thumb.
function touchLayout() {
  const width = document.body.clientWidth, height = document.body.clientHeight;
  const unitFor = (w, h) => Math.min(THUMB_UNIT_MOST, Math.min(w, h) / CLUSTER_UNITS);
  if (height > width) {
    const band = Math.min(height - width * 0.75, width / 2 * 1.1);
    if (unitFor(width / 2, band) >= THUMB_UNIT_LEAST) return {mode: 'below', unit: unitFor(width / 2, band), band};
  } else {
    const side = (width - height / 0.75) / 2;
    if (unitFor(side, height) >= THUMB_UNIT_LEAST) return {mode: 'beside', unit: unitFor(side, height), side};
  }
  return {mode: 'over', unit: 0};
}

// The room the picture may take in the area, and where the controls go around it.
function touchRoom(area) {
  const controls = touchLayout();
  document.body.dataset.touchLayout = controls.mode;
  document.body.style.setProperty('--side', (controls.side || 0) + 'px');
  const width = area.clientWidth, height = area.clientHeight;
  if (controls.mode === 'below') {
    controls.band = Math.min(controls.band, height - width * 0.75);
    return {width, height: height - controls.band, controls};
  }
  if (controls.mode === 'beside') return {width: width - 2 * controls.side, height, controls};
  return {width, height, controls};
}

function place(element, left, top, size) {
  element.style.left = left + 'px';
  element.style.top = top + 'px';
  element.style.width = element.style.height = size + 'px';
}

// The stick's square and the buttons' square, each `box` CSS pixels a side, with their top-left
// corners at the two points.
function placeClusters(stickLeft, stickTop, buttonsLeft, buttonsTop, box, unit) {
  place(touchPage.stick, stickLeft + box * 0.08, stickTop + box * 0.08, box * 0.84);
  place(touchPage.buttons, buttonsLeft, buttonsTop, box);
  touchPage.element.style.setProperty('--unit', unit + 'px');
  placeButtons(box, unit);
}

// The main button in the far corner, the others on an arc round it, towards the picture and up.
function placeButtons(box, unit) {
  const order = touchPage.controls.map(control => String(control.control));
  const buttons = Array.from(touchPage.buttons.children);
  buttons.sort((a, b) => order.indexOf(a.dataset.control) - order.indexOf(b.dataset.control));
  const main = buttons.find(button => button.dataset.main === 'yes');
  const others = buttons.filter(button => button !== main);
  const mainSize = unit * 1.5, size = unit * 0.95;
  const centreX = box - unit * 0.95, centreY = box - unit * 0.95;
  if (main) placeButton(main, centreX - mainSize / 2, centreY - mainSize / 2, mainSize);
  const radius = unit * 1.95;
  others.forEach((button, i) => {
    const angle = Math.PI * (1 - 0.5 * (others.length > 1 ? i / (others.length - 1) : 0));
    placeButton(button, centreX + radius * Math.cos(angle) - size / 2, centreY - radius * Math.sin(angle) - size / 2,
                size);
  });
}

// Its label as large as fits across the button, a word a line.
function placeButton(button, left, top, size) {
  place(button, left, top, size);
  const longest = Math.max(...button.textContent.split(' ').map(word => word.length));
  button.style.fontSize = Math.min(size * 0.24, size * 0.72 / (Math.max(longest, 1) * 0.68)) + 'px';
}

// Puts the controls where `room` said, round the picture's rectangle in the area.
function placeTouchControls(area, room, picture) {
  if (!touchPage.element) return;
  const c = room.controls;
  if (c.mode === 'below') {
    const box = Math.min(c.band, area.clientWidth / 2);
    const top = area.clientHeight - box;
    placeClusters(0, top, area.clientWidth - box, top, box, c.unit);
  } else if (c.mode === 'beside') {
    const box = Math.min(c.side, area.clientHeight);
    const top = area.clientHeight - box;
    placeClusters(0, top, area.clientWidth - box, top, box, c.unit);
  } else {
    // Over the picture, between the HUD's rows, at its two sides.
    const bandTop = picture.top + picture.height * HUD_TOP, bandFoot = picture.top + picture.height * HUD_FOOT;
    const unit = Math.max(THUMB_UNIT_LEAST, Math.min(THUMB_UNIT_MOST, (bandFoot - bandTop) / CLUSTER_UNITS,
                                                      picture.width * 0.3 / CLUSTER_UNITS));
    const box = unit * CLUSTER_UNITS;
    placeClusters(picture.left, bandFoot - box, picture.left + picture.width - box, bandFoot - box, box, unit);
  }
}

// [SECTION] The controls

function stickDirectionsAt(event) {
  const box = touchPage.stick.getBoundingClientRect();
  const radius = box.width / 2;
  const dx = event.clientX - (box.left + radius), dy = event.clientY - (box.top + radius);
  const distance = Math.hypot(dx, dy);
  const wanted = new Set();
  if (distance >= radius * STICK_DEAD_SHARE) {
    // Eight ways, as a pad's stick: each 45 degrees round, a diagonal holding its two directions.
    const sector = ((Math.round(Math.atan2(-dy, dx) / (Math.PI / 4)) % 8) + 8) % 8;
    if (sector >= 1 && sector <= 3) wanted.add(TOUCH_STICK_UP);
    if (sector >= 5 && sector <= 7) wanted.add(TOUCH_STICK_DOWN);
    if (sector >= 3 && sector <= 5) wanted.add(TOUCH_STICK_LEFT);
    if (sector === 7 || sector <= 1) wanted.add(TOUCH_STICK_RIGHT);
  }
  const reach = Math.min(distance, radius * 0.6) / Math.max(distance, 1);
  touchPage.knob.style.transform = `translate(${dx * reach}px, ${dy * reach}px)`;
  return wanted;
}

function holdStick(wanted) {
  for (const kind of STICK_DIRECTIONS) {
    const control = touchPage.stickDirections[kind];
    if (control !== undefined) pressControl(control, wanted.has(kind));
  }
}

function watchStick() {
  const stick = touchPage.stick;
  stick.addEventListener('pointerdown', event => {
    event.preventDefault();
    if (touchPage.stickPointer !== null) return;
    touchPage.stickPointer = event.pointerId;
    stick.setPointerCapture(event.pointerId);
    stick.classList.add('pressed');
    holdStick(stickDirectionsAt(event));
  });
  stick.addEventListener('pointermove', event => {
    if (event.pointerId === touchPage.stickPointer) holdStick(stickDirectionsAt(event));
  });
  const letGo = event => {
    if (event.pointerId !== touchPage.stickPointer) return;
    touchPage.stickPointer = null;
    stick.classList.remove('pressed');
    touchPage.knob.style.transform = '';
    holdStick(new Set());
  };
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) stick.addEventListener(type, letGo);
}

function makeButton(control) {
  const button = document.createElement('div');
  button.className = 'touch-button';
  button.dataset.control = control.control;
  let pointer = null;
  button.addEventListener('pointerdown', event => {
    event.preventDefault();
    if (pointer !== null) return;
    pointer = event.pointerId;
    button.setPointerCapture(event.pointerId);
    button.classList.add('pressed');
    pressControl(control.control, true);
  });
  const letGo = event => {
    if (event.pointerId !== pointer) return;
    pointer = null;
    button.classList.remove('pressed');
    pressControl(control.control, false);
  };
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, letGo);
  return button;
}

// The game's controls now. A button that stays (pause, which becomes resume) keeps its element,
// so that a finger on it lets go of it when lifted, as it would have; what goes is let go of at once.
function showControls() {
  const stays = new Set(touchPage.controls.filter(c => !STICK_DIRECTIONS.includes(c.kind)).map(c => c.control));
  const buttons = new Map();
  for (const button of Array.from(touchPage.buttons.children)) {
    const control = Number(button.dataset.control);
    if (stays.has(control)) {
      buttons.set(control, button);
    } else {
      button.remove();
      pressControl(control, false);
    }
  }
  const stick = [];
  for (const control of touchPage.controls) {
    if (STICK_DIRECTIONS.includes(control.kind)) {
      stick[control.kind] = control.control;
      continue;
    }
    // Never moved in the page: that would take it from under the finger that holds it.
    let button = buttons.get(control.control);
    if (!button) touchPage.buttons.appendChild(button = makeButton(control));
    button.textContent = control.label;
    if (control.kind === TOUCH_MAIN_BUTTON) button.dataset.main = 'yes';
    else delete button.dataset.main;
  }
  if (stick.length === 0 && touchPage.stickPointer !== null) {
    holdStick(new Set());
    touchPage.stickPointer = null;
    touchPage.stick.classList.remove('pressed');
    touchPage.knob.style.transform = '';
  }
  touchPage.stickDirections = stick;
  touchPage.stick.hidden = stick.length === 0;
  touchPage.element.hidden = !touchPage.used || touchPage.controls.length === 0;
  fitCanvas();
}

// One control a line: its number, kind and label, tab-separated (browser.cpp).
Module.showTouchControls = text => {
  touchPage.controls = text.split('\n').filter(Boolean).map(line => {
    const fields = line.split('\t');
    return {control: Number(fields[0]), kind: Number(fields[1]), label: fields[2] || ''};
  });
  if (touchPage.element) showControls();
};

// A touch screen in use: the page makes room for the controls from then on.
function useTouch() {
  if (touchPage.used) return;
  touchPage.used = true;
  document.body.classList.add('touch');
  if (touchPage.element) showControls();
}

function watchForTouch() {
  touchPage.element = document.getElementById('touch-controls');
  touchPage.stick = document.getElementById('stick');
  touchPage.knob = document.getElementById('stick-knob');
  touchPage.buttons = document.getElementById('touch-buttons');
  watchStick();
  touchPage.element.addEventListener('contextmenu', event => event.preventDefault());
  if (Module.touchFirst) useTouch();
  window.addEventListener('touchstart', useTouch, {capture: true, passive: true});
  showControls();
}
