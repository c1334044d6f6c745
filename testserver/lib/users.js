'use strict';

const { users, toInt } = require('./session');

// The user tree lives in fixtures/users.json: one flat record per user with its parentId.
// Records keep extra keys (password, city, country) that replies never carry; the shapers
// below pick the wire keys in the order the client reads them.

const USER_DATA_KEYS = [
  'status', 'userId', 'name', 'userName', 'phone', 'credit', 'initialCredit', 'balance',
  'tradeMarginBalance', 'marginBalance', 'remark', 'profitAndLossSharing',
  'profitAndLossSharingDownLine', 'brkSharing', 'brkSharingDownLine', 'exchangeAllow',
  'assignGroupData', 'highLowBetweenTradeLimit', 'firstLogin', 'changePasswordOnFirstLogin', 'role',
  'roleName', 'parentId', 'parentUser', 'bet', 'closeOnly', 'fifteenDays', 'marginSquareOff',
  'freshStopLoss', 'cmpOrder', 'cmpOrderValue', 'manualOrder', 'manualOrderValue', 'marketOrder',
  'marketOrderValue', 'addMaster', 'addMasterValue', 'modifyOrder', 'modifyOrderValue',
  'executePendingOrder', 'executePendingOrderValue', 'deleteTrade', 'deleteTradeValue', 'cancelTrade',
  'cancelTradeValue', 'autoSquareOff', 'autoSquareOffValue', 'noOfLogin', 'lastLoginTime',
  'lastLogoutTime', 'leverage', 'cutOff', 'intraday', 'intradayValue', 'createdAt', 'ipAddress',
  'deviceToken', 'deviceId', 'deviceType', 'profitLoss', 'brokerageTotal', 'freshLimitSL', 'viewOnly',
  'onlyView', 'ourProfitAndLossSharing', 'ourBrkSharing', 'allowedDevices', 'highLowSLLimitPercentage',
  'children', 'allowChatWithSuperAdmin', 'maximumAllowedMasters', 'maximumAllowedClients', 'isRent',
];

const SIGN_IN_KEYS = [
  'status', 'userId', 'name', 'userName', 'phone', 'credit', 'remark', 'profitAndLossSharing',
  'profitAndLossSharingDownLine', 'brkSharing', 'brkSharingDownLine', 'exchangeAllow',
  'highLowBetweenTradeLimit', 'firstLogin', 'changePasswordOnFirstLogin', 'role', 'roleName', 'parentId',
  'bet', 'closeOnly', 'marginSquareOff', 'freshStopLoss', 'cmpOrder', 'cmpOrderValue', 'manualOrder',
  'manualOrderValue', 'addMaster', 'addMasterValue', 'modifyOrder', 'modifyOrderValue', 'autoSquareOff',
  'autoSquareOffValue', 'noOfLogin', 'lastLoginTime', 'lastLogoutTime', 'leverage', 'cutOff', 'intraday',
  'intradayValue',
];

const LIST_KEYS = ['exchangeAllow', 'assignGroupData', 'highLowBetweenTradeLimit'];

function findUser(state, id) {
  return id === undefined ? undefined : users(state).find((u) => u.userId === id);
}

function findByName(state, userName) {
  const wanted = userName.trim().toLowerCase();
  return users(state).find((u) => typeof u.userName === 'string' && u.userName.toLowerCase() === wanted);
}

function byUserId(a, b) {
  return a.userId - b.userId;
}

function childrenOf(state, id) {
  return users(state).filter((u) => u.parentId === id).sort(byUserId);
}

// Everyone below the user, depth first, each user's children in id order; the user excluded.
function downline(state, id) {
  const out = [];
  const walk = (parentId) => {
    for (const c of childrenOf(state, parentId)) {
      out.push(c);
      walk(c.userId);
    }
  };
  walk(id);
  return out;
}

// The super admin: the constants' superAdminId, else the user of role 1.
function superAdminOf(state) {
  const constants = state.fixtures.constants || {};
  return findUser(state, constants.superAdminId) || users(state).find((u) => u.role === 1);
}

function canSee(state, viewer, id) {
  return id === viewer.userId || downline(state, viewer.userId).some((u) => u.userId === id);
}

function copy(v) {
  return v === undefined ? null : JSON.parse(JSON.stringify(v));
}

// `children` nests the whole sub-tree when `tree` is set (profile, tree search), else it is [].
function userData(state, u, { tree = false, sort } = {}) {
  const out = {};
  for (const key of USER_DATA_KEYS) {
    if (key === 'children') {
      let kids = tree ? childrenOf(state, u.userId) : [];
      if (sort) kids = sort(kids);
      out.children = kids.map((c) => userData(state, c, { tree, sort }));
    } else if (LIST_KEYS.includes(key)) {
      out[key] = Array.isArray(u[key]) ? copy(u[key]) : [];
    } else {
      out[key] = copy(u[key]);
    }
  }
  return out;
}

function signInData(u) {
  const out = {};
  for (const key of SIGN_IN_KEYS) {
    out[key] = LIST_KEYS.includes(key) ? (Array.isArray(u[key]) ? copy(u[key]) : []) : copy(u[key]);
  }
  return out;
}

// Orders by any record key; sortBy -1 is descending. ISO dates compare as text.
function sorter(sortKey, sortBy) {
  if (typeof sortKey !== 'string' || sortKey === '') return undefined;
  const dir = toInt(sortBy) === -1 ? -1 : 1;
  return (list) => [...list].sort((a, b) => {
    const x = a[sortKey];
    const y = b[sortKey];
    if (x === y || (x == null && y == null)) return byUserId(a, b);
    if (x == null) return 1;
    if (y == null) return -1;
    return (x < y ? -1 : 1) * dir;
  });
}

function pageOf(list, body, defaultLimit) {
  const page = Math.max(1, toInt(body && body.page) || 1);
  const limit = Math.max(1, toInt(body && body.limit) || defaultLimit);
  const rows = list.slice((page - 1) * limit, page * limit);
  return {
    rows,
    meta: { totalCount: list.length, currentPage: page, limit, totalPage: Math.ceil(list.length / limit) },
  };
}

module.exports = {
  USER_DATA_KEYS, SIGN_IN_KEYS, findUser, findByName, childrenOf, downline, canSee, userData, signInData,
  sorter, pageOf, superAdminOf,
};
