'use strict';

const { toInt } = require('./session');
const { findUser, pageOf } = require('./users');
const { contractById } = require('./symbols');

// Filters and paging shared by the order book's lists. Every body value "" or null (and -1 for
// the ids) means no filter; dates are "yyyy-MM-dd", inclusive local days.

function bodyOf(json) {
  return json && typeof json === 'object' && !Array.isArray(json) ? json : {};
}

function idFilter(v) {
  const id = toInt(v);
  return id === undefined || id === -1 ? undefined : id;
}

function textFilter(v) {
  return typeof v === 'string' && v.trim() !== '' ? v.trim() : undefined;
}

// [start, end) in epoch ms of the local days named by startDate and endDate; texts that are no
// date are ignored.
function dayRange(body) {
  const day = (v, next) => {
    const m = typeof v === 'string' ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(v.trim()) : null;
    return m ? new Date(+m[1], +m[2] - 1, +m[3] + (next ? 1 : 0)).getTime() : undefined;
  };
  return { from: day(body.startDate, false), to: day(body.endDate, true) };
}

// The rows a viewer may see that pass the body's user, symbol, exchange, date and search
// filters. `pick` maps a row to {userId, symbolId, at, texts}; texts are what search matches.
// A user filter keeps that user and its down-line.
function filterRows(state, book, viewer, rows, body, pick) {
  const visible = book.visibleIds(viewer);
  const userId = idFilter(body.userId);
  const users = userId === undefined ? visible : new Set(book.subtreeIds(userId).filter((id) => visible.has(id)));
  const symbolId = idFilter(body.symbolId);
  const exchangeId = idFilter(body.exchangeId);
  const { from, to } = dayRange(body);
  const search = textFilter(body.search);
  const needle = search === undefined ? undefined : search.toLowerCase();
  return rows.filter((row) => {
    const r = pick(row);
    if (!users.has(r.userId)) return false;
    if (symbolId !== undefined && r.symbolId !== symbolId) return false;
    if (exchangeId !== undefined) {
      const s = contractById(state, r.symbolId);
      if (!s || s.exchangeId !== exchangeId) return false;
    }
    if (from !== undefined && r.at < from) return false;
    if (to !== undefined && r.at >= to) return false;
    if (needle !== undefined && !r.texts.some((t) => typeof t === 'string' && t.toLowerCase().includes(needle))) {
      return false;
    }
    return true;
  });
}

// The texts a search matches for an order: symbol name and title, user name, IP address, device id.
function orderTexts(state, o) {
  const s = contractById(state, o.symbolId) || {};
  const u = findUser(state, o.userId) || {};
  return [s.symbol, s.name, u.userName, o.ipAddress, o.deviceId];
}

// Newest first: by the time given, then by id.
function newestFirst(list, at, id) {
  return [...list].sort((a, b) => at(b) - at(a) || id(b) - id(a));
}

function paged(message, list, body, shape, defaultLimit = 40) {
  const { rows, meta } = pageOf(list, body, defaultLimit);
  return { status: 200, body: { meta: { message, ...meta }, data: rows.map(shape), statusCode: 200 } };
}

module.exports = {
  bodyOf, idFilter, textFilter, filterRows, orderTexts, newestFirst, paged,
};
