'use strict';

const { OUTAGE_KINDS } = require('./outage');
const { disabledLoad, nonNegativeInteger } = require('./load');
const messaging = require('./messaging');
const { findByName } = require('./users');

// Test-side control of the REST port under /__control/. These requests never enter the log.

function isLoopback(address) {
  if (!address) return false;
  const a = address.startsWith('::ffff:') ? address.slice(7) : address;
  return a === '::1' || a.startsWith('127.');
}

function bad(message) {
  return { status: 400, body: { error: message } };
}

function validateQueued(q) {
  if (!q || typeof q !== 'object' || Array.isArray(q)) return 'body must be a JSON object';
  if (typeof q.method !== 'string' || q.method === '') return '"method" must be a non-empty string';
  if (typeof q.path !== 'string' || !q.path.startsWith('/')) return '"path" must be a string starting with /';
  if (q.path.includes('?')) return '"path" must not include a query';
  if (q.status !== undefined && !(Number.isInteger(q.status) && q.status >= 100 && q.status <= 599)) {
    return '"status" must be an integer 100..599';
  }
  if (q.contentType !== undefined && typeof q.contentType !== 'string') return '"contentType" must be a string';
  if (q.headers !== undefined && (typeof q.headers !== 'object' || q.headers === null || Array.isArray(q.headers))) {
    return '"headers" must be an object';
  }
  if (q.delayMs !== undefined && !(typeof q.delayMs === 'number' && q.delayMs >= 0)) return '"delayMs" must be a number >= 0';
  if (q.noAnswer !== undefined && typeof q.noAnswer !== 'boolean') return '"noAnswer" must be a boolean';
  if (q.drop !== undefined && typeof q.drop !== 'boolean') return '"drop" must be a boolean';
  if (q.hold !== undefined && !(typeof q.hold === 'string' && q.hold !== '')) return '"hold" must be a non-empty string';
  if (q.chunks !== undefined && !(Array.isArray(q.chunks) && q.chunks.every((c) => typeof c === 'string'))) {
    return '"chunks" must be an array of strings';
  }
  if (q.withLength !== undefined && typeof q.withLength !== 'boolean') return '"withLength" must be a boolean';
  if (q.pieceDelayMs !== undefined && !(typeof q.pieceDelayMs === 'number' && q.pieceDelayMs >= 0)) {
    return '"pieceDelayMs" must be a number >= 0';
  }
  if (q.gzip !== undefined && typeof q.gzip !== 'boolean') return '"gzip" must be a boolean';
  if (q.gzip && q.chunks !== undefined) return '"gzip" goes with "body", not "chunks"';
  if (q.repeat !== undefined) {
    const r = q.repeat;
    if (!isObject(r)) return '"repeat" must be an object';
    if (!nonNegativeInteger(r.count)) return '"repeat.count" must be an integer >= 0';
    if (typeof r.key !== 'string' || r.key === '') return '"repeat.key" must be a non-empty string';
    if (r.from !== undefined && !Number.isSafeInteger(r.from)) return '"repeat.from" must be an integer';
    if (q.chunks !== undefined) return '"repeat" goes with "body", not "chunks"';
    if (!isObject(q.body) || !Array.isArray(q.body.data) || !isObject(q.body.data[0])) {
      return '"repeat" needs a body whose "data" starts with an object';
    }
  }
  return null;
}

// The queued reply's text with its "data" list made of `count` copies of its first item, `key` set to
// from, from + 1, ... in turn: a large list built here, so that the client measuring what a large
// reply costs it does not hold the text itself. Sent with a Content-Length, as a server sends a list.
function repeatedRows(q) {
  const { count, key, from = 1 } = q.repeat;
  const idMark = '"@@repeat-id@@"';
  const rowsMark = '"@@repeat-rows@@"';
  const row = JSON.stringify({ ...q.body.data[0], [key]: JSON.parse(idMark) });
  const shell = JSON.stringify({ ...q.body, data: JSON.parse(rowsMark) });
  const [rowHead, rowTail] = [row.slice(0, row.indexOf(idMark)), row.slice(row.indexOf(idMark) + idMark.length)];
  const rowsAt = shell.indexOf(rowsMark);
  const pieces = [shell.slice(0, rowsAt), '['];
  for (let i = 0; i < count; i++) pieces.push(i ? ',' : '', rowHead, String(from + i), rowTail);
  pieces.push(']', shell.slice(rowsAt + rowsMark.length));
  const { repeat, ...reply } = q;
  return { ...reply, body: Buffer.from(pieces.join(''), 'utf8'), contentType: q.contentType || 'application/json' };
}

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

function isNameList(v) {
  return Array.isArray(v) && v.every((t) => typeof t === 'string' && t !== '');
}

function tokens(app, json) {
  if (!isObject(json)) return bad('body must be a JSON object');
  if (json.add !== undefined && !isNameList(json.add)) return bad('"add" must be an array of non-empty strings');
  if (json.remove !== undefined && !isNameList(json.remove)) return bad('"remove" must be an array of non-empty strings');
  for (const t of json.add || []) app.state.tokens.add(t);
  for (const t of json.remove || []) app.state.tokens.delete(t);
  return { status: 200, body: { tokens: [...app.state.tokens] } };
}

// Every bearer token, whether handed out by sign-in or added here, stops working at once.
function expireTokens(state) {
  const all = new Set([...state.tokens, ...state.sessions.keys()]);
  state.tokens.clear();
  state.sessions.clear();
  return all.size;
}

function pushQuote(app, json) {
  if (!isObject(json)) return bad('body must be a JSON object');
  const hasText = json.text !== undefined;
  const hasTexts = json.texts !== undefined;
  const hasQuote = json.quote !== undefined;
  if (Number(hasText) + Number(hasTexts) + Number(hasQuote) !== 1) {
    return bad('give exactly one of "text", "texts" and "quote"');
  }
  if (hasText && typeof json.text !== 'string') return bad('"text" must be a string');
  if (hasTexts && !(Array.isArray(json.texts) && json.texts.every((t) => typeof t === 'string'))) {
    return bad('"texts" must be an array of strings');
  }
  if (hasQuote && !isObject(json.quote)) return bad('"quote" must be a JSON object');
  const id = json.connection;
  if (id !== undefined && !app.quotes.hasConnection(id)) return bad('no such quote connection');
  if (hasTexts) {
    let sent = 0;
    for (const text of json.texts) sent = app.quotes.push(text, id);
    return { status: 200, body: { sent } };
  }
  const sent = hasText ? app.quotes.push(json.text, id) : app.quotes.pushQuote(json.quote, id);
  return { status: 200, body: { sent } };
}

function emitEvent(app, json) {
  if (!isObject(json)) return bad('body must be a JSON object');
  if (typeof json.room !== 'string' || json.room === '') return bad('"room" must be a non-empty string');
  if (json.event !== undefined && (typeof json.event !== 'string' || json.event === '')) {
    return bad('"event" must be a non-empty string');
  }
  if (json.data === undefined) return bad('"data" is required');
  return { status: 200, body: { sent: app.events.emit(json.room, json.event ?? 'trade', json.data) } };
}

function socketPing(app, json) {
  if (!isObject(json)) return bad('body must be a JSON object');
  for (const key of ['pingInterval', 'pingTimeout']) {
    const n = json[key];
    if (n !== undefined && !(Number.isInteger(n) && n >= 50)) return bad(`"${key}" must be an integer >= 50`);
  }
  return { status: 200, body: app.events.setPing(json) };
}

function startOutage(app, json) {
  if (!isObject(json)) return bad('body must be a JSON object');
  if (!(Number.isInteger(json.ms) && json.ms >= 0)) return bad('"ms" must be an integer >= 0');
  for (const key of OUTAGE_KINDS) {
    if (json[key] !== undefined && typeof json[key] !== 'boolean') return bad(`"${key}" must be a boolean`);
  }
  return { status: 200, body: { outage: app.startOutage(json.ms, json) } };
}

// Sets a symbol's walk price, sends that quote to its subscribers and fills what it crosses.
function quotePrice(app, json) {
  if (!isObject(json)) return bad('body must be a JSON object');
  if (typeof json.symbol !== 'string' || json.symbol === '') return bad('"symbol" must be a non-empty string');
  if (!(typeof json.ltp === 'number' && Number.isFinite(json.ltp) && json.ltp > 0)) {
    return bad('"ltp" must be a number > 0');
  }
  return { status: 200, body: app.quotes.setPrice(json.symbol, json.ltp) };
}

// A chat message sent as `from` to `to` (user names), stored and pushed as chat-support/send-message
// would; `to` a Super Admin or an Admin stands for the desk's side.
function chatSend(app, json) {
  if (!isObject(json)) return bad('body must be a JSON object');
  for (const key of ['from', 'to', 'message']) {
    if (typeof json[key] !== 'string' || json[key].trim() === '') return bad(`"${key}" must be a non-empty string`);
  }
  const state = app.state;
  const from = findByName(state, json.from);
  const to = findByName(state, json.to);
  if (!from || !to) return { status: 404, body: { error: 'unknown user' } };
  const other = messaging.sideOf(state, to);
  if (!messaging.mayChat(state, from, other)) return { status: 409, body: { error: 'these users do not chat' } };
  const message = messaging.addMessage(state, from, other, json.message.trim());
  if (state.liveEvents) state.liveEvents.chatSent(message);
  return { status: 200, body: { message: messaging.chatMessageData(state, message) } };
}

const LOAD_OFF = { status: 409, body: { error: 'load option not enabled' } };

// The load option's pump rates: either key, each an integer >= 0 (0 stops that pump).
function setLoad(app, json) {
  if (!app.load) return LOAD_OFF;
  if (!isObject(json)) return bad('body must be a JSON object');
  for (const key of ['quotesPerSecond', 'eventsPerSecond']) {
    if (json[key] !== undefined && !nonNegativeInteger(json[key])) return bad(`"${key}" must be an integer >= 0`);
  }
  return { status: 200, body: app.load.setRates(json) };
}

function handleControl(app, { method, pathname, query, json, rawBody, remoteAddress }) {
  if (!isLoopback(remoteAddress)) return { status: 403, body: { error: 'loopback only' } };

  const key = `${method} ${pathname}`;
  switch (key) {
    case 'GET /__control/requests': {
      const filter = query.path;
      const requests = filter === undefined ? app.log : app.log.filter((r) => r.pathOnly === filter);
      return { status: 200, body: { requests: requests.map(({ pathOnly, ...entry }) => entry) } };
    }
    case 'DELETE /__control/requests':
      app.clearLog();
      return { status: 200, body: { cleared: true } };
    case 'POST /__control/reset':
      app.reset();
      return { status: 200, body: { reset: true } };
    case 'POST /__control/queue': {
      if (json === undefined && rawBody !== '') return bad('body is not valid JSON');
      const error = validateQueued(json);
      if (error) return bad(error);
      if (json.repeat === undefined) return { status: 200, body: { queued: app.enqueue(json) } };
      const reply = repeatedRows(json);
      return { status: 200, body: { queued: app.enqueue(reply), bytes: reply.body.length } };
    }
    case 'POST /__control/release': {
      if (!isObject(json) || !(typeof json.hold === 'string' && json.hold !== '')) {
        return bad('"hold" must be a non-empty string');
      }
      return { status: 200, body: { released: app.release(json.hold) } };
    }
    case 'POST /__control/state': {
      if (!json || typeof json !== 'object' || Array.isArray(json)) return bad('body must be a JSON object');
      Object.assign(app.state.control, json);
      return { status: 200, body: app.state.control };
    }
    case 'POST /__control/tokens':
      return tokens(app, json);
    case 'POST /__control/expire-tokens':
      return { status: 200, body: { expired: expireTokens(app.state) } };
    case 'GET /__control/quote-connections':
      return { status: 200, body: { connections: app.quotes.connections(), refused: app.quotes.refused() } };
    case 'GET /__control/quote-messages':
      return { status: 200, body: { messages: app.quotes.messages() } };
    case 'DELETE /__control/quote-messages':
      app.quotes.clearMessages();
      return { status: 200, body: { cleared: true } };
    case 'POST /__control/push-quote':
      return pushQuote(app, json);
    case 'POST /__control/drop-quotes': {
      if (!isObject(json) || (json.mode !== 'close' && json.mode !== 'terminate')) {
        return bad('"mode" must be "close" or "terminate"');
      }
      return { status: 200, body: { dropped: app.quotes.drop(json.mode) } };
    }
    case 'POST /__control/quote-price':
      return quotePrice(app, json);
    case 'POST /__control/quote-pings': {
      if (!isObject(json) || typeof json.answer !== 'boolean') return bad('"answer" must be true or false');
      return { status: 200, body: { answer: json.answer, answered: app.quotes.answerPings(json.answer) } };
    }
    case 'POST /__control/chat-send':
      return chatSend(app, json);
    case 'GET /__control/orders':
      return { status: 200, body: app.state.book.dump() };
    case 'POST /__control/quote-walk': {
      const n = isObject(json) ? json.intervalMs : undefined;
      if (!(typeof n === 'number' && Number.isInteger(n) && (n === 0 || n >= 5))) {
        return bad('"intervalMs" must be 0 or an integer >= 5');
      }
      return { status: 200, body: { intervalMs: app.quotes.setWalk(n) } };
    }
    case 'GET /__control/events':
      return { status: 200, body: { events: app.events.events() } };
    case 'DELETE /__control/events':
      app.events.clearEvents();
      return { status: 200, body: { cleared: true } };
    case 'POST /__control/emit':
      return emitEvent(app, json);
    case 'GET /__control/emitted':
      return { status: 200, body: { emitted: app.events.emitted(query.room) } };
    case 'DELETE /__control/emitted':
      app.events.clearEmitted();
      return { status: 200, body: { cleared: true } };
    case 'GET /__control/sockets':
      return { status: 200, body: app.events.sockets() };
    case 'POST /__control/drop-sockets': {
      if (!isObject(json) || (json.mode !== 'transport' && json.mode !== 'disconnect')) {
        return bad('"mode" must be "transport" or "disconnect"');
      }
      return { status: 200, body: { dropped: app.events.drop(json.mode) } };
    }
    case 'POST /__control/socket-ping':
      return socketPing(app, json);
    case 'POST /__control/outage':
      return startOutage(app, json);
    case 'GET /__control/outage':
      return { status: 200, body: { outage: app.outage.describe() } };
    case 'POST /__control/load':
      return setLoad(app, json);
    case 'GET /__control/load':
      return { status: 200, body: app.load ? app.load.describe() : disabledLoad() };
    case 'POST /__control/load/reset-counters':
      if (!app.load) return LOAD_OFF;
      app.load.resetCounters();
      return { status: 200, body: { ok: true } };
    default:
      return { status: 404, body: { error: 'unknown control path' } };
  }
}

module.exports = { handleControl };
