'use strict';

const { refused, withSession, toInt, text } = require('../lib/session');
const { findUser, childrenOf } = require('../lib/users');
const { contractById } = require('../lib/symbols');
const { livePrices } = require('../lib/quotes');
const { num } = require('../lib/orders');
const { positionListData } = require('../lib/order-records');
const {
  bodyOf, idFilter, textFilter, newestFirst, paged,
} = require('../lib/order-lists');

// Net positions (the list and the per-user tree of one symbol), square-off and roll-over.

function command(message) {
  return { status: 200, body: { meta: { message }, statusCode: 200, message } };
}

// The user a position call is about: the body's userId when given (it must be in view), else the caller.
function subjectOf(state, user, body) {
  const id = idFilter(body.userId);
  if (id === undefined) return { subject: user };
  const subject = findUser(state, id);
  if (!subject || !state.book.visibleIds(user).has(id)) return { error: refused('User not found', 404) };
  return { subject };
}

// Open positions of the given users, narrowed by the body's symbol, exchange and search.
function openPositionsOf(state, userIds, body) {
  const ids = new Set(userIds);
  const symbolId = idFilter(body.symbolId);
  const exchangeId = idFilter(body.exchangeId);
  const search = textFilter(body.search);
  const needle = search === undefined ? undefined : search.toLowerCase();
  return state.book.openPositions().filter((p) => {
    if (!ids.has(p.userId)) return false;
    const s = contractById(state, p.symbolId);
    if (!s) return false;
    if (symbolId !== undefined && p.symbolId !== symbolId) return false;
    if (exchangeId !== undefined && s.exchangeId !== exchangeId) return false;
    return needle === undefined
      || [s.symbol, s.name].some((t) => typeof t === 'string' && t.toLowerCase().includes(needle));
  });
}

function bySymbol(positions) {
  const groups = new Map();
  for (const p of positions) {
    if (!groups.has(p.symbolId)) groups.set(p.symbolId, []);
    groups.get(p.symbolId).push(p);
  }
  return [...groups.values()];
}

const lastChange = (row) => Date.parse(row.updatedAt);

// One row per symbol: the subject's own positions, or those of its whole down-line summed.
function positionList({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = subjectOf(state, user, body);
  if (error) return error;
  const positions = openPositionsOf(state, state.book.subtreeIds(subject.userId), body);
  const rows = bySymbol(positions)
    .map((group) => positionListData(state, state.book, { subject, viewer: user, positions: group }));
  return paged('Position list fetched successfully', newestFirst(rows, lastChange, (r) => r.tradeId), body, (r) => r,
    200000);
}

// For a client, its own row; otherwise one row per direct child whose down-line holds the
// symbol, summed over that child's down-line (its NET QTY opens the next level).
function positionTree({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = subjectOf(state, user, body);
  if (error) return error;
  const book = state.book;
  const owners = subject.role === 4 ? [subject] : childrenOf(state, subject.userId);
  const rows = [];
  for (const child of owners) {
    for (const group of bySymbol(openPositionsOf(state, book.subtreeIds(child.userId), body))) {
      rows.push(positionListData(state, book, {
        subject: child, viewer: user, positions: group, priceTimesClients: true,
      }));
    }
  }
  return paged('Position list fetched successfully', rows, body, (r) => r, 200000);
}

function origin(body) {
  return { ipAddress: text(body.ipAddress), deviceId: text(body.deviceId), orderMethod: text(body.orderMethod) };
}

// Closes the net units of the user (for a master or admin: of every holder in its down-line) for
// each entry, at the entry's price ("101.50"); without a price, at the live bid or ask.
function squareOff({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = subjectOf(state, user, body);
  if (error) return error;
  const book = state.book;
  const entries = Array.isArray(body.symbolData) ? body.symbolData : [];
  const now = Date.now();
  let closed = 0;
  for (const entry of entries) {
    const sym = contractById(state, toInt(entry && entry.symbolId));
    if (!sym) continue;
    const given = num(entry.price);
    for (const holderId of book.holders(subject.userId, sym.symbolId)) {
      const units = book.netUnits(holderId, sym.symbolId);
      const live = livePrices(state, sym.symbol);
      const price = given > 0 ? given : (units > 0 ? live.bid : live.ask);
      book.trade(findUser(state, holderId), sym, units > 0 ? 'sell' : 'buy', Math.abs(units), price,
        { at: now, actor: user, origin: origin(body) });
      closed += 1;
    }
  }
  if (closed === 0) return refused('No position to square off');
  return command('Position squared off successfully');
}

// Closes each listed symbol's position at the live price and opens the same net units in the
// next expiry of its series. Every symbol is checked before anything is traded.
function rollOver({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = subjectOf(state, user, body);
  if (error) return error;
  const book = state.book;
  const ids = (Array.isArray(body.symbolId) ? body.symbolId : [body.symbolId]).map(toInt);
  const plans = [];
  for (const id of ids) {
    const sym = contractById(state, id);
    if (!sym) continue;
    const holders = book.holders(subject.userId, sym.symbolId);
    if (holders.length > 0) plans.push({ sym, holders, next: book.nextExpiry(sym) });
  }
  if (plans.length === 0) return refused('No position to roll over');
  if (plans.some((p) => !p.next)) return refused('No next expiry');
  const now = Date.now();
  for (const { sym, holders, next } of plans) {
    for (const holderId of holders) {
      const holder = findUser(state, holderId);
      const units = book.netUnits(holderId, sym.symbolId);
      const long = units > 0;
      const from = livePrices(state, sym.symbol);
      const to = livePrices(state, next.symbol);
      const options = { at: now, actor: user, origin: origin(body) };
      book.trade(holder, sym, long ? 'sell' : 'buy', Math.abs(units), long ? from.bid : from.ask, options);
      book.trade(holder, next, long ? 'buy' : 'sell', Math.abs(units), long ? to.ask : to.bid, options);
    }
  }
  return command('Position rolled over successfully');
}

module.exports = (router) => {
  const post = (path, handler) => router.route('POST', `/api/v1/${path}`, withSession(handler));
  post('position/list', positionList);
  post('symbol-position-tree/list', positionTree);
  post('trade/square-off-position', squareOff);
  post('trade/roll-over', rollOver);
};
