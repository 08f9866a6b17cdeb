// The saved game in the browser. The store file lives in /save, Emscripten's IDBFS folder: it is
// loaded from IndexedDB before the game starts, and copied back after each commit (the game waits
// for the copy before its next frame). One tab at a time owns the save: a second tab says so and
// plays without saving, so two tabs never write over each other.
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
                             '); the game goes on without saving.');
        return;
      }
      HoneytaleSave.copies++;
      if (HoneytaleSave.again) { HoneytaleSave.again = false; HoneytaleSave.sync(); }
    });
  },

  // Calls done(true) when this tab may write the save, done(false) when another tab has it.
  // Web Locks where the page is a secure context (localhost, https); else a BroadcastChannel
  // question to the other tabs.
  claim: function (done) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('honeytale-save', { ifAvailable: true }, function (lock) {
        done(!!lock);
        if (lock) return new Promise(function () {}); // held while the page lives
      }).catch(function () { done(false); });
      return;
    }
    if (typeof BroadcastChannel !== 'function') { done(true); return; }
    var channel = new BroadcastChannel('honeytale-save');
    var taken = false, mine = false;
    channel.onmessage = function (event) {
      if (event.data === 'taken') taken = true;
      if (event.data === 'who' && mine) channel.postMessage('taken');
    };
    channel.postMessage('who');
    setTimeout(function () { mine = !taken; done(mine); }, 300);
  },
};

var HoneytalePage = HoneytalePage || {
  events: {},
  event: function (name, at) { HoneytalePage.events[name] = at; },
  notice: function (text) { console.log('honeytale: ' + text); },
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
      HoneytalePage.notice('This browser keeps no saved games (' + e + '); playing without saving.');
      ready();
      return;
    }
    // Load what was saved, in either case: a second tab starts from the same progress.
    FS.syncfs(true, function (err) {
      if (err) {
        HoneytaleSave.lastError = String(err && err.message || err);
        HoneytalePage.notice('This browser keeps no saved games here (' + HoneytaleSave.lastError +
                             '); playing without saving.');
      } else if (!owner) {
        HoneytalePage.notice('Honeytale is open in another tab: this one plays without saving.');
      } else {
        HoneytaleSave.owner = true;
        if (navigator.storage && navigator.storage.persist) navigator.storage.persist();
      }
      ready();
    });
  });
});
