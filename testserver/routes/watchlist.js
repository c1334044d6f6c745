'use strict';

const { ok, refused, withSession, toInt, text } = require('../lib/session');
const { contractById, contractByName, symbolData, symbolRecordReply } = require('../lib/symbols');
const { livePrices } = require('../lib/quotes');

// Watch-list tabs and price alerts of the signed-in user. Tabs live in state.userTabs, built per
// user from fixtures/tabs.json the first time that user asks; a reset forgets them.
//
// Ids are derived so tests can predict them: the k-th tab (from 1) of user u is u * 100 + k, and
// the n-th symbol ever put in tab t is t * 1000 + n (a deleted symbol's id is never reused).

function bodyOf(json) {
  return json && typeof json === 'object' && !Array.isArray(json) ? json : {};
}

function templateFor(state, user) {
  const f = state.fixtures.tabs || {};
  const own = f.users && typeof f.users === 'object' ? f.users[user.userName] : undefined;
  if (Array.isArray(own)) return own;
  return Array.isArray(f.default) ? f.default : [];
}

function tabsOf(state, user) {
  if (!state.userTabs.has(user.userId)) {
    const tabs = templateFor(state, user).map((t, i) => {
      const userTabId = user.userId * 100 + i + 1;
      const tab = { userTabId, title: text(t.title), status: Number.isInteger(t.status) ? t.status : 1, symbols: [], added: 0 };
      for (const name of Array.isArray(t.symbols) ? t.symbols : []) {
        const e = contractByName(state, name);
        if (e && !tab.symbols.some((s) => s.symbolId === e.symbolId)) addTo(tab, e);
      }
      return tab;
    });
    state.userTabs.set(user.userId, tabs);
  }
  return state.userTabs.get(user.userId);
}

function addTo(tab, e) {
  tab.added += 1;
  const entry = { userTabSymbolId: tab.userTabId * 1000 + tab.added, symbolId: e.symbolId };
  tab.symbols.push(entry);
  return entry;
}

function tabRow(state, user, tab, entry) {
  const e = contractById(state, entry.symbolId);
  return e && symbolData(state, e, {
    id: entry.userTabSymbolId, userTabSymbolId: entry.userTabSymbolId, userTabId: tab.userTabId, userId: user.userId,
  });
}

function tabList({ state, user }) {
  const rows = tabsOf(state, user).map((t) => ({ userTabId: t.userTabId, title: t.title, status: t.status }));
  return ok('Tab list fetched successfully', rows);
}

function findTab(state, user, body) {
  const id = toInt(body.userTabId);
  return id === undefined ? undefined : tabsOf(state, user).find((t) => t.userTabId === id);
}

function tabSymbols({ state, json, user }) {
  const tab = findTab(state, user, bodyOf(json));
  if (!tab) return refused('Tab not found', 404);
  const rows = tab.symbols.map((s) => tabRow(state, user, tab, s)).filter(Boolean);
  return ok('Tab symbols fetched successfully', rows);
}

function addSymbol({ state, json, user }) {
  const body = bodyOf(json);
  const tab = findTab(state, user, body);
  if (!tab) return refused('Tab not found', 404);
  const e = contractById(state, toInt(body.symbolId));
  if (!e) return refused('Symbol not found', 404);
  if (tab.symbols.some((s) => s.symbolId === e.symbolId)) return refused('Symbol already exists in this tab');
  const entry = addTo(tab, e);
  return symbolRecordReply('Symbol added successfully', tabRow(state, user, tab, entry));
}

function deleteSymbol({ state, json, user }) {
  const id = toInt(bodyOf(json).userTabSymbolId);
  for (const tab of tabsOf(state, user)) {
    const i = tab.symbols.findIndex((s) => s.userTabSymbolId === id);
    if (i < 0) continue;
    const row = tabRow(state, user, tab, tab.symbols[i]);
    tab.symbols.splice(i, 1);
    return symbolRecordReply('Symbol removed successfully', row);
  }
  return refused('Symbol not found in watch list', 404);
}

function alerts(state) {
  if (!Array.isArray(state.fixtures.priceAlerts)) state.fixtures.priceAlerts = [];
  return state.fixtures.priceAlerts;
}

// The client sends the price as typed ("101.50"); a number is taken too. The alert is always the
// caller's, whatever userId the body names.
function createAlert({ state, json, user }) {
  const body = bodyOf(json);
  const e = contractById(state, toInt(body.symbolId));
  if (!e) return refused('Symbol not found', 404);
  const typed = text(body.targetPrice).trim();
  const price = /^\d+(\.\d+)?$/.test(typed) ? Number(typed) : NaN;
  if (!(price > 0)) return refused('Please enter valid target price');
  const list = alerts(state);
  list.push({
    priceAlertId: list.reduce((m, a) => Math.max(m, Number(a.priceAlertId) || 0), 0) + 1,
    userId: user.userId,
    symbolId: e.symbolId,
    symbolName: e.symbol,
    targetPrice: price,
    targetPriceText: typed,
    notifyType: toInt(body.notifyType) === 1 ? 1 : 0,
    status: 1,
    createdAt: new Date().toISOString(),
    // The side the price starts on decides which way the target is reached (lib/liveAlerts.js).
    startPrice: livePrices(state, e.symbol).ltp,
  });
  const message = 'Price alert added successfully';
  return { status: 200, body: { meta: { message }, statusCode: 200, message } };
}

module.exports = (router) => {
  router.route('GET', '/api/v1/user/get-user-tab-list', withSession(tabList));
  router.route('POST', '/api/v1/user/get-user-tab-wise-symbols-list', withSession(tabSymbols));
  router.route('POST', '/api/v1/user/post-user-tab-wise-symbols', withSession(addSymbol));
  router.route('POST', '/api/v1/user/delete-user-tab-symbol', withSession(deleteSymbol));
  router.route('POST', '/api/v1/user/create-symbol-price-alert', withSession(createAlert));
};
