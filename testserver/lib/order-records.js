'use strict';

const { findUser } = require('./users');
const { contractById } = require('./symbols');
const { livePrices } = require('./quotes');
const { round2, startOfToday } = require('./orders');

// The wire records of the order book, keyed and ordered as the client's readers take them:
// TradeData (35 keys), tradeExecuteData (21), RejectLogData (37), TradeLogData (38),
// BulkTradeData (12), positionListData (49) with its AllPositionData rows (39).

const DAY_MS = 24 * 3600 * 1000;
const nul = (v) => (v === undefined ? null : v);
const iso = (t) => (t === null || t === undefined ? null : new Date(t).toISOString());

// The display text of a code from the constants' option lists ("market" -> "Market").
function displayName(state, listKey, id) {
  const list = (state.fixtures.constants || {})[listKey];
  const entry = Array.isArray(list) ? list.find((e) => e && e.id === id) : undefined;
  return entry ? entry.name : nul(id);
}

function owner(state, userId) {
  const u = findUser(state, userId) || {};
  const parent = findUser(state, u.parentId);
  return {
    userId: nul(u.userId),
    name: nul(u.name),
    userName: nul(u.userName),
    parentId: nul(u.parentId),
    parentUserName: parent ? parent.userName : nul(u.parentUser),
    role: nul(u.role),
  };
}

function symbolOf(state, symbolId) {
  return contractById(state, symbolId) || {};
}

// A whole number where the reader takes only integers (RejectLogData's buy/sell units).
const wholeUnits = (v) => Math.round(v);

function tradeData(state, o) {
  const u = owner(state, o.userId);
  const s = symbolOf(state, o.symbolId);
  return {
    tradeId: o.tradeId,
    userId: o.userId,
    naOfUser: u.name,
    sequence: o.sequence,
    userName: u.userName,
    symbolId: o.symbolId,
    symbolName: nul(s.symbol),
    symbolTitle: nul(s.name),
    price: o.price,
    quantity: o.lots,
    parentUserName: u.parentUserName,
    lotSize: o.lotSize,
    totalQuantity: o.units,
    stopLoss: o.stopLoss,
    total: round2(o.price * o.units),
    orderType: o.orderType,
    orderTypeValue: displayName(state, 'orderType', o.orderType),
    tradeType: o.tradeType,
    tradeTypeValue: displayName(state, 'tradeType', o.tradeType),
    exchangeId: nul(s.exchangeId),
    exchangeName: nul(s.exchange),
    productTypeMain: o.productType,
    productType: o.productType,
    productTypeValue: displayName(state, 'productType', o.productType),
    brokerageAmount: o.brokerage,
    ipAddress: o.ipAddress,
    deviceId: o.deviceId,
    orderMethod: o.orderMethod,
    status: o.status,
    createdAt: iso(o.createdAt),
    updatedAt: iso(o.updatedAt),
    executionDateTime: iso(o.executionDateTime),
    profitLoss: o.profitLoss,
    oddLotTrade: nul(s.oddLotTrade),
    referencePrice: o.referencePrice,
  };
}

function tradeExecuteData(state, o) {
  const u = owner(state, o.userId);
  const s = symbolOf(state, o.symbolId);
  return {
    tradeId: o.tradeId,
    userId: o.userId,
    naOfUser: u.name,
    userName: u.userName,
    symbolId: o.symbolId,
    symbolName: nul(s.symbol),
    price: o.price,
    quantity: o.lots,
    lotSize: o.lotSize,
    totalQuantity: o.units,
    stopLoss: o.stopLoss,
    total: round2(o.price * o.units),
    orderType: o.orderType,
    orderTypeValue: displayName(state, 'orderType', o.orderType),
    tradeType: o.tradeType,
    tradeTypeValue: displayName(state, 'tradeType', o.tradeType),
    exchangeId: nul(s.exchangeId),
    exchangeName: nul(s.exchange),
    productType: o.productType,
    productTypeValue: displayName(state, 'productType', o.productType),
    status: o.status,
  };
}

function rejectLogData(state, o) {
  const u = owner(state, o.userId);
  const s = symbolOf(state, o.symbolId);
  const buy = o.tradeType === 'buy';
  const total = round2(o.price * o.units);
  return {
    tradeId: o.tradeId,
    positionId: o.positionId,
    userId: o.userId,
    parentId: u.parentId,
    naOfUser: u.name,
    userName: u.userName,
    symbolId: o.symbolId,
    symbolName: nul(s.symbol),
    symbolTitle: nul(s.name),
    price: o.price,
    quantity: o.lots,
    lotSize: o.lotSize,
    totalQuantity: o.units,
    stopLoss: o.stopLoss,
    total,
    buyTotalQuantity: buy ? wholeUnits(o.units) : 0,
    buyTotal: buy ? total : 0,
    buyPrice: buy ? o.price : 0,
    sellTotalQuantity: buy ? 0 : wholeUnits(o.units),
    sellTotal: buy ? 0 : total,
    sellPrice: buy ? 0 : o.price,
    orderType: o.orderType,
    orderTypeValue: displayName(state, 'orderType', o.orderType),
    tradeType: o.tradeType,
    tradeTypeValue: displayName(state, 'tradeType', o.tradeType),
    exchangeId: nul(s.exchangeId),
    exchangeName: nul(s.exchange),
    productType: o.productType,
    productTypeValue: displayName(state, 'productType', o.productType),
    brokerageAmount: o.brokerage,
    ipAddress: o.ipAddress,
    deviceId: o.deviceId,
    orderMethod: o.orderMethod,
    status: o.status,
    comment: o.comment,
    createdAt: iso(o.createdAt),
    updatedAt: iso(o.updatedAt),
  };
}

function tradeLogData(state, book, l) {
  const o = book.orders.get(l.tradeId);
  const u = owner(state, o.userId);
  const actor = owner(state, l.actorId);
  const s = symbolOf(state, o.symbolId);
  const old = l.old || {};
  return {
    tradeId: o.tradeId,
    positionId: o.positionId,
    userId: o.userId,
    parentId: u.parentId,
    parentUserName: u.parentUserName,
    naOfUser: u.name,
    userName: u.userName,
    naOfUpdatedUser: actor.name,
    userUpdatedName: actor.userName,
    symbolId: o.symbolId,
    symbolName: nul(s.symbol),
    symbolTitle: nul(s.name),
    quantity: l.now.lots,
    oldQuantity: nul(old.lots),
    oldPrice: nul(old.price),
    price: l.now.price,
    exchangeName: nul(s.exchange),
    oldBrokerageAmount: nul(old.brokerage),
    brokerageAmount: l.now.brokerage,
    totalQuantity: l.now.units,
    oldTotalQuantity: nul(old.units),
    lotSize: o.lotSize,
    total: l.now.total,
    oldTotal: nul(old.total),
    productType: o.productType,
    productTypeValue: displayName(state, 'productType', o.productType),
    tradeType: o.tradeType,
    tradeTypeValue: displayName(state, 'tradeType', o.tradeType),
    orderTypeValue: displayName(state, 'orderType', l.now.orderType),
    orderType: l.now.orderType,
    oldOrderTypeValue: old.orderType === undefined ? null : displayName(state, 'orderType', old.orderType),
    oldOrderType: nul(old.orderType),
    ipAddress: l.ipAddress,
    deviceId: l.deviceId,
    orderMethod: l.orderMethod,
    executionDateTime: iso(o.executionDateTime),
    // ORDER D/T is when the order was placed; UPDATE TIME when this change was made.
    createdAt: iso(o.createdAt),
    updatedAt: iso(l.at),
  };
}

function bulkTradeData(state, b) {
  const s = symbolOf(state, b.symbolId);
  return {
    bulkTradeAlertId: b.bulkTradeAlertId,
    symbolName: nul(s.symbol),
    symbolId: b.symbolId,
    symbolTitle: nul(s.name),
    exchangeId: b.exchangeId,
    exchangeName: nul(s.exchange),
    buyTotalQuantity: b.buyUnits,
    sellTotalQuantity: b.sellUnits,
    totalQuantity: b.buyUnits + b.sellUnits,
    startDate: iso(b.at),
    endDate: iso(b.at),
    status: 1,
  };
}

// Pending stop and limit units of a user on a symbol (the SL and limit quantities of a position).
function pendingOf(book, userId, symbolId, orderType) {
  let units = 0;
  let lots = 0;
  for (const o of book.ordersOfSymbol(symbolId)) {
    if (o.status !== 'pending' || o.userId !== userId || o.orderType !== orderType) continue;
    units += o.units;
    lots += o.lots;
  }
  return { units, lots };
}

const avg = (value, units) => (units > 0 ? round2(value / units) : 0);

function allPositionData(state, book, p, now) {
  const u = findUser(state, p.userId) || {};
  const s = symbolOf(state, p.symbolId);
  const last = book.orders.get(p.lastTradeId) || {};
  const lotSize = s.lotSize || 1;
  const sl = pendingOf(book, p.userId, p.symbolId, 'stopLoss');
  const limit = pendingOf(book, p.userId, p.symbolId, 'limit');
  return {
    _id: p.positionId,
    userId: p.userId,
    symbolId: p.symbolId,
    symbolName: nul(s.symbol),
    buyQuantity: p.buyLots,
    buyPrice: avg(p.buyValue, p.buyUnits),
    buyLotSize: lotSize,
    buyTotalQuantity: p.buyUnits,
    buyTotal: round2(p.buyValue),
    buyStopLoss: 0,
    sellQuantity: p.sellLots,
    sellPrice: avg(p.sellValue, p.sellUnits),
    sellLotSize: lotSize,
    sellTotalQuantity: p.sellUnits,
    sellTotal: round2(p.sellValue),
    sellStopLoss: 0,
    quantity: Math.round((p.units / lotSize) * 1e6) / 1e6,
    price: p.avgPrice,
    lotSize,
    totalQuantity: p.units,
    totalSLQuantity: sl.units,
    slQuantity: sl.lots,
    totalLimitQuantity: limit.units,
    limitQuantity: limit.lots,
    total: round2(Math.abs(p.units) * p.avgPrice),
    stopLoss: 0,
    productType: nul(last.productType),
    tradeType: p.units > 0 ? 'buy' : 'sell',
    tradeMargin: typeof s.tradeMargin === 'number' ? s.tradeMargin : 0,
    tradeMarginPrice: round2(book.marginFor(u, s, 1, p.avgPrice)),
    tradeMarginTotal: round2(book.marginFor(u, s, Math.abs(p.units), p.avgPrice)),
    profitLoss: p.realised,
    brokerageTotal: p.brokerage,
    isRunCarryForward: p.openedAt < startOfToday(now),
    exchangeId: nul(s.exchangeId),
    createdAt: iso(p.openedAt),
    updatedAt: iso(p.updatedAt),
    __v: 0,
    profitAndLossSharing: typeof u.profitAndLossSharing === 'number' ? u.profitAndLossSharing : 0,
  };
}

// One net-position row: `positions` (open, one per holder, same symbol) summed for `subject`.
// The average price is the one that values the summed units: sum(units x avg) / net units.
// `priceTimesClients` sends that price multiplied by clientCount, as the symbol-position tree's
// reader divides it back.
function positionListData(state, book, { subject, viewer, positions, priceTimesClients = false, now = Date.now() }) {
  const s = symbolOf(state, positions[0].symbolId);
  const u = owner(state, subject.userId);
  const lotSize = s.lotSize || 1;
  const sum = (f) => positions.reduce((acc, p) => acc + f(p), 0);
  const units = Math.round(sum((p) => p.units) * 1e6) / 1e6;
  const buyUnits = sum((p) => p.buyUnits);
  const sellUnits = sum((p) => p.sellUnits);
  const buyValue = sum((p) => p.buyValue);
  const sellValue = sum((p) => p.sellValue);
  const price = units !== 0 ? Math.round((sum((p) => p.units * p.avgPrice) / units) * 1e4) / 1e4 : 0;
  const clientCount = positions.length;
  const lastId = Math.max(...positions.map((p) => p.lastTradeId));
  const last = book.orders.get(lastId) || {};
  const openedAt = Math.min(...positions.map((p) => p.openedAt));
  const updatedAt = Math.max(...positions.map((p) => p.updatedAt));
  const live = livePrices(state, s.symbol);
  const tradeType = units >= 0 ? 'buy' : 'sell';
  return {
    positionData: positions.map((p) => allPositionData(state, book, p, now)),
    tradeId: lastId,
    userId: u.userId,
    parentId: u.parentId,
    role: u.role,
    naOfUser: u.name,
    userName: u.userName,
    symbolId: s.symbolId,
    buyQuantity: Math.round(sum((p) => p.buyLots) * 1e6) / 1e6,
    sellQuantity: Math.round(sum((p) => p.sellLots) * 1e6) / 1e6,
    symbolName: nul(s.symbol),
    symbolTitle: nul(s.name),
    price: priceTimesClients ? Math.round(price * clientCount * 1e4) / 1e4 : price,
    clientCount,
    quantity: Math.round((units / lotSize) * 1e6) / 1e6,
    lotSize,
    totalQuantity: units,
    stopLoss: 0,
    total: round2(Math.abs(units) * price),
    buyTotalQuantity: buyUnits,
    buyTotal: round2(buyValue),
    buyPrice: avg(buyValue, buyUnits),
    ask: live.ask,
    bid: live.bid,
    ltp: live.ltp,
    sellTotalQuantity: sellUnits,
    sellTotal: round2(sellValue),
    sellPrice: avg(sellValue, sellUnits),
    orderType: nul(last.orderType),
    orderTypeValue: displayName(state, 'orderType', last.orderType),
    tradeType,
    tradeTypeValue: displayName(state, 'tradeType', tradeType),
    exchangeId: nul(s.exchangeId),
    exchangeName: nul(s.exchange),
    productType: nul(last.productType),
    productTypeValue: displayName(state, 'productType', last.productType),
    brokerageAmount: round2(sum((p) => p.brokerage)),
    ipAddress: nul(last.ipAddress),
    deviceId: nul(last.deviceId),
    orderMethod: nul(last.orderMethod),
    status: 'open',
    createdAt: iso(openedAt),
    updatedAt: iso(updatedAt),
    oddLotTrade: typeof s.oddLotTrade === 'number' ? s.oddLotTrade : 0,
    parentUserName: u.parentUserName,
    profitAndLossSharing: typeof viewer.profitAndLossSharing === 'number' ? viewer.profitAndLossSharing : 0,
    tradeSecond: typeof s.tradeSecond === 'number' ? s.tradeSecond : 0,
    positionDays: Math.max(0, Math.round((startOfToday(now) - startOfToday(openedAt)) / DAY_MS)),
    positionUsers: positions.length,
  };
}

module.exports = {
  tradeData, tradeExecuteData, rejectLogData, tradeLogData, bulkTradeData, positionListData, allPositionData,
  displayName,
};
