// The page's side of the host bridge: where the phone's host app would show adverts and
// decide which menu items exist, this page does. A site that ships the game replaces the
// bodies of these methods with its advert service; the game only needs the calls answered.
//
// The game calls coilgateHost.call(method, args) and is told at once whether the call was
// taken (true) or refused (false). Answers go back, whenever they are ready, through
// coilgateHost.answer(object, operation, value), which the game runs at the start of its
// next frame (and only if the object has that operation registered for the host).
(function () {
  'use strict';
  const rewarded = ['AddHintVideo', 'AddRetreatVideo', 'AddDiamondtVideo'];
  const plain = ['LaunchAD', 'StartAD', 'ToMenuAD', 'WinAD', 'FailAD', 'HintAD', 'NextAD', 'RetryAD', 'ShopAD'];
  const queries = ['SetEmail', 'SetMoreGame', 'SetPolicy'];
  const pages = ['MoreGame', 'Policy'];
  const advertSeconds = 2;
  const waiting = [];  // rewarded adverts asked for, shown one after another

  function answer(object, operation, value) {
    if (typeof Module === 'undefined' || !Module.ccall) return;
    Module.ccall('coilgate_web_host_answer', null, ['string', 'string', 'string'],
                 [String(object), String(operation), String(value)]);
  }

  // A stand-in advert: covers the game (so it takes no presses), counts down, then rewards.
  function showNext() {
    const cover = document.getElementById('advert');
    if (!waiting.length) { cover.classList.remove('showing'); return; }
    cover.classList.add('showing');
    let left = advertSeconds;
    cover.textContent = 'Advert: ' + left + ' s';
    const tick = setInterval(function () {
      left -= 1;
      if (left > 0) { cover.textContent = 'Advert: ' + left + ' s'; return; }
      clearInterval(tick);
      const method = waiting.shift();
      answer('ShopManager', method + '_CallBack', '');
      showNext();
    }, 1000);
  }

  // The stand-in advert covers the game for keys too, as the desktop host's does: a key going
  // down while it shows must not reach the game behind it (Escape would close the store under
  // the advert). Keys coming up still pass, so a key held into the advert is not left held.
  window.addEventListener('keydown', function (event) {
    if (!document.getElementById('advert').classList.contains('showing')) return;
    event.stopImmediatePropagation();
    event.preventDefault();
  }, true);

  window.coilgateHost = {
    answer: answer,
    call: function (method, args) {
      if (rewarded.includes(method) || plain.includes(method) || pages.includes(method)) {
        if (args.length) return false;
      }
      if (rewarded.includes(method)) {
        waiting.push(method);
        if (waiting.length === 1) showNext();
        return true;
      }
      if (plain.includes(method) || pages.includes(method)) return true;
      if (queries.includes(method)) {
        if (args.length !== 3) return false;
        // From the page's settings; an item the settings do not give is hidden ("-1").
        const settings = window.coilgateHostSettings || {};
        const value = typeof settings[method] === 'string' ? settings[method] : '-1';
        setTimeout(function () { answer(args[0], args[1], value); }, 0);
        return true;
      }
      return false;
    },
    // What the game says of itself: "playing", or "error: ..." when it cannot start.
    status: function (what) {
      const loading = document.getElementById('loading');
      if (what === 'playing') { loading.classList.remove('showing'); return; }
      loading.textContent = what;
      loading.classList.add('showing');
    },
  };

  // Keep the page still under fingers: no scroll, zoom, pull-to-refresh or double-tap zoom.
  const still = function (e) { e.preventDefault(); };
  document.addEventListener('touchmove', still, { passive: false });
  document.addEventListener('gesturestart', still, { passive: false });
  document.addEventListener('dblclick', still, { passive: false });
})();
