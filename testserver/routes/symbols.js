'use strict';

const { ok, refused, withSession, toInt } = require('../lib/session');
const { pageOf } = require('../lib/users');
const {
  exchanges, master, exchangeById, isContract, entryById, contractById, exchangeFilter, matchesSearch, searchText,
  sortItems, exchangeData, globalSymbolData, symbolData, symbolRecordReply, seriesOf, dayOf, seriesName,
} = require('../lib/symbols');
const { openingQuote, depthOf } = require('../lib/quotes');

// Exchanges, the symbol master, option series (expiries and strikes), one symbol's details and
// its intraday bars. Every call answers the same for every signed-in user.

function bodyOf(json) {
  return json && typeof json === 'object' && !Array.isArray(json) ? json : {};
}

function pagedReply(message, rows, body, defaultLimit) {
  const { rows: page, meta } = pageOf(rows, body, defaultLimit);
  return { status: 200, body: { meta: { message, ...meta }, data: page, statusCode: 200 } };
}

function exchangeList({ state, json }) {
  const body = bodyOf(json);
  const search = searchText(body);
  const items = exchanges(state)
    .filter((e) => search === '' || (typeof e.name === 'string' && e.name.toLowerCase().includes(search)))
    .map((e) => ({ raw: e, row: exchangeData(e) }));
  const rows = sortItems(items, body.sortKey, body.sortBy).map((it) => it.row);
  return pagedReply('Exchange list fetched successfully', rows, body, 10000000);
}

// The symbol-list meta is only {message, totalCount}.
function symbolReply(state, entries, body) {
  const items = entries.map((e) => ({ raw: e, row: globalSymbolData(state, e) }));
  const rows = sortItems(items, body.sortKey, body.sortBy).map((it) => it.row);
  const { rows: page, meta } = pageOf(rows, body, 100000);
  return {
    status: 200,
    body: { meta: { message: 'Symbol list fetched successfully', totalCount: meta.totalCount }, data: page, statusCode: 200 },
  };
}

// Every tradable contract, for drop-downs, filters and manual trades.
function symbolList({ state, json }) {
  const body = bodyOf(json);
  const exchangeId = exchangeFilter(body);
  const search = searchText(body);
  const entries = master(state).filter((e) => isContract(e)
    && (exchangeId === undefined || e.exchangeId === exchangeId) && matchesSearch(e, search));
  return symbolReply(state, entries, body);
}

// The market watch's picker: an option exchange lists its underlyings (the contract is then named
// by expiry, CE/PE and strike), any other exchange its contracts; no exchange means every contract.
function symbolSearchList({ state, json }) {
  const body = bodyOf(json);
  const exchangeId = exchangeFilter(body);
  const exchange = exchangeById(state, exchangeId);
  const underlyings = exchange !== undefined && exchange.isCallPut === true;
  const search = searchText(body);
  const entries = master(state).filter((e) => (exchangeId === undefined || e.exchangeId === exchangeId)
    && isContract(e) !== underlyings && matchesSearch(e, search));
  return symbolReply(state, entries, body);
}

// The series a request names: any entry of it (an underlying or one of its contracts).
function seriesEntry(state, body) {
  const e = entryById(state, toInt(body.symbolId));
  if (!e) return undefined;
  const exchangeId = exchangeFilter(body);
  return exchangeId === undefined || exchangeId === e.exchangeId ? e : undefined;
}

function expiryList({ state, json }) {
  const body = bodyOf(json);
  const e = seriesEntry(state, body);
  if (!e) return refused('Symbol not found', 404);
  const optionSeries = exchangeById(state, e.exchangeId)?.isCallPut === true;
  const byExpiry = new Map();
  for (const c of seriesOf(state, e)) {
    if (typeof c.expiry === 'string' && !byExpiry.has(c.expiry)) byExpiry.set(c.expiry, c);
  }
  const rows = [...byExpiry.keys()].sort().map((expiry) => ({
    // An option expiry stays keyed by the series asked for; a future's by its own contract.
    symbolId: optionSeries ? e.symbolId : byExpiry.get(expiry).symbolId,
    expiryDate: expiry,
    masterName: e.masterName,
    name: seriesName(e.masterName, expiry),
  }));
  return pagedReply('Expiry list fetched successfully', rows, body, 5000);
}

function strikePriceList({ state, json }) {
  const body = bodyOf(json);
  const e = seriesEntry(state, body);
  if (!e) return refused('Symbol not found', 404);
  const type = typeof body.instrumentType === 'string' ? body.instrumentType.trim().toUpperCase() : '';
  // An empty expiry means every expiry; one that is not a date matches none.
  const expiryText = typeof body.expiryDate === 'string' ? body.expiryDate.trim() : '';
  const day = expiryText === '' ? undefined : (dayOf(expiryText) ?? '');
  const typeOrder = { CE: 0, PE: 1 };
  const rows = seriesOf(state, e)
    .filter((c) => (c.instrumentType === 'CE' || c.instrumentType === 'PE')
      && (type === '' || c.instrumentType === type)
      && (day === undefined || dayOf(c.expiry) === day))
    .sort((a, b) => (a.strikePrice - b.strikePrice) || (a.expiry < b.expiry ? -1 : a.expiry > b.expiry ? 1 : 0)
      || (typeOrder[a.instrumentType] - typeOrder[b.instrumentType]))
    .map((c) => ({
      symbolId: c.symbolId,
      expiryDate: c.expiry,
      masterName: c.masterName,
      strikePrice: c.strikePrice,
      name: c.name,
    }));
  return pagedReply('Strike price list fetched successfully', rows, body, 5000);
}

function symbolView({ state, json, user }) {
  const e = contractById(state, toInt(bodyOf(json).symbolId));
  if (!e) return refused('Symbol not found', 404);
  const data = symbolData(state, e, { id: e.symbolId, userId: user.userId });
  data.depth = depthOf(state, e.symbol);
  return symbolRecordReply('Symbol fetched successfully', data);
}

// FNV-1a and a small PRNG: the same symbol and interval always give the same bars.
function seedOf(textValue) {
  let h = 0x811c9dc5;
  for (let i = 0; i < textValue.length; i++) {
    h ^= textValue.charCodeAt(i);
    h = Math.imul(h, 0x01000193) >>> 0;
  }
  return h;
}

function random(seed) {
  let s = seed;
  return () => {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    return s / 2 ** 32;
  };
}

// Interval ids of the constants' historicalIntervalArray: minutes as text, or "1D".
function intervalMinutes(v) {
  const t = typeof v === 'number' ? String(v) : typeof v === 'string' ? v.trim().toUpperCase() : '';
  if (t === '1D' || t === 'D') return 1440;
  const n = toInt(t);
  return n !== undefined && n > 0 && n <= 1440 ? n : undefined;
}

// Bars for a symbol without fixture bars: today's session from 09:15 IST for intraday intervals
// (at most 60 bars), or the last 20 weekdays for "1D", walking from the symbol's start price.
function generatedBars(state, e, minutes, label) {
  const q = openingQuote(state, e.symbol);
  const tick = q.ts;
  const decimals = Math.max(2, (String(tick).split('.')[1] || '').length);
  const onTick = (x) => Number((Math.max(1, Math.round(x / tick)) * tick).toFixed(decimals));
  const rnd = random(seedOf(`${e.symbol}|${label}`));
  const now = new Date();
  const times = [];
  if (minutes === 1440) {
    const d = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate(), 3, 45));
    while (times.length < 20) {
      if (d.getUTCDay() !== 0 && d.getUTCDay() !== 6) times.unshift(d.getTime());
      d.setUTCDate(d.getUTCDate() - 1);
    }
  } else {
    const start = Date.UTC(now.getUTCFullYear(), now.getUTCMonth(), now.getUTCDate(), 3, 45);
    const count = Math.max(1, Math.min(60, Math.floor(375 / minutes)));
    for (let i = 0; i < count; i++) times.push(start + i * minutes * 60000);
  }
  const swing = minutes === 1440 ? 0.02 : 0.004;
  let close = q.ltp * (1 - swing);
  return times.map((t) => {
    const open = onTick(close);
    const next = onTick(open * (1 + (rnd() - 0.45) * swing));
    const high = onTick(Math.max(open, next) * (1 + rnd() * swing * 0.4));
    const low = onTick(Math.min(open, next) * (1 - rnd() * swing * 0.4));
    close = next;
    return {
      Close: next, Date: new Date(t).toISOString(), High: high, Low: low, Open: open,
      Volume: Math.round(20 + rnd() * 980) * (typeof e.lotSize === 'number' ? e.lotSize : 1),
    };
  });
}

function intradayHistory({ state, json }) {
  const body = bodyOf(json);
  const e = contractById(state, toInt(body.symbolId));
  if (!e) return refused('Symbol not found', 404);
  const minutes = intervalMinutes(body.interval);
  if (minutes === undefined) return refused('Invalid interval');
  const label = minutes === 1440 ? '1D' : String(minutes);
  const fixture = state.fixtures.intradayHistory || {};
  const stored = fixture[e.symbol] && fixture[e.symbol][label];
  const bars = Array.isArray(stored) ? stored : generatedBars(state, e, minutes, label);
  const rows = bars.map((b) => ({
    Close: b.Close, Date: b.Date, High: b.High, Low: b.Low, Open: b.Open, Volume: b.Volume,
  }));
  return ok('Historical data fetched successfully', rows);
}

module.exports = (router) => {
  router.route('POST', '/api/v1/exchange/list', withSession(exchangeList));
  router.route('POST', '/api/v1/symbol/list', withSession(symbolList));
  router.route('POST', '/api/v1/symbol/search-list', withSession(symbolSearchList));
  router.route('POST', '/api/v1/symbol/expiry-list', withSession(expiryList));
  router.route('POST', '/api/v1/symbol/strike-price-list', withSession(strikePriceList));
  router.route('POST', '/api/v1/symbol/view', withSession(symbolView));
  router.route('POST', '/api/v1/symbol-historical/list', withSession(intradayHistory));
};
