'use strict';

const { ok, refused, withSession, toInt } = require('../lib/session');
const { findUser, downline } = require('../lib/users');
const { contractById } = require('../lib/symbols');
const { round2 } = require('../lib/orders');
const { bodyOf, filterRows } = require('../lib/order-lists');

// Bills, derived from the order book: the bill figure report of the week, one user's bill for a
// period and the zip of all bills. The documents behind the addresses are the download route's
// test files (routes/downloads.js); the HTML bill is built here.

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

// A small page: who and which period, then one row per trade and a total row.
function billHtml(state, target, period, trades) {
  const cell = (v) => `<td>${escapeHtml(v)}</td>`;
  const head = ['Date', 'Symbol', 'Type', 'Lots', 'Quantity', 'Price', 'Brokerage', 'P&L'];
  const lines = [
    `<h3>Bill of ${escapeHtml(target.userName)} (${escapeHtml(target.name)})</h3>`,
    `<p>Period: ${escapeHtml(period.startDate || 'start')} to ${escapeHtml(period.endDate || 'today')}</p>`,
    '<table border="1" cellspacing="0" cellpadding="4">',
    `<tr>${head.map((h) => `<th>${escapeHtml(h)}</th>`).join('')}</tr>`,
  ];
  let brokerage = 0;
  let profitLoss = 0;
  for (const t of trades) {
    const s = contractById(state, t.symbolId) || {};
    brokerage += t.brokerage || 0;
    profitLoss += t.profitLoss || 0;
    lines.push(`<tr>${[
      timeText(t.executionDateTime), s.symbol, t.tradeType === 'buy' ? 'Buy' : 'Sell', t.lots, t.units,
      money(t.price), money(t.brokerage || 0), money(t.profitLoss || 0),
    ].map(cell).join('')}</tr>`);
  }
  if (trades.length === 0) lines.push(`<tr><td colspan="${head.length}">No trades in this period</td></tr>`);
  lines.push(`<tr><th colspan="6">Total</th>${cell(money(brokerage))}${cell(money(profitLoss))}</tr>`);
  lines.push('</table>');
  return lines.join('\n');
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

function billZip({ state, localPort }) {
  state.billZipCount = (state.billZipCount || 0) + 1;
  const zipUrl = `http://127.0.0.1:${localPort}/downloads/bills-${state.billZipCount}.zip`;
  return ok('Bills generated successfully', { zipUrl });
}

module.exports = (router) => {
  router.route('POST', '/api/v1/bill-figure-report', withSession(billFigureReport));
  router.route('POST', '/api/v1/bill-generate', withSession(billGenerate));
  router.route('GET', '/api/v1/download-bill-zip', withSession(billZip));
};
