'use strict';

const { refused, withSession, toInt, text } = require('../lib/session');
const { findUser, downline } = require('../lib/users');
const { contractById } = require('../lib/symbols');
const { livePrices } = require('../lib/quotes');
const {
  MESSAGES, num, parseDateTime, sizeRefusal, limitRefusal,
} = require('../lib/orders');
const {
  tradeData, tradeExecuteData, rejectLogData, tradeLogData, bulkTradeData,
} = require('../lib/order-records');
const {
  bodyOf, textFilter, filterRows, orderTexts, newestFirst, paged,
} = require('../lib/order-lists');

// Orders and trades: placing, changing, cancelling and deleting them, manual bookings, and the
// order, trade, rejection, manual, log and bulk-trade lists. The engine is lib/orders.js.

function command(message, statusCode = 200) {
  return { status: 200, body: { meta: { message }, statusCode, message } };
}

function executeReply(state, message, order) {
  return { status: 200, body: { meta: { message }, data: tradeExecuteData(state, order), statusCode: 200, message } };
}

const ORDER_NOT_FOUND = 'Order not found';

function origin(body) {
  return { ipAddress: text(body.ipAddress), deviceId: text(body.deviceId), orderMethod: text(body.orderMethod) };
}

// The order a trade/create-like body describes. "stopLoss" carries a stop order's trigger (the
// text "0" when there is none); a missing totalQuantity is the lots times the lot size.
function orderRequest(body, sym) {
  const lots = num(body.quantity);
  const trigger = num(body.stopLoss);
  return {
    tradeType: body.tradeType,
    orderType: body.orderType,
    productType: typeof body.productType === 'string' ? body.productType : '',
    lots,
    units: num(body.totalQuantity) ?? (lots === undefined ? undefined : lots * (sym.lotSize || 1)),
    price: num(body.price),
    trigger: trigger !== undefined && trigger > 0 ? trigger : undefined,
    referencePrice: num(body.referencePrice),
    ...origin(body),
  };
}

function placedReply(state, { refused: reason, order }) {
  if (reason) return refused(reason);
  const message = order.status === 'executed' ? 'Order executed successfully' : 'Order placed successfully';
  return executeReply(state, message, order);
}

function createOrder({ state, json, user }) {
  if (user.role !== 4) return refused(MESSAGES.onlyClients);
  const body = bodyOf(json);
  const sym = contractById(state, toInt(body.symbolId));
  if (!sym) return refused(MESSAGES.symbolNotFound, 404);
  return placedReply(state, state.book.place(user, sym, orderRequest(body, sym), { actor: user }));
}

// A pending order the caller may see, or the reply refusing it.
function pendingInView(state, user, id) {
  const order = state.book.orders.get(toInt(id));
  if (order && !state.book.visibleIds(user).has(order.userId)) return { error: refused(ORDER_NOT_FOUND, 404) };
  if (!order || order.status !== 'pending') return { error: refused(ORDER_NOT_FOUND) };
  return { order };
}

// The lots and units of a change, checked like a new order's (within the limits of the order's
// owner); a message when they do not pass.
function quantityRefusal(state, userId, sym, lots, units) {
  return sizeRefusal(sym, lots, units) || limitRefusal(state.book.limitsFor(userId, sym), lots, units);
}

// A new size and price for a pending order, or ("orderType" "market") its execution at the
// body's price, the live price the pending-order window sent.
function updateOrder({ state, json, user }) {
  const body = bodyOf(json);
  const { order, error } = pendingInView(state, user, body.tradeId);
  if (error) return error;
  const book = state.book;
  const sym = contractById(state, order.symbolId);
  const lots = num(body.quantity) ?? order.lots;
  const units = num(body.totalQuantity) ?? lots * order.lotSize;
  const reason = quantityRefusal(state, order.userId, sym, lots, units);
  if (reason) return refused(reason);
  const now = Date.now();
  if (body.orderType === 'market') {
    const live = livePrices(state, sym.symbol);
    const given = num(body.price);
    const before = book.snapshot(order);
    order.lots = lots;
    order.units = units;
    book.execute(order, given > 0 ? given : (order.tradeType === 'buy' ? live.ask : live.bid), now, user, origin(body),
      before);
    return executeReply(state, 'Order executed successfully', order);
  }
  const price = num(body.price);
  const live = livePrices(state, sym.symbol);
  if (!(price > 0)) return refused(order.orderType === 'stopLoss' ? MESSAGES.trigger : MESSAGES.price);
  if (price < live.lc || price > live.uc) return refused(MESSAGES.priceRange);
  book.modify(order, { lots, units, price }, user, origin(body), now);
  return executeReply(state, 'Order modified successfully', order);
}

function cancelOrder({ state, json, user }) {
  const body = bodyOf(json);
  const order = state.book.orders.get(toInt(body.tradeId));
  if (order && !state.book.visibleIds(user).has(order.userId)) return refused(ORDER_NOT_FOUND, 404);
  if (!order || order.status !== 'pending') return refused('No pending orders');
  state.book.cancel(order, user);
  return command('Order cancelled successfully');
}

function idList(v) {
  return (Array.isArray(v) ? v : [v]).map(toInt).filter((id) => id !== undefined);
}

// Only the listed orders that are pending and in view; the body's userId is not needed.
function cancelAll({ state, json, user }) {
  const book = state.book;
  const visible = book.visibleIds(user);
  const orders = idList(bodyOf(json).tradeId).map((id) => book.orders.get(id))
    .filter((o) => o && o.status === 'pending' && visible.has(o.userId));
  if (orders.length === 0) return refused('No pending orders');
  for (const o of orders) book.cancel(o, user);
  return command('Orders cancelled successfully');
}

function deleteTrades({ state, json, user }) {
  if (user.role !== 1 && user.role !== 2 && user.deleteTrade !== 1) return refused('Not allowed');
  const book = state.book;
  const visible = book.visibleIds(user);
  const listed = idList(bodyOf(json).tradeId).map((id) => book.orders.get(id)).filter((o) => o);
  const trades = listed.filter((o) => o.status === 'executed' && visible.has(o.userId));
  if (trades.length === 0) {
    return listed.some((o) => !visible.has(o.userId)) ? refused(ORDER_NOT_FOUND, 404) : refused('Trade not found');
  }
  for (const t of trades) book.remove(t, user);
  return command('Trade deleted successfully');
}

// The client a manual order is for: a client in the caller's down-line.
function clientBelow(state, caller, id) {
  const target = findUser(state, toInt(id));
  if (!target || target.role !== 4) return undefined;
  return downline(state, caller.userId).some((u) => u.userId === target.userId) ? target : undefined;
}

// An order placed for a client from the order window, as trade/create would place it, at the
// given execution time. An Admin may do it only with cmpOrder 1, as the window lets it.
function manualOrder({ state, json, user }) {
  if (user.role === 4 || (user.role === 2 && user.cmpOrder !== 1)) return refused('Not allowed');
  const body = bodyOf(json);
  const client = clientBelow(state, user, body.userId);
  if (!client) return refused('Not allowed');
  const sym = contractById(state, toInt(body.symbolId));
  if (!sym) return refused(MESSAGES.symbolNotFound, 404);
  const at = parseDateTime(body.executionDateTime) ?? Date.now();
  return placedReply(state, state.book.place(client, sym, orderRequest(body, sym), {
    at, actor: user, manual: { kind: 'order', addedFor: null, brokerageCalculated: true },
  }));
}

// A trade booked by the Super Admin or an Admin at a chosen price and time.
function manualBooking({ state, json, user }) {
  if (user.role !== 1 && user.role !== 2) return refused('Not allowed');
  const body = bodyOf(json);
  const client = clientBelow(state, user, body.userId);
  if (!client) return refused('Not allowed');
  const sym = contractById(state, toInt(body.symbolId));
  if (!sym) return refused(MESSAGES.symbolNotFound, 404);
  const req = orderRequest(body, sym);
  if (req.tradeType !== 'buy' && req.tradeType !== 'sell') return refused(MESSAGES.tradeType);
  const reason = quantityRefusal(state, client.userId, sym, req.lots, req.units);
  if (reason) return refused(reason);
  if (!(req.price > 0)) return refused(MESSAGES.price);
  const order = state.book.book(client, sym, req, {
    at: parseDateTime(body.executionDateTime) ?? Date.now(),
    actor: user,
    addedFor: typeof body.manuallyTradeAddedFor === 'string' ? body.manuallyTradeAddedFor : null,
    brokerageCalculated: toInt(body.isBrokerageCalculatedOrNot) === 1,
  });
  return executeReply(state, 'Order executed successfully', order);
}

const when = (o) => o.executionDateTime ?? o.createdAt;

function orderPick(state, at) {
  return (o) => ({ userId: o.userId, symbolId: o.symbolId, at: at(o), texts: orderTexts(state, o) });
}

// Pending or executed orders. A trade-status filter ("executed", "pending", "deleted",
// "rejected") replaces the status; an empty status lists pending and executed orders.
// The orders a trade/list body selects, newest first (the trade spreadsheet takes the same).
function tradeListRows(state, user, body) {
  const statusFilter = textFilter(body.tradeStatusFilter);
  const wanted = statusFilter !== undefined && statusFilter !== 'all' ? [statusFilter]
    : (textFilter(body.status) !== undefined ? [body.status.trim()] : ['pending', 'executed']);
  const orderType = textFilter(body.orderTypeFilter);
  const tradeType = textFilter(body.tradeTypeFilter);
  const rows = [...state.book.orders.values()].filter((o) => wanted.includes(o.status)
    && (orderType === undefined || o.orderType === orderType) && (tradeType === undefined || o.tradeType === tradeType));
  return newestFirst(filterRows(state, state.book, user, rows, body, orderPick(state, when)), when, (o) => o.tradeId);
}

function tradeList({ state, json, user }) {
  const body = bodyOf(json);
  // A long day's list may be asked to come in its first page (control key tradeListPageRows), as a
  // terminal open all day holds it, rather than in thousands of pages of 40.
  const least = toInt(state.control.tradeListPageRows) || 0;
  const paging = least > (toInt(body.limit) || 0) ? { ...body, limit: least } : body;
  return paged('Trade list fetched successfully', tradeListRows(state, user, body), paging, (o) => tradeData(state, o));
}

const isManual = (o) => o.manual !== null && o.status !== 'rejected';

// Rejected, deleted or manual trades ("" for all three), newest change first.
function rejectList({ state, json, user }) {
  const body = bodyOf(json);
  const status = textFilter(body.status);
  const keep = {
    rejected: (o) => o.status === 'rejected',
    deleted: (o) => o.status === 'deleted',
    manual: isManual,
  };
  const tests = status === undefined ? Object.values(keep) : [keep[status] || (() => false)];
  const at = (o) => o.updatedAt;
  const rows = filterRows(state, state.book, user, [...state.book.orders.values()].filter((o) => tests.some((t) => t(o))),
    body, orderPick(state, at));
  return paged('Trade list fetched successfully', newestFirst(rows, at, (o) => o.tradeId), body,
    (o) => rejectLogData(state, o));
}

// Orders placed for clients by others and trades booked by administrators; a status narrows them.
function manualList({ state, json, user }) {
  const body = bodyOf(json);
  const status = textFilter(body.status);
  const at = (o) => o.updatedAt;
  const rows = filterRows(state, state.book, user, [...state.book.orders.values()]
    .filter((o) => isManual(o) && (status === undefined || o.status === status)), body, orderPick(state, at));
  return paged('Manual trade list fetched successfully', newestFirst(rows, at, (o) => o.tradeId), body,
    (o) => rejectLogData(state, o));
}

function logList({ state, json, user }) {
  const body = bodyOf(json);
  const book = state.book;
  const rows = filterRows(state, book, user, book.logs, body, (l) => {
    const o = book.orders.get(l.tradeId);
    return { userId: o.userId, symbolId: o.symbolId, at: l.at, texts: orderTexts(state, o) };
  });
  return paged('Trade log list fetched successfully', newestFirst(rows, (l) => l.at, (l) => l.logId), body,
    (l) => tradeLogData(state, book, l));
}

function bulkList({ state, json, user }) {
  const body = bodyOf(json);
  const book = state.book;
  const rows = filterRows(state, book, user, book.bulkAlerts, body, (b) => {
    const o = book.orders.get(b.tradeId);
    return { userId: b.userId, symbolId: b.symbolId, at: b.at, texts: orderTexts(state, o) };
  });
  return paged('Bulk trade alert list fetched successfully',
    newestFirst(rows, (b) => b.at, (b) => b.bulkTradeAlertId), body, (b) => bulkTradeData(state, b));
}

module.exports = (router) => {
  const post = (path, handler) => router.route('POST', `/api/v1/${path}`, withSession(handler));
  post('trade/create', createOrder);
  post('trade/update', updateOrder);
  post('trade/cancel', cancelOrder);
  post('trade/all-cancel', cancelAll);
  post('trade/delete', deleteTrades);
  post('manually-trade/create', manualOrder);
  post('manually-trade-super-admin/create', manualBooking);
  post('trade/list', tradeList);
  post('reject-trade/list', rejectList);
  post('manually-trade/list', manualList);
  post('trade/log-list', logList);
  post('bulk-trade-alert/list', bulkList);
};

module.exports.tradeListRows = tradeListRows;
