'use strict';

const { ok, refused, withSession, toInt } = require('../lib/session');
const { findUser, downline } = require('../lib/users');
const { contractById } = require('../lib/symbols');
const { round2 } = require('../lib/orders');
const { bodyOf, filterRows } = require('../lib/order-lists');
const { pdfOf } = require('../lib/pdf');
const { storedZip, xlsxOf } = require('../lib/xlsx');
const downloads = require('./downloads');

// Bills, derived from the order book: the bill figure report of the week, one user's bill for a
// period and the zip of all bills. The documents behind the addresses are the download route's
// bill's own files, written when asked for: a PDF, a spreadsheet and a zip of bill PDFs. An address
// this run never handed out serves the download route's test file (routes/downloads.js).

const pad2 = (n) => String(n).padStart(2, '0');

function dayText(d) {
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())}`;
}

function timeText(ms) {
  const d = new Date(ms);
  return `${dayText(d)} ${pad2(d.getHours())}:${pad2(d.getMinutes())}:${pad2(d.getSeconds())}`;
}

// Monday to Sunday of the current local week, as the bill window's period list names it.
function thisWeek(now = new Date()) {
  const weekday = now.getDay() || 7;
  const monday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - (weekday - 1));
  const sunday = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 6);
  return { startDate: dayText(monday), endDate: dayText(sunday) };
}

// The executed trades the caller sees that pass `filters` (userId: that user and its down-line;
// startDate/endDate: inclusive local days on the execution time), oldest first.
function tradesOf(state, caller, filters) {
  const book = state.book;
  const executed = [...book.orders.values()].filter((o) => o.status === 'executed');
  const rows = filterRows(state, book, caller, executed, filters, (o) => ({
    userId: o.userId, symbolId: o.symbolId, at: o.executionDateTime, texts: [],
  }));
  return rows.sort((a, b) => a.executionDateTime - b.executionDateTime || a.tradeId - b.tradeId);
}

function billSummaryData(state, u, trades) {
  let buy = 0;
  let sell = 0;
  let profitLoss = 0;
  for (const t of trades) {
    if (t.tradeType === 'buy') buy += t.price * t.units;
    else sell += t.price * t.units;
    profitLoss += t.profitLoss || 0;
  }
  const parent = findUser(state, u.parentId);
  return {
    buyTotal: round2(buy),
    sellTotal: round2(sell),
    profitLoss: round2(profitLoss),
    userName: u.userName,
    parentUserName: parent ? parent.userName : null,
  };
}

function billFigureReport({ state, user }) {
  const trades = tradesOf(state, user, thisWeek());
  const byUser = new Map();
  for (const t of trades) {
    if (!byUser.has(t.userId)) byUser.set(t.userId, []);
    byUser.get(t.userId).push(t);
  }
  const rows = downline(state, user.userId)
    .filter((u) => u.role === 4 && byUser.has(u.userId))
    .map((u) => billSummaryData(state, u, byUser.get(u.userId)));
  return ok('Bill summary fetched successfully', rows);
}

const HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

function escapeHtml(v) {
  return String(v ?? '').replace(/[&<>"']/g, (c) => HTML_ESCAPES[c]);
}

const money = (x) => round2(x).toFixed(2);

const BILL_HEAD = ['Date', 'Symbol', 'Type', 'Lots', 'Quantity', 'Price', 'Brokerage', 'P&L'];

// The bill's table: one row of texts per trade, then the brokerage and P&L totals.
function billTable(state, trades) {
  let brokerage = 0;
  let profitLoss = 0;
  const rows = trades.map((t) => {
    const s = contractById(state, t.symbolId) || {};
    brokerage += t.brokerage || 0;
    profitLoss += t.profitLoss || 0;
    return [timeText(t.executionDateTime), s.symbol, t.tradeType === 'buy' ? 'Buy' : 'Sell', t.lots, t.units,
      money(t.price), money(t.brokerage || 0), money(t.profitLoss || 0)];
  });
  return { rows, brokerage: money(brokerage), profitLoss: money(profitLoss) };
}

const periodText = (period) => `${period.startDate || 'start'} to ${period.endDate || 'today'}`;

// A small page: who and which period, then one row per trade and a total row.
function billHtml(state, target, period, trades) {
  const cell = (v) => `<td>${escapeHtml(v)}</td>`;
  const { rows, brokerage, profitLoss } = billTable(state, trades);
  const lines = [
    `<h3>Bill of ${escapeHtml(target.userName)} (${escapeHtml(target.name)})</h3>`,
    `<p>Period: ${escapeHtml(periodText(period))}</p>`,
    '<table border="1" cellspacing="0" cellpadding="4">',
    `<tr>${BILL_HEAD.map((h) => `<th>${escapeHtml(h)}</th>`).join('')}</tr>`,
  ];
  for (const r of rows) lines.push(`<tr>${r.map(cell).join('')}</tr>`);
  if (rows.length === 0) lines.push(`<tr><td colspan="${BILL_HEAD.length}">No trades in this period</td></tr>`);
  lines.push(`<tr><th colspan="6">Total</th>${cell(brokerage)}${cell(profitLoss)}</tr>`);
  lines.push('</table>');
  return lines.join('\n');
}

// The same bill as PDF text lines in fixed-width columns.
function billPdf(state, target, period, trades) {
  const widths = [20, 14, 5, 6, 9, 12, 11, 12];
  const line = (cells) => cells.map((c, i) => String(c ?? '').slice(0, widths[i]).padEnd(widths[i])).join(' ');
  const { rows, brokerage, profitLoss } = billTable(state, trades);
  const lines = [`Bill of ${target.userName} (${target.name || ''})`, `Period: ${periodText(period)}`, '',
    line(BILL_HEAD), '-'.repeat(100)];
  for (const r of rows) lines.push(line(r));
  if (rows.length === 0) lines.push('No trades in this period');
  lines.push('-'.repeat(100));
  lines.push(line(['Total', '', '', '', '', '', brokerage, profitLoss]));
  return pdfOf(lines);
}

function billSheet(state, trades) {
  const { rows, brokerage, profitLoss } = billTable(state, trades);
  return xlsxOf('Bill', BILL_HEAD, [...rows, ['Total', '', '', '', '', '', brokerage, profitLoss]]);
}

// The bills handed out lately, by file name without extension.
const KEPT_BILLS = 50;

function keep(map, key, value) {
  map.set(key, value);
  for (const old of map.keys()) {
    if (map.size <= KEPT_BILLS) break;
    map.delete(old);
  }
}

function dateText(v) {
  return typeof v === 'string' ? v.trim() : '';
}

function billGenerate({ state, json, user, localPort }) {
  const body = bodyOf(json);
  const target = findUser(state, toInt(body.userId));
  if (!target || !state.book.visibleIds(user).has(target.userId)) return refused('User not found', 404);
  const period = { startDate: dateText(body.startDate), endDate: dateText(body.endDate) };
  const trades = tradesOf(state, user, { userId: target.userId, ...period });
  // No dot before the extension: the client names the saved file after the text up to the first one.
  const name = ['bill', target.userName, period.startDate, period.endDate].filter((p) => p).join('-');
  state.billDocs = state.billDocs || new Map();
  keep(state.billDocs, name, { callerId: user.userId, targetId: target.userId, period });
  const base = `http://127.0.0.1:${localPort}/downloads/bills/${encodeURIComponent(name)}`;
  const message = 'Bill generated successfully';
  const data = {
    pdfUrl: `${base}.pdf`,
    excelUrl: `${base}.xlsx`,
    htmlUrl: `${base}.html`,
    html: billHtml(state, target, period, trades),
  };
  return { status: 200, body: { meta: { message }, data, statusCode: 200, message } };
}

// The bill PDFs of this week of the caller's clients that traded (the caller's own when a client).
function billZipOf(state, caller) {
  const period = thisWeek();
  const trades = tradesOf(state, caller, period);
  const traded = new Set(trades.map((t) => t.userId));
  const clients = (caller.role === 4 ? [caller] : downline(state, caller.userId))
    .filter((u) => u.role === 4 && (traded.has(u.userId) || u.userId === caller.userId));
  const files = clients.map((u) => ({
    name: `bill-${u.userName}-${period.startDate}-${period.endDate}.pdf`,
    data: billPdf(state, u, period, trades.filter((t) => t.userId === u.userId)),
  }));
  return storedZip(files);
}

function billZip({ state, user, localPort }) {
  state.billZipCount = (state.billZipCount || 0) + 1;
  state.billZips = state.billZips || new Map();
  keep(state.billZips, `bills-${state.billZipCount}.zip`, billZipOf(state, user));
  const zipUrl = `http://127.0.0.1:${localPort}/downloads/bills-${state.billZipCount}.zip`;
  return ok('Bills generated successfully', { zipUrl });
}

// A bill handed out by bill-generate, as the extension names it.
function billFile(ctx) {
  const { state, path } = ctx;
  const name = decodeURIComponent(path.slice('/downloads/bills/'.length));
  const dot = name.lastIndexOf('.');
  const doc = dot > 0 && state.billDocs && state.billDocs.get(name.slice(0, dot));
  const caller = doc && findUser(state, doc.callerId);
  const target = doc && findUser(state, doc.targetId);
  if (!caller || !target) return downloads.file(ctx);
  const trades = tradesOf(state, caller, { userId: target.userId, ...doc.period });
  const ext = name.slice(dot + 1);
  if (ext === 'pdf') return { status: 200, body: billPdf(state, target, doc.period, trades), contentType: 'application/pdf' };
  if (ext === 'xlsx') return { status: 200, body: billSheet(state, trades), contentType: downloads.contentTypeOf(name) };
  return downloads.file(ctx);
}

function zipFile(ctx) {
  const { state, path } = ctx;
  const name = path.slice('/downloads/'.length);
  const written = state.billZips && state.billZips.get(name);
  if (!written) return downloads.file(ctx);
  return { status: 200, body: written, contentType: 'application/zip' };
}

module.exports = (router) => {
  router.routePrefix('GET', '/downloads/bills/', billFile);
  router.routePrefix('GET', '/downloads/bills-', zipFile);
  router.route('POST', '/api/v1/bill-figure-report', withSession(billFigureReport));
  router.route('POST', '/api/v1/bill-generate', withSession(billGenerate));
  router.route('GET', '/api/v1/download-bill-zip', withSession(billZip));
};
