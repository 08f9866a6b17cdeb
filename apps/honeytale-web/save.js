// The saved game in the browser. The store file lives in /save, Emscripten's IDBFS folder: it is
// loaded from IndexedDB before the game starts, and copied back after each commit (the game waits
// for the copy before its next frame). One tab at a time owns the save: a second tab says so and
// plays without saving, so two tabs never write over each other, and takes over when the first
// one closes.
var HoneytaleSave = {
  folder: '/save',
  owner: false,     // this tab copies its commits to IndexedDB
  inFlight: false,  // a copy is under way
  again: false,     // another commit came during it
  copies: 0,
  lastError: '',
  slow: false,

  startedAt: 0,
  // A copy that hangs (a stuck IndexedDB) stops holding the game back after this long.
  patienceMs: 5000,

  busy: function () {
    if (!HoneytaleSave.inFlight && !HoneytaleSave.again) return false;
    if (performance.now() - HoneytaleSave.startedAt < HoneytaleSave.patienceMs) return true;
    if (!HoneytaleSave.slow) {
      HoneytaleSave.slow = true;
      HoneytalePage.notice('Saving is slow in this browser; the game goes on while it finishes.');
    }
    return false;
  },

  sync: function () {
    if (!HoneytaleSave.owner) return;
    if (HoneytaleSave.inFlight) { HoneytaleSave.again = true; return; }
    HoneytaleSave.inFlight = true;
    HoneytaleSave.startedAt = performance.now();
    FS.syncfs(false, function (err) {
      HoneytaleSave.inFlight = false;
      if (err) {
        // Keep playing, but never as if saved: the tab stops claiming the save.
        HoneytaleSave.lastError = String(err && err.message || err);
        HoneytaleSave.owner = false;
        HoneytaleSave.again = false;
        HoneytalePage.notice('Progress can no longer be saved in this browser (' + HoneytaleSave.lastError +
                             '): from here on it will not be kept.', null, true);
        return;
      }
      HoneytaleSave.copies++;
      if (HoneytaleSave.again) { HoneytaleSave.again = false; HoneytaleSave.sync(); }
    });
  },

  // Calls done(true) when this tab may write the save, done(false) when another tab has it; in
  // that case takeOver() runs once the other tab lets go (it closed, or it was killed). Web Locks
  // where the page is a secure context (localhost, https); else a BroadcastChannel, where the
  // owner says it is alive every second and goodbye when the page goes.
  claim: function (done) {
    if (navigator.locks && navigator.locks.request) {
      var held = function (lock) {
        if (lock) return new Promise(function () {}); // held while the page lives
      };
      navigator.locks.request('honeytale-save', { ifAvailable: true }, function (lock) {
        done(!!lock);
        if (lock) return held(lock);
        // Queued: granted when the owner's page is gone.
        navigator.locks.request('honeytale-save', function (lock) {
          HoneytaleSave.takeOver();
          return held(lock);
        }).catch(function () {});
      }).catch(function () { done(false); });
      return;
    }
    if (typeof BroadcastChannel !== 'function') { done(true); return; }
    var channel = new BroadcastChannel('honeytale-save');
    var mine = false, heard = 0, asked = false;
    var ticket = Math.random();
    var own = function () {
      mine = true;
      channel.postMessage('taken');
      setInterval(function () { channel.postMessage('alive'); }, 1000);
      window.addEventListener('pagehide', function () { channel.postMessage('released'); });
    };
    var ask = function (then) {
      heard = 0;
      asked = true;
      channel.postMessage({ who: ticket });
      setTimeout(function () { asked = false; then(!heard); }, 300);
    };
    channel.onmessage = function (event) {
      var m = event.data;
      if (m === 'taken' || m === 'alive') heard = performance.now();
      // Two tabs asking at once: the lower ticket goes first.
      if (m && m.who !== undefined && asked && m.who < ticket) heard = performance.now();
      if (m && m.who !== undefined && mine) channel.postMessage('taken');
      if (m === 'released' && !mine) setTimeout(tryTakeOver, 50 + 200 * ticket);
    };
    var tryTakeOver = function () {
      if (mine) return;
      ask(function (free) {
        if (!free) return;
        own();
        HoneytaleSave.takeOver();
      });
    };
    ask(function (free) {
      if (free) own();
      done(free);
      if (free) return;
      // A killed owner says no goodbye: three silent seconds are as good.
      setInterval(function () {
        if (!mine && performance.now() - heard > 3000) tryTakeOver();
      }, 1000);
    });
  },

  loadedDigest: null, // what the save held when this tab loaded it

  digest: function (bytes) {
    if (!bytes) return 'none';
    bytes = new Uint8Array(bytes.buffer || bytes, bytes.byteOffset || 0, bytes.length);
    var h = 2166136261;
    for (var i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 16777619);
    return bytes.length + ':' + (h >>> 0).toString(16);
  },

  // What IndexedDB holds now, as IDBFS keeps it (each file under its path).
  storedDigest: function (then) {
    try {
      var open = indexedDB.open(HoneytaleSave.folder);
      open.onerror = function () { then(null); };
      open.onsuccess = function () {
        try {
          var get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get(HoneytaleSave.folder + '/honeytale.db');
          get.onerror = function () { then(null); };
          get.onsuccess = function () { then(HoneytaleSave.digest(get.result && get.result.contents)); };
        } catch (e) { then(null); }
      };
    } catch (e) { then(null); }
  },

  // The tab that had the save is gone: this one saves from now on. When the other tab kept
  // playing after this one loaded, its progress is newer than what this tab shows, so this tab
  // starts again from it (nothing of either is lost but this tab's unsaved play); otherwise it
  // goes on where it is and what it played is kept.
  takeOver: function () {
    if (HoneytaleSave.owner || HoneytaleSave.lastError) return;
    HoneytaleSave.storedDigest(function (stored) {
      if (stored !== null && stored !== HoneytaleSave.loadedDigest) {
        try { sessionStorage.setItem('honeytale-took-over', '1'); } catch (e) {}
        location.reload();
        return;
      }
      HoneytaleSave.owner = true;
      HoneytalePage.notice('The other Honeytale tab has closed: this tab saves your progress now.');
      HoneytaleSave.sync();
    });
  },
};

var HoneytalePage = HoneytalePage || {
  events: {},
  event: function (name, at) { HoneytalePage.events[name] = at; },
  notice: function (text) { console.log('honeytale: ' + text); },
  partFailed: function (path, why) { console.warn('honeytale: could not download ' + path + ' (' + why + ')'); },
  partsMissing: function (count) { console.warn('honeytale: ' + count + ' files of the pack could not be downloaded'); },
};

HoneytaleSave.readStore = function () {
  try {
    return FS.readFile(HoneytaleSave.folder + '/honeytale.db');
  } catch (e) {
    return null;
  }
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(HoneytaleSave.folder);
  addRunDependency('honeytale-save');
  var ready = function () { removeRunDependency('honeytale-save'); };
  HoneytaleSave.claim(function (owner) {
    try {
      FS.mount(IDBFS, {}, HoneytaleSave.folder);
    } catch (e) {
      HoneytalePage.notice('This browser keeps no saved games (' + e + '): your progress will not be kept.', null, true);
      ready();
      return;
    }
    // Load what was saved, in either case: a second tab starts from the same progress.
    FS.syncfs(true, function (err) {
      if (err) {
        HoneytaleSave.lastError = String(err && err.message || err);
        HoneytalePage.notice('This browser keeps no saved games here (' + HoneytaleSave.lastError +
                             '): your progress will not be kept.', null, true);
      } else if (!owner) {
        HoneytaleSave.loadedDigest = HoneytaleSave.digest(HoneytaleSave.readStore());
        HoneytalePage.notice('Honeytale is open in another tab: this one plays without saving until that one closes.');
      } else {
        var tookOver = false;
        try {
          tookOver = sessionStorage.getItem('honeytale-took-over') === '1';
          sessionStorage.removeItem('honeytale-took-over');
        } catch (e) {}
        if (tookOver)
          HoneytalePage.notice('The other Honeytale tab has closed: this tab saves your progress now, from where that one left it.');
        HoneytaleSave.owner = true;
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
      }
      ready();
    });
  });
});
