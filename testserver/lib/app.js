'use strict';

const fs = require('fs');
const path = require('path');
const { Router } = require('./router');
const { createState } = require('./state');
const { createOutage } = require('./outage');
const { createTradeEvents } = require('./tradeEvents');
const { createLoadPump } = require('./load');

// Every routes/*.js exports (router) => { router.route(...) } for its own domain.
function loadRoutes(router, routesDir) {
  for (const name of fs.readdirSync(routesDir).sort()) {
    if (path.extname(name) !== '.js') continue;
    require(path.resolve(routesDir, name))(router);
  }
}

// `load` ({symbols, dayRows, quotesPerSecond, eventsPerSecond}) turns the load option on (lib/load.js).
function createApp({ fixturesDir, routesDir, load = null }) {
  const router = new Router();
  loadRoutes(router, routesDir);
  const stateOptions = load ? { load: { symbols: load.symbols, dayRows: load.dayRows } } : {};

  const app = {
    router,
    state: createState(fixturesDir, stateOptions),
    log: [],
    queues: new Map(), // "METHOD /path" -> queued replies, oldest first
    holds: new Map(), // hold name -> the answers waiting for its release
    released: new Set(), // hold names released before any answer waited for them
    quotes: null, // the quote port, set once it listens
    events: null, // the event channel (Socket.IO on the REST port), set at start-up
    rest: null, // the REST port's own connections, set at start-up
    outage: createOutage(),
    tradeEvents: null, // the live events (lib/tradeEvents.js), hooked into every new state
    load: null, // the load option's pumps (lib/load.js), null without the option

    logRequest(entry) {
      app.log.push({ seq: app.log.length + 1, ...entry });
    },

    clearLog() {
      app.log = [];
    },

    enqueue(q) {
      const key = `${q.method.toUpperCase()} ${q.path}`;
      if (!app.queues.has(key)) app.queues.set(key, []);
      const list = app.queues.get(key);
      list.push(q);
      return list.length;
    },

    takeQueued(method, pathname) {
      const key = `${method.toUpperCase()} ${pathname}`;
      const list = app.queues.get(key);
      if (!list) return undefined;
      const q = list.shift();
      if (list.length === 0) app.queues.delete(key);
      return q;
    },

    // A queued reply with a hold waits here until the test releases that name.
    waitForRelease(name) {
      if (app.released.delete(name)) return Promise.resolve();
      return new Promise((resolve) => {
        if (!app.holds.has(name)) app.holds.set(name, []);
        app.holds.get(name).push(resolve);
      });
    },

    // Lets the answers held under `name` go; with none waiting, the next one goes at once.
    release(name) {
      const waiting = app.holds.get(name) || [];
      app.holds.delete(name);
      if (waiting.length === 0) app.released.add(name);
      for (const resolve of waiting) resolve();
      return waiting.length;
    },

    releaseAll() {
      const waiting = [...app.holds.values()].flat();
      app.holds.clear();
      app.released.clear();
      for (const resolve of waiting) resolve();
    },

    // Drops the connections of the services it takes down; new ones are refused until it ends.
    startOutage(ms, kinds) {
      app.outage.start(ms, kinds);
      if (app.outage.isDown('quotes') && app.quotes) app.quotes.drop('terminate');
      if (app.outage.isDown('events') && app.events) app.events.drop('transport');
      if (app.outage.isDown('rest') && app.rest) app.rest.dropConnections();
      return app.outage.describe();
    },

    reset() {
      // Build first so a broken fixture leaves the old state in place.
      const state = createState(fixturesDir, stateOptions);
      app.outage.end();
      app.clearLog();
      app.queues.clear();
      app.releaseAll();
      app.state = state;
      app.tradeEvents.attach(state);
      if (app.quotes) app.quotes.reset();
      if (app.events) app.events.reset();
      if (app.load) app.load.reset();
    },
  };
  if (load) app.load = createLoadPump(app, load);
  app.tradeEvents = createTradeEvents(app);
  app.tradeEvents.attach(app.state);
  return app;
}

module.exports = { createApp };
