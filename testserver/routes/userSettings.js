'use strict';

const { refused, withSession, toInt, text } = require('../lib/session');
const { findUser, pageOf } = require('../lib/users');
const { exchangeById, contractById, exchangeData } = require('../lib/symbols');
const { num } = require('../lib/orders');
const { addUserLog, addBackOfficeLog } = require('../lib/activityLog');
const { listSubject, managedUser, moveCredit } = require('../lib/accounts');

// One user's trading settings (lib/userSettings.js): brokerage by exchange and by symbol, its
// exchanges, groups and group assignments, quantity limits, symbol margins and the credit ledger;
// the lists and the commands that change them. Brokerage changes are user-log entries, quantity
// and margin changes back-office entries.

const nul = (v) => (v === undefined ? null : v);
const UPDATED = 'Updated successfully';

function bodyOf(json) {
  return json && typeof json === 'object' && !Array.isArray(json) ? json : {};
}

function command(message) {
  return { status: 200, body: { meta: { message }, statusCode: 200, message } };
}

// An id filter: "", null, absent and -1 mean none.
function idFilter(v) {
  const id = toInt(v);
  return id === undefined || id === -1 ? undefined : id;
}

function searchOf(body) {
  return typeof body.search === 'string' ? body.search.trim().toLowerCase() : '';
}

function matches(search, texts) {
  return search === '' || texts.some((t) => typeof t === 'string' && t.toLowerCase().includes(search));
}

// Shaped rows sorted by one of their keys (sortBy -1 descending); ties keep their order.
function sorted(rows, body) {
  const key = body.sortKey;
  if (typeof key !== 'string' || key === '') return rows;
  const dir = toInt(body.sortBy) === -1 ? -1 : 1;
  return rows.map((row, index) => ({ row, index })).sort((a, b) => {
    const x = a.row[key];
    const y = b.row[key];
    if (x === y || x == null || y == null) return a.index - b.index;
    return (x < y ? -1 : 1) * dir;
  }).map((it) => it.row);
}

function paged(message, rows, body, defaultLimit) {
  const { rows: page, meta } = pageOf(sorted(rows, body), body, defaultLimit);
  return { status: 200, body: { meta: { message, ...meta }, data: page, statusCode: 200 } };
}

// The listed ids of a command, as numbers (the quantity window sends them as texts).
function idSet(v) {
  return new Set((Array.isArray(v) ? v : []).map(toInt).filter((id) => id !== undefined));
}

// A number typed as text, trimmed; undefined when it is none.
function numericText(v) {
  const t = text(v).trim();
  return num(t) === undefined ? undefined : t;
}

function symbolOf(state, symbolId) {
  return contractById(state, symbolId) || {};
}

function exchangeName(state, exchangeId) {
  return nul((exchangeById(state, exchangeId) || {}).name);
}

// userWiseBrokerageData, for a per-exchange row (symbol keys null) or a per-symbol row.
function brokerageRow(state, user, r, { symbolWise }) {
  const settings = state.userSettings;
  const sym = symbolWise ? symbolOf(state, r.symbolId) : {};
  const exchangeRow = symbolWise ? settings.exchangeBrokerageOf(user.userId, r.exchangeId) : r;
  return {
    userWiseExchangeId: exchangeRow ? exchangeRow.id : null,
    userWiseBrokerageId: symbolWise ? r.id : null,
    exchangeId: r.exchangeId,
    exchangeName: exchangeName(state, r.exchangeId),
    userId: user.userId,
    userName: nul(user.userName),
    brokerageTurnoverwise: symbolWise ? null : r.brokerageTurnoverwise,
    brokerageSymbolwiseAmount: symbolWise ? null : r.brokerageSymbolwiseAmount,
    brokeragePrice: symbolWise ? r.brokeragePrice : null,
    symbolId: symbolWise ? r.symbolId : null,
    symbolName: symbolWise ? nul(sym.symbol) : null,
    status: r.status,
    createdAt: r.createdAt,
    updatedAt: r.updatedAt,
  };
}

// A script quantity row of a group (no user) or a user's copy: QuantitySettingData's 22 keys.
function quantityRow(state, r) {
  const sym = symbolOf(state, r.symbolId);
  const group = state.userSettings.group(r.groupId) || {};
  const owner = r.userId === undefined ? undefined : findUser(state, r.userId);
  const by = r.updatedBy === null || r.updatedBy === undefined ? undefined : findUser(state, r.updatedBy);
  return {
    userWiseGroupDataAssociationId: r.id,
    groupId: r.groupId,
    groupName: nul(group.name),
    exchangeId: nul(sym.exchangeId),
    exchangeName: exchangeName(state, sym.exchangeId),
    symbolId: r.symbolId,
    symbolName: nul(sym.symbol),
    symbolTitle: nul(sym.name),
    lotSize: nul(sym.lotSize),
    quantityMax: r.quantityMax,
    lotMax: r.lotMax,
    breakQuantity: r.breakQuantity,
    breakUpLot: r.breakUpLot,
    updatedBy: by ? by.userId : null,
    updatedByName: by ? nul(by.name) : null,
    updatedByUserName: by ? nul(by.userName) : null,
    userId: owner ? owner.userId : null,
    nameOfUser: owner ? nul(owner.name) : null,
    userName: owner ? nul(owner.userName) : null,
    status: r.status,
    createdAt: r.createdAt,
    updatedAt: r.updatedAt,
  };
}

// TradeMarginData's 19 keys, the symbol's master fields with the user's margin; "marginType" too,
// for the window's choice.
function marginRow(state, r) {
  const sym = symbolOf(state, r.symbolId);
  const ex = exchangeById(state, sym.exchangeId) || {};
  return {
    symbolId: r.symbolId,
    symbolName: nul(sym.symbol),
    symbolTitle: nul(sym.name),
    exchangeId: nul(sym.exchangeId),
    exchangeName: nul(ex.name),
    expiryDate: nul(sym.expiry),
    description: nul(sym.description),
    lotSize: nul(sym.lotSize),
    tradeMargin: r.tradeMargin,
    tradeTimingBy: nul(sym.tradeTimingBy),
    tradeMarginAmount: r.tradeMarginAmount,
    tradeTimingByValue: nul(sym.tradeTimingByValue),
    tradeAttribute: nul(sym.tradeAttribute),
    allowTrade: nul(sym.allowTrade),
    allowTradeValue: nul(sym.allowTradeValue),
    modifyStatus: typeof sym.modifyStatus === 'boolean' ? sym.modifyStatus : null,
    status: r.status,
    brokerageType: nul(ex.brokerageType),
    userWiseSymbolMarginId: r.id,
    marginType: r.marginType,
  };
}

function creditRow(state, c) {
  const from = findUser(state, c.from) || {};
  const to = findUser(state, c.to) || {};
  return {
    transactionId: c.id,
    userId: c.userId,
    from: c.from,
    fromName: nul(from.name),
    fromUserName: nul(from.userName),
    to: c.to,
    toName: nul(to.name),
    toUserName: nul(to.userName),
    amount: c.amount,
    transactionType: c.transactionType,
    type: c.type,
    comment: c.comment,
    status: c.status,
    createdAt: c.createdAt,
    updatedAt: c.updatedAt,
  };
}

function groupRow(state, g) {
  return {
    groupId: g.groupId,
    name: nul(g.name),
    exchangeId: g.exchangeId,
    exchangeName: exchangeName(state, g.exchangeId),
    groupDefault: nul(g.groupDefault),
    remark: nul(g.remark),
    status: nul(g.status),
    updatedAt: nul(g.updatedAt),
  };
}

// GroupSettingData: one of the user's group assignments.
function assignmentRow(state, user, a) {
  const group = state.userSettings.group(a.groupId) || {};
  return {
    assignGroupId: a._id,
    groupId: a.groupId,
    groupName: nul(group.name),
    exchangeId: a.exchangeId,
    exchangeName: exchangeName(state, a.exchangeId),
    userId: user.userId,
    naOfUser: nul(user.name),
    userName: nul(user.userName),
    autoSquareOff: nul(a.autoSquareOff),
    onlySquareOff: nul(a.onlySquareOff),
    credit: typeof user.credit === 'number' ? user.credit : 0,
    margin: typeof user.tradeMarginBalance === 'number' ? user.tradeMarginBalance : 0,
    isTurnoverWise: a.isTurnoverWise === true,
    isSymbolWise: a.isSymbolWise === true,
    status: nul(a.status),
    createdAt: nul(a.createdAt),
    updatedAt: nul(a.updatedAt),
  };
}

// A list handler for the user the body names (itself or its down-line).
function forSubject(handler) {
  return withSession((ctx) => {
    const body = bodyOf(ctx.json);
    const { target, error } = listSubject(ctx.state, ctx.user, body);
    return error || handler(ctx, body, target);
  });
}

function exchangeBrokerageList({ state }, body, target) {
  const exchangeId = idFilter(body.exchangeId);
  const search = searchOf(body);
  const rows = state.userSettings.exchangeBrokerage
    .filter((r) => r.userId === target.userId && (exchangeId === undefined || r.exchangeId === exchangeId))
    .map((r) => brokerageRow(state, target, r, { symbolWise: false }))
    .filter((r) => matches(search, [r.exchangeName]));
  return paged('Brokerage list fetched successfully', rows, body, 1000000);
}

function symbolBrokerageList({ state }, body, target) {
  const exchangeId = idFilter(body.exchangeId);
  const search = searchOf(body);
  const rows = state.userSettings.symbolBrokerage
    .filter((r) => r.userId === target.userId && (exchangeId === undefined || r.exchangeId === exchangeId))
    .filter((r) => matches(search, [symbolOf(state, r.symbolId).symbol, symbolOf(state, r.symbolId).name]))
    .map((r) => brokerageRow(state, target, r, { symbolWise: true }));
  return paged('Brokerage list fetched successfully', rows, body, 1000000);
}

// The exchanges the user may trade; "symbolwise" or "turnoverwise" keeps those it is charged so.
function userExchangeList({ state }, body, target) {
  const kind = text(body.brokerageType);
  const rows = (Array.isArray(target.exchangeAllow) ? target.exchangeAllow : [])
    .filter((e) => {
      if (kind === 'symbolwise') return e.isSymbolWise === true;
      return kind === 'turnoverwise' ? e.isSymbolWise !== true : true;
    })
    .map((e) => exchangeById(state, e.exchangeId))
    .filter((ex) => ex && matches(searchOf(body), [ex.name]))
    .map(exchangeData);
  return paged('Exchange list fetched successfully', rows, body, 10000000);
}

function groupList({ state, json }) {
  const body = bodyOf(json);
  const exchangeId = idFilter(body.exchangeId);
  const search = searchOf(body);
  const rows = state.userSettings.groups
    .filter((g) => (exchangeId === undefined || g.exchangeId === exchangeId) && matches(search, [g.name]))
    .map((g) => groupRow(state, g));
  return paged('Group list fetched successfully', rows, body, 40);
}

function assignGroupList({ state }, body, target) {
  const groupId = idFilter(body.groupId);
  const rows = (Array.isArray(target.assignGroupData) ? target.assignGroupData : [])
    .filter((a) => groupId === undefined || a.groupId === groupId)
    .map((a) => assignmentRow(state, target, a));
  return paged('Group setting list fetched successfully', rows, body, 40);
}

function quantityRows(state, list, body) {
  const groupId = idFilter(body.groupId);
  const search = searchOf(body);
  return list
    .filter((r) => groupId === undefined || r.groupId === groupId)
    .map((r) => quantityRow(state, r))
    .filter((r) => matches(search, [r.symbolName, r.symbolTitle]));
}

// A group's own quantity rows (what an administrator's script quantity window shows).
function groupQuantityList({ state, json }) {
  const body = bodyOf(json);
  return paged('Script quantity list fetched successfully', quantityRows(state, state.userSettings.groupRows, body),
    body, 40);
}

function userQuantityList({ state }, body, target) {
  const mine = state.userSettings.quantities.filter((r) => r.userId === target.userId);
  return paged('Script quantity list fetched successfully', quantityRows(state, mine, body), body, 40);
}

function marginList({ state }, body, target) {
  const exchangeId = idFilter(body.exchangeId);
  const search = searchOf(body);
  const rows = state.userSettings.margins
    .filter((r) => r.userId === target.userId && (exchangeId === undefined || r.exchangeId === exchangeId))
    .map((r) => marginRow(state, r))
    .filter((r) => matches(search, [r.symbolName, r.symbolTitle]));
  return paged('Trade margin list fetched successfully', rows, body, 100000);
}

// The ledger oldest first, with its sums in the meta.
function creditList({ state }, body, target) {
  const entries = state.userSettings.credits.filter((c) => c.userId === target.userId);
  const sum = (kind) => entries.filter((c) => c.transactionType === kind).reduce((s, c) => s + c.amount, 0);
  const creditAmount = sum('credit');
  const debitAmount = sum('debit');
  return {
    status: 200,
    body: {
      meta: {
        message: 'Credit list fetched successfully', creditAmount, debitAmount,
        totalAmount: Math.round((creditAmount - debitAmount) * 100) / 100,
      },
      data: entries.map((c) => creditRow(state, c)),
      statusCode: 200,
    },
  };
}

// A command on a user below the caller.
function forManaged(handler) {
  return withSession((ctx) => {
    const body = bodyOf(ctx.json);
    const { target, error } = managedUser(ctx.state, ctx.user, body.userId);
    return error || handler(ctx, body, target);
  });
}

function brokerageLog(state, actor, target, values) {
  const symbolwise = values.logStatus === 'symbolwise';
  addUserLog(state, actor, target, {
    ...values, brokerageType: values.logStatus, brokerageTypeValue: symbolwise ? 'Symbol Wise' : 'Turnover Wise',
  });
}

function updateExchangeBrokerage({ state, user }, body, target) {
  const ids = idSet(body.userWiseExchangeId);
  const turnover = numericText(body.brokerageTurnoverwise);
  const amount = numericText(body.brokerageSymbolwiseAmount);
  const now = new Date().toISOString();
  for (const row of state.userSettings.exchangeBrokerage) {
    if (row.userId !== target.userId || !ids.has(row.id)) continue;
    const common = { exchangeName: exchangeName(state, row.exchangeId) };
    if (turnover !== undefined && turnover !== row.brokerageTurnoverwise) {
      brokerageLog(state, user, target, {
        ...common, logStatus: 'turnoverwise', brokeragePrice: Number(turnover),
        oldBrokeragePrice: nul(num(row.brokerageTurnoverwise)),
      });
      row.brokerageTurnoverwise = turnover;
    }
    if (amount !== undefined && amount !== row.brokerageSymbolwiseAmount) {
      brokerageLog(state, user, target, {
        ...common, logStatus: 'symbolwise', brokeragePrice: Number(amount),
        oldBrokeragePrice: nul(num(row.brokerageSymbolwiseAmount)),
      });
      row.brokerageSymbolwiseAmount = amount;
    }
    row.updatedAt = now;
  }
  return command(UPDATED);
}

function updateSymbolBrokerage({ state, user }, body, target) {
  const ids = idSet(body.userWiseBrokerageId);
  const price = num(body.brokeragePrice);
  const now = new Date().toISOString();
  for (const row of state.userSettings.symbolBrokerage) {
    if (row.userId !== target.userId || !ids.has(row.id) || price === undefined) continue;
    if (price !== row.brokeragePrice) {
      const sym = symbolOf(state, row.symbolId);
      brokerageLog(state, user, target, {
        logStatus: 'symbolwise', userWiseBrokerageId: row.id, exchangeName: exchangeName(state, row.exchangeId),
        symbolId: row.symbolId, symbolName: nul(sym.symbol), brokeragePrice: price,
        oldBrokeragePrice: row.brokeragePrice,
      });
    }
    row.brokeragePrice = price;
    row.updatedAt = now;
  }
  return command(UPDATED);
}

const QUANTITY_KEYS = ['quantityMax', 'lotMax', 'breakQuantity', 'breakUpLot'];
const oldKey = (key) => `old${key[0].toUpperCase()}${key.slice(1)}`;

function updateQuantity({ state, user }, body, target) {
  const ids = idSet(body.userWiseGroupDataAssociationId);
  const values = Object.fromEntries(QUANTITY_KEYS.map((k) => [k, num(body[k])]));
  const now = new Date().toISOString();
  for (const row of state.userSettings.quantities) {
    if (row.userId !== target.userId || !ids.has(row.id)) continue;
    const old = { ...row };
    for (const key of QUANTITY_KEYS) if (values[key] !== undefined) row[key] = values[key];
    if (QUANTITY_KEYS.every((k) => row[k] === old[k])) continue;
    row.updatedAt = now;
    row.updatedBy = user.userId;
    const shaped = quantityRow(state, row);
    const entry = {
      logStatus: 'user_wise_group_data_association', exchangeId: shaped.exchangeId, exchangeName: shaped.exchangeName,
      symbolId: row.symbolId, symbolName: shaped.symbolName, groupId: row.groupId, groupName: shaped.groupName,
    };
    for (const key of QUANTITY_KEYS) Object.assign(entry, { [key]: row[key], [oldKey(key)]: old[key] });
    addBackOfficeLog(state, user, target, entry);
  }
  return command(UPDATED);
}

// "marginType" 1 is a percentage of the value ("tradeMargin"), 2 an amount per lot ("tradeMarginAmount").
function updateMargin({ state, user }, body, target) {
  const ids = idSet(body.userWiseSymbolMarginId);
  const marginType = toInt(body.marginType);
  const tradeMargin = num(body.tradeMargin);
  const tradeMarginAmount = num(body.tradeMarginAmount);
  const now = new Date().toISOString();
  for (const row of state.userSettings.margins) {
    if (row.userId !== target.userId || !ids.has(row.id)) continue;
    const old = { ...row };
    if (marginType === 1 || marginType === 2) row.marginType = marginType;
    if (tradeMargin !== undefined) row.tradeMargin = tradeMargin;
    if (tradeMarginAmount !== undefined) row.tradeMarginAmount = tradeMarginAmount;
    if (['marginType', 'tradeMargin', 'tradeMarginAmount'].every((k) => row[k] === old[k])) continue;
    row.updatedAt = now;
    const sym = symbolOf(state, row.symbolId);
    addBackOfficeLog(state, user, target, {
      logStatus: 'trade_margin_activity', exchangeId: row.exchangeId, exchangeName: exchangeName(state, row.exchangeId),
      symbolId: row.symbolId, symbolName: nul(sym.symbol), tradeMargin: row.tradeMargin,
      oldTradeMargin: old.tradeMargin,
      tradeMarginAmount: row.tradeMarginAmount, oldTradeMarginAmount: old.tradeMarginAmount,
    });
  }
  if (target.role === 4) state.book.updateBalances(target.userId);
  return command(UPDATED);
}

// Credit from the caller to a user below it, or a debit back; the user's credit and balances move.
function addCredit({ state, user }, body, target) {
  const amount = num(body.amount);
  if (!(amount > 0)) return refused('Please enter valid amount');
  const kind = text(body.transactionType);
  if (kind !== 'credit' && kind !== 'debit') return refused('Invalid transaction type');
  if (kind === 'debit' && amount > (typeof target.credit === 'number' ? target.credit : 0) + 1e-9) {
    return refused('Insufficient balance');
  }
  state.userSettings.addCredit(user, target, amount, kind, text(body.comment));
  moveCredit(state, target, kind === 'credit' ? amount : -amount);
  return command(UPDATED);
}

module.exports = (router) => {
  router.route('POST', '/api/v1/user-wise-exchange/list', forSubject(exchangeBrokerageList));
  router.route('POST', '/api/v1/user-wise-brokerage/list', forSubject(symbolBrokerageList));
  router.route('POST', '/api/v1/exchange/user-wise-list', forSubject(userExchangeList));
  router.route('POST', '/api/v1/group/list', withSession(groupList));
  router.route('POST', '/api/v1/assign-group/list', forSubject(assignGroupList));
  router.route('POST', '/api/v1/group-data-association/list', withSession(groupQuantityList));
  router.route('POST', '/api/v1/user-wise-group-data-association/list', forSubject(userQuantityList));
  router.route('POST', '/api/v1/user/get-user-wise-symbol-margin-list', forSubject(marginList));
  router.route('POST', '/api/v1/list-credit', forSubject(creditList));
  router.route('POST', '/api/v1/user-wise-exchange/create-edit', forManaged(updateExchangeBrokerage));
  router.route('POST', '/api/v1/user-wise-brokerage/create-edit', forManaged(updateSymbolBrokerage));
  router.route('POST', '/api/v1/user-wise-group-data-association/create-edit', forManaged(updateQuantity));
  router.route('POST', '/api/v1/user/edit-user-wise-symbol-margin', forManaged(updateMargin));
  router.route('POST', '/api/v1/add-credit', forManaged(addCredit));
};
