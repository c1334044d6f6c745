'use strict';

// The two change logs: the user log (changes to an account: its details, status and switches, its
// parent, its brokerage and leverage) and the back-office log (changes to trading settings: quantity
// limits, symbol margins, group assignments). Routes add entries as they change things; the report
// routes page through them. Every entry carries every key its record reads (null when the change
// is not about it), in the order the server writes them, so a reply can send entries as they are.

// The user log's keys; "logStatus" says which pair of values the entry is about: "edit_user",
// "status", "view_only", "bet", "close_only", "margin_square_off", "fifteenDays", "turnoverwise",
// "symbolwise", "leverage", "shift_user" (and the access key's own name for the switches without
// a log type: "freshLimitSL", "allowChatWithSuperAdmin").
const USER_LOG_KEYS = [
  'logId', 'userId', 'userName', 'parentId', 'oldParentId', 'parentName', 'oldParentName', 'oldStatus',
  'oldStatusValue', 'status', 'statusValue', 'oldAutoSquareOff', 'oldAutoSquareOffValue', 'autoSquareOff',
  'autoSquareOffValue', 'oldViewOnly', 'oldViewOnlyValue', 'viewOnly', 'viewOnlyValue', 'oldBet', 'oldBetValue',
  'fifteenDays', 'fifteenDaysValue', 'bet', 'betValue', 'oldCloseOnly', 'oldCloseOnlyValue', 'closeOnly',
  'closeOnlyValue', 'oldUpdatedBy', 'updatedBy', 'updatedByName', 'logStatus', 'createdAt', 'userWiseBrokerageId',
  'exchangeName', 'symbolId', 'symbolName', 'brokerageType', 'brokerageTypeValue', 'brokeragePrice',
  'oldBrokeragePrice', 'oldName', 'oldPhone', 'phone', 'oldGroupName', 'groupName', 'name', 'leverage', 'oldLeverage',
];

// The back-office log's keys; "logStatus" is "user_wise_group_data_association" (a user's quantity
// limits), "trade_margin_activity" (a user's symbol margin) or "group_activity" (a user's group on
// an exchange).
const BACK_OFFICE_LOG_KEYS = [
  'backOfficeLogId', 'oldStatus', 'oldStatusValue', 'updatedByUserName', 'updatedByName', 'updatedById', 'status',
  'statusValue', 'oldName', 'name', 'oldHighLowSLLimitPercentage', 'highLowSLLimitPercentage', 'exchangeId',
  'exchangeName', 'oldExchangeName', 'oldExchangeId', 'symbolId', 'symbolName', 'tradeAttribute', 'oldTradeAttribute',
  'orderType', 'oldOrderType', 'highLowBetweenTradeLimit', 'oldHighLowBetweenTradeLimit',
  'highLowBetweenTradeLimitValue', 'oldHighLowBetweenTradeLimitValue', 'oddLotTrade', 'oldOddLotTrade',
  'oddLotTradeValue', 'oldOddLotTradeValue', 'brokerageType', 'brokerageTypeValue', 'oldBrokerageType',
  'oldBrokerageTypeValue', 'brokeragePrice', 'oldBrokeragePrice', 'tradeMarginAmount', 'oldTradeMarginAmount',
  'tradeMargin', 'oldTradeMargin', 'tradeSecond', 'oldTradeSecond', 'sequence', 'oldSequence',
  'restrictAfterMarketOpenSLAndLimitMinutes', 'oldRestrictAfterMarketOpenSLAndLimitMinutes', 'expiryDate',
  'oldExpiryDate', 'cutDate', 'oldCutDate', 'closeDate', 'oldCloseDate', 'launchDate', 'oldLaunchDate',
  'newPositionSquareOffTimeLimit', 'oldNewPositionSquareOffTimeLimit', 'intervalTime', 'oldIntervalTime',
  'alertTotalQuantity', 'oldAlertTotalQuantity', 'masterName', 'oldMasterName', 'title', 'oldTitle', 'description',
  'oldDescription', 'lotSize', 'oldLotSize', 'allowTrade', 'oldAllowTrade', 'defaultInWatchlist',
  'oldDefaultInWatchlist', 'autoTickSize', 'oldAutoTickSize', 'groupDefault', 'oldGroupDefault', 'remark',
  'oldRemark', 'leverageId', 'oldLeverageId', 'updatedBy', 'logStatus', 'createdAt', 'userName', 'naOfUser', 'userId',
  'groupId', 'groupName', 'quantityMax', 'oldQuantityMax', 'lotMax', 'oldLotMax', 'breakQuantity', 'oldBreakQuantity',
  'breakUpLot', 'oldBreakUpLot', 'allowTradeValue', 'oldAllowTradeValue', 'autoTickSizeValue', 'oldAutoTickSizeValue',
];

function createActivityLog() {
  return { userLogs: [], backOfficeLogs: [] };
}

function entry(keys, values) {
  const out = {};
  for (const key of keys) out[key] = values[key] === undefined ? null : values[key];
  return out;
}

// `actor` made the change to `user`; `values` are the entry's own keys (logStatus, the old and new
// values). Returns the stored entry.
function addUserLog(state, actor, user, values, at = new Date()) {
  const log = state.activityLog.userLogs;
  const stored = entry(USER_LOG_KEYS, {
    ...values,
    logId: log.length + 1,
    userId: user.userId,
    userName: user.userName,
    updatedBy: actor.userId,
    updatedByName: actor.userName,
    createdAt: at.toISOString(),
  });
  log.push(stored);
  return stored;
}

function addBackOfficeLog(state, actor, user, values, at = new Date()) {
  const log = state.activityLog.backOfficeLogs;
  const stored = entry(BACK_OFFICE_LOG_KEYS, {
    ...values,
    backOfficeLogId: log.length + 1,
    updatedById: actor.userId,
    updatedBy: actor.userId,
    updatedByName: actor.name,
    updatedByUserName: actor.userName,
    userId: user.userId,
    userName: user.userName,
    naOfUser: user.name,
    createdAt: at.toISOString(),
  });
  log.push(stored);
  return stored;
}

// The demo's earlier changes (fixtures/activityLog.json): entries {user, by, daysAgo, values} by user
// name, dated that many days before now at the same time of day.
function seedActivityLog(state, findByName) {
  const seed = state.fixtures.activityLog || {};
  const add = (list, fn) => {
    for (const e of Array.isArray(list) ? list : []) {
      const user = findByName(state, e.user);
      const actor = findByName(state, e.by);
      if (!user || !actor) continue;
      fn(state, actor, user, e.values || {}, new Date(Date.now() - (e.daysAgo || 0) * 24 * 3600 * 1000));
    }
  };
  add(seed.userLogs, addUserLog);
  add(seed.backOfficeLogs, addBackOfficeLog);
}

module.exports = {
  USER_LOG_KEYS, BACK_OFFICE_LOG_KEYS, createActivityLog, addUserLog, addBackOfficeLog, seedActivityLog,
};
