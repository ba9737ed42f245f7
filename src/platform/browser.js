// browser.js: the page's half of the platform layer in a browser: the player's folder kept in
// IndexedDB, the 800x600 picture scaled to the page in whole multiples, full screen, and the
// sound that browsers hold back until the first key press or click.
// Runs before the game's main (emscripten --pre-js); browser.cpp is the game's half.

// The package lies where an installed game's does, so the game keeps the player's files (saves,
// "conf", screenshots) in its folders under the home folder, which persists as one IDBFS tree.
const HOME = '/home/web_user';

let lastStore = Promise.resolve(true); // the newest store, running or waiting for one to end
let storeWaiting = false;              // it has not started, so it takes in later changes too
let storesUnfinished = 0;

// Resolves to whether the player's files as they are now went into IndexedDB. Stores run one
// after another: IDBFS does the work twice over when two run at once.
function storePlayerFiles() {
  if (storeWaiting) return lastStore;
  storeWaiting = true;
  storesUnfinished++;
  lastStore = lastStore.then(() => new Promise(done => {
    storeWaiting = false;
    FS.syncfs(false, error => {
      if (error) console.warn('The browser did not keep the saved files: ' + error);
      storesUnfinished--;
      done(!error);
    });
  }));
  return lastStore;
}

Module.storePlayerFiles = storePlayerFiles;
Module.playerFilesStored = () => lastStore;

// The writer of the player's files (platform/playerfile.cpp) stores and waits for it; a removal
// or a rename made any other way starts a store as well.
function watchPlayerFiles() {
  for (const name of ['rename', 'unlink', 'rmdir']) {
    const call = FS[name];
    FS[name] = (path, ...rest) => {
      const result = call(path, ...rest);
      if (PATH_FS.resolve(path).startsWith(HOME + '/')) storePlayerFiles();
      return result;
    };
  }
}

function openPlayerFiles() {
  FS.mount(IDBFS, {}, HOME);
  addRunDependency('player-files');
  FS.syncfs(true, error => {
    if (error) console.warn('The browser could not give back the saved files: ' + error);
    watchPlayerFiles();
    removeRunDependency('player-files');
  });
}

// The largest whole multiple of 800x600 in device pixels that fits, sharp; a page smaller than
// 800x600 gets the picture shrunk to fit rather than cut.
function fitCanvas() {
  const canvas = Module.canvas;
  const area = canvas.parentElement;
  const ratio = window.devicePixelRatio || 1;
  const fit = Math.min(area.clientWidth * ratio / 800, area.clientHeight * ratio / 600);
  const scale = fit >= 1 ? Math.floor(fit) : fit;
  canvas.style.width = (800 * scale / ratio) + 'px';
  canvas.style.height = (600 * scale / ratio) + 'px';
}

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

// Leaving while a store runs could lose what it stores: ask first.
window.addEventListener('beforeunload', event => {
  if (storesUnfinished === 0) return;
  event.preventDefault();
  event.returnValue = '';
});

(Module.preRun = Module.preRun || []).push(openPlayerFiles);
// The page's address carries the command line: quorvantide.html?-mono
if (!Module.arguments) Module.arguments = location.search.slice(1).split('&').filter(Boolean).map(decodeURIComponent);
Module.onRuntimeInitialized = () => {
  document.getElementById('status').hidden = true;
  fitCanvas();
  window.addEventListener('resize', fitCanvas);
  watchFullScreen();
  watchForSoundUnlock();
};
Module.onExit = () => {
  clearInterval(Module.soundHintTimer);
  const status = document.getElementById('status');
  status.textContent = 'Thank you for playing. Reload the page to play again.';
  status.hidden = false;
  storePlayerFiles();
};
