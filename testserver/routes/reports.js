'use strict';

const { refused, withSession, toInt } = require('../lib/session');
const {
  findUser, childrenOf, downline, signInData, pageOf,
} = require('../lib/users');
const { contractById, exchangeById, master, symbolData } = require('../lib/symbols');
const { livePrices } = require('../lib/quotes');
const { round2, startOfToday } = require('../lib/orders');
const { allPositionData } = require('../lib/order-records');
const {
  bodyOf, idFilter, textFilter, filterRows, newestFirst, paged,
} = require('../lib/order-lists');

// The reports, derived from the order book, the user tree and the change logs, so that their
// figures agree with trade/list and position/list: the account and symbol-wise reports, the
// user-wise and all-user-wise profit and loss, the settlement, position tracking, the two change
// logs, trade margins, today's volume and the same-address and same-device lists.

const DAY_MS = 24 * 3600 * 1000;
const nul = (v) => (v === undefined ? null : v);
const iso = (t) => (t === null || t === undefined ? null : new Date(t).toISOString());
const numOr0 = (v) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const r6 = (x) => Math.round(x * 1e6) / 1e6;

// The user a report is about: the body's userId (numeric text counts; "", null, -1: the caller),
// which must be the caller or in its view.
function reportSubject(state, caller, body) {
  const id = idFilter(body.userId);
  if (id === undefined) return { subject: caller };
  const subject = findUser(state, id);
  if (!subject || !state.book.visibleIds(caller).has(id)) return { error: refused('User not found', 404) };
  return { subject };
}

// The subject and its down-line, depth first, children by userId.
function treeOrder(state, subject) {
  return [subject, ...downline(state, subject.userId)];
}

function parentNameOf(state, u) {
  const parent = findUser(state, u.parentId);
  return parent ? parent.userName : nul(u.parentUser);
}

// The executed trades of the subject's tree that pass the body's symbol, exchange, date and search
// filters ("productType" too when given), oldest first.
function reportTrades(state, caller, subject, body) {
  const book = state.book;
  const executed = [...book.orders.values()].filter((o) => o.status === 'executed');
  const filters = { ...body, userId: subject.userId };
  const product = textFilter(body.productType);
  return filterRows(state, book, caller, executed, filters, (o) => {
    const s = contractById(state, o.symbolId) || {};
    const u = findUser(state, o.userId) || {};
    return { userId: o.userId, symbolId: o.symbolId, at: o.executionDateTime, texts: [s.symbol, s.name, u.userName] };
  })
    .filter((o) => product === undefined || o.productType === product)
    .sort((a, b) => a.executionDateTime - b.executionDateTime || a.tradeId - b.tradeId);
}

function groupBy(list, key) {
  const groups = new Map();
  for (const item of list) {
    const k = key(item);
    if (!groups.has(k)) groups.set(k, []);
    groups.get(k).push(item);
  }
  return groups;
}

function openPositionsOf(state, userIds) {
  const ids = new Set(userIds);
  return state.book.openPositions().filter((p) => ids.has(p.userId));
}

function realisedOf(trades) {
  let profitLoss = 0;
  let brokerage = 0;
  for (const t of trades) {
    profitLoss += t.profitLoss || 0;
    brokerage += t.brokerage || 0;
  }
  return { profitLoss: round2(profitLoss), brokerage: round2(brokerage) };
}

// --- Account summary and symbol-wise positions ----------------------------------------------------

function brokerageKindOf(user, sym) {
  const allowed = Array.isArray(user.exchangeAllow)
    ? user.exchangeAllow.find((e) => e && e.exchangeId === sym.exchangeId) : undefined;
  return allowed && allowed.isSymbolWise === true ? 'symbol' : 'turnover';
}

// TradeDatum: one trade behind a report row. "parentId" goes as text, as the reader wants it.
function reportTradeDatum(state, o) {
  const s = contractById(state, o.symbolId) || {};
  const u = findUser(state, o.userId) || {};
  const kind = brokerageKindOf(u, s);
  const margin = state.book.marginFor(u, s, o.units, o.price);
  return {
    _id: o.tradeId,
    userId: o.userId,
    symbolId: o.symbolId,
    symbolName: nul(s.symbol),
    quantity: o.lots,
    price: o.price,
    brokerageAmount: o.brokerage,
    isTurnoverWise: kind === 'turnover',
    isSymbolWise: kind === 'symbol',
    isBrokerageCalculated: !(o.manual && o.manual.brokerageCalculated === false),
    lotSize: o.lotSize,
    totalQuantity: o.units,
    stopLoss: o.stopLoss,
    total: round2(o.price * o.units),
    productType: o.productType,
    tradeType: o.tradeType,
    exchangeId: nul(s.exchangeId),
    orderType: o.orderType,
    ipAddress: o.ipAddress,
    deviceId: o.deviceId,
    orderMethod: o.orderMethod,
    tradeMargin: numOr0(s.tradeMargin),
    tradeMarginPrice: round2(margin / (o.units || 1)),
    tradeMarginTotal: round2(margin),
    executionDateTime: iso(o.executionDateTime),
    carryforwardOldStatus: false,
    carryforwardNewStatus: false,
    squareOff: false,
    profitLoss: o.profitLoss,
    pendingToExecuted: o.orderType !== 'market',
    modified: state.book.logs.some((l) => l.tradeId === o.tradeId && l.action === 'modified'),
    status: o.status,
    parentId: u.parentId === undefined || u.parentId === null ? null : String(u.parentId),
    symbolTitle: nul(s.name),
    createdAt: iso(o.createdAt),
    updatedAt: iso(o.updatedAt),
    __v: 0,
  };
}

const avgOf = (value, units) => (units > 0 ? round2(value / units) : 0);

// AccountSummaryNewListData: `trades` (one symbol) and the open `positions` behind them, for
// `owner` (the user of the row).
function accountSummaryRow(state, owner, sym, trades, positions) {
  const lotSize = sym.lotSize || 1;
  let buyUnits = 0;
  let buyLots = 0;
  let buyValue = 0;
  let sellUnits = 0;
  let sellLots = 0;
  let sellValue = 0;
  for (const t of trades) {
    if (t.tradeType === 'buy') {
      buyUnits += t.units;
      buyLots += t.lots;
      buyValue += t.units * t.price;
    } else {
      sellUnits += t.units;
      sellLots += t.lots;
      sellValue += t.units * t.price;
    }
  }
  const { profitLoss, brokerage } = realisedOf(trades);
  const units = r6(positions.reduce((acc, p) => acc + p.units, 0));
  const avgPrice = units !== 0
    ? Math.round((positions.reduce((acc, p) => acc + p.units * p.avgPrice, 0) / units) * 1e4) / 1e4 : 0;
  const live = livePrices(state, sym.symbol);
  const now = Date.now();
  const times = trades.map((t) => t.executionDateTime);
  return {
    userId: owner.userId,
    userName: nul(owner.userName),
    parentUserName: parentNameOf(state, owner),
    naOfUser: nul(owner.name),
    symbolTitle: nul(sym.name),
    symbolName: nul(sym.symbol),
    exchangeName: nul(sym.exchange),
    symbolId: sym.symbolId,
    buyQuantity: r6(buyLots),
    sellQuantity: r6(sellLots),
    quantity: r6(units / lotSize),
    profitLoss,
    brokerageTotal: brokerage,
    buyTotalQuantity: r6(buyUnits),
    buyTotalLot: r6(buyLots),
    buyTotalPrice: avgOf(buyValue, buyUnits),
    buyPrice: avgOf(buyValue, buyUnits),
    sellTotalLot: r6(sellLots),
    exchangeId: nul(sym.exchangeId),
    sellPrice: avgOf(sellValue, sellUnits),
    sellTotalPrice: avgOf(sellValue, sellUnits),
    sellTotalQuantity: r6(sellUnits),
    totalQuantity: units,
    totalLot: r6(units / lotSize),
    avgPrice,
    ask: live.ask,
    bid: live.bid,
    ltp: live.ltp,
    adminBrokerageTotal: brokerage,
    totalShareQuantity: 0,
    profitAndLossSharing: numOr0(owner.profitAndLossSharing),
    positionBrokerageTotal: round2(positions.reduce((acc, p) => acc + p.brokerage, 0)),
    positionData: positions.map((p) => allPositionData(state, state.book, p, now)),
    tradeData: trades.map((t) => reportTradeDatum(state, t)),
    createdAt: times.length ? iso(Math.min(...times)) : null,
    updatedAt: times.length ? iso(Math.max(...times)) : null,
    shareQuantity: 0,
  };
}

// One row per user and symbol traded in the period, with its trades and open position; in the
// tree's order, symbols by name.
function accountSummary({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = reportSubject(state, user, body);
  if (error) return error;
  const trades = reportTrades(state, user, subject, body);
  const byUser = groupBy(trades, (t) => t.userId);
  const rows = [];
  for (const u of treeOrder(state, subject)) {
    if (!byUser.has(u.userId)) continue;
    const bySym = groupBy(byUser.get(u.userId), (t) => t.symbolId);
    const symbols = [...bySym.keys()].map((id) => contractById(state, id)).filter((s) => s)
      .sort((a, b) => a.symbol.localeCompare(b.symbol));
    for (const s of symbols) {
      const position = state.book.position(u.userId, s.symbolId);
      const open = position && position.units !== 0 ? [position] : [];
      const row = accountSummaryRow(state, u, s, bySym.get(s.symbolId), open);
      // The caller's parts of a down-line row: its sharing of the quantity and of the brokerage.
      const own = u.userId === user.userId;
      row.totalShareQuantity = r6((row.totalQuantity * (own ? 100 : swShareOf(user, 'profitAndLossSharing'))) / 100);
      row.adminBrokerageTotal = round2((row.brokerageTotal * (own ? 100 : swShareOf(user, 'brkSharing'))) / 100);
      rows.push(row);
    }
  }
  return paged('Account summary fetched successfully', rows, body, (r) => r, 40);
}

// The caller's part of its down-line: all of it for a client, its profit-and-loss (brokerage)
// sharing percentage otherwise, as the total volume counts it.
function swShareOf(user, key) {
  return user.role === 4 ? 100 : numOr0(user[key]);
}

// The same record, one row per symbol with an open position in the subject's tree, by symbol name:
// the net quantity and lots, the caller's share of them, the average price, the live prices, the
// brokerage and realised profit of the symbol's trades (those passing the body's dates) and the
// caller's parts of them. Filtered by exchangeId and symbolId ("" or -1: all).
function symbolWisePositions({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = reportSubject(state, user, body);
  if (error) return error;
  const symbolId = idFilter(body.symbolId);
  const exchangeId = idFilter(body.exchangeId);
  const share = swShareOf(user, 'profitAndLossSharing');
  const brkShare = swShareOf(user, 'brkSharing');
  const trades = groupBy(reportTrades(state, user, subject, body), (t) => t.symbolId);
  const open = groupBy(openPositionsOf(state, state.book.subtreeIds(subject.userId)), (p) => p.symbolId);
  const rows = [...open.keys()].map((id) => contractById(state, id))
    .filter((s) => s && (symbolId === undefined || s.symbolId === symbolId)
      && (exchangeId === undefined || s.exchangeId === exchangeId))
    .sort((a, b) => a.symbol.localeCompare(b.symbol))
    .map((s) => {
      const row = accountSummaryRow(state, subject, s, trades.get(s.symbolId) || [], open.get(s.symbolId));
      const lotSize = s.lotSize || 1;
      const lotCounted = ['mcx', 'ce/pe'].includes(String(s.exchange).toLowerCase());
      row.totalShareQuantity = r6((row.totalQuantity * share) / 100);
      row.shareQuantity = lotCounted ? r6(row.totalShareQuantity / lotSize) : row.totalShareQuantity;
      row.adminBrokerageTotal = round2((row.brokerageTotal * brkShare) / 100);
      row.profitAndLossSharing = share;
      return row;
    });
  return paged('Symbol wise position fetched successfully', rows, body, (r) => r, 40);
}

// --- Profit and loss -----------------------------------------------------------------------------

// An open position as the profit-and-loss rows carry it: numbers only (the user-wise kind), plus
// the stop-loss quantities and the standing volume for the all-user-wise kind.
function childPosition(state, p, { allUserWise }) {
  const a = allPositionData(state, state.book, p, Date.now());
  const out = {
    _id: a._id,
    userId: a.userId,
    symbolId: a.symbolId,
    symbolName: a.symbolName,
    buyQuantity: a.buyQuantity,
    buyPrice: a.buyPrice,
    buyLotSize: a.buyLotSize,
    buyTotalQuantity: a.buyTotalQuantity,
    buyTotal: a.buyTotal,
    buyStopLoss: a.buyStopLoss,
    sellQuantity: a.sellQuantity,
    sellPrice: a.sellPrice,
    sellLotSize: a.sellLotSize,
    sellTotalQuantity: a.sellTotalQuantity,
    sellTotal: a.sellTotal,
    sellStopLoss: a.sellStopLoss,
    quantity: a.quantity,
    price: a.price,
    lotSize: a.lotSize,
    totalQuantity: a.totalQuantity,
  };
  if (allUserWise) {
    out.totalSLQuantity = a.totalSLQuantity;
    out.slQuantity = a.slQuantity;
  }
  Object.assign(out, {
    total: a.total,
    stopLoss: a.stopLoss,
    productType: a.productType,
    tradeType: a.tradeType,
    tradeMargin: a.tradeMargin,
    tradeMarginPrice: a.tradeMarginPrice,
    tradeMarginTotal: a.tradeMarginTotal,
    exchangeId: a.exchangeId,
    createdAt: a.createdAt,
    updatedAt: a.updatedAt,
    __v: 0,
  });
  if (allUserWise) out.userPositionTotalVolume = round2(Math.abs(p.units) * p.avgPrice);
  return out;
}

// The quote snapshot of the positions' symbols: `id` is the symbol id the client matches positions
// by, and bid, ask and ltp are the live walk's at the moment of the reply.
function symbolsOf(state, positions) {
  const ids = [...new Set(positions.map((p) => p.symbolId))];
  return ids.map((id) => contractById(state, id)).filter((s) => s).map((s) => {
    const live = livePrices(state, s.symbol);
    return { ...symbolData(state, s, { id: s.symbolId }), bid: live.bid, ask: live.ask, ltp: live.ltp };
  });
}

const roleNameOf = (state, u) => {
  const role = (Array.isArray(state.fixtures.roles) ? state.fixtures.roles : []).find((r) => r.roleId === u.role);
  return nul(u.roleName ?? (role ? role.name : undefined));
};

// Everything a row of user `u` sums: the trades (in the period) and open positions of its tree.
function treeFigures(state, caller, u, body) {
  const trades = reportTrades(state, caller, u, { startDate: body.startDate, endDate: body.endDate });
  const positions = openPositionsOf(state, state.book.subtreeIds(u.userId))
    .sort((a, b) => a.userId - b.userId || a.symbolId - b.symbolId);
  return { ...realisedOf(trades), positions };
}

// One row per direct child of the user (a client: itself), with realised profit and loss,
// brokerage and open positions of the child's tree.
function userWiseProfitLoss({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = reportSubject(state, user, body);
  if (error) return error;
  const search = textFilter(body.search);
  const rows = (subject.role === 4 ? [subject] : childrenOf(state, subject.userId))
    .filter((u) => search === undefined || [u.userName, u.name]
      .some((t) => typeof t === 'string' && t.toLowerCase().includes(search.toLowerCase())))
    .map((u) => {
      const f = treeFigures(state, user, u, {});
      // The user's own trades (a client's are its whole tree's; a master's or admin's usually none).
      const own = realisedOf(reportTrades(state, user, u, {}).filter((t) => t.userId === u.userId));
      const parent = findUser(state, u.parentId) || {};
      return {
        userId: u.userId,
        parentId: nul(u.parentId),
        role: u.role,
        roleName: roleNameOf(state, u),
        userName: u.userName,
        name: nul(u.name),
        profitLoss: own.profitLoss,
        brokerageTotal: own.brokerage,
        childUserProfitLossTotal: f.profitLoss,
        childUserBrokerageTotal: f.brokerage,
        parentBrokerageTotal: round2((f.brokerage * numOr0(parent.brkSharing)) / 100),
        profitAndLossSharing: numOr0(u.profitAndLossSharing),
        profitAndLossSharingDownLine: numOr0(u.profitAndLossSharingDownLine),
        brkSharing: numOr0(u.brkSharing),
        brkSharingDownLine: numOr0(u.brkSharingDownLine),
        createdAt: nul(u.createdAt),
        childUserDataPosition: f.positions.map((p) => childPosition(state, p, { allUserWise: false })),
        symbolData: symbolsOf(state, f.positions),
      };
    });
  return paged('User wise profit loss fetched successfully', rows, body, (r) => r, 1000);
}

// Every user of the down-line (a client: itself), over the period when dates are sent.
function allUserWiseProfitLoss({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = reportSubject(state, user, body);
  if (error) return error;
  const search = textFilter(body.search);
  const book = state.book;
  const users = (subject.role === 4 ? [subject] : downline(state, subject.userId))
    .filter((u) => search === undefined || [u.userName, u.name]
      .some((t) => typeof t === 'string' && t.toLowerCase().includes(search.toLowerCase())));
  const rows = users.map((u) => {
    const f = treeFigures(state, user, u, body);
    let usedMargin = 0;
    let volume = 0;
    for (const p of f.positions) {
      usedMargin += book.marginFor(findUser(state, p.userId) || u, contractById(state, p.symbolId), Math.abs(p.units),
        p.avgPrice);
      volume += Math.abs(p.units) * p.avgPrice;
    }
    const marginBalance = numOr0(u.marginBalance);
    return {
      userId: u.userId,
      parentId: nul(u.parentId),
      role: u.role,
      roleName: roleNameOf(state, u),
      userName: u.userName,
      name: nul(u.name),
      parentUserName: parentNameOf(state, u),
      profitLoss: f.profitLoss,
      brokerageTotal: f.brokerage,
      createdAt: nul(u.createdAt),
      childUserDataPosition: f.positions.map((p) => childPosition(state, p, { allUserWise: true })),
      symbolData: symbolsOf(state, f.positions),
      credit: numOr0(u.credit),
      equity: marginBalance,
      marginBalance,
      usedMargin: round2(usedMargin),
      freeMargin: round2(marginBalance - usedMargin),
      marginLevel: usedMargin > 0 ? round2((marginBalance / usedMargin) * 100) : 0,
      tradeMarginBalance: numOr0(u.tradeMarginBalance),
      userPositionTotalVolume: round2(volume),
    };
  });
  return paged('All user wise profit loss fetched successfully', rows, body, (r) => r, 1000);
}

// --- Settlement -----------------------------------------------------------------------------------

// The clients of the tree that traded in the period: those with a profit (or none) and those with
// a loss. "myPLTotal" is the size of their net result, "plStatus" 1 when it is a profit.
function settlement({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = reportSubject(state, user, body);
  if (error) return error;
  const trades = reportTrades(state, user, subject, { startDate: body.startDate, endDate: body.endDate });
  const byUser = groupBy(trades, (t) => t.userId);
  const profit = [];
  const loss = [];
  let net = 0;
  for (const u of treeOrder(state, subject)) {
    if (!byUser.has(u.userId)) continue;
    const { profitLoss, brokerage } = realisedOf(byUser.get(u.userId));
    const total = round2(profitLoss - brokerage);
    net += total;
    (profitLoss >= 0 ? profit : loss).push({
      userId: u.userId,
      userName: u.userName,
      name: nul(u.name),
      displayName: `${u.userName} (${u.name})`,
      profitLoss,
      brokerageTotal: brokerage,
      total,
      createdAt: nul(u.createdAt),
    });
  }
  net = round2(net);
  const meta = {
    message: 'Settlement fetched successfully',
    totalProfitCount: profit.length,
    currentPage: 1,
    limit: Math.max(1, toInt(body.limit) || 40),
    totalPage: 1,
  };
  const data = { profit, loss, plStatus: net >= 0 ? 1 : 0, myPLTotal: Math.abs(net) };
  return { status: 200, body: { meta, data, statusCode: 200 } };
}

// --- Position tracking ---------------------------------------------------------------------------

// Each user's net position per symbol as of the end of `to` (epoch ms), replayed from the trades
// executed before it by the engine's rule: trades on the position's side move the average.
function positionsAsOf(trades, to) {
  const out = new Map();
  for (const t of trades) {
    if (to !== undefined && t.executionDateTime >= to) continue;
    const key = `${t.userId}:${t.symbolId}`;
    let p = out.get(key);
    if (!p) {
      p = { userId: t.userId, symbolId: t.symbolId, units: 0, avgPrice: 0, openedAt: null, last: null };
      out.set(key, p);
    }
    const signed = t.tradeType === 'buy' ? t.units : -t.units;
    if (p.units === 0 || Math.sign(p.units) === Math.sign(signed)) {
      if (p.units === 0) p.openedAt = t.executionDateTime;
      p.avgPrice = r6((p.avgPrice * Math.abs(p.units) + t.price * t.units) / (Math.abs(p.units) + t.units));
      p.units = r6(p.units + signed);
    } else {
      const before = p.units;
      p.units = r6(p.units + signed);
      if (Math.abs(p.units) < 1e-9) {
        p.units = 0;
        p.avgPrice = 0;
      } else if (Math.sign(p.units) !== Math.sign(before)) {
        p.avgPrice = t.price;
        p.openedAt = t.executionDateTime;
      }
    }
    p.last = t;
  }
  return [...out.values()].filter((p) => p.units !== 0);
}

function endOfDay(text) {
  const m = typeof text === 'string' ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(text.trim()) : null;
  return m ? new Date(+m[1], +m[2] - 1, +m[3] + 1).getTime() : undefined;
}

function positionTracking({ state, json, user }) {
  const body = bodyOf(json);
  const { subject, error } = reportSubject(state, user, body);
  if (error) return error;
  const to = endOfDay(body.endDate);
  const trades = reportTrades(state, user, subject, {
    symbolId: body.symbolId, exchangeId: body.exchangeId, search: body.search,
  });
  const asOf = to === undefined ? Date.now() : to;
  const rows = positionsAsOf(trades, to).map((p) => {
    const u = findUser(state, p.userId) || {};
    const s = contractById(state, p.symbolId) || {};
    const lotSize = s.lotSize || 1;
    return {
      tradeId: p.last.tradeId,
      positionId: state.book.positionIdOf(p.userId, p.symbolId),
      userId: p.userId,
      parentId: nul(u.parentId),
      naOfUser: nul(u.name),
      userName: nul(u.userName),
      symbolId: p.symbolId,
      symbolName: nul(s.symbol),
      symbolTitle: nul(s.name),
      quantity: r6(p.units / lotSize),
      lotSize,
      price: p.avgPrice,
      totalQuantity: p.units,
      orderType: p.last.orderType,
      ipAddress: p.last.ipAddress,
      deviceId: p.last.deviceId,
      status: 'open',
      createdAt: iso(p.openedAt),
      updatedAt: iso(p.last.executionDateTime),
      positionDays: Math.max(0, Math.round((startOfToday(asOf - 1) - startOfToday(p.openedAt)) / DAY_MS)),
    };
  });
  const ordered = newestFirst(rows, (r) => Date.parse(r.updatedAt), (r) => r.tradeId);
  return paged('Position tracking fetched successfully', ordered, body, (r) => r, 40);
}

// --- Change logs ---------------------------------------------------------------------------------

// Entries about users the caller sees, of the body's "logStatus" (any when empty), user (that
// user) and local days, newest first.
function changeLog(entries, idKey, message) {
  return ({ state, json, user }) => {
    const body = bodyOf(json);
    const visible = state.book.visibleIds(user);
    const status = textFilter(body.logStatus);
    const userId = idFilter(body.userId);
    const from = endOfDay(body.startDate) === undefined ? undefined : endOfDay(body.startDate) - DAY_MS;
    const to = endOfDay(body.endDate);
    const rows = entries(state).filter((e) => {
      const at = Date.parse(e.createdAt);
      return visible.has(e.userId) && (status === undefined || e.logStatus === status)
        && (userId === undefined || e.userId === userId)
        && (from === undefined || at >= from) && (to === undefined || at < to);
    });
    return paged(message, newestFirst(rows, (e) => Date.parse(e.createdAt), (e) => e[idKey]), body, (e) => e, 40);
  };
}

// --- Trade margins and volume --------------------------------------------------------------------

function tradeMarginList({ state, json }) {
  const body = bodyOf(json);
  const exchangeId = idFilter(body.exchangeId);
  const search = textFilter(body.search);
  const needle = search === undefined ? undefined : search.toLowerCase();
  const rows = master(state)
    .filter((s) => s.underlying !== true && (exchangeId === undefined || s.exchangeId === exchangeId))
    .filter((s) => needle === undefined
      || [s.symbol, s.name].some((t) => typeof t === 'string' && t.toLowerCase().includes(needle)))
    .sort((a, b) => a.exchangeId - b.exchangeId || a.symbolId - b.symbolId)
    .map((s) => {
      const ex = exchangeById(state, s.exchangeId) || {};
      return {
        symbolId: s.symbolId,
        symbolName: nul(s.symbol),
        symbolTitle: nul(s.name),
        exchangeId: nul(s.exchangeId),
        exchangeName: nul(ex.name ?? s.exchange),
        expiryDate: nul(s.expiry),
        description: nul(s.description),
        lotSize: nul(s.lotSize),
        tradeMargin: numOr0(s.tradeMargin),
        tradeTimingBy: typeof s.tradeTimingBy === 'number' ? s.tradeTimingBy : null,
        tradeMarginAmount: numOr0(s.tradeMarginAmount),
        tradeTimingByValue: nul(s.tradeTimingByValue),
        tradeAttribute: nul(s.tradeAttribute),
        allowTrade: nul(s.allowTrade),
        allowTradeValue: nul(s.allowTradeValue),
        modifyStatus: typeof s.modifyStatus === 'boolean' ? s.modifyStatus : null,
        status: nul(s.status),
        brokerageType: nul(ex.brokerageType),
        userWiseSymbolMarginId: null,
      };
    });
  return paged('Trade margin fetched successfully', rows, body, (r) => r, 40);
}

// Today's traded value of the caller's view ("totalSum") and the caller's share of it ("ourTotalSum":
// all of it for a client, its profit-and-loss sharing percentage otherwise).
// The day's traded volume of the whole market per exchange id.
const MARKET_VOLUME = { 1: 1245367890.5, 2: 867452310.25, 3: 352419876, 4: 45678912.4, 5: 234567.9 };

function totalVolume({ state, json, user }) {
  const body = bodyOf(json);
  const today = new Date();
  const day = `${today.getFullYear()}-${String(today.getMonth() + 1).padStart(2, '0')}-${String(today.getDate())
    .padStart(2, '0')}`;
  const trades = reportTrades(state, user, user, { exchangeId: body.exchangeId, startDate: day, endDate: day });
  const ours = round2(trades.reduce((acc, t) => acc + t.price * t.units, 0));
  const share = user.role === 4 ? 100 : numOr0(user.profitAndLossSharing);
  // The market trades far more than the tree does: its figure reaches the crore and lakh forms.
  const id = toInt(body.exchangeId);
  const market = id === undefined ? Object.values(MARKET_VOLUME).reduce((a, b) => a + b, 0) : MARKET_VOLUME[id] || 0;
  const data = { totalSum: round2(market + ours), ourTotalSum: round2((ours * share) / 100) };
  return { status: 200, body: { meta: { message: 'Total volume fetched successfully' }, data, statusCode: 200 } };
}

// --- Same address and same device ----------------------------------------------------------------

// Groups of two or more users sharing a value, in the order of the value's first user.
function sameValueGroups(state, pairs, kind, search) {
  const groups = new Map();
  for (const { value, user } of pairs) {
    if (typeof value !== 'string' || value.trim() === '') continue;
    if (!groups.has(value)) groups.set(value, []);
    const list = groups.get(value);
    if (!list.some((u) => u.userId === user.userId)) list.push(user);
  }
  const needle = search === undefined ? undefined : search.toLowerCase();
  const rows = [];
  for (const [value, users] of groups) {
    if (users.length < 2) continue;
    const names = users.map((u) => u.userName);
    if (needle !== undefined && ![value, ...names].some((t) => t.toLowerCase().includes(needle))) continue;
    rows.push({
      userNames: names,
      userCount: String(users.length),
      userNamesCSV: names.join(','),
      ipAddress: kind === 'ipAddress' ? value : null,
      deviceId: kind === 'deviceId' ? value : null,
      userDetails: users.map((u) => signInData(u)),
    });
  }
  return rows;
}

// Users by their last sign-in's address or device (`fromOrders` false), or traders by the address
// or device their orders came from; the subject's tree only.
function sameUsers(kind, fromOrders) {
  return ({ state, json, user }) => {
    const body = bodyOf(json);
    const { subject, error } = reportSubject(state, user, body);
    if (error) return error;
    const tree = treeOrder(state, subject);
    const inTree = new Map(tree.map((u) => [u.userId, u]));
    let pairs;
    if (fromOrders) {
      const orders = [...state.book.orders.values()].filter((o) => inTree.has(o.userId) && o.status !== 'rejected')
        .sort((a, b) => a.createdAt - b.createdAt || a.tradeId - b.tradeId);
      pairs = orders.map((o) => ({ value: o[kind], user: inTree.get(o.userId) }));
    } else {
      pairs = tree.map((u) => ({ value: u[kind], user: u }));
    }
    const rows = sameValueGroups(state, pairs, kind, textFilter(body.search));
    const { rows: page, meta } = pageOf(rows, body, 40);
    return { status: 200, body: { meta: { message: 'List fetched successfully', ...meta }, data: page, statusCode: 200 } };
  };
}

module.exports = (router) => {
  const post = (path, handler) => router.route('POST', `/api/v1/${path}`, withSession(handler));
  post('account-summary-new/list', accountSummary);
  post('symbol-wise-position-report/list', symbolWisePositions);
  post('user-wise-profit-loss/list', userWiseProfitLoss);
  post('all-user-wise-profit-loss/list', allUserWiseProfitLoss);
  post('settlement/list', settlement);
  post('user-script-position-tracking/list', positionTracking);
  post('user-log/list', changeLog((state) => state.activityLog.userLogs, 'logId', 'User log fetched successfully'));
  post('back-office-log/list', changeLog((state) => state.activityLog.backOfficeLogs, 'backOfficeLogId',
    'Back office log fetched successfully'));
  post('trade-margin/list', tradeMarginList);
  post('total-volume', totalVolume);
  post('user/frequent-users-by-ip/list', sameUsers('ipAddress', false));
  post('frequent-trades-by-ip/list', sameUsers('ipAddress', true));
  post('user/frequent-users-by-deviceId/list', sameUsers('deviceId', false));
  post('frequent-trades-by-deviceId/list', sameUsers('deviceId', true));
};
