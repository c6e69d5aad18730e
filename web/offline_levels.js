// The settings page's questions to the service worker about the levels kept for offline play:
// how many are kept, keep them all (asking the browser to keep the site's storage for good),
// stop. The worker answers with "kept" messages; each is passed to the game as it comes.
mergeInto(LibraryManager.library, {
  $LBOffline: {
    // The states the game knows (platform/storage/offline_levels.h), by the worker's names.
    states: { unavailable: 1, idle: 2, keeping: 3, done: 4, stopped: 5, full: 6, failed: 7 },
    listening: false,
    // The player asked to keep them all and has not stopped: each slice the worker keeps is
    // followed by the next.
    wanted: false,
    // A stop is on its way: the worker's progress until it answers is not news.
    stopping: false,
    // Counts asked and answered, so an unanswered ask is repeated.
    asks: 0,
    answers: 0,

    tell: function (state, answer) {
      _lb_offline_answer(LBOffline.states[state] || 0, answer.whole | 0, answer.total | 0,
                         Number(answer.bytesLeft) || 0);
    },
    // The worker once it runs, or null where there is none (no service workers, or the page
    // chose not to register one); undefined until the page has tried.
    worker: function () {
      return Module.lookaboutWorker;
    },
    post: function (message) {
      var w = LBOffline.worker();
      if (w === undefined) {
        setTimeout(function () { LBOffline.post(message); }, 250);
        return;
      }
      w.then(function (registration) {
        if (!registration || !registration.active) throw new Error('no worker');
        LBOffline.listen();
        registration.active.postMessage(message);
      }).catch(function () {
        LBOffline.wanted = false;
        LBOffline.tell('unavailable', {});
      });
    },
    listen: function () {
      if (LBOffline.listening) return;
      LBOffline.listening = true;
      navigator.serviceWorker.addEventListener('message', function (event) {
        var answer = event.data || {};
        if (answer.type !== 'kept') return;
        LBOffline.answers = LBOffline.asks;
        var state = answer.state;
        if (state === 'keeping' && LBOffline.stopping) {
          // Still keeping: the stop is said again (a worker started afresh never heard it).
          LBOffline.post({ type: 'stop' });
          return;
        }
        // A count asked before keeping began, answered after: keeping goes on.
        if (state === 'idle' && LBOffline.wanted) state = 'keeping';
        if (state !== 'keeping') LBOffline.stopping = false;
        if (state === 'more') {
          if (LBOffline.wanted) {
            LBOffline.post({ type: 'keep-all' });
            state = 'keeping';
          } else {
            state = 'stopped';
          }
        } else if (state !== 'keeping' && state !== 'idle') {
          LBOffline.wanted = false;
        }
        LBOffline.tell(state, answer);
      });
    },
  },

  lb_offline_ask__deps: ['$LBOffline'],
  lb_offline_ask: function () {
    // A worker that is starting may miss the question: asked again until it answers.
    var asked = ++LBOffline.asks;
    var ask = function (left) {
      LBOffline.post({ type: 'kept' });
      setTimeout(function () {
        if (left > 0 && LBOffline.answers < asked) ask(left - 1);
      }, 3000);
    };
    ask(3);
  },

  lb_offline_keep_all__deps: ['$LBOffline'],
  lb_offline_keep_all: function () {
    LBOffline.wanted = true;
    LBOffline.stopping = false;
    LBOffline.post({ type: 'keep-all' });
    // Asked while the player's tap still counts as theirs: a browser may ask them, or decide by
    // how the site is used. A refusal is told, not hidden: the levels may then be evicted.
    var storage = navigator.storage;
    if (!storage || !storage.persist) {
      _lb_offline_persist(0);
      return;
    }
    _lb_offline_persist(2);
    (storage.persisted ? storage.persisted() : Promise.resolve(false)).then(function (already) {
      return already || storage.persist();
    }).then(function (kept) {
      _lb_offline_persist(kept ? 1 : 0);
    }, function () {
      _lb_offline_persist(0);
    });
  },

  lb_offline_stop__deps: ['$LBOffline'],
  lb_offline_stop: function () {
    LBOffline.wanted = false;
    LBOffline.stopping = true;
    LBOffline.post({ type: 'stop' });
    // Asked afresh: a worker that was keeping nothing answers no stop.
    LBOffline.post({ type: 'kept' });
  },
});
