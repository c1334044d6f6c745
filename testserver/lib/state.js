'use strict';

const fs = require('fs');
const path = require('path');
const { createBook } = require('./orders');
const { createMessaging } = require('./messaging');
const { createUserSettings } = require('./userSettings');
const { createActivityLog, seedActivityLog } = require('./activityLog');
const { findByName } = require('./users');
const { withOptionChains } = require('./optionChains');
const { addLoadFixtures, seedLoadBook } = require('./load');

// Fixtures are re-read on every build so a reset also undoes any mutation handlers made.
function loadFixtures(dir) {
  const fixtures = {};
  for (const name of fs.readdirSync(dir).sort()) {
    if (path.extname(name) !== '.json') continue;
    const file = path.join(dir, name);
    try {
      fixtures[path.basename(name, '.json')] = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (err) {
      throw new Error(`fixture ${file}: ${err.message}`);
    }
  }
  fixtures.symbols = withOptionChains(fixtures.symbols, fixtures.optionChains);
  return fixtures;
}

// `options.load` ({symbols, dayRows}) adds the load data (lib/load.js) to every build.
function createState(fixturesDir, options = {}) {
  const fixtures = loadFixtures(fixturesDir);
  const state = {
    fixtures,
    // Test-set switches via POST /__control/state; route handlers decide what keys mean.
    control: {},
    // Bearer tokens the quote port accepts; sign-in adds each session token it hands out.
    tokens: new Set(),
    // Session token -> {userId, loginHistoryId}; REST calls accept a token only while it is
    // both here and in `tokens`.
    sessions: new Map(),
    // userId -> that user's watch-list tabs, built from fixtures/tabs.json on first use.
    userTabs: new Map(),
    // Symbol name -> quote walk state (lib/quotes.js), shared by the quote port and the order book.
    walk: new Map(),
    // The order book (lib/orders.js), with fixtures/orderBook.json replayed into it.
    book: null,
    // Announcements, notifications, switches and chat (lib/messaging.js), seeded from the fixtures.
    messaging: null,
    // Set by lib/tradeEvents.js: routes hand it what goes out as a live event (a chat message).
    liveEvents: null,
    // Per-user quantity limits, brokerage, symbol margins and credit ledgers (lib/userSettings.js);
    // built before the book, whose replay applies them.
    userSettings: null,
    // The user and back-office change logs (lib/activityLog.js).
    activityLog: createActivityLog(),
    // With the load option: the load symbols, clients and positions (lib/load.js); else null.
    load: options.load ? addLoadFixtures(fixtures, options.load.symbols, options.load.dayRows) : null,
  };
  state.userSettings = createUserSettings(state);
  seedActivityLog(state, findByName);
  state.book = createBook(state);
  if (state.load) seedLoadBook(state);
  state.messaging = createMessaging(state);
  return state;
}

module.exports = { createState };
