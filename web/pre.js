// The page's side of the browser front end (runs before the game's module):
// the canvas at the design aspect ratio, saves in IndexedDB, the tab's
// visibility and back button, links and the loading status.
(function () {
  'use strict';
  var DESIGN_WIDTH = 1136;
  var DESIGN_HEIGHT = 640;
  var SAVE_DIR = '/saves';
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  var params = new URLSearchParams(window.location.search);

  var savesUsable = false;
  var syncing = false;
  var syncAgain = false;
  var syncWarned = false;
  var syncsDone = 0;
  var running = false;
  var ended = false;

  function showStatus(text) {
    if (!status) return;
    status.textContent = text;
    status.hidden = !text;
  }

  // The largest rectangle of the design's shape that fits the page; SDL
  // reads this CSS size and gives the canvas that many device pixels.
  function fit() {
    var scale = Math.min(window.innerWidth / DESIGN_WIDTH, window.innerHeight / DESIGN_HEIGHT);
    var width = Math.max(1, Math.floor(DESIGN_WIDTH * scale));
    var height = Math.max(1, Math.floor(DESIGN_HEIGHT * scale));
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
  }

  function persist() {
    if (!savesUsable) return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (!error) ++syncsDone;
      if (error && !syncWarned) {
        syncWarned = true;
        console.warn('Claw Quarry: saves could not be written to the browser storage (' + error + ')');
      }
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  // The browser's back button would leave the page: a guard entry in the
  // history catches it and the game gets its back key instead.
  function guardHistory() {
    if (!(window.history.state && window.history.state.clawQuarry)) {
      window.history.pushState({ clawQuarry: true }, '');
    }
  }

  Module.canvas = canvas;
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.log(text); };
  Module.setStatus = function (text) {
    if (running || ended) return;
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
    if (m) showStatus('Loading ' + Math.round(100 * Number(m[1]) / Math.max(1, Number(m[2]))) + ' %');
    else if (text) showStatus('Loading...');
  };
  Module.onAbort = function (what) {
    ended = true;
    showStatus('The game stopped (' + what + '). Reload the page to play again.');
  };

  Module.cq = {
    param: function (name) { return params.get(name); },
    openLink: function (url) {
      // Checked as http or https by the game; the new tab gets no handle on us.
      window.open(url, '_blank', 'noopener,noreferrer');
    },
    persist: persist,
    // For tests: whether every committed write has reached IndexedDB.
    savesSettled: function () { return !savesUsable || (!syncing && !syncAgain); },
    savesDone: function () { return syncsDone; },
    fitCanvas: function () {
      fit();
      window.dispatchEvent(new Event('resize'));
    },
    started: function () {
      running = true;
      showStatus('');
      document.body.dataset.state = 'running';
    },
    ended: function () {
      running = false;
      ended = true;
      document.body.dataset.state = 'ended';
      showStatus('Claw Quarry has closed. Reload the page to play again.');
    },
    // The frame just drawn, taken before the browser composites (and may
    // clear) the canvas: what a test compares with the desktop's picture.
    held: function (frame) {
      Module.cq.heldPicture = canvas.toDataURL('image/png');
      document.body.dataset.held = String(frame);
    },
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(SAVE_DIR);
    try {
      FS.mount(IDBFS, {}, SAVE_DIR);
    } catch (error) {
      console.warn('Claw Quarry: no browser storage for saves (' + error + '); progress lasts until the page closes');
      return;
    }
    addRunDependency('claw-quarry-saves');
    FS.syncfs(true, function (error) {
      if (error) {
        console.warn('Claw Quarry: saves could not be read from the browser storage (' + error +
                     '); progress lasts until the page closes');
      } else {
        savesUsable = true;
      }
      removeRunDependency('claw-quarry-saves');
    });
  });

  fit();
  window.addEventListener('resize', fit);
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('visibilitychange', function () {
    if (!running) return;
    if (document.hidden) persist();
    Module._cq_set_hidden(document.hidden ? 1 : 0);
  });
  window.addEventListener('pagehide', persist);
  // Chrome skips history entries made without a user's gesture when going
  // back, so the guard goes in with the first tap or key.
  function guardOnGesture() {
    guardHistory();
    window.removeEventListener('pointerdown', guardOnGesture, true);
    window.removeEventListener('keydown', guardOnGesture, true);
  }
  window.addEventListener('pointerdown', guardOnGesture, true);
  window.addEventListener('keydown', guardOnGesture, true);
  window.addEventListener('popstate', function () {
    if (ended) return;
    guardHistory();
    if (running) Module._cq_back();
  });
  showStatus('Loading...');
})();
