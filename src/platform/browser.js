// browser.js: the page's half of the platform layer in a browser: the player's folder kept in
// IndexedDB, the 800x600 picture scaled to the page in whole multiples, full screen, and the
// sound that browsers hold back until the first key press or click.
// Runs before the game's main (emscripten --pre-js); browser.cpp is the game's half.

// The game keeps "conf" and its saves in its working folder, which persists as one IDBFS tree.
// The package is linked in beside them and never stored: only files and folders are.
const PLAYER_FOLDER = '/home/web_user';
const PACKAGE = 'quorvantide.pak';

let storing = null;      // the store now running, a promise
let storeAgain = false;  // a change came in while it ran
const storedWaiters = [];

function reportStoreError(error) {
  if (error) console.warn('Could not keep the saved files in the browser: ' + error);
}

function storePlayerFiles() {
  if (storing) {
    storeAgain = true;
    return;
  }
  storing = new Promise(done => FS.syncfs(false, error => {
    reportStoreError(error);
    done();
  })).then(() => {
    storing = null;
    if (storeAgain) {
      storeAgain = false;
      storePlayerFiles();
    } else {
      while (storedWaiters.length) storedWaiters.shift()();
    }
  });
}

// Resolves once every change so far is in IndexedDB.
Module.playerFilesStored = () => storing ? new Promise(done => storedWaiters.push(done)) : Promise.resolve();

function insidePlayerFolder(path) {
  return typeof path === 'string' && path.startsWith(PLAYER_FOLDER + '/');
}

// Every change the game makes to its folder goes through these calls of the file system:
// closing a file it wrote, renaming and removing. Each starts a store.
function watchPlayerFolder() {
  const O_ACCMODE = 3;
  const close = FS.close;
  FS.close = stream => {
    const wrote = (stream.flags & O_ACCMODE) !== 0 && insidePlayerFolder(stream.path);
    close(stream);
    if (wrote) storePlayerFiles();
  };
  for (const name of ['rename', 'unlink', 'rmdir', 'mkdir']) {
    const call = FS[name];
    FS[name] = (path, ...rest) => {
      const result = call(path, ...rest);
      if (insidePlayerFolder(PATH_FS.resolve(path))) storePlayerFiles();
      return result;
    };
  }
  // Links (the package's) are not the player's: leave them out of what is stored.
  const localSet = IDBFS.getLocalSet;
  IDBFS.getLocalSet = (mount, callback) => localSet(mount, (error, set) => {
    if (set) {
      for (const path of Object.keys(set.entries)) {
        if (FS.isLink(FS.lstat(path).mode)) delete set.entries[path];
      }
    }
    callback(error, set);
  });
}

function openPlayerFolder() {
  FS.mount(IDBFS, {}, PLAYER_FOLDER);
  addRunDependency('player-folder');
  FS.syncfs(true, error => {
    reportStoreError(error);
    FS.symlink('/' + PACKAGE, PLAYER_FOLDER + '/' + PACKAGE);
    FS.chdir(PLAYER_FOLDER);
    watchPlayerFolder();
    removeRunDependency('player-folder');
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

// A close while a store runs loses nothing once the store is done; until then, ask.
window.addEventListener('beforeunload', event => {
  if (!storing) return;
  event.preventDefault();
  event.returnValue = '';
});

(Module.preRun = Module.preRun || []).push(openPlayerFolder);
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
