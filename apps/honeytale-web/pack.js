// The part of the content pack that is not preloaded (music, the chapters' pictures): each file
// is in the game's folder from the start with its size, and its bytes come in the background once
// the title shows, chapter by chapter (through the service worker, which keeps them for offline
// visits; on such a visit they come from its cache at once). A file the game opens before its bytes came is fetched there and then, synchronously:
// a short wait in that frame rather than a missing picture. HoneytalePackFiles comes from
// split-pack.mjs.
var HoneytalePack = {
  base: 'pack/',
  folder: '/content/',
  parallel: 4,
  tries: 3,
  files: {},        // path -> {size, data, state: 'waiting' | 'fetching' | 'done' | 'failed'}
  order: [],
  complete: false,  // every file has its bytes
  started: false,
  stopped: false,   // the download gave up after a file failed every try
  failed: [],       // paths that could not be had (after every try)
  syncFetches: [],  // paths the game needed before they came
  bytes: 0,

  url: function (path) { return HoneytalePack.base + path.split('/').map(encodeURIComponent).join('/'); },

  // Creates the files (empty until their bytes come) under /content.
  install: function () {
    (typeof HoneytalePackFiles !== 'undefined' ? HoneytalePackFiles : []).forEach(function (f) {
      var entry = { size: f.size, data: null, state: 'waiting' };
      HoneytalePack.files[f.path] = entry;
      HoneytalePack.order.push(f.path);
      var slash = f.path.lastIndexOf('/');
      var dir = HoneytalePack.folder + f.path.slice(0, slash);
      FS.mkdirTree(dir);
      var node = FS.createFile(dir, f.path.slice(slash + 1), {}, true, false);
      // MEMFS reads node.contents and node.usedBytes: the size is known from the start; the
      // bytes are asked for on the first read.
      Object.defineProperty(node, 'usedBytes', {
        get: function () { return entry.data ? entry.data.length : entry.size; },
        set: function () {},
      });
      Object.defineProperty(node, 'contents', {
        get: function () {
          if (!entry.data) HoneytalePack.fetchNow(f.path);
          return entry.data;
        },
        set: function (value) { if (value) entry.data = value; },
      });
    });
    HoneytalePack.complete = HoneytalePack.order.length === 0;
  },

  arrived: function (path, bytes) {
    var entry = HoneytalePack.files[path];
    if (entry.data) return;
    if (bytes.length !== entry.size) throw new Error(path + ': ' + bytes.length + ' bytes, not ' + entry.size);
    entry.data = bytes;
    entry.state = 'done';
    HoneytalePack.bytes += bytes.length;
  },

  // The game opened a file whose bytes have not come: fetch it now (an I/O error when that fails).
  fetchNow: function (path) {
    HoneytalePack.syncFetches.push(path);
    try {
      var xhr = new XMLHttpRequest();
      xhr.open('GET', HoneytalePack.url(path), false);
      // Bytes as they are: a synchronous request cannot ask for an ArrayBuffer.
      xhr.overrideMimeType('text/plain; charset=x-user-defined');
      xhr.send(null);
      if (xhr.status !== 200 && xhr.status !== 0) throw new Error('HTTP ' + xhr.status);
      var text = xhr.responseText, bytes = new Uint8Array(text.length);
      for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
      HoneytalePack.arrived(path, bytes);
    } catch (e) {
      HoneytalePack.files[path].state = 'failed';
      if (HoneytalePack.failed.indexOf(path) < 0) HoneytalePack.failed.push(path);
      HoneytalePage.partFailed(path, String(e && e.message || e));
      throw new FS.ErrnoError(29); // EIO: the game reports the file as unreadable
    }
  },

  // The background download, a few files at a time, each tried a few times.
  start: function () {
    if (HoneytalePack.started) return;
    HoneytalePack.started = true;
    var next = 0, running = 0;
    HoneytalePack.stopped = false;
    var pump = function () {
      // A file that failed every try stops the rest: the connection is likely down.
      if (HoneytalePack.stopped) next = HoneytalePack.order.length;
      while (running < HoneytalePack.parallel && next < HoneytalePack.order.length) {
        var path = HoneytalePack.order[next++];
        if (HoneytalePack.files[path].data) continue;
        running++;
        HoneytalePack.fetchLater(path, HoneytalePack.tries).then(function () {
          running--;
          pump();
        });
      }
      if (running === 0 && next >= HoneytalePack.order.length) HoneytalePack.finish();
    };
    pump();
  },

  fetchLater: function (path, tries) {
    var entry = HoneytalePack.files[path];
    entry.state = 'fetching';
    return fetch(HoneytalePack.url(path)).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (buffer) {
      HoneytalePack.arrived(path, new Uint8Array(buffer));
    }).catch(function (e) {
      if (entry.data) return;
      if (tries > 1) {
        return new Promise(function (resolve) { setTimeout(resolve, 1000); })
          .then(function () { return HoneytalePack.fetchLater(path, tries - 1); });
      }
      entry.state = 'failed';
      HoneytalePack.stopped = true;
      if (HoneytalePack.failed.indexOf(path) < 0) HoneytalePack.failed.push(path);
      console.warn('honeytale: could not download ' + path + ' (' + (e && e.message || e) + ')');
    });
  },

  finish: function () {
    var missing = HoneytalePack.order.filter(function (p) { return !HoneytalePack.files[p].data; });
    HoneytalePack.complete = missing.length === 0;
    if (HoneytalePack.complete) {
      HoneytalePage.event('pack-complete', performance.now());
      return;
    }
    HoneytalePage.partsMissing(missing.length);
  },

  // Retry: the files still missing, again.
  retry: function () {
    HoneytalePack.failed = [];
    HoneytalePack.started = false;
    HoneytalePack.order.forEach(function (p) {
      if (!HoneytalePack.files[p].data) HoneytalePack.files[p].state = 'waiting';
    });
    HoneytalePack.start();
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  HoneytalePack.install();
  // A visit that the service worker serves has the pack at hand: it all comes at once, before the
  // game can ask for any of it (a file read synchronously would bypass the worker's cache).
  if (typeof navigator === 'object' && navigator.serviceWorker && navigator.serviceWorker.controller)
    HoneytalePack.start();
});
