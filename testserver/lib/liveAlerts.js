'use strict';

const { findUser } = require('./users');
const { contractById, contractByName } = require('./symbols');
const { livePrices, openingQuote } = require('./quotes');

// The alerts the live events raise: bulk trades (rows the order book keeps), trades of several
// users from one IP address, and price alerts reaching their target. Records are keyed in the
// order the client's readers take them.

const IP_WINDOW_MS = 10 * 60 * 1000;

const iso = (t) => (t === null || t === undefined ? null : new Date(t).toISOString());
const nul = (v) => (v === undefined ? null : v);

// A price with two decimals, or the tick's when it has more (USDINR's 0.0025).
function priceText(sym, price) {
  const tick = sym && typeof sym.tickSize === 'number' ? String(sym.tickSize) : '';
  const decimals = Math.max(2, (tick.split('.')[1] || '').length);
  return Number(price).toFixed(decimals);
}

function lotsText(lots) {
  const n = Math.round(lots * 100) / 100;
  return `${n} ${n === 1 ? 'lot' : 'lots'}`;
}

// "client1: BUY 2 lots GOLD DEC @ 134250.00 executed"
function executionText(state, order) {
  const owner = findUser(state, order.userId) || {};
  const sym = contractById(state, order.symbolId) || {};
  return `${owner.userName}: ${String(order.tradeType).toUpperCase()} ${lotsText(order.lots)} ${sym.name}`
    + ` @ ${priceText(sym, order.price)} executed`;
}

// SuperAdminPopUpModel of a bulk-trade row.
function bulkAlertData(state, b) {
  const s = contractById(state, b.symbolId) || {};
  return {
    buyTotalQuantity: b.buyUnits,
    sellTotalQuantity: b.sellUnits,
    totalQuantity: b.buyUnits + b.sellUnits,
    symbolId: b.symbolId,
    exchangeId: b.exchangeId,
    symbolName: nul(s.symbol),
    symbolTitle: nul(s.name),
    exchangeName: nul(s.exchange),
    startDate: iso(b.at),
    endDate: iso(b.at),
  };
}

// The executed trades of the execution's symbol from its IP address within ten minutes of it,
// oldest first, leaving out `excluded` trade ids (executions later in the same action).
function sameIpTrades(book, order, excluded) {
  if (typeof order.ipAddress !== 'string' || order.ipAddress === '') return [];
  return book.ordersOfSymbol(order.symbolId)
    .filter((o) => o.status === 'executed' && o.ipAddress === order.ipAddress
      && Math.abs(o.executionDateTime - order.executionDateTime) <= IP_WINDOW_MS && !excluded.has(o.tradeId))
    .sort((a, b) => a.executionDateTime - b.executionDateTime || a.tradeId - b.tradeId);
}

const userCount = (trades) => new Set(trades.map((t) => t.userId)).size;

// IpTradeAlertModel of trades of two or more users; null when fewer users are left.
function ipAlertData(state, trades) {
  if (userCount(trades) < 2) return null;
  const first = trades[0];
  const s = contractById(state, first.symbolId) || {};
  const common = (rows) => ({
    symbolName: nul(s.symbol),
    symbolTitle: nul(s.name),
    exchangeId: nul(s.exchangeId),
    exchangeName: nul(s.exchange),
    startDate: iso(rows[0].executionDateTime),
    endDate: iso(rows[rows.length - 1].executionDateTime),
  });
  const units = (rows) => Math.round(rows.reduce((sum, t) => sum + t.units, 0));
  const ids = [...new Set(trades.map((t) => t.userId))];
  const userWiseData = ids.map((id) => {
    const rows = trades.filter((t) => t.userId === id);
    const u = findUser(state, id) || {};
    const { symbolName, symbolTitle, exchangeId, exchangeName, startDate, endDate } = common(rows);
    return {
      totalQuantity: units(rows),
      symbolId: first.symbolId,
      ipAddress: first.ipAddress,
      userId: id,
      userName: nul(u.userName),
      symbolName, symbolTitle, exchangeId, exchangeName, startDate, endDate,
    };
  });
  const { symbolName, symbolTitle, exchangeId, exchangeName, startDate, endDate } = common(trades);
  return {
    totalQuantity: units(trades),
    symbolId: first.symbolId,
    ipAddress: first.ipAddress,
    userId: ids.map(String),
    userWiseData,
    symbolName, symbolTitle, exchangeId, exchangeName, startDate, endDate,
  };
}

function priceAlerts(state) {
  return Array.isArray(state.fixtures.priceAlerts) ? state.fixtures.priceAlerts : [];
}

// Symbols of the alerts still watching, so the walk keeps moving them.
function watchedSymbols(state) {
  return [...new Set(priceAlerts(state).filter((a) => a.status === 1).map((a) => a.symbolName))];
}

// The alerts on `names` whose target the walk price has reached since they started; each is spent
// (status 0) and returned once.
function firedPriceAlerts(state, names) {
  const moved = new Set(names);
  const fired = [];
  for (const a of priceAlerts(state)) {
    if (a.status !== 1 || !moved.has(a.symbolName) || typeof a.targetPrice !== 'number') continue;
    const start = typeof a.startPrice === 'number' ? a.startPrice : openingQuote(state, a.symbolName).ltp;
    const ltp = livePrices(state, a.symbolName).ltp;
    const reached = start < a.targetPrice ? ltp >= a.targetPrice : (start > a.targetPrice ? ltp <= a.targetPrice : true);
    if (!reached) continue;
    a.status = 0;
    a.firedAt = new Date().toISOString();
    fired.push(a);
  }
  return fired;
}

// "GOLD DEC reached 135000.00"
function priceAlertText(state, alert) {
  const sym = contractById(state, alert.symbolId) || contractByName(state, alert.symbolName) || {};
  return `${sym.name ?? alert.symbolName} reached ${priceText(sym, alert.targetPrice)}`;
}

module.exports = {
  IP_WINDOW_MS, priceText, executionText, bulkAlertData, sameIpTrades, ipAlertData, watchedSymbols,
  firedPriceAlerts, priceAlertText,
};
