// browserrun.js: how a run of the game starts and ends in the page. The address carries the
// game's play switches and nothing else; "Record" starts the game again and records the run,
// "Replay a file" plays a recording, in the same .qvr format as the desktop game's; when the game
// stops the page says how: thanks, a replay's report or the game's error, and offers the
// recording. Runs before the game's main (emscripten --pre-js), after browser.js.

// The switches a player may put in the address (quorvantide.html?-mono). Never a file name: the
// address is anyone's to write, and a path after --record would overwrite a player's file.
const ADDRESS_SWITCHES = ['-noaudio', '-mono', '-cheat', '--fullscreen', '--window'];
// Recordings live in the page's memory, apart from the player's files and their storage.
const RECORDINGS = '/recordings';
// Set just before a reload: what this tab's next run is (sessionStorage is the tab's own).
const NEXT_RUN = 'quorvantide-next-run';
// The exit handler's first line.
const SHUTDOWN_TRACE = 'Cleaning Up...';

const pageRun = {kind: 'play', name: '', bytes: null, refused: [], printed: [], lastError: '', tracing: false};

const PRINTED_KEPT = 100;

// What the game printed before its exit handler: a replay's report comes on standard output, a
// warning or an error on standard error.
function noteGameLine(text, isError) {
  if (text === SHUTDOWN_TRACE) pageRun.tracing = true;
  if (pageRun.tracing) return;
  if (isError) pageRun.lastError = text;
  pageRun.printed.push(text);
  if (pageRun.printed.length > PRINTED_KEPT) pageRun.printed.shift();
}

// The address's words: the play switches go to the game, anything written name=value is the
// host's (a tracker's, a cache buster's) and is left alone, and anything else is refused.
function readAddress() {
  const switches = [], refused = [];
  for (const word of location.search.slice(1).split('&').filter(Boolean)) {
    let argument;
    try {
      argument = decodeURIComponent(word);
    } catch {
      argument = word;
    }
    if (ADDRESS_SWITCHES.includes(argument)) switches.push(argument);
    else if (!argument.includes('=')) refused.push(argument);
  }
  return {switches, refused};
}

// A name that is only a name: letters, digits and a few marks, ending in .qvr.
function recordingFileName(name) {
  const base = name.replace(/\.qvr$/i, '').replace(/[^A-Za-z0-9._-]+/g, '-').replace(/^[.-]+/, '').slice(0, 60);
  return (base || 'recording') + '.qvr';
}

function newRecordingName() {
  const now = new Date();
  const two = n => String(n).padStart(2, '0');
  return `quorvantide-${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}-` +
         `${two(now.getHours())}${two(now.getMinutes())}${two(now.getSeconds())}.qvr`;
}

function takeNextRun() {
  const text = sessionStorage.getItem(NEXT_RUN);
  sessionStorage.removeItem(NEXT_RUN); // a later reload plays as usual
  try {
    return text ? JSON.parse(text) : null;
  } catch {
    return null;
  }
}

function planRun() {
  const next = takeNextRun();
  const address = readAddress();
  const switches = address.switches, refused = address.refused;
  if (refused.length) {
    pageRun.refused = refused;
    Module.noInitialRun = true;
    Module.arguments = [];
  } else if (next && next.kind === 'replay') {
    // A recording brings its own switches. Its name was made safe before; it is a file name
    // alone all the same, whatever put it there.
    Object.assign(pageRun, {kind: 'replay', name: recordingFileName(String(next.name)), bytes: String(next.bytes)});
    Module.arguments = ['--replay', next.name];
  } else if (next && next.kind === 'record') {
    Object.assign(pageRun, {kind: 'record', name: newRecordingName()});
    Module.arguments = [...switches, '--record', pageRun.name];
  } else {
    Module.arguments = switches;
  }
}

// The recording's folder is the game's working folder, so what it prints names the file alone.
function prepareRecordingFolder() {
  if (pageRun.kind === 'play') return;
  FS.mkdirTree(RECORDINGS);
  FS.chdir(RECORDINGS);
  if (pageRun.kind === 'replay') {
    FS.writeFile(pageRun.name, Uint8Array.from(pageRun.bytes, c => c.charCodeAt(0)));
    pageRun.bytes = null;
  }
}

function startNextRun(next) {
  try {
    sessionStorage.setItem(NEXT_RUN, JSON.stringify(next));
  } catch (error) {
    showMessage('This recording is too large for the page', `${error}\n\nThe desktop game replays it: ` +
                'quorvantide --replay FILE.', true);
    return;
  }
  location.reload();
}

function recordAgain() {
  startNextRun({kind: 'record'});
}

async function replayFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  // One character a byte: sessionStorage keeps text.
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  startNextRun({kind: 'replay', name: recordingFileName(file.name), bytes: text});
}

function controls() {
  const byId = id => document.getElementById(id);
  return {record: byId('record'), replay: byId('replay'), file: byId('replay-file'), stop: byId('stop'),
          recording: byId('recording'), download: byId('download')};
}

function showRunControls() {
  if (pageRun.refused.length) {
    showMessage('This address asks for something the page does not take',
                `The address names ${pageRun.refused.map(word => `"${word}"`).join(', ')}. After its "?" it may ` +
                    `carry only the game's switches ${ADDRESS_SWITCHES.join(', ')}, such as ?-mono; recordings are ` +
                    'made and played with the page\'s Record and Replay buttons.',
                true);
  }
  if (Module.pageControls === false) return;
  const c = controls();
  c.record.onclick = recordAgain;
  c.replay.onclick = () => c.file.click();
  c.file.onchange = () => {
    if (c.file.files.length) replayFile(c.file.files[0]);
  };
  c.stop.onclick = event => {
    event.currentTarget.blur();
    Module._browserRequestQuit();
  };
  const special = pageRun.kind !== 'play';
  c.record.hidden = c.replay.hidden = special || pageRun.refused.length > 0;
  c.stop.hidden = !special;
  c.stop.textContent = pageRun.kind === 'record' ? 'Stop recording' : 'Stop the replay';
  c.recording.hidden = pageRun.kind !== 'record';
  if (pageRun.kind === 'replay') showStatus(`Replaying ${pageRun.name}`);
}

function offerRecording() {
  let bytes;
  try {
    bytes = FS.readFile(`${RECORDINGS}/${pageRun.name}`);
  } catch {
    return;
  }
  const link = controls().download;
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
  link.download = pageRun.name;
  link.textContent = `Download the recording (${Math.ceil(bytes.length / 1024)} KB)`;
  link.hidden = false;
  link.click();
}

// A replay's report, or the last warning or error the game printed before it stopped: its reason.
// The game's own error page (a missing data file) says more in the picture itself.
function showRunEnd(status) {
  const c = controls();
  if (Module.pageControls !== false) {
    c.stop.hidden = c.recording.hidden = true;
    c.record.hidden = c.replay.hidden = pageRun.refused.length > 0;
  }
  showStatus(status === 0 ? 'Thank you for playing. Reload the page to play again.' : '');
  const printed = pageRun.printed;
  let reportStart = -1;
  for (let i = printed.length - 1; i >= 0 && reportStart < 0; i--) {
    if (printed[i].startsWith('Replay of ')) reportStart = i;
  }
  if (pageRun.kind === 'replay' && reportStart >= 0) {
    showMessage(status === 0 ? 'The replay is over' : 'The replay left its recording',
                printed.slice(reportStart).join('\n'), status !== 0);
  } else if (status !== 0 && !showingError()) {
    const reason = pageRun.lastError || `It ended with exit status ${status}.`;
    showMessage('The game stopped', `${reason}\n\nReload the page to try again.`, true);
  }
  if (pageRun.kind === 'record') offerRecording();
}

if (!Module.arguments) planRun();
(Module.preRun = Module.preRun || []).push(prepareRecordingFolder);
