'use strict';

const { refused, withSession, users, toInt, text } = require('../lib/session');
const { findByName, findUser, downline } = require('../lib/users');
const { num, leverageOf } = require('../lib/orders');
const { addUserLog, addBackOfficeLog } = require('../lib/activityLog');
const { exchangeById } = require('../lib/symbols');
const {
  creatableRoles, managedUser, yesNo, statusText, intFlag, leverageOption, exchangeAllowOf, assignGroupDataOf,
  groupNames, textList, newUser, createdUserData,
} = require('../lib/accounts');

// User administration: creating and editing admins, masters and clients, their access switches,
// account limits and leverage, and moving a client under another master. Every change to a user is
// a user-log entry; a change of its groups is a back-office entry too (lib/activityLog.js).

function bodyOf(json) {
  return json && typeof json === 'object' && !Array.isArray(json) ? json : {};
}

function done(message, extra = {}) {
  return { status: 200, body: { meta: { message }, ...extra, statusCode: 200, message } };
}

const UPDATED = 'Updated successfully';

// Keys the user form always sends: a body without one of them came from something else.
const CREATE_KEYS = ['name', 'userName', 'password', 'phone', 'role'];
const EDIT_KEYS = ['userId', 'name', 'phone'];

// The first of `keys` the body lacks, with exchangeAllow for a master or a client.
function missingKey(body, keys, role) {
  const wanted = role === 3 || role === 4 ? [...keys, 'exchangeAllow'] : keys;
  return wanted.find((key) => !Object.prototype.hasOwnProperty.call(body, key));
}

function createUser({ state, json, user: caller }) {
  const body = bodyOf(json);
  const missing = missingKey(body, CREATE_KEYS, toInt(body.role));
  if (missing) return refused(`${missing} is required`);
  if (text(body.name).trim() === '' || text(body.userName).trim() === '' || text(body.password) === '') {
    return refused('Please enter name, user name and password');
  }
  if (findByName(state, text(body.userName))) return refused('User name already exists');
  const role = toInt(body.role);
  if (!creatableRoles(caller).includes(role)) return refused('You are not allowed to create this user');
  const shareError = role === 3 ? masterShareError(caller, body) : undefined;
  if (shareError) return refused(shareError);
  const created = newUser(state, caller, body, role);
  users(state).push(created);
  state.userSettings.sync(created, caller);
  if (created.credit > 0) state.userSettings.addCredit(caller, created, created.credit, 'credit', 'Opening credit');
  return done('User created successfully', { data: createdUserData(created) });
}

// A new master's shares come out of the caller's down-line shares, as the form checks them.
function masterShareError(caller, body) {
  const limits = [
    ['profitAndLossSharing', 'profitAndLossSharingDownLine', 'Profit and Loss should be between 0 to '],
    ['brkSharing', 'brkSharingDownLine', 'Brokerage sharing should be between 0 to '],
  ];
  for (const [key, limitKey, message] of limits) {
    const share = num(body[key]);
    const limit = num(caller[limitKey]) ?? 0;
    if (share !== undefined && (share < 0 || share > limit)) return message + limit;
  }
  return undefined;
}

const EDIT_FLAGS = ['cmpOrder', 'manualOrder', 'deleteTrade', 'cancelTrade', 'executePendingOrder', 'addMaster',
  'marketOrder', 'autoSquareOff'];

// The groups of each exchange, by exchange id.
function groupsByExchange(user) {
  return new Map((Array.isArray(user.exchangeAllow) ? user.exchangeAllow : [])
    .map((e) => [e.exchangeId, (Array.isArray(e.groupId) ? e.groupId : []).join(',')]));
}

// Applies the keys an edit body carries; the user name and role never change.
function editUser({ state, json, user: caller }) {
  const body = bodyOf(json);
  const missing = missingKey(body, EDIT_KEYS);
  if (missing) return refused(`${missing} is required`);
  const { target, error } = managedUser(state, caller, body.userId);
  if (error) return error;
  const lacking = missingKey(body, [], target.role);
  if (lacking) return refused(`${lacking} is required`);
  const before = {
    name: target.name, phone: target.phone, groups: groupNames(state, target), byExchange: groupsByExchange(target),
    autoSquareOff: target.autoSquareOff, leverage: target.leverage,
  };
  const has = (key) => Object.prototype.hasOwnProperty.call(body, key);
  for (const key of ['name', 'phone', 'remark']) if (has(key)) target[key] = text(body[key]);
  for (const key of EDIT_FLAGS) {
    if (!has(key)) continue;
    target[key] = intFlag(body[key], target[key]);
    target[`${key}Value`] = yesNo(target[key]);
  }
  if (has('onlyView')) target.onlyView = text(body.onlyView) === '1' ? 1 : 0;
  if (has('allowedDevices') && num(body.allowedDevices) !== undefined) target.allowedDevices = num(body.allowedDevices);
  for (const key of ['highLowSLLimitPercentage', 'isRent']) {
    if (has(key) && typeof body[key] === 'boolean') target[key] = body[key];
  }
  if (has('cutOff') && toInt(body.cutOff) !== undefined) target.cutOff = toInt(body.cutOff);
  if (has('highLowBetweenTradeLimit')) target.highLowBetweenTradeLimit = textList(body.highLowBetweenTradeLimit);
  const option = has('leverage') ? leverageOption(state, body.leverage) : undefined;
  if (option) target.leverage = option.name;
  if (has('exchangeAllow')) {
    target.exchangeAllow = exchangeAllowOf(state, body.exchangeAllow);
    target.assignGroupData = assignGroupDataOf(state, target, new Date().toISOString());
    state.userSettings.sync(target, caller);
  }
  if (typeof body.password === 'string' && body.password !== '') target.password = body.password;
  logEdit(state, caller, target, before);
  if (target.role === 4) state.book.updateBalances(target.userId);
  return done('User updated successfully', { data: createdUserData(target) });
}

function logEdit(state, caller, target, before) {
  const groups = groupNames(state, target);
  if (before.name !== target.name || before.phone !== target.phone || before.groups !== groups) {
    addUserLog(state, caller, target, {
      logStatus: 'edit_user', name: target.name, oldName: before.name, phone: target.phone, oldPhone: before.phone,
      groupName: groups, oldGroupName: before.groups,
    });
  }
  if (before.autoSquareOff !== target.autoSquareOff) {
    addUserLog(state, caller, target, {
      logStatus: 'margin_square_off', autoSquareOff: target.autoSquareOff, oldAutoSquareOff: before.autoSquareOff,
      autoSquareOffValue: yesNo(target.autoSquareOff), oldAutoSquareOffValue: yesNo(before.autoSquareOff),
    });
  }
  if (before.leverage !== target.leverage) logLeverage(state, caller, target, before.leverage);
  const after = groupsByExchange(target);
  const exchangeIds = new Set([...before.byExchange.keys(), ...after.keys()]);
  for (const exchangeId of exchangeIds) {
    if (before.byExchange.get(exchangeId) === after.get(exchangeId)) continue;
    const names = (ids) => (ids || '').split(',').filter((x) => x !== '')
      .map((g) => (state.userSettings.group(Number(g)) || {}).name).join(', ');
    const ex = exchangeById(state, exchangeId) || {};
    const first = toInt((after.get(exchangeId) || '').split(',')[0]);
    addBackOfficeLog(state, caller, target, {
      logStatus: 'group_activity', exchangeId, exchangeName: ex.name ?? null, oldExchangeName: ex.name ?? null,
      oldExchangeId: exchangeId, groupId: first ?? null, groupName: names(after.get(exchangeId)) || null,
      name: names(after.get(exchangeId)), oldName: names(before.byExchange.get(exchangeId)),
    });
  }
}

function logLeverage(state, caller, target, oldLeverage) {
  addUserLog(state, caller, target, {
    logStatus: 'leverage', leverage: leverageOf(target), oldLeverage: leverageOf({ leverage: oldLeverage }),
  });
}

// The switches of the access window: "status" (1 active, 2 in-active) and six booleans. Each with
// its log type and whether the log keeps the old value.
const ACCESS = {
  status: { logStatus: 'status' },
  viewOnly: { logStatus: 'view_only', pair: ['viewOnly', 'oldViewOnly'] },
  closeOnly: { logStatus: 'close_only', pair: ['closeOnly', 'oldCloseOnly'] },
  bet: { logStatus: 'bet', pair: ['bet', 'oldBet'] },
  fifteenDays: { logStatus: 'fifteenDays' },
  freshLimitSL: { logStatus: 'freshLimitSL' },
  allowChatWithSuperAdmin: { logStatus: 'allowChatWithSuperAdmin' },
};

// Sets the one access key of the body ("logStatus" names it when several are there).
function changeStatus({ state, json, user: caller }) {
  const body = bodyOf(json);
  const { target, error } = managedUser(state, caller, body.userId);
  if (error) return error;
  const key = Object.prototype.hasOwnProperty.call(ACCESS, body.logStatus) && body[body.logStatus] !== undefined
    ? body.logStatus : Object.keys(ACCESS).find((k) => body[k] !== undefined);
  if (key === undefined) return refused('Nothing to change');
  const old = target[key];
  const values = { logStatus: ACCESS[key].logStatus };
  if (key === 'status') {
    const status = toInt(body.status);
    if (status !== 1 && status !== 2) return refused('Invalid status');
    target.status = status;
    Object.assign(values, {
      status, statusValue: statusText(status), oldStatus: old ?? null, oldStatusValue: statusText(old),
    });
  } else {
    if (typeof body[key] !== 'boolean') return refused('Invalid value');
    target[key] = body[key];
    if (ACCESS[key].pair) {
      const [now, was] = ACCESS[key].pair;
      Object.assign(values, {
        [now]: body[key], [`${now}Value`]: yesNo(body[key]), [was]: old === true, [`${was}Value`]: yesNo(old === true),
      });
    } else if (key === 'fifteenDays') {
      Object.assign(values, { fifteenDays: body[key], fifteenDaysValue: yesNo(body[key]) });
    }
  }
  addUserLog(state, caller, target, values);
  return done(UPDATED);
}

// The two maximums come as texts; an empty text clears that maximum (the window sends its fields
// unchecked).
function changeLimit({ state, json, user: caller }) {
  const body = bodyOf(json);
  const { target, error } = managedUser(state, caller, body.userId);
  if (error) return error;
  const limitOf = (value) => (value === '' ? null : num(value));
  const clients = limitOf(body.maximumAllowedClients);
  const masters = limitOf(body.maximumAllowedMasters);
  if (clients === undefined || masters === undefined || clients < 0 || masters < 0) {
    return refused('Please enter valid limit');
  }
  target.maximumAllowedClients = clients;
  target.maximumAllowedMasters = masters;
  return done(UPDATED);
}

// "leverage" is the id of an option of the constants' leverageList; the user keeps its name ("1:20").
function changeLeverage({ state, json, user: caller }) {
  const body = bodyOf(json);
  const { target, error } = managedUser(state, caller, body.userId);
  if (error) return error;
  const option = leverageOption(state, body.leverage);
  if (!option) return refused('Please select valid leverage');
  const old = target.leverage;
  target.leverage = option.name;
  if (old !== target.leverage) logLeverage(state, caller, target, old);
  if (target.role === 4) state.book.updateBalances(target.userId);
  return done(UPDATED);
}

// A client moves under another master of the caller's down-line.
function shiftUser({ state, json, user: caller }) {
  const body = bodyOf(json);
  const { target, error } = managedUser(state, caller, body.userId);
  if (error) return error;
  if (target.role !== 4) return refused('Only clients can be shifted');
  const masterId = toInt(body.newMasterId);
  const master = findUser(state, masterId);
  const reachable = master && (master.userId === caller.userId
    || downline(state, caller.userId).some((u) => u.userId === master.userId));
  if (!reachable || master.role !== 3) return refused('Master not found', 404);
  if (master.userId === target.parentId) return refused('User is already under this master');
  const old = findUser(state, target.parentId) || {};
  target.parentId = master.userId;
  target.parentUser = master.userName;
  addUserLog(state, caller, target, {
    logStatus: 'shift_user', parentId: master.userId, oldParentId: old.userId ?? null, parentName: master.userName,
    oldParentName: old.userName ?? null,
  });
  return done('User shifted successfully', { data: { shiftingStatus: true } });
}

module.exports = (router) => {
  router.route('POST', '/api/v1/user/create', withSession(createUser));
  router.route('POST', '/api/v1/user/edit', withSession(editUser));
  router.route('POST', '/api/v1/user/change-status', withSession(changeStatus));
  router.route('POST', '/api/v1/user/change-user-limit', withSession(changeLimit));
  router.route('POST', '/api/v1/user/change-leverage', withSession(changeLeverage));
  router.route('POST', '/api/v1/user/shift', withSession(shiftUser));
};
