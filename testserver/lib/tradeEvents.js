'use strict';

const { users } = require('./session');
const { findUser, downline, superAdminOf } = require('./users');
const { tradeData, positionListData } = require('./order-records');
const alerts = require('./liveAlerts');
const messaging = require('./messaging');

// The live events: what the order book, the chat and the price alerts change goes out as the event
// "trade", one copy per user it concerns, each built as that user sees it (its own aggregated
// position row, its own conversation row). Changes are queued while an action runs (a REST call,
// a walk step, a price set by the control interface) and sent once it is over, from the book as it
// then stands, in the order they happened.

const BALANCE_KEYS = ['credit', 'tradeMarginBalance', 'marginBalance', 'profitLoss', 'brokerageTotal'];

function createTradeEvents(app) {
  let state = null;
  let queue = [];
  let scheduled = false;
  let bulkSeen = 0; // bulk-trade rows of the book already sent (or replayed)
  const bulkSent = new Set();

  function push(item) {
    queue.push(item);
    if (scheduled) return;
    scheduled = true;
    queueMicrotask(flush);
  }

  // An execution reports the order first, then its positions and balances: they belong to it.
  function onChange(userId, change) {
    if (change.order) {
      push({ kind: 'order', order: change.order, previousStatus: change.previousStatus ?? null, positions: new Map() });
      return;
    }
    if (!change.position) return;
    for (let i = queue.length - 1; i >= 0; i--) {
      const e = queue[i];
      if (e.kind === 'order' && e.order.userId === userId) {
        e.positions.set(change.position.symbolId, change.position);
        return;
      }
    }
  }

  function attach(s) {
    state = s;
    queue = [];
    bulkSeen = s.book.bulkAlerts.length;
    bulkSent.clear();
    s.book.changed = onChange;
    s.liveEvents = { chatSent: (message) => push({ kind: 'chat', message }) };
  }

  const desk = () => superAdminOf(state);
  const admins = () => users(state).filter((u) => u.role === 2).sort((a, b) => a.userId - b.userId);
  const isBelow = (top, id) => downline(state, top.userId).some((u) => u.userId === id);

  function above(user) {
    const out = [];
    for (let p = findUser(state, user.parentId); p; p = findUser(state, p.parentId)) out.push(p);
    return out;
  }

  // To the user's room; the super admin's copy goes to the sockets of its room that are its own,
  // an Admin's also to the sockets there that are the Admin's.
  function forUser(user, data) {
    const events = app.events;
    const top = desk();
    if (!events || !user) return;
    if (!top || user.userId !== top.userId) events.send(user.userName, undefined, user.userName, 'trade', data);
    if (!top || (user.userId !== top.userId && user.role !== 2)) return;
    const ids = events.roomSockets(top.userName).filter((s) => (s.userId ?? top.userId) === user.userId)
      .map((s) => s.id);
    events.send(top.userName, ids, user.userName, 'trade', data);
  }

  function balances(user) {
    const b = state.book.balancesOf(user.userId) || {};
    return Object.fromEntries(BALANCE_KEYS.map((k) => [k, b[k] ?? null]));
  }

  // The order's symbol as position/list gives it to `viewer`; built from the owner's closed
  // position once nobody in the viewer's down-line holds the symbol.
  function positionPart(viewer, order, notified) {
    const book = state.book;
    const ids = new Set(book.subtreeIds(viewer.userId));
    const open = book.openPositions().filter((p) => ids.has(p.userId) && p.symbolId === order.symbolId);
    const own = book.position(order.userId, order.symbolId) || notified.get(order.symbolId);
    const group = open.length > 0 ? open : (own ? [own] : []);
    if (group.length === 0) return { symbolId: order.symbolId };
    const data = positionListData(state, book, { subject: viewer, viewer, positions: group });
    return { data, positionStatus: Math.abs(data.totalQuantity) < 1e-9 ? 1 : 0 };
  }

  function orderChanged(item, later) {
    const { order, previousStatus } = item;
    const owner = findUser(state, order.userId);
    if (!owner || order.status === 'rejected') return;
    if (order.status === 'cancelled') {
      forUser(owner, { userData: balances(owner) });
      return;
    }
    const trade = tradeData(state, order);
    const chain = [owner, ...above(owner)];
    if (order.status === 'pending') {
      const data = previousStatus === 'pending' ? { trade, tradeStatus: 0 } : { trade };
      for (const u of chain) forUser(u, data);
      return;
    }
    const executed = order.status === 'executed';
    const text = executed ? alerts.executionText(state, order) : null;
    for (const u of chain) {
      const data = { trade };
      if (executed && previousStatus === 'pending') data.tradeStatus = 1;
      data.position = positionPart(u, order, item.positions);
      if (u === owner) {
        data.userData = balances(owner);
      } else if (executed) {
        data.notificationStatus = 1;
        data.notificationMessage = text;
      }
      forUser(u, data);
    }
    if (!executed) return;
    for (const u of chain.slice(1)) {
      messaging.addNotification(state, {
        recipientId: u.userId, tradeId: order.tradeId, userId: owner.userId, senderName: owner.userName,
        from: 'Trade', title: 'Order executed', message: text,
      });
    }
    sendBulkRows((b) => b.tradeId === order.tradeId);
    sendIpAlert(order, later);
  }

  function sendBulkRows(wanted) {
    const rows = state.book.bulkAlerts;
    for (let i = bulkSeen; i < rows.length; i++) {
      const row = rows[i];
      if (bulkSent.has(row.bulkTradeAlertId) || !wanted(row)) continue;
      bulkSent.add(row.bulkTradeAlertId);
      const owner = findUser(state, row.userId);
      const data = { alertTradeStatus: 1, alertTradeData: alerts.bulkAlertData(state, row) };
      forUser(desk(), data);
      for (const u of owner ? above(owner) : []) if (u.role === 2) forUser(u, data);
    }
  }

  function sendIpAlert(order, later) {
    const trades = alerts.sameIpTrades(state.book, order, later);
    const all = alerts.ipAlertData(state, trades);
    if (!all) return;
    forUser(desk(), { ipTradeStatus: 1, ipTradeData: all });
    for (const admin of admins()) {
      const own = alerts.ipAlertData(state, trades.filter((t) => isBelow(admin, t.userId)));
      if (own) forUser(admin, { ipTradeStatus: 1, ipTradeData: own });
    }
  }

  // Both sides get the message; the desk side is the super admin and the Admins above the other side.
  function chatSent(m) {
    const top = desk();
    const message = messaging.chatMessageData(state, m);
    for (const [sideId, otherId] of [[m.senderId, m.recipientId], [m.recipientId, m.senderId]]) {
      const side = findUser(state, sideId);
      if (!side) continue;
      const viewers = top && sideId === top.userId ? [top, ...admins().filter((a) => isBelow(a, otherId))] : [side];
      for (const v of viewers) {
        forUser(v, v.role === 4 ? { chatStatus: 1, chatSupportData: message } : {
          updatedUsersChatListStatus: 1,
          updatedUsersChatListData: [messaging.chatChannelData(state, v, otherId)],
          chatStatus: 1,
          chatSupportData: message,
        });
      }
    }
  }

  function priceAlertFired(alert) {
    forUser(findUser(state, alert.userId), {
      symbolPriceAlertStatus: 1, symbolPriceAlertData: { text: alerts.priceAlertText(state, alert) },
    });
  }

  function flush() {
    scheduled = false;
    const items = queue;
    queue = [];
    // An execution's IP alert does not count the executions that came after it in the same action.
    const laterOf = [];
    const later = new Set();
    for (let i = items.length - 1; i >= 0; i--) {
      laterOf[i] = new Set(later);
      if (items[i].kind === 'order' && items[i].order.status === 'executed') later.add(items[i].order.tradeId);
    }
    items.forEach((item, i) => {
      try {
        if (item.kind === 'order') orderChanged(item, laterOf[i]);
        else if (item.kind === 'chat') chatSent(item.message);
        else if (item.kind === 'priceAlert') priceAlertFired(item.alert);
      } catch (err) {
        process.stderr.write(`testserver: live event: ${err.stack || err}\n`);
      }
    });
    try {
      sendBulkRows(() => true);
    } catch (err) {
      process.stderr.write(`testserver: live event: ${err.stack || err}\n`);
    }
    bulkSeen = state.book.bulkAlerts.length;
    bulkSent.clear();
  }

  return {
    attach,
    // After a walk step or a price set: the price alerts those prices reach fire.
    pricesMoved(names) {
      if (!state) return;
      for (const alert of alerts.firedPriceAlerts(state, names)) push({ kind: 'priceAlert', alert });
    },
    // Symbols the walk keeps moving for the price alerts.
    watchedSymbols() {
      return state ? alerts.watchedSymbols(state) : [];
    },
  };
}

module.exports = { createTradeEvents };
