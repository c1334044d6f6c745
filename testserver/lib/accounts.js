'use strict';

const { refused, users, toInt, text } = require('./session');
const { findUser, downline, canSee } = require('./users');
const { exchanges, exchangeById } = require('./symbols');
const { num } = require('./orders');

// User administration: the records a new user starts with, the exchange allowances and group
// assignments the create and edit bodies carry, the users a caller may act on, and the texts the
// change logs show for values.

// Roles a caller may create: those below its own; a master only clients (more masters with addMaster).
function creatableRoles(caller) {
  if (caller.role === 1) return [2, 3, 4, 5];
  if (caller.role === 2) return [3, 4, 5];
  if (caller.role === 3) return caller.addMaster === 1 ? [3, 4] : [4];
  return [];
}

// A list is about the body's userId (itself or its down-line), the caller when absent.
function listSubject(state, caller, body) {
  const id = toInt(body.userId);
  if (id === undefined) return { target: caller };
  const target = findUser(state, id);
  return target && canSee(state, caller, id) ? { target } : { error: refused('User not found', 404) };
}

// A change is only for a user below the caller.
function managedUser(state, caller, id) {
  const target = findUser(state, toInt(id));
  if (!target || !downline(state, caller.userId).some((u) => u.userId === target.userId)) {
    return { error: refused('User not found', 404) };
  }
  return { target };
}

const yesNo = (v) => (v === 1 || v === true ? 'Yes' : 'No');
const statusText = (v) => (v === 1 ? 'Active' : v === 2 ? 'In-Active' : null);

// An int flag as the bodies send it (1 or 0; a boolean is taken too).
function intFlag(v, fallback) {
  if (v === 1 || v === true) return 1;
  if (v === 0 || v === false) return 0;
  return fallback;
}

// A number from a body value: a JSON number or numeric text; `fallback` otherwise.
function numberOf(v, fallback) {
  const n = num(v);
  return n === undefined ? fallback : n;
}

function leverageOption(state, id) {
  const list = (state.fixtures.constants || {}).leverageList;
  return (Array.isArray(list) ? list : []).find((o) => o.id === toInt(id));
}

function roleName(state, role) {
  const roles = Array.isArray(state.fixtures.roles) ? state.fixtures.roles : [];
  const r = roles.find((x) => x.roleId === role);
  return r ? r.name : null;
}

// The stored exchangeAllow of a create or edit body's list: a client's items carry the brokerage
// kind, a master's only the exchange and its groups (its kind then follows the exchange's);
// no groups means the exchange's default group. Unknown exchanges are dropped.
function exchangeAllowOf(state, list) {
  const out = [];
  for (const item of Array.isArray(list) ? list : []) {
    if (!item || typeof item !== 'object') continue;
    const ex = exchangeById(state, toInt(item.exchangeId));
    if (!ex || out.some((e) => e.exchangeId === ex.exchangeId)) continue;
    const settings = state.userSettings;
    let groupId = (Array.isArray(item.groupId) ? item.groupId : []).map(toInt)
      .filter((g) => g !== undefined && settings.group(g) && settings.group(g).exchangeId === ex.exchangeId);
    if (groupId.length === 0) {
      const d = settings.defaultGroup(ex.exchangeId);
      groupId = d ? [d.groupId] : [];
    }
    const given = typeof item.isSymbolWise === 'boolean' || typeof item.isTurnoverWise === 'boolean';
    const isSymbolWise = given ? item.isSymbolWise === true : ex.brokerageType === 'symbolwise';
    out.push({ exchangeId: ex.exchangeId, isTurnoverWise: !isSymbolWise, isSymbolWise, groupId });
  }
  return out;
}

// Every exchange with its default group: an admin's allowance.
function allExchanges(state) {
  return exchangeAllowOf(state, exchanges(state).map((e) => ({ exchangeId: e.exchangeId })));
}

// One assignment per exchange and group; kept ones keep their id and times.
function assignGroupDataOf(state, user, at) {
  const old = Array.isArray(user.assignGroupData) ? user.assignGroupData : [];
  let nextId = users(state).flatMap((u) => (Array.isArray(u.assignGroupData) ? u.assignGroupData : []))
    .reduce((m, a) => Math.max(m, Number(a._id) || 0), 0);
  const out = [];
  for (const e of user.exchangeAllow) {
    for (const groupId of e.groupId) {
      const kept = old.find((a) => a.exchangeId === e.exchangeId && a.groupId === groupId);
      if (kept) {
        out.push({ ...kept, isTurnoverWise: e.isTurnoverWise, isSymbolWise: e.isSymbolWise });
        continue;
      }
      nextId += 1;
      out.push({
        _id: nextId, groupId, userId: user.userId, exchangeId: e.exchangeId,
        autoSquareOff: Number.isInteger(user.autoSquareOff) ? user.autoSquareOff : 1, onlySquareOff: 0,
        isTurnoverWise: e.isTurnoverWise, isSymbolWise: e.isSymbolWise, status: 1, __v: 0, createdAt: at, updatedAt: at,
      });
    }
  }
  return out;
}

// The names of the user's groups, exchange by exchange ("MCX STANDARD, NSE STANDARD").
function groupNames(state, user) {
  return (Array.isArray(user.exchangeAllow) ? user.exchangeAllow : [])
    .flatMap((e) => (Array.isArray(e.groupId) ? e.groupId : []))
    .map((g) => (state.userSettings.group(g) || {}).name)
    .filter((n) => typeof n === 'string')
    .join(', ');
}

function textList(v) {
  return (Array.isArray(v) ? v : []).map((x) => text(x)).filter((x) => x !== '');
}

// A new user below `caller`, from a create body: every key a user record has (lib/users.js),
// defaults for what the body leaves out, no trades, balances equal to its credit.
function newUser(state, caller, body, role) {
  const at = new Date().toISOString();
  const userId = users(state).reduce((m, u) => Math.max(m, u.userId), 0) + 1;
  const credit = Math.max(0, numberOf(body.credit, 0));
  const client = role === 4;
  const option = leverageOption(state, body.leverage);
  const flags = {
    cmpOrder: intFlag(body.cmpOrder, 1),
    manualOrder: intFlag(body.manualOrder, 0),
    marketOrder: intFlag(body.marketOrder, 1),
    addMaster: intFlag(body.addMaster, 0),
    modifyOrder: intFlag(body.modifyOrder, 1),
    executePendingOrder: intFlag(body.executePendingOrder, 0),
    deleteTrade: intFlag(body.deleteTrade, 0),
    cancelTrade: intFlag(body.cancelTrade, 1),
    autoSquareOff: intFlag(body.autoSquareOff, 1),
  };
  const pl = numberOf(body.profitAndLossSharing, 0);
  const brk = numberOf(body.brkSharing, 0);
  const u = {
    status: 1,
    userId,
    name: text(body.name).trim(),
    userName: text(body.userName).trim(),
    phone: text(body.phone),
    credit,
    initialCredit: credit,
    balance: credit,
    tradeMarginBalance: credit,
    marginBalance: credit,
    remark: text(body.remark),
    profitAndLossSharing: pl,
    profitAndLossSharingDownLine: numberOf(body.profitAndLossSharingDownLine, 0),
    brkSharing: brk,
    brkSharingDownLine: numberOf(body.brkSharingDownLine, 0),
    exchangeAllow: role === 2 || role === 5 ? allExchanges(state) : exchangeAllowOf(state, body.exchangeAllow),
    assignGroupData: [],
    highLowBetweenTradeLimit: textList(body.highLowBetweenTradeLimit),
    firstLogin: true,
    changePasswordOnFirstLogin: body.changePasswordOnFirstLogin === true,
    role,
    roleName: roleName(state, role),
    parentId: caller.userId,
    parentUser: caller.userName,
    bet: false,
    closeOnly: body.closeOnly === true,
    fifteenDays: body.fifteenDays === true,
    marginSquareOff: false,
    freshStopLoss: false,
    intraday: 0,
    intradayValue: 'No',
    noOfLogin: 0,
    lastLoginTime: null,
    lastLogoutTime: null,
    leverage: option ? option.name : '1:1',
    cutOff: toInt(body.cutOff) ?? 0,
    createdAt: at,
    ipAddress: '',
    deviceToken: '',
    deviceId: '',
    deviceType: '',
    profitLoss: 0,
    brokerageTotal: 0,
    freshLimitSL: body.freshLimitSL === true,
    viewOnly: false,
    onlyView: text(body.onlyView) === '1' ? 1 : 0,
    // What the parent keeps of the new user's results.
    ourProfitAndLossSharing: client ? caller.profitAndLossSharing ?? 0
      : Math.max(0, (caller.profitAndLossSharingDownLine ?? 0) - pl),
    ourBrkSharing: client ? caller.brkSharing ?? 0 : Math.max(0, (caller.brkSharingDownLine ?? 0) - brk),
    allowedDevices: numberOf(body.allowedDevices, 1),
    highLowSLLimitPercentage: body.highLowSLLimitPercentage === true,
    allowChatWithSuperAdmin: body.allowChatWithSuperAdmin !== false,
    maximumAllowedMasters: numberOf(body.maximumAllowedMasters, 0),
    maximumAllowedClients: numberOf(body.maximumAllowedClients, 0),
    isRent: body.isRent === true,
    city: '',
    country: '',
    password: text(body.password),
  };
  for (const [key, value] of Object.entries(flags)) {
    u[key] = value;
    u[`${key}Value`] = yesNo(value);
  }
  u.assignGroupData = assignGroupDataOf(state, u, at);
  return u;
}

// The short user record of the create and edit replies (CreateUserModel's data).
function createdUserData(u) {
  return {
    status: u.status ?? null,
    userId: u.userId,
    name: u.name ?? null,
    userName: u.userName ?? null,
    phone: u.phone ?? null,
    city: u.city ?? null,
    credit: u.credit ?? null,
    remark: u.remark ?? null,
    profitAndLossSharing: u.profitAndLossSharing ?? null,
    brkSharing: u.brkSharing ?? null,
    exchangeAllow: Array.isArray(u.exchangeAllow) ? u.exchangeAllow : [],
    highLowBetweenTradeLimit: Array.isArray(u.highLowBetweenTradeLimit) ? u.highLowBetweenTradeLimit : [],
    firstLogin: u.firstLogin ?? null,
    changePasswordOnFirstLogin: u.changePasswordOnFirstLogin ?? null,
    role: u.role ?? null,
    parentId: u.parentId ?? null,
  };
}

// Credit moves a client's balances through the book; other users' balances move with it directly.
function moveCredit(state, user, signed) {
  user.credit = Math.round(((typeof user.credit === 'number' ? user.credit : 0) + signed) * 100) / 100;
  if (user.role === 4) {
    state.book.updateBalances(user.userId);
    return;
  }
  for (const key of ['balance', 'marginBalance', 'tradeMarginBalance']) {
    user[key] = Math.round(((typeof user[key] === 'number' ? user[key] : 0) + signed) * 100) / 100;
  }
}

module.exports = {
  creatableRoles, listSubject, managedUser, yesNo, statusText, intFlag, numberOf, leverageOption, roleName,
  exchangeAllowOf, assignGroupDataOf, groupNames, textList, newUser, createdUserData, moveCredit,
};
