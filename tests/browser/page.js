// page.js: the browser test page's own settings, read by the platform's page scripts that come
// after it: the run to play is the whole address (qv_browser_test.html?new-game), and the page
// neither keeps itself for offline play nor shows Record and Replay.
Module.arguments = location.search.length > 1 ? [decodeURIComponent(location.search.slice(1))] : [];
Module.offline = false;
Module.pageControls = false;
