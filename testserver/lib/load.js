'use strict';

const { downline, findUser } = require('./users');
const { contractById } = require('./symbols');
const { walkOf, quoteText, livePrices, nameHash, randInt } = require('./quotes');

// The load option (server.js --load): extra data and two pumps, so a benchmark can drive the
// terminal as a busy desk sees it.
//
// - Data, added whenever the fixtures load (start and every reset), before the trading settings
//   and the order book are built, so both see it: `symbols` made-up NSE stock futures (ids 90001
//   up) with quantity rows in the NSE groups that have rows; admin1's first watch-list tab "Load"
//   with the first 200 of them; 20 active clients of admin1 that trade NSE, their credit raised so
//   margins never refuse; then, through the order engine, one open position per load symbol (a
//   market order of one lot, long and short in turn) and two pending limit orders per load symbol,
//   8 % under and over its price (inside the day's limits, outside the pump's band, so they never
//   fill by themselves).
// - A long day's lists (`dayRows` N, 0 by default): N executed trades, opened and closed in pairs by
//   the load positions' holders on their own symbols (so every position stays as it was), and N
//   pending limit orders, dated over the hours before the load book's half hour. They go straight
//   into the book: placing them one by one would recompute the holder's positions every time.
// - Quote pump: for every open quote connection, `quotesPerSecond` quotes a second in total,
//   round-robin over the load symbols that connection subscribed, sent from a 5 ms timer in
//   proportion to the time that passed (after a stall, catching up at up to five times the rate).
//   Each quote moves its symbol one tick up or down, within 5 % of its start price, and is built as
//   the walk builds it (lib/quotes.js quoteText).
//   The walk leaves load symbols alone, and the pump fills no orders: /__control/quote-price does.
// - Event pump: `eventsPerSecond` market orders of one lot a second, each for the holder of a
//   random load symbol's position, taking it from one lot to two and back, so each one executes
//   and sends the usual "trade" events up the owner's chain while the positions stay open.

const DEFAULTS = { symbols: 500, dayRows: 0, quotesPerSecond: 20000, eventsPerSecond: 50 };
const FIRST_ID = 90001;
const MAX_SYMBOLS = 9999; // ids stay within 90001..99999
const MAX_DAY_ROWS = 1000000;
// The day's rows are spread over this long before the load book's half hour (not before midnight).
const DAY_ROWS_SPAN_MS = 6 * 3600 * 1000;
const EXCHANGE_ID = 2;
const EXPIRY = '2026-12-29T10:00:00.000Z';
const LOT_SIZES = [1, 5, 10, 25];
const TAB_TITLE = 'Load';
const TAB_SYMBOLS = 200;
const LOAD_ADMIN = 'admin1';
const CLIENT_COUNT = 20;
// A client's margin for its share of the positions at two lots, whatever its leverage, with room.
const CREDIT_PER_SYMBOL = 5000;
const PENDING_AWAY = 0.08;
const BAND = 0.05;
const QUOTE_TICK_MS = 5;
const EVENT_TICK_MS = 20;
// What a pump owes after a stall (a long REST call, a reset) is sent over the next ticks, at up to
// this many times the rate, and never more than a second's worth in all.
const CATCH_UP = 5;
const MAX_OWED_MS = 1000;
// A client that stops reading gets no more quotes until it has taken in what is on its way.
const MAX_BUFFERED_BYTES = 32 * 1024 * 1024;

const MONTH = 'DEC';

function loadContract(i, width) {
  const code = `LD${String(i + 1).padStart(width, '0')}`;
  const lotSize = LOT_SIZES[i % LOT_SIZES.length];
  // 100.00 .. 4999.95, on the 0.05 tick.
  const ltp = Number(((2000 + (nameHash(code) % 98000)) * 0.05).toFixed(2));
  return {
    symbolId: FIRST_ID + i,
    exchangeId: EXCHANGE_ID,
    exchange: 'NSE',
    symbol: `${code}26${MONTH}FUT`,
    name: `${code} ${MONTH}`,
    masterName: code,
    instrumentType: 'FUT',
    expiry: EXPIRY,
    strikePrice: 0,
    ltp,
    tickSize: 0.05,
    lotSize,
    description: `Load stock ${code} future, December 2026`,
    oddLotTrade: 0,
    tradeMargin: 12,
    tradeTimingBy: 1,
    tradeTimingByValue: 'Exchange Timing',
    tradeAttribute: 'Normal',
    allowTrade: 1,
    allowTradeValue: 'Yes',
    modifyStatus: true,
    status: 1,
    quantityMax: lotSize * 1000,
    lotMax: 1000,
    breakQuantity: lotSize * 100,
    breakUpLot: 100,
    tradeSecond: 0,
  };
}

// The active clients of admin1's down-line (tree order) that may place market orders on NSE.
function loadClients(fixtures) {
  const view = { fixtures };
  const admin = (fixtures.users || []).find((u) => u.userName === LOAD_ADMIN);
  if (!admin) throw new Error(`load: no user ${LOAD_ADMIN}`);
  const clients = downline(view, admin.userId).filter((u) => u.role === 4 && u.status === 1 && u.closeOnly !== true
    && u.marketOrder !== 0 && Array.isArray(u.exchangeAllow)
    && u.exchangeAllow.some((e) => e && e.exchangeId === EXCHANGE_ID));
  if (clients.length === 0) throw new Error(`load: no client of ${LOAD_ADMIN} trades NSE`);
  return clients.slice(0, CLIENT_COUNT);
}

// Adds the load data to freshly read fixtures; returns what the book seeding and the pumps use.
function addLoadFixtures(fixtures, symbolCount, dayRows = 0) {
  const width = Math.max(3, String(symbolCount).length);
  const contracts = Array.from({ length: symbolCount }, (_, i) => loadContract(i, width));
  fixtures.symbols = [...(Array.isArray(fixtures.symbols) ? fixtures.symbols : []), ...contracts];

  // Quantity rows in the NSE groups that have any, so the users there trade them by their group.
  const groups = fixtures.groups || {};
  const quantities = Array.isArray(groups.quantities) ? groups.quantities : [];
  const withRows = new Set(quantities.map((q) => q.groupId));
  const nseGroups = (Array.isArray(groups.groups) ? groups.groups : [])
    .filter((g) => g.exchangeId === EXCHANGE_ID && withRows.has(g.groupId));
  for (const g of nseGroups) {
    for (const c of contracts) {
      quantities.push({
        groupId: g.groupId, symbol: c.symbol, quantityMax: c.quantityMax, lotMax: c.lotMax,
        breakQuantity: c.breakQuantity, breakUpLot: c.breakUpLot,
      });
    }
  }

  // admin1's watch list opens on the load tab; its usual tabs follow.
  const tabs = fixtures.tabs || (fixtures.tabs = {});
  if (!tabs.users || typeof tabs.users !== 'object') tabs.users = {};
  const usual = Array.isArray(tabs.users[LOAD_ADMIN]) ? tabs.users[LOAD_ADMIN] : tabs.default;
  const own = Array.isArray(usual) ? usual : [];
  tabs.users[LOAD_ADMIN] = [
    { title: TAB_TITLE, status: 1, symbols: contracts.slice(0, TAB_SYMBOLS).map((c) => c.symbol) },
    ...own,
  ];

  const clients = loadClients(fixtures);
  for (const u of clients) u.credit = (typeof u.credit === 'number' ? u.credit : 0) + CREDIT_PER_SYMBOL * symbolCount;

  return {
    symbols: contracts.map((c) => c.symbol),
    names: new Set(contracts.map((c) => c.symbol)),
    dayRows,
    clients: clients.map((u) => u.userId),
    // One position per symbol: its holder and side, which the event pump keeps open.
    holders: contracts.map((c, i) => ({
      userId: clients[i % clients.length].userId, symbolId: c.symbolId, side: i % 2 === 0 ? 'buy' : 'sell',
    })),
  };
}

function originOf(state, userId) {
  const k = state.load.clients.indexOf(userId) + 1;
  return {
    ipAddress: `10.90.0.${k}`, deviceId: `LOAD-DESK-${String(k).padStart(4, '0')}`, orderMethod: `Load-desk-${k}`,
  };
}

function onTick(price, tick) {
  return Number((Math.max(1, Math.round(price / tick)) * tick).toFixed(2));
}

// The positions and pending orders, placed through the order engine after the history replay,
// spread over the half hour before now (not before today's midnight).
function seedLoadBook(state, now = Date.now()) {
  const { book, load } = state;
  const midnight = new Date(now).setHours(0, 0, 0, 0);
  const from = Math.max(midnight, now - 30 * 60 * 1000);
  const total = load.holders.length * 3;
  let n = 0;
  const place = (userId, symbolId, req) => {
    const user = findUser(state, userId);
    const sym = contractById(state, symbolId);
    const at = from + Math.floor(((now - from) * n) / total);
    n += 1;
    const order = { productType: 'longTerm', lots: 1, units: sym.lotSize, ...req, ...originOf(state, userId) };
    const { refused } = book.place(user, sym, order, { at, actor: user });
    if (refused) throw new Error(`load: ${user.userName} ${req.tradeType} ${sym.symbol} refused: ${refused}`);
  };
  for (const h of load.holders) {
    const sym = contractById(state, h.symbolId);
    const live = livePrices(state, sym.symbol);
    const price = h.side === 'buy' ? live.ask : live.bid;
    place(h.userId, h.symbolId, { tradeType: h.side, orderType: 'market', price, referencePrice: live.ltp });
  }
  const clients = load.clients;
  load.holders.forEach((h, i) => {
    const sym = contractById(state, h.symbolId);
    const { ltp } = livePrices(state, sym.symbol);
    const below = onTick(ltp * (1 - PENDING_AWAY), sym.tickSize);
    const above = onTick(ltp * (1 + PENDING_AWAY), sym.tickSize);
    const limit = (tradeType, price) => ({ tradeType, orderType: 'limit', price, referencePrice: ltp });
    place(clients[(i + 7) % clients.length], h.symbolId, limit('buy', below));
    place(clients[(i + 13) % clients.length], h.symbolId, limit('sell', above));
  });
  seedDayRows(state, Math.max(midnight, from - DAY_ROWS_SPAN_MS), from);
}

// The day's rows (see the top), dated over [from, to); the holders' positions are made again once.
function seedDayRows(state, from, to) {
  const { book, load } = state;
  const n = load.dayRows;
  if (!(n > 0)) return;
  const pairs = Math.ceil(n / 2);
  const total = 2 * pairs + n;
  let k = 0;
  const nextAt = () => from + Math.floor(((to - from) * k++) / total);
  const add = (userId, sym, req, status, at) => {
    const user = findUser(state, userId);
    return book.newOrder(user, sym, {
      productType: 'longTerm', lots: 1, units: sym.lotSize, ...req, ...originOf(state, userId),
    }, { at, actor: user, status });
  };
  // Oldest first: the trades, then the pending orders.
  for (let i = 0; i < pairs; i++) {
    const h = load.holders[i % load.holders.length];
    const sym = contractById(state, h.symbolId);
    const { ltp } = livePrices(state, sym.symbol);
    for (const tradeType of h.side === 'buy' ? ['buy', 'sell'] : ['sell', 'buy']) {
      const at = nextAt();
      const order = add(h.userId, sym, { tradeType, orderType: 'market', price: ltp, referencePrice: ltp },
        'executed', at);
      order.executionDateTime = at;
      order.brokerage = book.brokerageOf(sym, order.lots, order.units, ltp, h.userId);
    }
  }
  const clients = load.clients;
  for (let i = 0; i < n; i++) {
    const h = load.holders[i % load.holders.length];
    const sym = contractById(state, h.symbolId);
    const { ltp } = livePrices(state, sym.symbol);
    const buy = i % 2 === 0;
    const price = onTick(ltp * (buy ? 1 - PENDING_AWAY : 1 + PENDING_AWAY), sym.tickSize);
    add(clients[(i + 7) % clients.length], sym, {
      tradeType: buy ? 'buy' : 'sell', orderType: 'limit', price, referencePrice: ltp,
    }, 'pending', nextAt());
  }
  book.replaying = true;
  try {
    for (const userId of new Set(load.holders.map((h) => h.userId))) book.recompute(userId);
  } finally {
    book.replaying = false;
  }
}

// One tick up or down, kept within the band around the start price; the other numbers move as
// the walk moves them.
function loadStep(s) {
  if (s.loadBand === undefined) {
    s.loadBand = { lo: Math.max(1, Math.ceil(s.open * (1 - BAND))), hi: Math.floor(s.open * (1 + BAND)) };
  }
  let t = s.ltp + (Math.random() < 0.5 ? -1 : 1);
  // Back towards the band (also from a price set outside it).
  if (t > s.loadBand.hi) t = s.ltp - 1;
  else if (t < s.loadBand.lo) t = s.ltp + 1;
  s.ltp = Math.max(1, t);
  if (t > s.high) s.high = t;
  if (t < s.low) s.low = t;
  s.volume += randInt(1, 50) * s.lotSize;
  s.oi = Math.max(0, s.oi + randInt(-5, 5) * s.lotSize);
  s.tbq = randInt(100, 10000) * s.lotSize;
  s.tsq = randInt(100, 10000) * s.lotSize;
}

// What a pump owes after `elapsed` ms more at `rate` a second, and how much of it a tick sends.
function owedAfter(owed, rate, elapsed) {
  return Math.min(owed + (rate * elapsed) / 1000, (rate * MAX_OWED_MS) / 1000);
}

function dueNow(owed, rate, tickMs) {
  return Math.min(Math.floor(owed), Math.max(1, Math.floor((rate * CATCH_UP * tickMs) / 1000)));
}

// A quote feed's schedule: the quotes the rate made owed over the time the pump ran for it
// (`owedByRate`, a real number, over `pumpMs`), those made due to a tick (`scheduled`: each sent
// or held) and those let go (`dropped`: beyond a second's worth after a stall, or still owed when
// the pump stopped). What is owed and not yet due makes up the rest.
function freshSchedule() {
  return { scheduled: 0, dropped: 0, owedByRate: 0, pumpMs: 0 };
}

// A pump's fault is reported, not fatal: the next tick tries again.
function guarded(tick) {
  return () => {
    try {
      tick();
    } catch (err) {
      process.stderr.write(`testserver: load: ${err.stack || err}\n`);
    }
  };
}

function nonNegativeInteger(v) {
  return typeof v === 'number' && Number.isInteger(v) && v >= 0;
}

// A batch of text messages as one write of ready-made frames. Left to the library, each message
// stays a string in the socket's queue until it is written, so a client that stops reading for a
// second leaves tens of thousands of strings to encode and collect once it reads again, and the
// stand-in, not the client, decides how fast a backlog drains. Only an uncompressed connection with
// nothing queued in the library's sender takes the short way; any other goes message by message.
function sendTextFrames(ws, texts) {
  const socket = ws._socket;
  const sender = ws._sender;
  const plain = socket && sender && ws.readyState === 1 && ws.extensions === ''
    && sender._queue.length === 0;
  if (!plain) {
    // One write for the batch all the same.
    if (socket) socket.cork();
    try {
      for (const text of texts) ws.send(text);
    } finally {
      if (socket) socket.uncork();
    }
    return;
  }
  let total = 0;
  const lengths = new Array(texts.length);
  for (let i = 0; i < texts.length; i++) {
    const n = Buffer.byteLength(texts[i]);
    lengths[i] = n;
    total += n + (n < 126 ? 2 : n < 65536 ? 4 : 10);
  }
  const out = Buffer.allocUnsafe(total);
  let at = 0;
  for (let i = 0; i < texts.length; i++) {
    const n = lengths[i];
    out[at++] = 0x81; // a whole text frame
    if (n < 126) {
      out[at++] = n;
    } else if (n < 65536) {
      out[at++] = 126;
      out.writeUInt16BE(n, at);
      at += 2;
    } else {
      out[at++] = 127;
      out.writeUInt32BE(0, at);
      out.writeUInt32BE(n, at + 4);
      at += 8;
    }
    at += out.write(texts[i], at);
  }
  socket.write(out);
}

// The pumps and their counters; `app.state.load` is the data of the state now (a reset builds new).
function createLoadPump(app, options) {
  let quotesPerSecond = options.quotesPerSecond;
  let eventsPerSecond = options.eventsPerSecond;
  let quoteTimer = null;
  let eventTimer = null;
  let lastQuoteAt = 0;
  let lastEventAt = 0;
  let eventsOwed = 0;
  let feeds = new Map(); // quote connection record -> {owed, cursor, names, seen, sent, held, scheduled, ...}
  let sentBySymbol = new Map();
  let lastTicks = new Map();
  let sentTotal = 0;
  let actions = 0;
  let refusedActions = 0;
  let toAdminRoom = 0;
  let toAdminSockets = 0;

  const loadOf = () => app.state.load;

  function feedOf(rec) {
    let f = feeds.get(rec);
    if (!f) {
      f = { owed: 0, cursor: 0, names: [], seen: -1, sent: 0, held: 0, ...freshSchedule() };
      feeds.set(rec, f);
    }
    // Subscriptions only grow: a new size means new names to take in.
    if (f.seen !== rec.subscriptions.size) {
      const load = loadOf();
      f.names = [...rec.subscriptions].filter((name) => load.names.has(name));
      f.seen = rec.subscriptions.size;
    }
    return f;
  }

  function sendQuotes(rec, f, count) {
    const state = app.state;
    const texts = new Array(count);
    for (let k = 0; k < count; k++) {
      const name = f.names[f.cursor % f.names.length];
      f.cursor = (f.cursor + 1) % f.names.length;
      const s = walkOf(state, name);
      loadStep(s);
      texts[k] = quoteText(name, s);
      f.sent += 1;
      sentTotal += 1;
      sentBySymbol.set(name, (sentBySymbol.get(name) || 0) + 1);
      // In ticks; turned into the price only when asked for.
      lastTicks.set(name, s.ltp);
    }
    sendTextFrames(rec.ws, texts);
  }

  function quoteTick() {
    const now = performance.now();
    const elapsed = now - lastQuoteAt;
    lastQuoteAt = now;
    if (!app.quotes || !loadOf()) return;
    for (const rec of app.quotes.records()) {
      if (!app.quotes.isOpenRecord(rec)) continue;
      const f = feedOf(rec);
      if (f.names.length === 0) continue;
      const accrued = (quotesPerSecond * elapsed) / 1000;
      const owed = owedAfter(f.owed, quotesPerSecond, elapsed);
      f.pumpMs += elapsed;
      f.owedByRate += accrued;
      f.dropped += f.owed + accrued - owed;
      f.owed = owed;
      const count = dueNow(f.owed, quotesPerSecond, QUOTE_TICK_MS);
      f.owed -= count;
      f.scheduled += count;
      if (count === 0) continue;
      if (rec.ws.bufferedAmount > MAX_BUFFERED_BYTES) {
        f.held += count;
        continue;
      }
      sendQuotes(rec, f, count);
    }
  }

  // One market order of one lot for a random load position's holder: one lot grows to two, two
  // go back to one.
  function act() {
    const state = app.state;
    const load = state.load;
    const h = load.holders[randInt(0, load.holders.length - 1)];
    const user = findUser(state, h.userId);
    const sym = contractById(state, h.symbolId);
    if (!user || !sym) return;
    const lot = sym.lotSize || 1;
    const sign = h.side === 'buy' ? 1 : -1;
    const grow = state.book.netUnits(h.userId, h.symbolId) * sign < 2 * lot - 1e-9;
    const tradeType = grow === (h.side === 'buy') ? 'buy' : 'sell';
    const live = livePrices(state, sym.symbol);
    const { refused } = state.book.place(user, sym, {
      tradeType, orderType: 'market', productType: 'longTerm', lots: 1, units: lot,
      price: tradeType === 'buy' ? live.ask : live.bid, referencePrice: live.ltp, ...originOf(state, h.userId),
    }, { actor: user });
    if (refused) refusedActions += 1;
    else actions += 1;
  }

  function eventTick() {
    const now = performance.now();
    const elapsed = now - lastEventAt;
    lastEventAt = now;
    if (!loadOf()) return;
    eventsOwed = owedAfter(eventsOwed, eventsPerSecond, elapsed);
    const count = dueNow(eventsOwed, eventsPerSecond, EVENT_TICK_MS);
    eventsOwed -= count;
    for (let k = 0; k < count; k++) act();
  }

  function run() {
    if (quotesPerSecond > 0 && !quoteTimer) {
      lastQuoteAt = performance.now();
      quoteTimer = setInterval(guarded(quoteTick), QUOTE_TICK_MS);
    } else if (quotesPerSecond === 0 && quoteTimer) {
      clearInterval(quoteTimer);
      quoteTimer = null;
      for (const f of feeds.values()) {
        f.dropped += f.owed;
        f.owed = 0;
      }
    }
    if (eventsPerSecond > 0 && !eventTimer) {
      lastEventAt = performance.now();
      eventTimer = setInterval(guarded(eventTick), EVENT_TICK_MS);
    } else if (eventsPerSecond === 0 && eventTimer) {
      clearInterval(eventTimer);
      eventTimer = null;
      eventsOwed = 0;
    }
  }

  function resetCounters() {
    for (const f of feeds.values()) {
      f.sent = 0;
      f.held = 0;
      // What is still owed stays owed, so it counts as owed by the rate from here on.
      Object.assign(f, freshSchedule(), { owedByRate: f.owed });
    }
    sentBySymbol = new Map();
    sentTotal = 0;
    actions = 0;
    refusedActions = 0;
    toAdminRoom = 0;
    toAdminSockets = 0;
  }

  return {
    start: run,
    stop() {
      if (quoteTimer) clearInterval(quoteTimer);
      if (eventTimer) clearInterval(eventTimer);
      quoteTimer = null;
      eventTimer = null;
    },
    // The quote walk leaves these to the pump.
    owns(name) {
      const load = loadOf();
      return load != null && load.names.has(name);
    },
    setRates(json) {
      if (json.quotesPerSecond !== undefined) quotesPerSecond = json.quotesPerSecond;
      if (json.eventsPerSecond !== undefined) eventsPerSecond = json.eventsPerSecond;
      run();
      return { ok: true, quotesPerSecond, eventsPerSecond };
    },
    // Called by the event channel for every event it sends (or logs with nobody listening), with
    // the user whose copy it is. An Admin's copy goes to its own room and to its sockets in the
    // super admin's room, where an Admin's terminal listens: the room counts the copies, the
    // sockets count where they arrived.
    eventSent(room, user, event, sockets) {
      if (event !== 'trade') return;
      if (room === LOAD_ADMIN) toAdminRoom += 1;
      if (user === LOAD_ADMIN) toAdminSockets += sockets;
    },
    resetCounters,
    // After a reset: the quote port has forgotten its connections and the state has new prices.
    reset() {
      feeds = new Map();
      lastTicks = new Map();
      eventsOwed = 0;
      resetCounters();
    },
    describe() {
      const load = loadOf();
      const records = app.quotes ? app.quotes.records() : [];
      return {
        enabled: true,
        quotesPerSecond,
        eventsPerSecond,
        symbols: load ? load.symbols : [],
        connections: records.map((rec) => {
          const f = feeds.has(rec) || app.quotes.isOpenRecord(rec) ? feedOf(rec) : null;
          return {
            id: rec.id,
            subscribedLoadSymbols: f ? f.names.length : 0,
            sent: f ? f.sent : 0,
            held: f ? f.held : 0,
            scheduled: f ? f.scheduled : 0,
            dropped: f ? f.dropped : 0,
            owedByRate: f ? f.owedByRate : 0,
            pumpMs: f ? f.pumpMs : 0,
            open: app.quotes.isOpenRecord(rec),
          };
        }),
        sent: sentTotal,
        sentBySymbol: Object.fromEntries(sentBySymbol),
        lastLtp: Object.fromEntries([...lastTicks].map(([name, t]) => {
          const s = walkOf(app.state, name);
          return [name, Number((t * s.tick).toFixed(s.decimals))];
        })),
        events: { actions, refused: refusedActions, toAdmin1Room: toAdminRoom, toAdmin1Sockets: toAdminSockets },
      };
    },
  };
}

// GET /__control/load without the option.
function disabledLoad() {
  return {
    enabled: false, quotesPerSecond: 0, eventsPerSecond: 0, symbols: [], connections: [], sent: 0,
    sentBySymbol: {}, lastLtp: {}, events: { actions: 0, refused: 0, toAdmin1Room: 0, toAdmin1Sockets: 0 },
  };
}

module.exports = {
  LOAD_DEFAULTS: DEFAULTS, MAX_LOAD_SYMBOLS: MAX_SYMBOLS, MAX_LOAD_DAY_ROWS: MAX_DAY_ROWS, addLoadFixtures, seedLoadBook, createLoadPump, disabledLoad,
  nonNegativeInteger,
};
