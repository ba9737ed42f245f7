// browserstorage.js: the player's files (saves, "conf", screenshots) in the browser's storage,
// file by file, and one game at a time per browser. Runs before the game's main (emscripten
// --pre-js), with browser.js.
//
// At start the files come back from IndexedDB into the home folder. Every write of a player's
// file ends in the rename that puts it in place (platform/playerfile.cpp): that file alone is
// stored at once, and a removal removes that file alone. No store ever writes a whole folder as
// this tab last saw it, which would delete what another tab stored since.

// The package lies where an installed game's does, so the game keeps the player's files in its
// folders under the home folder.
const HOME = '/home/web_user';
// The database as IDBFS laid it out, so the saves of earlier versions of the page come back.
const DATABASE = HOME;
const DATABASE_VERSION = 21;
const FILES = 'FILE_DATA';
const GAME_LOCK = 'quorvantide';

let database = null;
const storedPaths = new Set(); // what the database holds, so a removal of anything else costs nothing
const changesUnfinished = new Set();
let persistenceAsked = false;

function openDatabase() {
  return new Promise((opened, failed) => {
    const request = indexedDB.open(DATABASE, DATABASE_VERSION);
    request.onupgradeneeded = () => {
      const files = request.result.objectStoreNames.contains(FILES) ? request.transaction.objectStore(FILES)
                                                                    : request.result.createObjectStore(FILES);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
    };
    request.onsuccess = () => opened(request.result);
    request.onerror = () => failed(request.error);
  });
}

function isInHome(path) {
  return path.startsWith(HOME + '/');
}

function restoreEntry(path, entry) {
  if (FS.isDir(entry.mode)) {
    FS.mkdirTree(path);
  } else if (FS.isFile(entry.mode)) {
    FS.mkdirTree(PATH.dirname(path));
    FS.writeFile(path, entry.contents);
    FS.chmod(path, entry.mode);
    // The title's "continue" goes to the newest save: the times must come back with the files.
    FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
    storedPaths.add(path);
  }
}

function restorePlayerFiles() {
  return new Promise((done, failed) => {
    const cursor = database.transaction(FILES, 'readonly').objectStore(FILES).openCursor();
    cursor.onsuccess = () => {
      const entry = cursor.result;
      if (!entry) return done();
      if (isInHome(entry.key)) {
        try {
          restoreEntry(entry.key, entry.value);
        } catch (error) {
          console.warn(`The browser's copy of ${entry.key} could not be restored: ${error}`);
        }
      }
      entry.continue();
    };
    cursor.onerror = () => failed(cursor.error);
  });
}

// One change in a transaction of its own, committed at once: a tab closed a moment later keeps it.
function changeStorage(path, change) {
  const finished = new Promise(done => {
    const transaction = database.transaction(FILES, 'readwrite');
    change(transaction.objectStore(FILES));
    transaction.oncomplete = () => done(true);
    transaction.onabort = () => {
      console.warn(`The browser did not keep ${path}: ${transaction.error}`);
      done(false);
    };
    if (transaction.commit) transaction.commit();
  });
  changesUnfinished.add(finished);
  finished.then(() => changesUnfinished.delete(finished));
}

function storeFile(path) {
  if (!database) return;
  let entry;
  try {
    const info = FS.stat(path);
    if (!FS.isFile(info.mode)) return;
    entry = {timestamp: info.mtime, mode: info.mode, contents: FS.readFile(path)};
  } catch {
    return;
  }
  storedPaths.add(path);
  changeStorage(path, files => files.put(entry, path));
  // Something worth keeping is there: ask the browser not to evict it when space runs short.
  if (!persistenceAsked) {
    persistenceAsked = true;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  }
}

function forgetFile(path) {
  if (!database || !storedPaths.delete(path)) return;
  changeStorage(path, files => files.delete(path));
}

function watchPlayerFiles() {
  const rename = FS.rename, unlink = FS.unlink, rmdir = FS.rmdir;
  FS.rename = (from, to) => {
    rename(from, to);
    const source = PATH_FS.resolve(from), target = PATH_FS.resolve(to);
    if (isInHome(source)) forgetFile(source);
    if (isInHome(target)) storeFile(target);
  };
  FS.unlink = path => {
    unlink(path);
    forgetFile(PATH_FS.resolve(path));
  };
  FS.rmdir = path => {
    rmdir(path);
    forgetFile(PATH_FS.resolve(path));
  };
}

// Resolves to whether every change to the player's files made so far is in the browser's storage.
Module.playerFilesStored = () => Promise.all([...changesUnfinished]).then(results => results.every(Boolean));

// One tab plays at a time: its files are the ones the next tab starts from. Without the browser's
// locks (an address that is not secure) tabs still never delete each other's files.
let releaseTheGame = () => {};

function takeTheGame(start) {
  if (!navigator.locks) return start();
  const hold = () => {
    Module.pageShowsWaiting(false);
    start();
    return new Promise(release => { releaseTheGame = release; });
  };
  navigator.locks.request(GAME_LOCK, {ifAvailable: true}, lock => {
    if (lock) return hold();
    Module.pageShowsWaiting(true);
    navigator.locks.request(GAME_LOCK, hold);
    return null;
  });
}

Module.releasePlayerFiles = () => Module.playerFilesStored().then(() => releaseTheGame());

function openPlayerFiles() {
  addRunDependency('player-files');
  takeTheGame(async () => {
    try {
      database = await openDatabase();
      database.onversionchange = () => database.close();
      await restorePlayerFiles();
    } catch (error) {
      console.warn('The browser keeps no saves for this page: ' + error);
    }
    watchPlayerFiles();
    removeRunDependency('player-files');
  });
}

// Leaving while a change is being stored could lose it: ask first.
window.addEventListener('beforeunload', event => {
  if (changesUnfinished.size === 0) return;
  event.preventDefault();
  event.returnValue = '';
});

(Module.preRun = Module.preRun || []).push(openPlayerFiles);
