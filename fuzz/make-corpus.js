#!/usr/bin/env node
// Writes the fuzz targets' seed corpus from the stand-in back end: real replies, quotes and "trade"
// events, the addresses files are downloaded from, plus hand-made frames, dates and objects. Run from
// anywhere: node fuzz/make-corpus.js
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const WebSocket = require(path.join(__dirname, '..', 'testserver', 'node_modules', 'ws'));

const corpus = path.join(__dirname, 'corpus');
// The first byte of a reply seed is the record's place in the table the reply targets share.
function tableNames() {
  const text = fs.readFileSync(path.join(__dirname, 'ReplyRecordTable.cpp'), 'utf8');
  const table = text.split('constexpr Read readers[] = {')[1];
  if (table === undefined) throw new Error('no record table in ReplyRecordTable.cpp');
  return table.split('};')[0].match(/readRecord<([^>]+)>/g).map((m) => m.slice('readRecord<'.length, -1));
}
const readerNames = tableNames();

function write(target, name, data) {
  const dir = path.join(corpus, target);
  fs.mkdirSync(dir, { recursive: true });
  fs.writeFileSync(path.join(dir, name), data);
}
function withByte(byte, text) {
  return Buffer.concat([Buffer.from([byte]), Buffer.from(text, 'utf8')]);
}

// Route, body and the record its reply is read as.
const replies = [
  ['POST', 'constant/list', {}, 'constantModelClass::ConstantListModel'],
  ['GET', 'settings', null, 'settingsModelClass::SetttingsModel'],
  ['POST', 'exchange/list', {}, 'exchangeListModelClass::ExchangeListModel'],
  ['POST', 'symbol/list', { page: 1, limit: 20, exchangeId: '' }, 'allSymbolListModelClass::AllSymbolListModel'],
  ['POST', 'user/view-profile', {}, 'profileInfoModelClass::ViewProfileModel'],
  ['POST', 'user/child-list', { page: 1, limit: 10, search: '', filterType: '', roleId: '', status: '', userId: '' },
    'myUserListModelClass::UserListModel'],
  ['POST', 'role/list', {}, 'userRoleListModelClass::UserRoleListModel'],
  ['POST', 'user/login-history', { page: 1, limit: 10 }, 'loginHistoryModelClass::LoginHistoryModel'],
  ['GET', 'user/get-user-tab-list', null, 'tabListModelClass::TabListModel'],
  ['GET', 'dashboard-data/list', null, 'dashbaordLisTModelClass::DashboardListModel'],
  ['GET', 'build-urls', null, 'updatedBuildUrlModelClass::UpdatedBuildUrlModel'],
  ['POST', 'group/list', { page: 1, limit: 10 }, 'groupListModelClass::GroupListModel'],
  ['POST', 'trade/list', { status: 'executed', page: 1, limit: 10 }, 'myTradeListModelClass::MyTradeListModel'],
  ['POST', 'trade/list', { status: 'pending', page: 1, limit: 10 }, 'myTradeListModelClass::MyTradeListModel'],
  ['POST', 'position/list', { page: 1, limit: 20, search: '', userId: '', exchangeId: '', symbolId: '' },
    'positionModelClass::PositionModel'],
  ['POST', 'reject-trade/list', { page: 1, limit: 10 }, 'rejectLogLisTModelClass::RejectLogListModel'],
  ['POST', 'account-summary-new/list', { page: 1, limit: 10 }, 'accountSummaryNewListModelClass::AccountSummaryNewListModel'],
  ['POST', 'notification/list', { page: 1, limit: 10 }, 'notificationListModelClass::NotificationListModel'],
  ['POST', 'announcement/list', { page: 1, limit: 10 }, 'announcementListModelClass::AnnouncementListModel'],
  // The user detail windows.
  ['POST', 'trade/log-list', { page: 1, limit: 10, userId: '' }, 'tradeLogsModelClass::TradeLogsModel'],
  ['POST', 'bulk-trade-alert/list', { page: 1, limit: 10 }, 'bulkTradeModelClass::BulkTradeModel'],
  ['POST', 'manually-trade/list', { page: 1, limit: 10 }, 'rejectLogLisTModelClass::RejectLogListModel'],
  ['POST', 'user/list', { page: 1, limit: 10, search: '' }, 'myUserListModelClass::UserListModel'],
  ['POST', 'user/search-tree-list', { search: '' }, 'myUserListModelClass::UserListModel'],
  ['POST', 'role/admin-list', {}, 'userRoleListModelClass::UserRoleListModel'],
  ['POST', 'symbol/expiry-list', { symbolId: 3103 }, 'expiryListModelClass::ExpiryListmodel'],
  ['POST', 'symbol/strike-price-list', { symbolId: 3103, expiryDate: '' }, 'strikePriceListModelClass::StrikePriceListModel'],
  ['POST', 'symbol/view', { symbolId: 1101 }, 'addSymbolToTabModelClass::AddSymbolListModel'],
  ['POST', 'symbol-historical/list', { symbolId: 1101, interval: '15' }, 'intradayHistoryListModelClass::IntradayHistoryListModel'],
  ['POST', 'user/get-user-tab-wise-symbols-list', { userTabId: 201 }, 'tabWiseSymbolListModelClass::TabWiseSymbolListModel'],
  // The back-office reports.
  ['POST', 'symbol-wise-position-report/list', { page: 1, limit: 10 }, 'accountSummaryNewListModelClass::AccountSummaryNewListModel'],
  ['POST', 'user-wise-profit-loss/list', { page: 1, limit: 10 }, 'userWiseProfitLossSummaryModelClass::UserWiseProfitLossSummaryModel'],
  ['POST', 'all-user-wise-profit-loss/list', { page: 1, limit: 10 }, 'alluserWiseProfitandLossModelClass::AllUserWiseProfitAndLossModel'],
  ['POST', 'settlement/list', { page: 1, limit: 10 }, 'settelementListModelClass::SettlementListModel'],
  ['POST', 'user-script-position-tracking/list', { page: 1, limit: 10 }, 'positionTrackListModelClass::PositionTrackListModel'],
  ['POST', 'back-office-log/list', { page: 1, limit: 10 }, 'backOfficeActivityReportListModelClass::BackOfficeActivityReportListModel'],
  ['POST', 'user-log/list', { page: 1, limit: 10 }, 'userLogListModelClass::UserLogListModel'],
  ['POST', 'trade-margin/list', { page: 1, limit: 10 }, 'tradeMarginListModelClass::TradeMarginListModel'],
  ['POST', 'user/frequent-users-by-ip/list', { search: '' }, 'sameIpListModelClass::SameIpListModel'],
  ['POST', 'frequent-trades-by-ip/list', { search: '' }, 'sameIpListModelClass::SameIpListModel'],
  ['POST', 'user/frequent-users-by-deviceId/list', { search: '' }, 'sameIpListModelClass::SameIpListModel'],
  ['POST', 'total-volume', {}, 'totalVolumeModelClass::TotalVolumeModel'],
  ['POST', 'bill-figure-report', {}, 'billSummaryListModelClass::BillSummaryListModel'],
  ['POST', 'bill-generate', { userId: 8, startDate: '', endDate: '' }, 'billGenerateModelClass::BillGenerateModel'],
  ['GET', 'download-bill-zip', null, 'bulkBillGenerateModelClass::BulkBillGenerateModel'],
  ['POST', 'trade/list/excel', { status: 'executed' }, 'tradeExcelDownloadModelClass::TradeExcelDownloadModel'],
  ['POST', 'holiday/list', { exchangeId: 1 }, 'holidayListModelClass::HolidayListModel'],
  ['POST', 'exchange-time-schedule/list', { exchangeId: 1 }, 'marketTimingModelClass::MarketTimingModel'],
  // Chat.
  ['POST', 'chat-support/list-users-chat', { page: 1, limit: 10, search: '' }, 'chatUserListModelClass::ChatUserListModel'],
  ['POST', 'chat-support/list', { page: 1, limit: 20, senderId: 8, recipientId: 1 }, 'chatMessageListModelClass::ChatMessageListModel'],
  ['POST', 'chat-support/send-message', { recipientId: 8, message: 'MCX is open today.' }, 'chatMessageSendModelClass::ChatMessageSendModel'],
  // Settings.
  ['POST', 'notification/get-user-setting', { userId: '' }, 'notificationSettingModelClass::NotificationSettingModel'],
  ['POST', 'user-wise-exchange/list', { userId: 8 }, 'userwiseBrokerageListModelClass::UserWiseBrokerageListModel'],
  ['POST', 'user-wise-brokerage/list', { userId: 8 }, 'userwiseBrokerageListModelClass::UserWiseBrokerageListModel'],
  ['POST', 'exchange/user-wise-list', { userId: 8 }, 'exchangeListModelClass::ExchangeListModel'],
  ['POST', 'assign-group/list', { userId: 8 }, 'groupSettingListModelClass::GroupSettingListModel'],
  ['POST', 'group-data-association/list', { groupId: 1 }, 'scriptQuantityModelClass::ScriptQuantityModel'],
  ['POST', 'user-wise-group-data-association/list', { userId: 8 }, 'quantitySettingListMmodelClass::QuantitySettingListModel'],
  ['POST', 'user-wise-group-data-association/list', { userId: 8, groupId: '' }, 'scriptQuantityModelClass::ScriptQuantityModel'],
  ['POST', 'user/get-user-wise-symbol-margin-list', { userId: 8 }, 'tradeMarginListModelClass::TradeMarginListModel'],
  ['POST', 'list-credit', { userId: 8, page: 1, limit: 10 }, 'creditListModelClass::CreditListModel'],
  ['POST', 'user/change-user-limit', { userId: 4, maximumAllowedClients: '5', maximumAllowedMasters: '' }, 'commonModelClass::CommonModel'],
  ['POST', 'user/edit', { userId: 9, name: 'Ravi Shah', phone: '9876500009', remark: 'seed', exchangeAllow: [{ exchangeId: 1 }] }, 'createUserModelClass::CreateUserModel'],
  ['POST', 'user/create', { name: 'Seed Client', userName: 'seedclient', password: 'Demo@123', phone: '9876500099', role: 4,
    exchangeAllow: [{ exchangeId: '1' }, { exchangeId: 3 }], credit: '1000' },
    'createUserModelClass::CreateUserModel'],
  ['POST', 'user/change-password-to-admin', { oldPassword: '', newPassword: 'Demo@123', userId: 9 },
    'changePasswordModelClass::ChangePasswordModel'],
  ['POST', 'user/shift', { userId: 10, newMasterId: '5' }, 'shiftMasterModelClass::ShiftMasterModelModel'],
  ['POST', 'user/logout', {}, 'commonModelClass::CommonModel'],
];

async function main() {
  const server = spawn(process.execPath, [path.join(__dirname, '..', 'testserver', 'server.js'), '--rest-port', '0',
    '--quote-port', '0', '--exit-on-stdin-close'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ready = await new Promise((resolve) => readline.createInterface({ input: server.stdout }).once('line', (l) => resolve(JSON.parse(l))));
  const rest = `http://127.0.0.1:${ready.restPort}`;
  const call = async (method, route, body, token) => {
    const res = await fetch(`${rest}/${route.startsWith('__') ? route : `api/v1/${route}`}`, {
      method,
      headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
      body: body === null ? undefined : JSON.stringify(body),
    });
    return res.text();
  };
  const login = await call('POST', 'user/login', { userName: 'admin1', password: 'Demo@123', ip: '', deviceId: '', deviceType: '' });
  const index = (type) => {
    const i = readerNames.indexOf(type);
    if (i < 0) throw new Error(`no reader for ${type}`);
    return i;
  };
  write('reply_records', 'login', withByte(index('loginModelClass::LoginModel'), login));
  const token = JSON.parse(login).meta.token;
  let n = 0;
  const addresses = new Set();
  for (const [method, route, body, type] of replies) {
    if (route === 'user/logout') continue;
    const text = await call(method, route, body, token);
    write('reply_records', `${String(++n).padStart(2, '0')}-${route.replace(/\//g, '-')}`, withByte(index(type), text));
    for (const m of text.matchAll(/"[A-Za-z]*[Uu]rl":"([^"]+)"/g)) addresses.add(JSON.parse(`"${m[1]}"`));
  }

  // The addresses files are downloaded from (bills, spreadsheets, builds), and some no server sends.
  [...addresses, 'http://127.0.0.1:9/downloads/bills/bill-client1-2026-12-01.pdf?x=1#y',
    'http://127.0.0.1:9/downloads/..%2F..%2Fetc%2Fpasswd', 'http://127.0.0.1:9/a/b/c.d.e', 'http://127.0.0.1:9/',
    'https://h/%E0%A4%AC%E0%A4%BF%E0%A4%B2%20%00%0A.zip', `http://h/${'n'.repeat(150)}.xlsx`, 'file:///C:/x\\y.zip',
    'http://h/%F0%9F%93%88%ED%A0%80.zip', 'not an address', '']
    .forEach((a, i) => write('download_names', `address-${i}`, a));

  // Quotes as the stream sends them.
  const symbols = JSON.parse(await call('POST', 'symbol/list', { page: 1, limit: 12, exchangeId: '' }, token)).data
    .map((s) => s.symbolName).filter(Boolean);
  const ws = new WebSocket(`ws://127.0.0.1:${ready.quotePort}/data`, { headers: { Authorization: `Bearer ${token}` } });
  const quotes = [];
  await new Promise((resolve) => ws.on('open', resolve));
  ws.on('message', (d) => quotes.push(d.toString('utf8')));
  ws.send(JSON.stringify({ symbols }));
  await call('POST', '__control/quote-walk', { intervalMs: 20 });
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await call('POST', '__control/quote-walk', { intervalMs: 0 });
  ws.close();
  quotes.slice(0, 16).forEach((q, i) => write('quote_message', `quote-${i}`, q));
  write('quote_message', 'status-false', '{"status":false,"message":"symbol not found","data":null}');

  // "trade" events the order book sent while prices walked, then those of pending orders filled, a
  // chat, the price alerts and an announcement, each part the stand-in sends.
  const walked = JSON.parse(await call('GET', '__control/emitted', null)).emitted || [];
  await call('DELETE', '__control/emitted', null);
  const book = JSON.parse(await call('GET', '__control/orders', null));
  const names = new Map(JSON.parse(await call('POST', 'symbol/list', { page: 1, limit: 1000, exchangeId: '' }, token)).data
    .map((s) => [s.symbolId, s.symbolName]));
  for (const order of book.orders.filter((o) => o.status === 'pending')) {
    const symbol = names.get(order.symbolId);
    if (symbol) await call('POST', '__control/quote-price', { symbol, ltp: order.price });
  }
  await call('POST', '__control/chat-send', { from: 'client1', to: 'superadmin', message: 'Is MCX open today?' });
  await call('POST', '__control/chat-send', { from: 'superadmin', to: 'client1', message: 'Yes, until 23:30.' });
  await call('POST', '__control/quote-price', { symbol: 'GOLD26DECFUT', ltp: 135500 });
  await call('POST', '__control/quote-price', { symbol: 'NIFTY26DECFUT', ltp: 24100 });
  await call('POST', '__control/emit', { room: 'admin1', data: { announcementStatus: 1, announcementData: 'Markets close early today.' } });
  // A client's market orders: one executed at once, one large enough for the bulk-trade alert.
  const client = JSON.parse(await call('POST', 'user/login', { userName: 'client1', password: 'Demo@123', ip: '', deviceId: '', deviceType: '' })).meta.token;
  await call('POST', 'add-credit', { userId: 8, amount: 10000000, type: 'credit', transactionType: 'credit', comment: 'seed' }, token);
  for (const lots of [1, 10]) {
    const order = { symbolId: 3104, quantity: lots, totalQuantity: lots * 75, price: 0, lotSize: 75, stopLoss: 0,
      orderType: 'market', tradeType: 'buy', exchangeId: 3, productType: 'longterm', ipAddress: '103.21.66.34',
      deviceId: 'fuzz', orderMethod: 'fuzz', referencePrice: 0 };
    write('reply_records', `order-${lots}`, withByte(index('tradeExecuteModelClass::TradeExecuteModel'), await call('POST', 'trade/create', order, client)));
  }
  const acted = JSON.parse(await call('GET', '__control/emitted', null)).emitted || [];
  server.stdin.end();

  // The first event of each set of parts.
  const seen = new Set();
  const events = [];
  for (const e of [...walked, ...acted].filter((x) => x.event === 'trade' && x.data && typeof x.data === 'object')) {
    const parts = Object.keys(e.data).sort().join(',');
    if (seen.has(parts)) continue;
    seen.add(parts);
    events.push(e);
  }
  events.forEach((e, i) => write('trade_event', `parts-${i}`, withByte(0x3c | (i % 6), JSON.stringify(e.data))));
  // The alerts' records are reply records too.
  for (const [part, type] of [['ipTradeData', 'ipTradeAlertModelClass::IpTradeAlertModel'],
    ['alertTradeData', 'superAdminPopUpModelClass::SuperAdminPopUpModel']]) {
    const e = events.find((x) => part in x.data);
    if (e) write('reply_records', `alert-${part}`, withByte(index(type), JSON.stringify(e.data[part])));
  }
  // Chat windows open for the chat parts.
  events.forEach((e, i) => {
    if ('chatStatus' in e.data) write('trade_event', `chat-open-${i}`, withByte(0xbc | (i % 6), JSON.stringify(e.data)));
  });

  const withTrade = events.find((e) => 'trade' in e.data);
  const tradeEvent = withTrade ? JSON.stringify(withTrade.data) : '{"trade":{"tradeId":7,"status":"executed"}}';
  write('trade_event', 'position-removal', withByte(0x24, '{"trade":{"tradeId":8,"status":"executed"},"position":{"symbolId":"3"}}'));
  write('trade_event', 'balance', withByte(0x24, '{"balance":{"userId":40,"credit":10,"balance":20,"tradeMarginBalance":1,"marginBalance":2}}'));

  const frames = ['0{"sid":"abc","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000}',
    '2', '3', '40', '40{"sid":"xyz"}', '41', '44{"message":"Invalid token"}', '44"plain"',
    `42["trade",${tradeEvent}]`, '42/admin,7["trade",{"a":1}]', '431["ack"]', '451-["binary",{"_placeholder":true,"num":0}]',
    '6', '1', '4'];
  frames.forEach((f, i) => write('socketio_packets', `frame-${i}`, f));

  const dates = ['2024-04-25', '2024-04-25T09:15', '2024-04-25T09:15:30', '2024-04-25T09:15:30.123Z',
    '2024-04-25 09:15:30.123456', '2024-04-25T09:15:30+05:30', '2024-04-25T09:15:30-0800', '2024-04-25T09:15:30+01',
    '0001-01-01T00:00:00Z', '9999-12-31T23:59:59.999999Z', '2024-02-29T12:00:00', '1942-09-01T00:30:00'];
  dates.forEach((d, i) => write('date_reader', `date-${i}`, d));

  const objects = [quotes[0] ? JSON.stringify(JSON.parse(quotes[0]).data) : '{"bid":1}',
    '{"bid":1,"bid":"2","symbol":"GOLD","symbol":3}', '{"ltp":"12.5","status":"true","expiry":""}',
    '{"expiry":"2024-04-25T00:00:00.000Z","data":{"bid":1},"a-key-of-more-than-twenty-four-bytes":[1,2]}',
    '{"":null,"\u00e9t\u00e9":"x","ask":1e400,"ltp":"0x1F","status":false}', '{"bid":-0.0,"ask":18446744073709551616}'];
  objects.forEach((o, i) => write('json_fields', `object-${i}`, o));
  console.log(`reply_records ${n + 1}, quotes ${Math.min(quotes.length, 16) + 1}, events ${events.length + 2}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
