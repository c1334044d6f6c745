'use strict';

const { users } = require('./session');
const { findUser, downline } = require('./users');
const { master, contractById } = require('./symbols');
const { livePrices } = require('./quotes');

// The stand-in's order engine. It lives in state.book; a reset builds a new one, which replays
// fixtures/orderBook.json (a script of past orders dated relative to today).
//
// Data model (kept small on purpose; reports are derived from it):
// - orders: Map tradeId -> one record per order, from placement to its end:
//     {tradeId, userId, symbolId, tradeType 'buy'|'sell', orderType 'market'|'limit'|'stopLoss',
//      productType, lots, units (the order's totalQuantity), lotSize, price (limit price, stop
//      trigger or fill price), stopLoss (the trigger, 0 for none), referencePrice, status, comment,
//      ipAddress, deviceId, orderMethod, createdAt, updatedAt, executionDateTime (epoch ms; null
//      until executed), brokerage, profitLoss (realised by this execution), positionId, sequence
//      (the owner's n-th order), placedBy (user id of whoever placed or booked it), manual (null,
//      or {kind: 'order' | 'booked', addedFor, brokerageCalculated})}.
//     Status moves 'pending' -> 'executed' | 'cancelled' and 'executed' -> 'deleted';
//     'rejected' rows are refusals, kept with their reason in `comment`.
// - positions: Map "userId:symbolId" -> the net position derived from the owner's executed trades,
//     recomputed whenever they change: {positionId, userId, symbolId, units (net; below 0 short),
//     avgPrice, buyUnits, buyLots, buyValue, sellUnits, sellLots, sellValue, brokerage, realised,
//     openedAt, updatedAt, closedAt, lastTradeId}. The buy, sell, brokerage and realised sums
//     count from when the position last opened; a closed one stays with units 0.
// - baselines: userId -> the fixture's {profitLoss, brokerageTotal} (what came before the book).
//     A client's balances are the baseline plus its trades: profitLoss and brokerageTotal,
//     marginBalance = balance = credit + profitLoss - brokerageTotal, tradeMarginBalance =
//     marginBalance - the margin its open positions block (marginFor). They are written into the
//     user's record, so user/view-profile shows them.
//
// The user's trading settings (state.userSettings, lib/userSettings.js) decide its lot and
// quantity limits (limitsFor), its brokerage (brokerageOf) and its margin (marginFor); a user
// without them falls back to the symbol master, the book's rates and its leverage.
// - logs: one row per placement, change, cancel, execution and deletion of an order.
// - bulkAlerts: one row per execution of at least the symbol's breakUpLot lots (10 when it is 0).
//
// changed(userId, change) is called on every change of an order, a trade, a position or a balance.

const MESSAGES = {
  onlyClients: 'Only clients can place orders',
  symbolNotFound: 'Symbol not found',
  orderType: 'Invalid order type',
  tradeType: 'Invalid trade type',
  quantity: 'Please enter valid quantity',
  mismatch: 'Quantity does not match the lots',
  oddLot: 'Odd lot trading is not allowed in this symbol',
  exchange: 'You are not allowed to trade in this exchange',
  allowTrade: 'Trading is not allowed in this symbol',
  squareOffOnly: 'Only square off is allowed',
  lotMax: 'Maximum lot limit exceeded',
  quantityMax: 'Maximum quantity limit exceeded',
  price: 'Please enter valid price',
  trigger: 'Please enter valid stop loss price',
  priceRange: "Price is outside the day's price range",
  marketOrder: 'Market orders are not allowed',
  inactive: 'Your account is in-active',
  margin: 'Insufficient margin',
};

const ORDER_TYPES = ['market', 'limit', 'stopLoss'];
const TRADE_TYPES = ['buy', 'sell'];
const DEFAULT_BULK_LOTS = 10;
const FIRST_TRADE_ID = 1001;
const DAY_MS = 24 * 3600 * 1000;

const round2 = (x) => Math.round((x + Number.EPSILON * Math.sign(x)) * 100) / 100;
const round6 = (x) => Math.round(x * 1e6) / 1e6;

// A number, or numeric text as some bodies send it; anything else is undefined.
function num(v) {
  if (typeof v === 'number' && Number.isFinite(v)) return v;
  if (typeof v === 'string' && v.trim() !== '' && Number.isFinite(Number(v))) return Number(v);
  return undefined;
}

function leverageOf(user) {
  const m = /^\s*1\s*:\s*(\d+(?:\.\d+)?)\s*$/.exec(typeof user.leverage === 'string' ? user.leverage : '');
  const n = m ? Number(m[1]) : num(user.leverage);
  return n && n > 0 ? n : 1;
}

function sameUnits(a, b) {
  return Math.abs(a - b) < 1e-9;
}

// Local midnight of the day `days` from today, plus "HH:mm:ss".
function localTime(days, hms, now) {
  const d = new Date(now);
  const [h, m, s] = String(hms || '10:00:00').split(':').map((x) => Number(x) || 0);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() + days, h, m, s).getTime();
}

function startOfToday(now) {
  const d = new Date(now);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

// "yyyy-MM-dd HH:mm:ss" (the client's server form) or ISO text; local when no zone is given.
function parseDateTime(text) {
  if (typeof text !== 'string') return undefined;
  const m = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?$/.exec(text.trim());
  if (m) return new Date(+m[1], +m[2] - 1, +m[3], +m[4], +m[5], +(m[6] || 0)).getTime();
  const t = Date.parse(text);
  return Number.isNaN(t) ? undefined : t;
}

// Lots and units: positive, units within 0.01 lot of lots x lot size (lot boxes carry two
// decimals), whole lots unless the symbol trades odd lots.
function sizeRefusal(sym, lots, units) {
  if (!(lots > 0) || !(units > 0)) return MESSAGES.quantity;
  const lotSize = sym.lotSize || 1;
  if (Math.abs(units - lots * lotSize) > 0.01 * lotSize + 1e-9) return MESSAGES.mismatch;
  if (sym.oddLotTrade !== 1 && Math.abs(lots - Math.round(lots)) > 1e-9) return MESSAGES.oddLot;
  return null;
}

// The most lots and units per order: `limits` is the user's quantity row or the symbol.
function limitRefusal(limits, lots, units) {
  if (typeof limits.lotMax === 'number' && limits.lotMax > 0 && lots > limits.lotMax + 1e-9) return MESSAGES.lotMax;
  if (typeof limits.quantityMax === 'number' && limits.quantityMax > 0 && units > limits.quantityMax + 1e-9) {
    return MESSAGES.quantityMax;
  }
  return null;
}

function listIn(map, key) {
  let list = map.get(key);
  if (!list) {
    list = [];
    map.set(key, list);
  }
  return list;
}

class OrderBook {
  constructor(state) {
    this.state = state;
    this.orders = new Map();
    // The same orders by user and by symbol, in the order they came: a look-up of one user's or one
    // symbol's orders stays as cheap as the book grows over a long day.
    this.ordersByUser = new Map();
    this.ordersBySymbol = new Map();
    this.positions = new Map();
    this.positionIds = new Map(); // "userId:symbolId" -> id, stable across recomputes
    this.logs = [];
    this.bulkAlerts = [];
    this.baselines = new Map();
    this.sequences = new Map();
    this.nextTradeId = FIRST_TRADE_ID;
    this.replaying = false;
    const script = state.fixtures.orderBook || {};
    this.brokerageRates = new Map((Array.isArray(script.brokerage) ? script.brokerage : []).map((r) => [r.exchangeId, r]));
    for (const u of users(state)) {
      this.baselines.set(u.userId, { profitLoss: num(u.profitLoss) ?? 0, brokerageTotal: num(u.brokerageTotal) ?? 0 });
    }
  }

  // The hook the event channel builds on (lib/tradeEvents.js sets it): who changed and what.
  // `change` is one of {order, previousStatus} (previousStatus null for a new order, also one
  // executed at once), {position} or {balances}. Not called while the history replays.
  changed(userId, change) {}

  notify(userId, change) {
    if (!this.replaying) this.changed(userId, change);
  }

  user(id) {
    return findUser(this.state, id);
  }

  symbol(id) {
    return contractById(this.state, id);
  }

  prices(sym) {
    return livePrices(this.state, sym.symbol);
  }

  // The caller and everyone below it; the super admin sees everyone.
  visibleIds(viewer) {
    if (viewer.role === 1) return new Set(users(this.state).map((u) => u.userId));
    return new Set([viewer.userId, ...downline(this.state, viewer.userId).map((u) => u.userId)]);
  }

  // A user and its down-line (the user alone for a client).
  subtreeIds(userId) {
    return [userId, ...downline(this.state, userId).map((u) => u.userId)];
  }

  position(userId, symbolId) {
    return this.positions.get(`${userId}:${symbolId}`);
  }

  // Every order of the user, or of the symbol, oldest first.
  ordersOf(userId) {
    return this.ordersByUser.get(userId) || [];
  }

  ordersOfSymbol(symbolId) {
    return this.ordersBySymbol.get(symbolId) || [];
  }

  netUnits(userId, symbolId) {
    const p = this.position(userId, symbolId);
    return p ? p.units : 0;
  }

  openPositions() {
    return [...this.positions.values()].filter((p) => p.units !== 0);
  }

  pendingOrders() {
    return [...this.orders.values()].filter((o) => o.status === 'pending');
  }

  walkedSymbols() {
    const names = new Set();
    for (const o of this.pendingOrders()) {
      const s = this.symbol(o.symbolId);
      if (s) names.add(s.symbol);
    }
    for (const p of this.openPositions()) {
      const s = this.symbol(p.symbolId);
      if (s) names.add(s.symbol);
    }
    return [...names];
  }

  // True when an order of `units` on `side` would open a position or make it larger.
  opensOrIncreases(userId, symbolId, side, units) {
    const net = this.netUnits(userId, symbolId);
    if (net === 0) return true;
    const long = net > 0;
    if ((side === 'buy') === long) return true;
    return units > Math.abs(net) + 1e-9;
  }

  // Units of an order that open or increase the position; those need margin.
  openingUnits(userId, symbolId, side, units) {
    const net = this.netUnits(userId, symbolId);
    const signed = side === 'buy' ? units : -units;
    if (net === 0 || Math.sign(net) === Math.sign(signed)) return units;
    return Math.max(0, units - Math.abs(net));
  }

  nextId() {
    const id = this.nextTradeId;
    this.nextTradeId += 1;
    return id;
  }

  nextSequence(userId) {
    const n = (this.sequences.get(userId) || 0) + 1;
    this.sequences.set(userId, n);
    return n;
  }

  // The user's quantity row for the symbol, else the symbol master: {lotMax, quantityMax, ...}.
  limitsFor(userId, sym) {
    const settings = this.state.userSettings;
    return (settings && settings.quantityOf(userId, sym.symbolId)) || sym;
  }

  // Brokerage of an execution: per lot from the user's symbol row where it trades the exchange
  // symbol-wise, else that fraction of the traded value from its exchange row; the book's rates
  // for a user without them.
  brokerageOf(sym, lots, units, price, userId) {
    const settings = this.state.userSettings;
    const user = this.user(userId);
    const allowed = settings && user && Array.isArray(user.exchangeAllow)
      ? user.exchangeAllow.find((e) => e && e.exchangeId === sym.exchangeId) : undefined;
    if (allowed && allowed.isSymbolWise === true) {
      const row = settings.symbolBrokerageOf(userId, sym.symbolId);
      if (row && typeof row.brokeragePrice === 'number') return round2(lots * row.brokeragePrice);
    } else if (allowed) {
      const row = settings.exchangeBrokerageOf(userId, sym.exchangeId);
      const fraction = row ? num(row.brokerageTurnoverwise) : undefined;
      if (fraction !== undefined) return round2(units * price * fraction);
    }
    const rate = this.brokerageRates.get(sym.exchangeId);
    if (!rate) return 0;
    if (typeof rate.perLot === 'number') return round2(lots * rate.perLot);
    if (typeof rate.rate === 'number') return round2(units * price * rate.rate);
    return 0;
  }

  // The margin `units` at `price` block: the user's symbol margin (a percentage of the value, or
  // an amount per lot), or the value over its leverage when it has none or it is 0.
  marginFor(user, sym, units, price) {
    const settings = this.state.userSettings;
    const row = settings && user.userId !== undefined ? settings.marginOf(user.userId, sym.symbolId) : undefined;
    if (row && row.marginType === 2 && row.tradeMarginAmount > 0) {
      return (units / (sym.lotSize || 1)) * row.tradeMarginAmount;
    }
    if (row && row.marginType !== 2 && row.tradeMargin > 0) return (units * price * row.tradeMargin) / 100;
    return (units * price) / leverageOf(user);
  }

  // The first refusal of a new order, or null. `history` leaves out the account's current
  // state (in-active, close-only, margin): the replayed history predates it.
  refusal(user, sym, req, { history = false } = {}) {
    if (!ORDER_TYPES.includes(req.orderType)) return MESSAGES.orderType;
    if (!TRADE_TYPES.includes(req.tradeType)) return MESSAGES.tradeType;
    const { lots, units } = req;
    const size = sizeRefusal(sym, lots, units);
    if (size) return size;
    const allowed = Array.isArray(user.exchangeAllow) ? user.exchangeAllow : [];
    if (!allowed.some((e) => e && e.exchangeId === sym.exchangeId)) return MESSAGES.exchange;
    if (sym.allowTrade === 0) return MESSAGES.allowTrade;
    const closing = !this.opensOrIncreases(user.userId, sym.symbolId, req.tradeType, units);
    if (sym.tradeAttribute === 'Square Off' && !closing) return MESSAGES.squareOffOnly;
    if (!history && user.closeOnly === true && !closing) return MESSAGES.squareOffOnly;
    const limits = limitRefusal(this.limitsFor(user.userId, sym), lots, units);
    if (limits) return limits;
    const live = this.prices(sym);
    if (req.orderType === 'limit' || req.orderType === 'stopLoss') {
      const p = req.orderType === 'limit' ? req.price : req.trigger;
      if (!(p > 0)) return req.orderType === 'limit' ? MESSAGES.price : MESSAGES.trigger;
      if (p < live.lc || p > live.uc) return MESSAGES.priceRange;
    }
    if (req.orderType === 'market' && user.marketOrder === 0) return MESSAGES.marketOrder;
    if (!history && user.status !== 1) return MESSAGES.inactive;
    if (!history) {
      const price = req.orderType === 'market' ? (req.tradeType === 'buy' ? live.ask : live.bid)
        : (req.orderType === 'limit' ? req.price : req.trigger);
      const opening = this.openingUnits(user.userId, sym.symbolId, req.tradeType, units);
      const needed = this.marginFor(user, sym, opening, price);
      if (needed > (num(user.tradeMarginBalance) ?? 0) + 1e-6) return MESSAGES.margin;
    }
    return null;
  }

  newOrder(user, sym, req, { at, actor, manual = null, status }) {
    const order = {
      tradeId: this.nextId(),
      userId: user.userId,
      symbolId: sym.symbolId,
      tradeType: TRADE_TYPES.includes(req.tradeType) ? req.tradeType : null,
      orderType: ORDER_TYPES.includes(req.orderType) ? req.orderType : null,
      productType: typeof req.productType === 'string' && req.productType !== '' ? req.productType : 'longTerm',
      lots: num(req.lots) ?? 0,
      units: num(req.units) ?? 0,
      lotSize: sym.lotSize,
      price: req.orderType === 'stopLoss' ? (num(req.trigger) ?? 0) : (num(req.price) ?? 0),
      stopLoss: req.orderType === 'stopLoss' ? (num(req.trigger) ?? 0) : 0,
      referencePrice: num(req.referencePrice) ?? 0,
      status,
      comment: '',
      ipAddress: typeof req.ipAddress === 'string' ? req.ipAddress : '',
      deviceId: typeof req.deviceId === 'string' ? req.deviceId : '',
      orderMethod: typeof req.orderMethod === 'string' ? req.orderMethod : '',
      createdAt: at,
      updatedAt: at,
      executionDateTime: null,
      brokerage: 0,
      profitLoss: 0,
      positionId: this.positionIdOf(user.userId, sym.symbolId),
      sequence: this.nextSequence(user.userId),
      placedBy: actor ? actor.userId : user.userId,
      manual,
    };
    this.orders.set(order.tradeId, order);
    listIn(this.ordersByUser, order.userId).push(order);
    listIn(this.ordersBySymbol, order.symbolId).push(order);
    return order;
  }

  positionIdOf(userId, symbolId) {
    const key = `${userId}:${symbolId}`;
    if (!this.positionIds.has(key)) this.positionIds.set(key, this.positionIds.size + 1);
    return this.positionIds.get(key);
  }

  // A new order of `user` (trade/create, manually-trade/create and the replay). Returns
  // {order} (executed or pending) or {refused: message, order} with a rejection row.
  place(user, sym, req, { at = Date.now(), actor = user, manual = null, history = false, fillPrice } = {}) {
    const reason = this.refusal(user, sym, req, { history });
    if (reason) {
      const order = this.newOrder(user, sym, req, { at, actor, manual, status: 'rejected' });
      order.comment = reason;
      this.notify(user.userId, { order, previousStatus: null });
      return { refused: reason, order };
    }
    const order = this.newOrder(user, sym, req, { at, actor, manual, status: 'pending' });
    this.log(order, 'placed', actor, at, null);
    const live = this.prices(sym);
    if (req.orderType === 'market') {
      const price = fillPrice ?? (req.tradeType === 'buy' ? live.ask : live.bid);
      this.execute(order, price, at, actor, {}, undefined, true);
    } else if (req.orderType === 'limit' && this.limitCrosses(order, live)) {
      this.execute(order, order.price, at, actor, {}, undefined, true);
    } else {
      this.notify(user.userId, { order, previousStatus: null });
    }
    return { order };
  }

  limitCrosses(order, live) {
    return order.tradeType === 'buy' ? live.ask <= order.price + 1e-9 : live.bid >= order.price - 1e-9;
  }

  // The fill price of a pending order at these prices, or undefined while it stays pending.
  fillPriceAt(order, live) {
    if (order.orderType === 'limit') return this.limitCrosses(order, live) ? order.price : undefined;
    if (order.orderType === 'stopLoss') {
      const hit = order.tradeType === 'buy' ? live.ask >= order.stopLoss - 1e-9 : live.bid <= order.stopLoss + 1e-9;
      return hit ? order.stopLoss : undefined;
    }
    return undefined;
  }

  // Runs after every walk step and price change: fills the pending orders the prices crossed.
  checkPending(symbolNames, at = Date.now()) {
    const names = new Set(symbolNames);
    const filled = [];
    for (const order of this.pendingOrders()) {
      const sym = this.symbol(order.symbolId);
      if (!sym || !names.has(sym.symbol)) continue;
      const price = this.fillPriceAt(order, this.prices(sym));
      if (price === undefined) continue;
      this.execute(order, price, at, this.user(order.userId));
      filled.push(order.tradeId);
    }
    return filled;
  }

  // `before` is the order as it was, when the caller changed its size on the way. `fresh`: a new
  // order executed at once, which nobody saw pending (the hook gets previousStatus null).
  execute(order, price, at, actor, origin = {}, before = this.snapshot(order), fresh = false) {
    const previousStatus = fresh ? null : order.status;
    const sym = this.symbol(order.symbolId);
    order.status = 'executed';
    order.price = price;
    order.executionDateTime = at;
    order.updatedAt = at;
    const noBrokerage = order.manual && order.manual.brokerageCalculated === false;
    order.brokerage = noBrokerage ? 0 : this.brokerageOf(sym, order.lots, order.units, price, order.userId);
    this.log(order, 'executed', actor, at, before, origin);
    this.notify(order.userId, { order, previousStatus });
    this.recompute(order.userId);
    const bulkLots = sym.breakUpLot > 0 ? sym.breakUpLot : DEFAULT_BULK_LOTS;
    if (order.lots >= bulkLots - 1e-9) this.addBulkAlert(order, sym);
  }

  addBulkAlert(order, sym) {
    this.bulkAlerts.push({
      bulkTradeAlertId: this.bulkAlerts.length + 1,
      tradeId: order.tradeId,
      userId: order.userId,
      symbolId: sym.symbolId,
      exchangeId: sym.exchangeId,
      buyUnits: order.tradeType === 'buy' ? order.units : 0,
      sellUnits: order.tradeType === 'sell' ? order.units : 0,
      at: order.executionDateTime,
    });
  }

  modify(order, { lots, units, price }, actor, origin, at = Date.now()) {
    const before = this.snapshot(order);
    order.lots = lots;
    order.units = units;
    if (order.orderType === 'stopLoss') {
      order.stopLoss = price;
      order.price = price;
    } else {
      order.price = price;
    }
    order.updatedAt = at;
    this.log(order, 'modified', actor, at, before, origin);
    const sym = this.symbol(order.symbolId);
    if (order.orderType === 'limit' && this.limitCrosses(order, this.prices(sym))) {
      this.execute(order, order.price, at, actor, origin);
    } else {
      this.notify(order.userId, { order, previousStatus: 'pending' });
    }
  }

  cancel(order, actor, at = Date.now(), origin = {}) {
    const before = this.snapshot(order);
    order.status = 'cancelled';
    order.updatedAt = at;
    this.log(order, 'cancelled', actor, at, before, origin);
    this.notify(order.userId, { order, previousStatus: 'pending' });
  }

  remove(order, actor, at = Date.now(), origin = {}) {
    const before = this.snapshot(order);
    order.status = 'deleted';
    order.updatedAt = at;
    this.log(order, 'deleted', actor, at, before, origin);
    this.notify(order.userId, { order, previousStatus: 'executed' });
    this.recompute(order.userId);
  }

  // An executed trade booked by an administrator at a given price and time
  // (manually-trade-super-admin/create).
  book(user, sym, req, { at, actor, addedFor, brokerageCalculated }) {
    const order = this.newOrder(user, sym, { ...req, orderType: 'market' }, {
      at, actor, status: 'pending', manual: { kind: 'booked', addedFor, brokerageCalculated },
    });
    this.log(order, 'placed', actor, at, null);
    this.execute(order, order.price, at, actor, {}, undefined, true);
    return order;
  }

  // A closing or opening trade made by the engine itself (square-off, roll-over).
  trade(user, sym, side, units, price, { at = Date.now(), actor, origin }) {
    const order = this.newOrder(user, sym, {
      tradeType: side, orderType: 'market', productType: 'longTerm', lots: round6(units / (sym.lotSize || 1)), units,
      price, referencePrice: price, ...origin,
    }, { at, actor, status: 'pending' });
    this.log(order, 'placed', actor, at, null);
    this.execute(order, price, at, actor, {}, undefined, true);
    return order;
  }

  snapshot(order) {
    return {
      lots: order.lots, units: order.units, price: order.price, brokerage: order.brokerage,
      total: round2(order.price * order.units), orderType: order.orderType,
    };
  }

  // `origin` is where the change came from (the order's own origin unless a request says).
  log(order, action, actor, at, old, origin = {}) {
    this.logs.push({
      logId: this.logs.length + 1,
      tradeId: order.tradeId,
      action,
      actorId: actor ? actor.userId : order.userId,
      at,
      old,
      now: action === 'cancelled' || action === 'deleted'
        ? { lots: 0, units: 0, price: order.price, brokerage: 0, total: 0, orderType: order.orderType }
        : this.snapshot(order),
      ipAddress: origin.ipAddress ?? order.ipAddress,
      deviceId: origin.deviceId ?? order.deviceId,
      orderMethod: origin.orderMethod ?? order.orderMethod,
    });
  }

  // Rebuilds a user's positions from its executed trades in execution order, the realised
  // profit or loss of each trade, and its balances.
  recompute(userId) {
    const trades = this.ordersOf(userId)
      .filter((o) => o.status === 'executed')
      .sort((a, b) => a.executionDateTime - b.executionDateTime || a.tradeId - b.tradeId);
    const before = new Map();
    for (const [key, p] of this.positions) if (p.userId === userId) before.set(key, p);
    for (const key of before.keys()) this.positions.delete(key);
    for (const t of trades) this.applyTrade(t);
    for (const [key, p] of this.positions) {
      if (p.userId !== userId) continue;
      const old = before.get(key);
      if (!old || old.units !== p.units || old.avgPrice !== p.avgPrice) this.notify(userId, { position: p });
    }
    for (const [key, old] of before) {
      if (!this.positions.has(key)) this.notify(userId, { position: { ...old, units: 0 } });
    }
    this.updateBalances(userId);
  }

  applyTrade(t) {
    const key = `${t.userId}:${t.symbolId}`;
    let p = this.positions.get(key);
    if (!p) {
      p = {
        positionId: this.positionIdOf(t.userId, t.symbolId), userId: t.userId, symbolId: t.symbolId, units: 0,
        avgPrice: 0, openedAt: null, updatedAt: null, closedAt: null, lastTradeId: null,
      };
      this.positions.set(key, p);
    }
    const startPeriod = (at) => {
      Object.assign(p, {
        buyUnits: 0, buyLots: 0, buyValue: 0, sellUnits: 0, sellLots: 0, sellValue: 0, brokerage: 0,
        realised: 0, openedAt: at, closedAt: null,
      });
    };
    if (p.units === 0) startPeriod(t.executionDateTime);
    const signed = t.tradeType === 'buy' ? t.units : -t.units;
    let realised = 0;
    let addUnits = t.units;
    if (p.units === 0 || Math.sign(p.units) === Math.sign(signed)) {
      p.avgPrice = round6((p.avgPrice * Math.abs(p.units) + t.price * t.units) / (Math.abs(p.units) + t.units));
      p.units = round6(p.units + signed);
    } else {
      const closing = Math.min(t.units, Math.abs(p.units));
      realised = round2((t.price - p.avgPrice) * closing * Math.sign(p.units));
      p.realised = round2(p.realised + realised);
      p.units = round6(p.units + signed);
      if (Math.abs(p.units) < 1e-9) {
        p.units = 0;
        p.avgPrice = 0;
        p.closedAt = t.executionDateTime;
      } else if (Math.sign(p.units) === Math.sign(signed)) {
        // Reversed: the rest opens a new position at this price.
        startPeriod(t.executionDateTime);
        p.avgPrice = t.price;
        addUnits = Math.abs(p.units);
      }
    }
    const addLots = round6(addUnits / (t.lotSize || 1));
    if (t.tradeType === 'buy') {
      p.buyUnits = round6(p.buyUnits + addUnits);
      p.buyLots = round6(p.buyLots + addLots);
      p.buyValue = round6(p.buyValue + addUnits * t.price);
    } else {
      p.sellUnits = round6(p.sellUnits + addUnits);
      p.sellLots = round6(p.sellLots + addLots);
      p.sellValue = round6(p.sellValue + addUnits * t.price);
    }
    p.brokerage = round2(p.brokerage + t.brokerage);
    p.updatedAt = t.executionDateTime;
    p.lastTradeId = t.tradeId;
    t.profitLoss = realised;
    t.positionId = p.positionId;
  }

  balancesOf(userId) {
    const u = this.user(userId);
    if (!u) return null;
    return {
      userId, credit: u.credit, profitLoss: u.profitLoss, brokerageTotal: u.brokerageTotal,
      marginBalance: u.marginBalance, tradeMarginBalance: u.tradeMarginBalance, balance: u.balance,
    };
  }

  updateBalances(userId) {
    const u = this.user(userId);
    if (!u || u.role !== 4) return;
    const base = this.baselines.get(userId) || { profitLoss: 0, brokerageTotal: 0 };
    let realised = 0;
    let brokerage = 0;
    for (const o of this.ordersOf(userId)) {
      if (o.status !== 'executed') continue;
      realised += o.profitLoss;
      brokerage += o.brokerage;
    }
    let blocked = 0;
    for (const p of this.positions.values()) {
      if (p.userId !== userId || p.units === 0) continue;
      blocked += this.marginFor(u, this.symbol(p.symbolId), Math.abs(p.units), p.avgPrice);
    }
    const profitLoss = round2(base.profitLoss + realised);
    const brokerageTotal = round2(base.brokerageTotal + brokerage);
    const marginBalance = round2((num(u.credit) ?? 0) + profitLoss - brokerageTotal);
    const next = {
      profitLoss, brokerageTotal, marginBalance, balance: marginBalance,
      tradeMarginBalance: round2(marginBalance - blocked),
    };
    const moved = Object.keys(next).some((k) => u[k] !== next[k]);
    Object.assign(u, next);
    if (moved) this.notify(userId, { balances: this.balancesOf(userId) });
  }

  // The next expiry of a contract's series (same exchange, underlying, type and strike).
  nextExpiry(sym) {
    const t = Date.parse(sym.expiry);
    return master(this.state)
      .filter((c) => c.underlying !== true && c.exchangeId === sym.exchangeId && c.masterName === sym.masterName
        && c.instrumentType === sym.instrumentType && (c.strikePrice || 0) === (sym.strikePrice || 0)
        && Date.parse(c.expiry) > t)
      .sort((a, b) => Date.parse(a.expiry) - Date.parse(b.expiry))[0];
  }

  // The users whose positions an action "for userId" touches: a client itself, for anyone
  // else every user of its down-line holding the symbol.
  holders(userId, symbolId) {
    const u = this.user(userId);
    const ids = u && u.role === 4 ? [userId] : downline(this.state, userId).map((d) => d.userId);
    return ids.filter((id) => this.netUnits(id, symbolId) !== 0);
  }

  // Replays fixtures/orderBook.json. Entries are applied in time order; `ref` names an order
  // for later entries (fill, modify, cancel, delete).
  replay(script, now = Date.now()) {
    const entries = Array.isArray(script.orders) ? script.orders : [];
    const today = startOfToday(now);
    const timed = entries.map((e, index) => {
      let at = localTime(Number(e.day) || 0, e.time, now);
      // Today's script times are squeezed into the part of today that has passed, keeping order.
      if (at >= today && at < today + DAY_MS) at = today + Math.floor(((at - today) / DAY_MS) * (now - today));
      return { e, at, index };
    }).sort((a, b) => a.at - b.at || a.index - b.index);
    const refs = new Map();
    this.replaying = true;
    try {
      for (const { e, at } of timed) this.replayEntry(e, at, refs);
    } finally {
      this.replaying = false;
    }
  }

  replayEntry(e, at, refs) {
    const byName = (name) => users(this.state).find((u) => u.userName === name);
    const origin = { ipAddress: e.ip || '', deviceId: e.deviceId || '', orderMethod: e.device || '' };
    const action = e.action || 'place';
    const ref = e.ref !== undefined ? refs.get(e.ref) : undefined;
    const actor = e.by ? byName(e.by) : undefined;
    const symbolOf = () => master(this.state).find((c) => c.underlying !== true && c.symbol === e.symbol);
    const request = (sym) => {
      const lots = num(e.lots) ?? 0;
      return {
        tradeType: e.side, orderType: e.type || 'market', productType: e.product || 'longTerm', lots,
        units: num(e.units) ?? lots * (sym.lotSize || 1), price: num(e.price), trigger: num(e.price),
        referencePrice: num(e.price), ...origin,
      };
    };
    switch (action) {
      case 'place':
      case 'manual': {
        const user = byName(e.user);
        const sym = symbolOf();
        if (!user || !sym) throw new Error(`orderBook: unknown user or symbol in ${JSON.stringify(e)}`);
        const manual = action === 'manual' ? { kind: 'order', addedFor: null, brokerageCalculated: true } : null;
        const { order } = this.place(user, sym, request(sym), {
          at, actor: actor || user, manual, history: true, fillPrice: num(e.price),
        });
        if (e.ref !== undefined) refs.set(e.ref, order);
        break;
      }
      case 'book': {
        const user = byName(e.user);
        const sym = symbolOf();
        if (!user || !sym || !actor) throw new Error(`orderBook: unknown user, symbol or booker in ${JSON.stringify(e)}`);
        const order = this.book(user, sym, request(sym), {
          at, actor, addedFor: e.addedFor || 'superAdmin', brokerageCalculated: e.brokerage !== 2,
        });
        if (e.ref !== undefined) refs.set(e.ref, order);
        break;
      }
      case 'fill':
        if (ref && ref.status === 'pending') this.execute(ref, ref.price, at, this.user(ref.userId));
        break;
      case 'modify':
        if (ref && ref.status === 'pending') {
          const lots = num(e.lots) ?? ref.lots;
          this.modify(ref, { lots, units: lots * ref.lotSize, price: num(e.price) ?? ref.price },
            actor || this.user(ref.userId), {}, at);
        }
        break;
      case 'cancel':
        if (ref && ref.status === 'pending') this.cancel(ref, actor || this.user(ref.userId), at);
        break;
      case 'delete':
        if (ref && ref.status === 'executed') this.remove(ref, actor || this.user(ref.userId), at);
        break;
      default:
        throw new Error(`orderBook: unknown action ${action}`);
    }
  }

  // The book for tests (GET /__control/orders): dates as ISO text.
  dump() {
    const iso = (t) => (t === null || t === undefined ? null : new Date(t).toISOString());
    const orders = [...this.orders.values()].map((o) => ({
      ...o, createdAt: iso(o.createdAt), updatedAt: iso(o.updatedAt), executionDateTime: iso(o.executionDateTime),
    }));
    return {
      orders,
      trades: orders.filter((o) => o.status === 'executed'),
      positions: [...this.positions.values()].map((p) => ({
        ...p, openedAt: iso(p.openedAt), updatedAt: iso(p.updatedAt), closedAt: iso(p.closedAt),
      })),
      balances: users(this.state).filter((u) => u.role === 4).map((u) => this.balancesOf(u.userId)),
      logs: this.logs.map((l) => ({ ...l, at: iso(l.at) })),
      bulkAlerts: this.bulkAlerts.map((b) => ({ ...b, at: iso(b.at) })),
    };
  }
}

function createBook(state) {
  const book = new OrderBook(state);
  book.replay(state.fixtures.orderBook || {});
  return book;
}

module.exports = {
  createBook, OrderBook, MESSAGES, num, round2, parseDateTime, leverageOf, startOfToday, sizeRefusal, limitRefusal,
};
