#!/usr/bin/env node
// Writes the fuzz targets' seed corpus from the stand-in back end: real replies, quotes and "trade"
// events, plus hand-made frames, dates and objects. Run from anywhere: node fuzz/make-corpus.js
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const WebSocket = require(path.join(__dirname, '..', 'testserver', 'node_modules', 'ws'));

const corpus = path.join(__dirname, 'corpus');
const readerNames = fs.readFileSync(path.join(__dirname, 'reply_records.cpp'), 'utf8')
  .split('constexpr Reader readers[] = {')[1].split('};')[0]
  .match(/readReply<([^>]+)>/g).map((m) => m.slice('readReply<'.length, -1));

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
  for (const [method, route, body, type] of replies) {
    if (route === 'user/logout') continue;
    const text = await call(method, route, body, token);
    write('reply_records', `${String(++n).padStart(2, '0')}-${route.replace(/\//g, '-')}`, withByte(index(type), text));
  }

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

  // "trade" events the order book sent while prices walked.
  const emitted = JSON.parse(await call('GET', '__control/emitted', null)).emitted || [];
  const events = emitted.filter((e) => e.event === 'trade').slice(0, 16);
  events.forEach((e, i) => write('trade_event', `event-${i}`, withByte(0x3c | (i % 6), JSON.stringify(e.data))));
  server.stdin.end();

  const tradeEvent = events.length ? JSON.stringify(events[0].data) : '{"trade":{"tradeId":7,"status":"executed"}}';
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
