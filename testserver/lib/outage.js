'use strict';

// A stretch of time during which some of the stand-in's services are down: their connections are
// dropped when it starts and new ones are turned away until it ends. The in-memory state (sessions,
// tokens, tabs, logs) stays, as when a back end restarts behind a store that keeps it.
const KINDS = ['rest', 'quotes', 'events'];

function createOutage() {
  let down = { rest: false, quotes: false, events: false };
  let timer = null;
  let endsAt = 0;

  const outage = {
    isDown(kind) {
      return down[kind] === true;
    },
    // Replaces any running outage. `kinds` has a boolean per service; 0 ms ends the outage now.
    start(ms, kinds) {
      outage.end();
      if (ms <= 0) return;
      down = Object.fromEntries(KINDS.map((k) => [k, kinds[k] === true]));
      endsAt = Date.now() + ms;
      timer = setTimeout(outage.end, ms);
    },
    end() {
      if (timer) clearTimeout(timer);
      timer = null;
      endsAt = 0;
      down = { rest: false, quotes: false, events: false };
    },
    describe() {
      return { ...down, remainingMs: timer ? Math.max(0, endsAt - Date.now()) : 0 };
    },
  };
  return outage;
}

module.exports = { createOutage, OUTAGE_KINDS: KINDS };
