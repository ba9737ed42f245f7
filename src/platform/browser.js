// browser.js: the page's half of the platform layer in a browser: the 800x600 picture scaled to
// the page, full screen, the sound that browsers hold back until the first key press or click,
// what the page says (the download's progress, a message over the picture), and the service
// worker that keeps the page for offline play. Runs before the game's main (emscripten
// --pre-js), first of the four: browsertouch.js lays the page out for a touch screen and shows
// its controls, browserstorage.js keeps the player's files, browserrun.js makes the command line
// and tells how a run ended; browser.cpp is the game's half.

// The game's scale setting (platform.h): -1 whole multiples, 0 fit, 1 to 8 whole multiples up to
// that one. Until the game says, whole multiples, as the page always had them.
const SCALE_WHOLE = -1;
let scaleSetting = SCALE_WHOLE;

// The largest whole multiple of 800x600 in device pixels that fits, sharp (no more than the
// multiple chosen), or with "fit" as large as fits; a page smaller than 800x600 gets the picture
// shrunk to fit rather than cut, and smoothly: dropping whole rows would lose lines of the text.
// On a touch screen the picture leaves room for the controls (browsertouch.js), and whole
// multiples give way to the largest picture that fits, as a phone's screen is too small to
// leave a third of it black.
function fitCanvas() {
  const canvas = Module.canvas;
  if (!canvas) return;
  const area = canvas.parentElement;
  const ratio = window.devicePixelRatio || 1;
  const room = touchPage.used ? touchRoom(area) : {width: area.clientWidth, height: area.clientHeight, controls: null};
  const fit = Math.min(room.width * ratio / 800, room.height * ratio / 600);
  let scale = fit;
  const wholeOnly = scaleSetting > 0 || (scaleSetting === SCALE_WHOLE && !touchPage.used);
  if (wholeOnly && fit >= 1) scale = Math.floor(scaleSetting > 0 ? Math.min(fit, scaleSetting) : fit);
  const width = 800 * scale / ratio, height = 600 * scale / ratio;
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
  canvas.classList.toggle('smooth', scale < 1);
  // In portrait the picture sits above the controls' band; elsewhere in the middle.
  area.style.paddingBottom = room.controls && room.controls.mode === 'below' ? (area.clientHeight - room.height) + 'px' : '';
  if (!room.controls) return;
  const left = (room.width - width) / 2 + (room.controls.mode === 'beside' ? room.controls.side : 0);
  placeTouchControls(area, room, {left, top: (room.height - height) / 2, width, height});
}

Module.setScale = scale => {
  scaleSetting = scale;
  fitCanvas();
};

// Full screen shows the picture's area alone. Browsers grant it only soon after a key press or
// click; a request made without one waits for the next.
let fullScreenWanted = false;
let fullScreenPending = false;

function showFullScreen() {
  const area = Module.canvas.parentElement;
  fullScreenPending = false;
  if (document.fullscreenElement === area) return;
  area.requestFullscreen().catch(() => { fullScreenPending = fullScreenWanted; });
}

Module.setFullScreen = on => {
  fullScreenWanted = on;
  if (on) {
    showFullScreen();
  } else {
    fullScreenPending = false;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  }
};

function watchFullScreen() {
  document.addEventListener('fullscreenchange', () => {
    fitCanvas();
    // Left by the browser's own key: the game's switch follows, so F11 goes back in at once.
    if (!document.fullscreenElement && fullScreenWanted) {
      fullScreenWanted = false;
      Module._platformPressFullScreenKey();
    }
  });
  document.getElementById('full-screen').addEventListener('click', event => {
    event.currentTarget.blur(); // keys go on to the game, not to the button
    Module._platformPressFullScreenKey();
  });
}

// Browsers start audio suspended until the player acts; any key or click resumes it.
function watchForSoundUnlock() {
  const hint = document.getElementById('sound-hint');
  const resume = () => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume().then(showSoundHint, showSoundHint);
    if (fullScreenPending) showFullScreen();
  };
  const showSoundHint = () => {
    const context = Module.SDL2 && Module.SDL2.audioContext;
    hint.hidden = !context || context.state !== 'suspended';
  };
  for (const type of ['keydown', 'mousedown', 'pointerdown', 'touchstart']) {
    window.addEventListener(type, resume, true);
  }
  Module.soundHintTimer = setInterval(showSoundHint, 500);
}

// [SECTION] What the page says: the status line with the download's progress, and a message over
// the picture for what the player must read (another tab has the game, an error, a replay's end).

const page = {
  status: document.getElementById('status'),
  progress: document.getElementById('progress'),
  message: document.getElementById('message'),
  messageTitle: document.getElementById('message-title'),
  messageText: document.getElementById('message-text'),
};

function showStatus(text) {
  page.status.textContent = text;
  page.status.hidden = !text;
}

function showMessage(title, text, error) {
  page.messageTitle.textContent = title;
  page.messageText.textContent = text;
  page.message.classList.toggle('error', Boolean(error));
  page.message.hidden = false;
}

function hideMessage() {
  page.message.hidden = true;
}

function showingError() {
  return !page.message.hidden && page.message.classList.contains('error');
}

// emscripten tells the download as "Downloading data... (loaded/total)", then "Running...".
Module.setStatus = text => {
  const counts = /\((\d+)\/(\d+)\)/.exec(text);
  page.progress.hidden = !counts || waitingShown;
  if (counts) {
    const share = Math.min(1, Number(counts[1]) / Math.max(1, Number(counts[2])));
    page.progress.value = share;
    showStatus(waitingShown ? 'Waiting for the other tab' : `Loading the game: ${Math.floor(share * 100)}%`);
  } else if (text) {
    showStatus(text.startsWith('Running') ? 'Starting...' : text);
  }
};

// Another tab has the game: this one says so plainly, and starts once that one is closed.
let waitingShown = false;

Module.pageShowsWaiting = waiting => {
  if (waiting) {
    showMessage('Quorvantide is already open in another tab or window of this browser.',
                'It starts here as soon as that one is closed.');
    showStatus('Waiting for the other tab');
    page.progress.hidden = true;
  } else if (waitingShown) {
    hideMessage();
    showStatus('Starting...');
  }
  waitingShown = waiting;
};

// The game's own error box (platformShowErrorBox), which a page has no window for.
Module.pageShowsError = (title, text) => showMessage(title, text, true);

Module.onAbort = what => showMessage('The game stopped', String(what), true);

// A page or its data that did not arrive stops the page before the game runs; say so.
window.addEventListener('error', event => {
  if (Module.calledRun || showingError()) return;
  showStatus('');
  page.progress.hidden = true;
  showMessage('The game could not be loaded', `${event.message}\n\nReload the page to try again.`, true);
});

// [SECTION] Offline: a service worker keeps the page's files for play without the network, one
// version at a time; a new version waits until the player takes it or every tab of the old one
// is closed, so a page never mixes the files of two builds.

function keepForOffline() {
  if (Module.offline === false || !('serviceWorker' in navigator)) return;
  const update = document.getElementById('update');
  let updating = false;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (updating) location.reload();
  });
  navigator.serviceWorker.register('quorvantide-sw.js').then(registration => {
    const offerUpdate = () => {
      if (!registration.waiting || !navigator.serviceWorker.controller) return;
      update.hidden = false;
      update.onclick = () => {
        updating = true;
        registration.waiting.postMessage('take-over');
      };
    };
    offerUpdate();
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') offerUpdate();
      });
    });
  }, error => console.warn('The page cannot be kept for offline play: ' + error));
}

// [SECTION] The game's start and end

Module.print = text => {
  console.log(text);
  noteGameLine(text, false);
};
// The game's warnings and errors; the last one before it stops is the reason the page shows.
Module.printErr = text => {
  console.error(text);
  noteGameLine(text, true);
};

Module.onRuntimeInitialized = () => {
  showStatus('');
  page.progress.hidden = true;
  watchForTouch();
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  watchFullScreen();
  watchForSoundUnlock();
  showRunControls();
  // After the page's own download, so that the copy for offline play comes from the browser's cache.
  keepForOffline();
};

Module.onExit = status => {
  clearInterval(Module.soundHintTimer);
  showRunEnd(status);
  Module.releasePlayerFiles();
};
