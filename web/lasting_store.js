// The browser's lasting storage: the files of one in-memory folder kept in IndexedDB, one record
// per file, and one tab of the game at a time allowed to write them.
//
// Each record holds the file's bytes and a generation with the tab that wrote it. A tab writes a
// file only in a transaction that first checks that the record is still the one this tab last
// read or wrote; when another tab (or an older build of the page) wrote it meanwhile, nothing is
// written and the game is handed both copies to lay its own change on the other's. The database
// and record layout are those earlier builds kept through emscripten's IDBFS (database named
// after the folder, store "FILE_DATA", {timestamp, mode, contents} under the file's full path),
// so what they stored reads as it is and they can still read what this writes.
//
// Which tab writes: the one that holds the Web Lock of the store. Another tab shows that the game
// is open elsewhere and can ask for the store: the owner saves, steps back and lets go.
mergeInto(LibraryManager.library, {
  $LBLasting__deps: ['$FS', 'malloc', 'free'],
  $LBLasting: {
    storeName: 'FILE_DATA',
    dbVersion: 21,
    lockName: 'lookabout-store',
    folder: '',
    db: null,
    // 'starting'; 'ready' (read and kept); 'unread' (the read failed: nothing is written until a
    // later read works); 'none' (no IndexedDB in this browser: nothing will be kept).
    state: 'starting',
    files: {},
    merges: [],
    owned: false,
    release: null,
    channel: null,
    claiming: false,
    persistAsked: false,
    tab: '',
    readDelay: 2000,
    // The last save that reached IndexedDB: milliseconds from the commit to the transaction's end.
    lastSaveMs: -1,
    // The same for the journal, the unchecked first copy.
    lastJournalMs: -1,
    saves: 0,
    failures: 0,

    log: function (text) {
      var bytes = lengthBytesUTF8(text) + 1;
      var p = _malloc(bytes);
      stringToUTF8(text, p, bytes);
      _lb_lasting_log(p);
      _free(p);
    },
    // A path as a C string for the game; freed by the caller with _free.
    cString: function (text) {
      var bytes = lengthBytesUTF8(text) + 1;
      var p = _malloc(bytes);
      stringToUTF8(text, p, bytes);
      return p;
    },
    describe: function (e) {
      if (!e) return 'no reason given';
      return (e.name ? e.name + ': ' : '') + (e.message || String(e));
    },
    stamp: function () {
      return new Date().toISOString().replace(/[-:]/g, '').replace(/\.\d+Z$/, 'Z');
    },
    file: function (path) {
      var L = LBLasting;
      return L.files[path] || (L.files[path] = {
        known: false, generation: undefined, writer: undefined, base: null,
        dirty: false, writing: 0, attempts: 0, failing: false, timer: 0, delay: 0, committedAt: 0,
        absorbed: {}, resave: false,
      });
    },
    // Files SQLite makes and removes within one commit are never kept.
    isPassing: function (name) {
      return /-(journal|wal|shm)$/.test(name);
    },
    trouble: function () {
      var L = LBLasting;
      if (L.state === 'none') return 2;
      if (L.state === 'unread') return 1;
      for (var path in L.files) if (L.files[path].failing) return 3;
      return 0;
    },
    tellTrouble: function () {
      if (typeof _lb_lasting_trouble === 'function') _lb_lasting_trouble(LBLasting.trouble());
    },

    openDb: function (done) {
      var L = LBLasting;
      if (L.db) return done(null, L.db);
      var settled = false;
      var finish = function (err, db) {
        if (settled) return;
        settled = true;
        done(err, db);
      };
      var req;
      try {
        req = indexedDB.open(L.folder, L.dbVersion);
      } catch (e) {
        return finish(e);
      }
      req.onupgradeneeded = function () {
        var db = req.result;
        var store = db.objectStoreNames.contains(L.storeName)
          ? req.transaction.objectStore(L.storeName) : db.createObjectStore(L.storeName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = function () {
        var db = req.result;
        // Closed by the browser (the site's data cleared, the disk gone): the next use opens anew.
        db.onclose = function () {
          if (L.db === db) L.db = null;
          L.log('lasting storage: the browser closed the connection to IndexedDB; opening it again at the next save');
        };
        db.onversionchange = function () {
          db.close();
          if (L.db === db) L.db = null;
        };
        if (settled) {
          db.close();
          return;
        }
        L.db = db;
        finish(null, db);
      };
      req.onerror = function (e) {
        e.preventDefault();
        finish(req.error || new Error('IndexedDB refused to open'));
      };
      // A browser that never answers is as good as one that refused.
      setTimeout(function () { finish(new Error('IndexedDB did not answer within 10 s')); }, 10000);
    },
    transaction: function (db, mode) {
      var L = LBLasting;
      if (mode === 'readwrite') {
        // "strict": the browser reports the write done only once it is on the disk.
        try {
          return db.transaction([L.storeName], mode, { durability: 'strict' });
        } catch (e) {
          if (e.name !== 'TypeError') throw e;
        }
      }
      return db.transaction([L.storeName], mode);
    },
    // Calls end(error) exactly once, however the transaction ends: completed (null), aborted or
    // failed (the reason), a dead connection, or no answer at all.
    watch: function (tx, end) {
      var over = false;
      var finish = function (err) {
        if (over) return;
        over = true;
        clearTimeout(timer);
        end(err);
      };
      var timer = setTimeout(function () { finish(new Error('IndexedDB did not finish the transaction within 15 s')); }, 15000);
      tx.oncomplete = function () { finish(null); };
      tx.onabort = function () { finish(tx.error || new DOMException('the transaction was aborted', 'AbortError')); };
      tx.onerror = function () { /* an error aborts the transaction; onabort reports it */ };
      return finish;
    },

    // Every record of the folder: [{path, value}], or the reason it could not be read.
    readAll: function (done) {
      var L = LBLasting;
      L.openDb(function (err, db) {
        if (err) return done(err);
        var records = [];
        var tx, finish;
        try {
          tx = L.transaction(db, 'readonly');
          finish = L.watch(tx, function (e) { done(e, records); });
          var range = IDBKeyRange.bound(L.folder + '/', L.folder + '/\uffff');
          var req = tx.objectStore(L.storeName).openCursor(range);
          req.onsuccess = function () {
            var cursor = req.result;
            if (!cursor) return;
            records.push({ path: String(cursor.primaryKey), value: cursor.value });
            cursor.continue();
          };
        } catch (e) {
          if (e.name === 'InvalidStateError' && L.db === db) L.db = null;
          if (finish) finish(e); else done(e);
        }
      });
    },
    isFileRecord: function (value) {
      return value && value.contents && typeof value.contents.length === 'number' &&
        (value.mode === undefined || FS.isFile(value.mode));
    },
    sameRecord: function (f, value) {
      if (!value) return !f.known;
      return f.known && value.generation === f.generation && value.writer === f.writer;
    },
    // Puts what a read found into the folder. At the start every file is taken as it is; later
    // (a read that failed at first, or the store taken over from another tab) a file this tab
    // already knows in another version goes to the game to lay its changes on.
    takeIn: function (records, first) {
      var L = LBLasting;
      var mains = {};
      var journals = [];
      records.forEach(function (r) {
        var hash = r.path.indexOf('#');
        if (hash < 0) mains[r.path] = r;
        else journals.push({ key: r.path, path: r.path.slice(0, hash), value: r.value });
      });
      // A journal another tab left (its browser was killed before the checked write landed):
      // built on the stored version, it is the newer file; built on an older one, it is merged.
      var merges = [];
      journals.forEach(function (j) {
        if (!L.isFileRecord(j.value) || j.value.writer === L.tab) return;
        var f = L.file(j.path);
        f.absorbed[j.key] = true;
        var m = mains[j.path];
        var base = j.value.base;
        var onStored = m ? !m.journal && base && base.generation === m.value.generation && base.writer === m.value.writer
                         : !base;
        if (onStored) {
          mains[j.path] = { path: j.path, journal: true, value: {
            timestamp: j.value.timestamp, mode: j.value.mode, contents: j.value.contents,
            generation: m && m.value.generation, writer: m && m.value.writer } };
        } else {
          merges.push({ path: j.path, base: j.value.baseContents || null, theirs: j.value.contents });
        }
        f.resave = true;
      });
      Object.keys(mains).forEach(function (path) {
        var r = mains[path];
        if (!L.isFileRecord(r.value)) return;
        var f = L.file(r.path);
        if (!first && L.sameRecord(f, r.value) && !r.journal) return;
        var contents = new Uint8Array(r.value.contents);
        var exists = FS.analyzePath(r.path).exists;
        if (!first && (exists || f.known)) {
          L.conflict(r.path, f, r.value);
          return;
        }
        f.known = true;
        f.generation = r.value.generation;
        f.writer = r.value.writer;
        f.base = contents;
        var dir = r.path.slice(0, r.path.lastIndexOf('/'));
        if (dir) FS.mkdirTree(dir);
        if (contents.length === 0) {
          // An empty store file never comes from a save of ours: keep it aside, start anew.
          var aside = r.path + '.corrupt-' + L.stamp();
          FS.writeFile(aside, contents);
          L.log('lasting storage: the stored ' + r.path + ' is empty (0 bytes); moved it to ' + aside +
                ' and starting with an empty store');
          return;
        }
        FS.writeFile(r.path, contents);
      });
      L.merges = L.merges.concat(merges);
      if (!first) L.finishTakingIn();
    },
    // Once the game has its store open: journals of other tabs merged, and files that took one
    // in written back.
    finishTakingIn: function () {
      var L = LBLasting;
      var merges = L.merges;
      L.merges = [];
      merges.forEach(function (m) {
        if (FS.analyzePath(m.path).exists) L.merge(m.path, m.base, m.theirs);
      });
      for (var path in L.files) {
        var f = L.files[path];
        if (f.resave && FS.analyzePath(path).exists) {
          f.resave = false;
          L.save(path);
        }
      }
    },
    // Hands the game two versions of a file to lay this tab's changes on; false when it has no
    // way to merge that file.
    merge: function (path, base, theirs) {
      var L = LBLasting;
      FS.mkdirTree('/tmp/lasting');
      var basePath = '/tmp/lasting/base';
      var theirsPath = '/tmp/lasting/theirs';
      if (base) FS.writeFile(basePath, new Uint8Array(base));
      else if (FS.analyzePath(basePath).exists) FS.unlink(basePath);
      FS.writeFile(theirsPath, new Uint8Array(theirs));
      var p = L.cString(path), b = L.cString(basePath), t = L.cString(theirsPath);
      var handled = _lb_lasting_conflict(p, b, t);
      _free(p); _free(b); _free(t);
      return handled;
    },
    // Another version of a file than this tab's: the game lays this tab's changes on it, or,
    // for a file the game has no way to merge, this tab's copy goes aside and theirs is taken.
    conflict: function (path, f, value) {
      var L = LBLasting;
      var theirs = new Uint8Array(value.contents);
      var base = f.base;
      f.known = true;
      f.generation = value.generation;
      f.writer = value.writer;
      f.base = theirs;
      // Clean until the game's merge, if it changed anything, saves again.
      f.dirty = false;
      var handled = L.merge(path, base, theirs);
      if (handled) return;
      if (FS.analyzePath(path).exists) {
        var aside = path + '.mine-' + L.stamp();
        FS.rename(path, aside);
        L.log('lasting storage: another tab wrote ' + path + '; kept this tab\'s copy as ' + aside);
        L.save(aside);
      }
      FS.rename('/tmp/lasting/theirs', path);
    },

    // Writes one file now, in this task: one transaction that checks the record is still the
    // one this tab knows and puts the file's bytes with the next generation.
    save: function (path) {
      var L = LBLasting;
      var f = L.file(path);
      f.dirty = true;
      if (!f.committedAt) f.committedAt = performance.now();
      clearTimeout(f.timer);
      f.timer = 0;
      if (L.state !== 'ready' || !L.owned) return;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        f.dirty = false;
        return;
      }
      var mode = FS.stat(path).mode;
      var committedAt = f.committedAt;
      f.committedAt = 0;
      f.writing++;
      var attempt = ++f.attempts;
      var ended = function (err, outcome) {
        f.writing--;
        var latest = attempt === f.attempts;
        if (!err) {
          if (outcome === 'written' || outcome === 'same') {
            if (latest && !f.committedAt) f.dirty = false;
            if (outcome === 'written') {
              L.saves++;
              L.lastSaveMs = performance.now() - committedAt;
            }
            if (f.failing && latest) {
              f.failing = false;
              f.delay = 0;
              L.log('lasting storage: saving ' + path + ' works again');
              L.tellTrouble();
            }
          }
          return;
        }
        L.failures++;
        if (!latest) return;
        if (!f.failing) {
          f.failing = true;
          L.log('lasting storage: saving ' + path + ' failed (' + L.describe(err) + '); trying again');
          L.tellTrouble();
        }
        f.committedAt = f.committedAt || committedAt;
        L.retryLater(path);
      };
      L.openDb(function (err, db) {
        if (err) return ended(err);
        var tx, finish;
        var outcome = 'written';
        var journalKey = path + '#' + L.tab;
        try {
          // First, at once and unchecked, under a key only this tab writes: committed without
          // waiting for the page, it holds the change from a few milliseconds after the frame
          // that made it. The checked write below replaces it.
          var jtx = L.transaction(db, 'readwrite');
          jtx.objectStore(L.storeName).put({
            timestamp: new Date(), mode: mode, contents: bytes, writer: L.tab,
            base: f.known ? { generation: f.generation, writer: f.writer } : null, baseContents: f.base,
          }, journalKey);
          if (jtx.commit) jtx.commit();
          jtx.oncomplete = function () { L.lastJournalMs = performance.now() - committedAt; };
          jtx.onabort = function () {
            // Said once while saving fails; the checked write below says the rest.
            if (!f.failing) L.log('lasting storage: the quick copy of ' + path + ' did not land (' + L.describe(jtx.error) + ')');
          };
        } catch (e) {
          if (e.name === 'InvalidStateError') {
            if (L.db === db) L.db = null;
            return ended(e);
          }
        }
        try {
          tx = L.transaction(db, 'readwrite');
          finish = L.watch(tx, function (e) { ended(e, outcome); });
          var store = tx.objectStore(L.storeName);
          var get = store.get(path);
          get.onsuccess = function () {
            var value = get.result;
            // The record moved on without us: another tab (or an older page) wrote it.
            if (value && !(value.writer === L.tab && value.writer !== undefined) && !L.sameRecord(f, value)) {
              outcome = 'conflict';
              L.conflictLater(path, value);
              return;
            }
            var next = {
              timestamp: new Date(), mode: mode, contents: bytes,
              generation: ((value && value.generation) || f.generation || 0) + 1, writer: L.tab,
            };
            store.put(next, path).onsuccess = function () {
              f.known = true;
              f.generation = next.generation;
              f.writer = next.writer;
              f.base = bytes;
            };
            // In the same transaction: the journals this write carries are done with.
            store.delete(journalKey);
            var absorbed = Object.keys(f.absorbed);
            absorbed.forEach(function (key) { store.delete(key); });
            tx.addEventListener('complete', function () {
              absorbed.forEach(function (key) { delete f.absorbed[key]; });
            });
          };
        } catch (e) {
          // The connection went (site data cleared, the browser closing it): open it again.
          if (L.db === db) L.db = null;
          if (finish) finish(e); else ended(e);
        }
      });
    },
    // Takes the other version in once the transaction that found it is over.
    conflictLater: function (path, value) {
      var L = LBLasting;
      setTimeout(function () {
        L.conflict(path, L.file(path), value);
      }, 0);
    },
    retryLater: function (path) {
      var L = LBLasting;
      var f = L.file(path);
      f.delay = Math.min(30000, f.delay ? f.delay * 2 : 250);
      clearTimeout(f.timer);
      f.timer = setTimeout(function () {
        f.timer = 0;
        if (f.dirty && !f.writing) L.save(path);
      }, f.delay);
    },
    // Every file still waiting for a write that landed: on hide and close, and after the store
    // became writable again.
    saveDirty: function () {
      var L = LBLasting;
      for (var path in L.files) {
        var f = L.files[path];
        if (f.dirty && !f.writing) L.save(path);
      }
    },
    // Files in the folder IndexedDB has never had (a store moved aside at the start).
    saveNew: function () {
      var L = LBLasting;
      var walk = function (dir) {
        FS.readdir(dir).forEach(function (name) {
          if (name === '.' || name === '..') return;
          var path = dir + '/' + name;
          var st = FS.stat(path);
          if (FS.isDir(st.mode)) return walk(path);
          if (FS.isFile(st.mode) && !L.isPassing(name) && !L.file(path).known) L.save(path);
        });
      };
      walk(L.folder);
    },
    // A start that could not read tries again, more and more slowly; once it reads, what this
    // visit changed goes onto what was stored, and saving begins.
    readAgainLater: function () {
      var L = LBLasting;
      setTimeout(function () {
        L.readAll(function (err, records) {
          if (err) {
            L.readDelay = Math.min(60000, L.readDelay * 2);
            return L.readAgainLater();
          }
          L.log('lasting storage: reading stored progress works now; keeping this visit\'s changes on it');
          L.state = 'ready';
          L.takeIn(records, false);
          L.tellTrouble();
          L.saveNew();
          L.saveDirty();
        });
      }, L.readDelay);
    },

    // Ownership through the Web Lock. Without Web Locks every tab writes, each checked against
    // the record's generation before it writes.
    hold: function (lock) {
      var L = LBLasting;
      if (!lock) return;
      L.owned = true;
      return new Promise(function (resolve) { L.release = resolve; });
    },
    lost: function () {
      var L = LBLasting;
      L.owned = false;
      L.release = null;
      _lb_lasting_hands(0);
    },
    request: function (options, granted) {
      var L = LBLasting;
      var got = false;
      return navigator.locks.request(L.lockName, options, function (lock) {
        if (!lock) {
          granted(false);
          return;
        }
        got = true;
        var held = L.hold(lock);
        granted(true);
        return held;
      }).then(function () {
        if (got && L.owned && !L.release) L.lost();
      }, function (e) {
        // Taken from us (another tab stole it) or given up before it came.
        if (got && L.owned) {
          L.log('lasting storage: another tab took the store over (' + L.describe(e) + ')');
          L.lost();
        } else if (!got) {
          granted(false);
        }
      });
    },
    claimAtStart: function (done) {
      var L = LBLasting;
      if (!navigator.locks || !navigator.locks.request) {
        L.owned = true;
        return done();
      }
      // A reload's old page may let go a moment after the new one asks.
      var ctl = typeof AbortController === 'function' ? new AbortController() : null;
      var answered = false;
      var answer = function (owned) {
        if (answered) return;
        answered = true;
        clearTimeout(timer);
        done();
      };
      var timer = setTimeout(function () {
        if (ctl) ctl.abort(); else answer(false);
      }, 1500);
      L.request(ctl ? { signal: ctl.signal } : { ifAvailable: true }, answer);
    },
    listen: function () {
      var L = LBLasting;
      if (typeof BroadcastChannel !== 'function') return;
      L.channel = new BroadcastChannel(L.lockName);
      L.channel.onmessage = function (e) {
        if (e.data && e.data.type === 'step-back' && e.data.from !== L.tab && L.owned) L.stepBack();
      };
    },
    // Asked by another tab: save everything, wait for it to land (a few seconds at most), show the
    // message and let the lock go.
    stepBack: function () {
      var L = LBLasting;
      _lb_lasting_step_back();
      var waited = 0;
      var check = function () {
        var busy = false;
        for (var path in L.files) if (L.files[path].writing) busy = true;
        if (busy && waited < 3000) {
          waited += 20;
          return setTimeout(check, 20);
        }
        var release = L.release;
        L.owned = false;
        L.release = null;
        _lb_lasting_hands(0);
        if (release) release();
      };
      check();
    },
    // "Play here": the owner is asked to step back; if it does not within a few seconds (a frozen
    // tab), the lock is taken. Then the store is read again and this tab's changes laid on it.
    claim: function () {
      var L = LBLasting;
      if (L.owned || L.claiming) return;
      if (!navigator.locks || !navigator.locks.request) return;
      L.claiming = true;
      var ctl = typeof AbortController === 'function' ? new AbortController() : null;
      var settled = false;
      var granted = function (owned) {
        if (!owned || settled) return;
        settled = true;
        clearTimeout(timer);
        L.readAll(function (err, records) {
          L.claiming = false;
          if (err) {
            L.log('lasting storage: reading the store after taking it over failed (' + L.describe(err) + ')');
            if (L.state === 'ready') {
              L.state = 'unread';
              L.readAgainLater();
            }
          } else if (L.state !== 'none') {
            L.state = 'ready';
            L.takeIn(records, false);
          }
          L.tellTrouble();
          _lb_lasting_hands(1);
          L.saveDirty();
        });
      };
      var timer = setTimeout(function () {
        if (settled) return;
        if (ctl) ctl.abort();
        L.request({ steal: true }, granted);
      }, 4000);
      L.request(ctl ? { signal: ctl.signal } : {}, granted);
      if (L.channel) L.channel.postMessage({ type: 'step-back', from: L.tab });
    },
  },

  // Reads the folder back from IndexedDB, takes or waits for the store's lock, and calls ready.
  lb_lasting_open__deps: ['$LBLasting'],
  lb_lasting_open: function (folderPtr, ready) {
    var L = LBLasting;
    L.folder = UTF8ToString(folderPtr);
    L.tab = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
    FS.mkdirTree(L.folder);
    Module.lbLasting = L;
    var pending = 2;
    var step = function () {
      if (--pending === 0) dynCall('v', ready, []);
    };
    if (typeof indexedDB === 'undefined' || !indexedDB) {
      L.state = 'none';
      L.owned = true;
      L.log('lasting storage: this browser has no IndexedDB; progress lasts this visit only');
      pending = 1;
      step();
      return;
    }
    L.listen();
    L.claimAtStart(step);
    L.readAll(function (err, records) {
      if (err) {
        // Never written over: the game plays on a store of this visit until a read works.
        L.state = 'unread';
        L.log('lasting storage: reading stored progress failed (' + L.describe(err) +
              '); playing on a store of this visit and trying again later');
        L.readAgainLater();
      } else {
        L.state = 'ready';
        L.takeIn(records, true);
      }
      step();
    });
    // Hidden (another tab, the phone's home screen) or closed: whatever has not landed goes now.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') L.saveDirty();
    });
    window.addEventListener('pagehide', function () { L.saveDirty(); });
  },

  lb_lasting_save__deps: ['$LBLasting'],
  lb_lasting_save: function (pathPtr) {
    LBLasting.save(UTF8ToString(pathPtr));
  },
  lb_lasting_save_new__deps: ['$LBLasting'],
  lb_lasting_save_new: function () {
    if (LBLasting.state !== 'ready') return;
    LBLasting.finishTakingIn();
    LBLasting.saveNew();
  },
  lb_lasting_trouble_now__deps: ['$LBLasting'],
  lb_lasting_trouble_now: function () {
    return LBLasting.trouble();
  },
  lb_lasting_owned__deps: ['$LBLasting'],
  lb_lasting_owned: function () {
    return LBLasting.owned ? 1 : 0;
  },
  lb_lasting_claim__deps: ['$LBLasting'],
  lb_lasting_claim: function () {
    LBLasting.claim();
  },
  // After the first win: the browser is asked not to evict the site's storage.
  lb_lasting_keep__deps: ['$LBLasting'],
  lb_lasting_keep: function () {
    var L = LBLasting;
    if (L.persistAsked || L.state === 'none') return;
    L.persistAsked = true;
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(function (kept) {
        L.log('lasting storage: the browser ' + (kept ? 'keeps' : 'may still evict') + ' the stored progress');
      }, function () {});
    }
  },
});
