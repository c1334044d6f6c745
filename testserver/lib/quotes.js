'use strict';

const http = require('http');
const { WebSocketServer, WebSocket } = require('ws');
const { rawHeaderPairs } = require('./http-util');

const DEFAULT_TICK = 0.05;

function bearerToken(req) {
  const m = /^Bearer (.+)$/i.exec(req.headers.authorization || '');
  return m ? m[1] : undefined;
}

function randInt(lo, hi) {
  return lo + Math.floor(Math.random() * (hi - lo + 1));
}

// FNV-1a: the same name always starts at the same price, run after run.
function nameHash(name) {
  let h = 0x811c9dc5;
  for (let i = 0; i < name.length; i++) {
    h ^= name.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h;
}

function positiveNumber(v) {
  const n = typeof v === 'string' && v.trim() !== '' ? Number(v) : v;
  return typeof n === 'number' && Number.isFinite(n) && n > 0 ? n : undefined;
}

function fixtureEntry(state, name) {
  const list = state.fixtures.symbols;
  if (!Array.isArray(list)) return undefined;
  return list.find((e) => e && typeof e === 'object' && (e.symbol === name || e.name === name)
    && positiveNumber(e.ltp ?? e.price) !== undefined);
}

function endOfYearIso() {
  return new Date(Date.UTC(new Date().getUTCFullYear(), 11, 31)).toISOString();
}

// Prices are kept as whole ticks so repeated steps never accumulate float error.
function newSymbol(state, name) {
  const e = fixtureEntry(state, name) || {};
  const tick = positiveNumber(e.tickSize ?? e.ts) ?? DEFAULT_TICK;
  const base = positiveNumber(e.ltp ?? e.price) ?? 100 + (nameHash(name) % 5000);
  const t = Math.max(1, Math.round(base / tick));
  const decimals = Math.max(2, (String(tick).split('.')[1] || '').length);
  const displayName = typeof e.name === 'string' ? e.name : name;
  const lot = positiveNumber(e.lotSize ?? e.ls);
  const strike = positiveNumber(e.strikePrice);
  // A rarely quoted contract moves and is sent only on every quoteEvery-th walk step, so its last
  // price stays put for long (the terminal's stale-quote rule then shows).
  const every = positiveNumber(e.quoteEvery);
  return {
    quoteEvery: every !== undefined ? Math.max(1, Math.round(every)) : 1,
    tick, decimals,
    ltp: t, open: t, high: t, low: t, close: t,
    volume: 0,
    oi: 1000 + (nameHash(name) % 100000),
    tbq: 0, tsq: 0,
    exchange: typeof e.exchange === 'string' ? e.exchange : 'NSE',
    name: displayName,
    masterName: typeof e.masterName === 'string' ? e.masterName : displayName,
    instrumentType: typeof e.instrumentType === 'string' ? e.instrumentType : 'FUT',
    strikePrice: strike ?? 0,
    expiry: typeof e.expiry === 'string' ? e.expiry : endOfYearIso(),
    lotSize: lot !== undefined ? Math.round(lot) : 1,
  };
}

function step(s) {
  s.ltp = Math.max(1, s.ltp + randInt(-3, 3));
  s.high = Math.max(s.high, s.ltp);
  s.low = Math.min(s.low, s.ltp);
  s.volume += randInt(1, 50) * s.lotSize;
  s.oi = Math.max(0, s.oi + randInt(-5, 5) * s.lotSize);
  s.tbq = randInt(100, 10000) * s.lotSize;
  s.tsq = randInt(100, 10000) * s.lotSize;
}

function quoteOf(symbol, s) {
  const price = (t) => Number((t * s.tick).toFixed(s.decimals));
  const ltp = price(s.ltp);
  const close = price(s.close);
  const ch = Number((ltp - close).toFixed(s.decimals));
  const level = (t) => ({ orders: randInt(1, 20), price: price(t), quantity: randInt(1, 200) * s.lotSize });
  const buy = [];
  const sell = [];
  for (let i = 0; i < 5; i++) {
    buy.push(level(Math.max(0, s.ltp - 1 - i)));
    sell.push(level(s.ltp + 1 + i));
  }
  // Now and then nobody bids: the market picture's bid card then lists no levels.
  if (randInt(1, 10) === 1) buy.length = 0;
  return {
    bid: price(Math.max(0, s.ltp - 1)),
    ask: price(s.ltp + 1),
    ch,
    chp: close ? Number(((ch / close) * 100).toFixed(2)) : 0,
    ltp,
    open: price(s.open),
    high: price(s.high),
    low: price(s.low),
    close,
    volume: s.volume,
    oi: s.oi,
    tbq: s.tbq,
    tsq: s.tsq,
    ts: s.tick,
    ls: s.lotSize,
    lc: price(Math.floor(s.close * 0.9)),
    uc: price(Math.ceil(s.close * 1.1)),
    strikePrice: s.strikePrice,
    expiry: s.expiry,
    exchange: s.exchange,
    name: s.name,
    masterName: s.masterName,
    instrumentType: s.instrumentType,
    symbol,
    depth: { buy, sell },
    ltt: new Date().toISOString(),
  };
}

// What wrapQuote(quoteOf(symbol, s)) writes, with the same random draws in the same order, built
// as text from pieces kept per symbol: the load option's pump sends tens of thousands a second, and
// turning numbers into text is most of a quote's cost. Prices come from whole ticks by integer
// arithmetic: t ticks are t * units / 10^decimals, the double nearest that decimal, which is what
// Number((t * tick).toFixed(decimals)) gives.
const TEXT_CACHE_LIMIT = 20000;
const ORDER_TEXTS = Array.from({ length: 21 }, (_, k) => String(k));
let lttMs = -1;
let lttText = '';

function textPartsOf(symbol, s) {
  let c = s.textParts;
  if (c !== undefined && c.symbol === symbol) return c;
  const scale = 10 ** s.decimals;
  const units = Math.round(s.tick * scale);
  const at = (t) => (t * units) / scale;
  c = {
    symbol,
    at,
    prices: new Map(), // ticks -> price text
    heads: new Map(), // ltp in ticks -> the quote's text from "bid" to "ltp"
    quantities: Array.from({ length: 201 }, (_, k) => String(k * s.lotSize)),
    open: String(at(s.open)),
    close: String(at(s.close)),
    // Keys that never change for a symbol, from "ts" to "symbol", in the quote's order.
    middle: `"ts":${JSON.stringify(s.tick)},"ls":${JSON.stringify(s.lotSize)},"lc":${at(Math.floor(s.close * 0.9))},`
      + `"uc":${at(Math.ceil(s.close * 1.1))},"strikePrice":${JSON.stringify(s.strikePrice)},`
      + `"expiry":${JSON.stringify(s.expiry)},"exchange":${JSON.stringify(s.exchange)},`
      + `"name":${JSON.stringify(s.name)},"masterName":${JSON.stringify(s.masterName)},`
      + `"instrumentType":${JSON.stringify(s.instrumentType)},"symbol":${JSON.stringify(symbol)},`,
  };
  s.textParts = c;
  return c;
}

function cached(map, key, make) {
  let v = map.get(key);
  if (v === undefined) {
    if (map.size >= TEXT_CACHE_LIMIT) map.clear();
    v = make(key);
    map.set(key, v);
  }
  return v;
}

function quoteText(symbol, s) {
  const c = textPartsOf(symbol, s);
  const { at, prices, quantities } = c;
  const priceText = (t) => cached(prices, t, (k) => String(at(k)));
  const head = cached(c.heads, s.ltp, (t) => {
    const close = at(s.close);
    const ch = at(t - s.close);
    const chp = close ? Number(((ch / close) * 100).toFixed(2)) : 0;
    return `"bid":${priceText(Math.max(0, t - 1))},"ask":${priceText(t + 1)},"ch":${ch},"chp":${chp},"ltp":${at(t)}`;
  });
  const level = (t) => `{"orders":${ORDER_TEXTS[randInt(1, 20)]},"price":${priceText(t)},`
    + `"quantity":${quantities[randInt(1, 200)]}}`;
  let buy = '';
  let sell = '';
  for (let i = 0; i < 5; i++) {
    const comma = i === 0 ? '' : ',';
    buy += comma + level(Math.max(0, s.ltp - 1 - i));
    sell += comma + level(s.ltp + 1 + i);
  }
  if (randInt(1, 10) === 1) buy = '';
  const ms = Date.now();
  if (ms !== lttMs) {
    lttMs = ms;
    lttText = new Date(ms).toISOString();
  }
  return `{"status":true,"message":"","data":{${head},"open":${c.open},"high":${priceText(s.high)},`
    + `"low":${priceText(s.low)},"close":${c.close},"volume":${s.volume},"oi":${s.oi},"tbq":${s.tbq},"tsq":${s.tsq},`
    + `${c.middle}"depth":{"buy":[${buy}],"sell":[${sell}]},"ltt":"${lttText}"}}`;
}

// The quote a symbol's walk starts from, without depth or time. REST replies show it as the
// symbol's snapshot, so a row's snapshot and its first streamed quote agree.
function openingQuote(state, name) {
  const s = newSymbol(state, name);
  const price = (t) => Number((t * s.tick).toFixed(s.decimals));
  const ltp = price(s.ltp);
  return {
    bid: price(Math.max(0, s.ltp - 1)),
    ask: price(s.ltp + 1),
    ch: 0,
    chp: 0,
    ltp,
    open: ltp,
    high: ltp,
    low: ltp,
    close: ltp,
    volume: s.volume,
    oi: s.oi,
    tbq: s.tbq,
    tsq: s.tsq,
    ts: s.tick,
    ls: s.lotSize,
    lc: price(Math.floor(s.close * 0.9)),
    uc: price(Math.ceil(s.close * 1.1)),
  };
}

function wrapQuote(quote) {
  return JSON.stringify({ status: true, message: '', data: quote });
}

// A symbol's walk state lives in the state (a reset forgets it); a symbol not walked yet starts at
// its opening quote. The order engine reads the same state, so it fills at the prices the stream sends.
function walkOf(state, name) {
  if (!state.walk) state.walk = new Map();
  let s = state.walk.get(name);
  if (!s) {
    s = newSymbol(state, name);
    state.walk.set(name, s);
  }
  return s;
}

// The numbers the order engine needs: bid, ask, ltp and the day's lower/upper limits.
function livePrices(state, name) {
  const s = walkOf(state, name);
  const price = (t) => Number((t * s.tick).toFixed(s.decimals));
  return {
    bid: price(Math.max(0, s.ltp - 1)),
    ask: price(s.ltp + 1),
    ltp: price(s.ltp),
    lc: price(Math.floor(s.close * 0.9)),
    uc: price(Math.ceil(s.close * 1.1)),
    tick: s.tick,
    decimals: s.decimals,
  };
}

// Quote port: WebSocket on /data, bearer token checked during the handshake. Holds the
// connection list, the received-message log and the random walk; POST /__control/reset
// clears them through reset().
function startQuotes({ host, port, app }) {
  const server = http.createServer((req, res) => {
    res.writeHead(426, { 'Content-Type': 'text/plain' });
    res.end('Upgrade Required');
  });
  // Refusing here (not after accepting) makes the client see a failed connect with 401.
  // Pings are answered here rather than by ws, so a test can make a path that answers nothing.
  const wss = new WebSocketServer({
    server,
    path: '/data',
    autoPong: false,
    verifyClient: ({ req }) => {
      const token = bearerToken(req);
      if (token !== undefined && app.state.tokens.has(token)) return true;
      refused += 1;
      return false;
    },
  });
  // During an outage a new connection is closed as soon as it is made, before any reply.
  server.on('connection', (socket) => {
    if (!app.outage.isDown('quotes')) return;
    refused += 1;
    socket.destroy();
  });

  let connections = []; // in connect order, closed ones kept until reset
  let messages = [];
  let nextId = 1;
  let refused = 0; // opening attempts turned away: a bad token, or an outage
  let walkTimer = null;
  let walkInterval = 0;
  let walkSteps = 0;
  let pongsOn = true; // false: pings are held unanswered until answering resumes

  wss.on('connection', (ws, req) => {
    const rec = {
      id: nextId++, headers: rawHeaderPairs(req.rawHeaders), subscriptions: new Set(), ws, owedPongs: [],
    };
    connections.push(rec);
    // A client's protocol error closes its connection; nothing for us to report.
    ws.on('error', () => {});
    ws.on('ping', (data) => {
      if (pongsOn) ws.pong(data);
      else rec.owedPongs.push(data);
    });
    ws.on('message', (data, isBinary) => {
      // A connection from before a reset must not leak into the fresh logs.
      if (isBinary || !connections.includes(rec)) return;
      const text = data.toString('utf8');
      messages.push({ seq: messages.length + 1, connection: rec.id, text });
      let msg;
      try {
        msg = JSON.parse(text);
      } catch {
        return;
      }
      if (!msg || typeof msg !== 'object' || !Array.isArray(msg.symbols)) return;
      for (const name of msg.symbols) if (typeof name === 'string') rec.subscriptions.add(name);
    });
  });

  const isOpen = (rec) => rec.ws.readyState === WebSocket.OPEN;

  // Symbols with pending orders, open positions or price alerts walk even when nobody subscribed
  // them, so orders keep filling; after each step the order book checks its pending orders and the
  // price alerts theirs.
  function walkTick() {
    const state = app.state;
    const open = connections.filter(isOpen);
    const wanted = new Set();
    for (const rec of open) for (const name of rec.subscriptions) wanted.add(name);
    if (state.book) for (const name of state.book.walkedSymbols()) wanted.add(name);
    if (app.tradeEvents) for (const name of app.tradeEvents.watchedSymbols()) wanted.add(name);
    // The load option's pump alone moves its symbols (lib/load.js).
    if (app.load) for (const name of wanted) if (app.load.owns(name)) wanted.delete(name);
    const texts = new Map();
    walkSteps += 1;
    for (const name of wanted) {
      const s = walkOf(state, name);
      if (walkSteps % s.quoteEvery !== 0) continue;
      step(s);
      texts.set(name, wrapQuote(quoteOf(name, s)));
    }
    for (const rec of open) {
      for (const name of rec.subscriptions) if (texts.has(name)) rec.ws.send(texts.get(name));
    }
    if (state.book) state.book.checkPending([...wanted]);
    if (app.tradeEvents) app.tradeEvents.pricesMoved([...wanted]);
  }

  // Puts a symbol's walk at a price (whole ticks, at least one), sends that quote to the
  // connections subscribed to it and lets the order book fill what the price crosses.
  function setPrice(name, ltp) {
    const state = app.state;
    const s = walkOf(state, name);
    s.ltp = Math.max(1, Math.round(ltp / s.tick));
    s.high = Math.max(s.high, s.ltp);
    s.low = Math.min(s.low, s.ltp);
    const quote = quoteOf(name, s);
    const text = wrapQuote(quote);
    let sent = 0;
    for (const rec of connections.filter(isOpen)) {
      if (!rec.subscriptions.has(name)) continue;
      rec.ws.send(text);
      sent += 1;
    }
    const filled = state.book ? state.book.checkPending([name]) : [];
    if (app.tradeEvents) app.tradeEvents.pricesMoved([name]);
    return { quote, sent, filled };
  }

  function setWalk(intervalMs) {
    if (walkTimer) clearInterval(walkTimer);
    walkSteps = 0;
    walkTimer = intervalMs > 0 ? setInterval(walkTick, intervalMs) : null;
    walkInterval = walkTimer ? intervalMs : 0;
    return walkInterval;
  }

  function openTargets(connectionId) {
    const list = connectionId === undefined ? connections : connections.filter((r) => r.id === connectionId);
    return list.filter(isOpen);
  }

  const hub = {
    connections() {
      return connections.map((r) => ({
        id: r.id, headers: r.headers, subscriptions: [...r.subscriptions], open: isOpen(r),
        pingsHeld: r.owedPongs.length,
      }));
    },
    messages() {
      return messages;
    },
    refused() {
      return refused;
    },
    clearMessages() {
      messages = [];
    },
    hasConnection(id) {
      return connections.some((r) => r.id === id);
    },
    // The connection records themselves ({id, subscriptions, ws}), for the load option's pump.
    records() {
      return connections;
    },
    isOpenRecord: isOpen,
    push(text, connectionId) {
      const targets = openTargets(connectionId);
      for (const rec of targets) rec.ws.send(text);
      return targets.length;
    },
    pushQuote(quote, connectionId) {
      return hub.push(wrapQuote(quote), connectionId);
    },
    drop(mode) {
      const targets = openTargets();
      for (const rec of targets) {
        if (mode === 'terminate') rec.ws.terminate();
        else rec.ws.close(1000);
      }
      return targets.length;
    },
    setWalk,
    setPrice,
    // Stops answering pings, or answers again: the pongs held meanwhile go first, after whatever the
    // connection was sent before this call.
    answerPings(answer) {
      pongsOn = answer;
      let answered = 0;
      if (!answer) return answered;
      for (const rec of connections.filter(isOpen)) {
        for (const data of rec.owedPongs) rec.ws.pong(data);
        answered += rec.owedPongs.length;
        rec.owedPongs = [];
      }
      return answered;
    },
    reset() {
      // The walk state itself belongs to the state, which the reset has already rebuilt.
      setWalk(0);
      for (const rec of connections) if (rec.ws.readyState !== WebSocket.CLOSED) rec.ws.close(1000);
      connections = [];
      messages = [];
      nextId = 1;
      refused = 0;
      pongsOn = true;
    },
  };

  return new Promise((resolve, reject) => {
    // ws re-emits the http server's errors (e.g. EADDRINUSE) on itself.
    wss.once('error', reject);
    server.listen(port, host, () => {
      wss.off('error', reject);
      wss.on('error', (err) => process.stderr.write(`testserver: quote port: ${err.message}\n`));
      resolve({
        ...hub,
        server,
        port: server.address().port,
        close() {
          setWalk(0);
          for (const ws of wss.clients) ws.terminate();
          wss.close();
          server.closeAllConnections();
          server.close();
        },
      });
    });
  });
}

// The depth a symbol's walk shows now, as its next quote would carry it.
function depthOf(state, name) {
  return quoteOf(name, walkOf(state, name)).depth;
}

module.exports = { startQuotes, openingQuote, walkOf, livePrices, depthOf, quoteText, nameHash, randInt };
