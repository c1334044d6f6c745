'use strict';

const { ok, withSession } = require('../lib/session');
const { bodyOf } = require('../lib/order-lists');
const { tradeData } = require('../lib/order-records');
const { pageOf } = require('../lib/users');
const { xlsxOf } = require('../lib/xlsx');
const { tradeListRows } = require('./trades');

// The trade spreadsheet's address and the files behind server-handed addresses. The files need no
// session: they stand for a storage host the client reaches with a plain GET.

const DEFAULT_SIZE = 4096;
const MAX_SIZE = 10 * 1024 * 1024;
const CHUNK = 1024;

const TYPES = {
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  pdf: 'application/pdf',
  zip: 'application/zip',
};

function contentTypeOf(name) {
  const dot = name.lastIndexOf('.');
  return (dot >= 0 && TYPES[name.slice(dot + 1).toLowerCase()]) || 'application/octet-stream';
}

function sizeOf(query) {
  const n = Number.parseInt(query.size, 10);
  return Number.isInteger(n) && n >= 0 ? Math.min(n, MAX_SIZE) : DEFAULT_SIZE;
}

// The file's bytes: the line "zoliq test file <name>\n" repeated and cut to the size (ASCII only,
// so characters and bytes agree).
function contentOf(name, size) {
  const line = `zoliq test file ${name.replace(/[^\x20-\x7e]/g, '?')}\n`;
  return line.repeat(Math.ceil(size / line.length) || 0).slice(0, size);
}

const SHEET_HEADERS = ['ORDER ID', 'U.NAME', 'P. USER', 'EXCH', 'SYMBOL', 'ORDER D/T', 'B/S', 'QTY', 'LOT', 'TYPE',
  'P/L', 'T. PRICE', 'BRK', 'EXECUTION D/T', 'R. PRICE', 'IP ADDRESS', 'DEVICE'];
// The files written most recently are kept; an older address then serves a test file.
const KEPT_SHEETS = 20;

function sheetLine(t) {
  return [t.sequence, t.userName, t.parentUserName, t.exchangeName, t.symbolTitle, t.createdAt, t.tradeTypeValue,
    t.totalQuantity, t.quantity, t.productTypeValue, t.profitLoss, t.price, t.brokerageAmount, t.executionDateTime,
    t.referencePrice, t.ipAddress, t.orderMethod];
}

// The spreadsheet of the trades the body filters (its page and limit included), written now and
// served from this origin.
function tradeExcel({ state, json, user, localPort }) {
  const body = bodyOf(json);
  const { rows } = pageOf(tradeListRows(state, user, body), body, 10000);
  const file = xlsxOf('Trades', SHEET_HEADERS, rows.map((o) => sheetLine(tradeData(state, o))));
  state.tradeExcelCount = (state.tradeExcelCount || 0) + 1;
  const name = `trades-${state.tradeExcelCount}.xlsx`;
  state.tradeSheets = state.tradeSheets || new Map();
  state.tradeSheets.set(name, file);
  for (const old of state.tradeSheets.keys()) {
    if (state.tradeSheets.size <= KEPT_SHEETS) break;
    state.tradeSheets.delete(old);
  }
  const excelUrl = `http://127.0.0.1:${localPort}/downloads/${name}`;
  return ok('Excel generated successfully', { excelUrl });
}

// A written spreadsheet; a name never handed out is a test file like any other.
function sheet(ctx) {
  const { state, path } = ctx;
  const name = path.slice('/downloads/'.length);
  const written = state.tradeSheets && state.tradeSheets.get(name);
  if (!written) return file(ctx);
  return { status: 200, body: written, contentType: contentTypeOf(name) };
}

function file({ path, query }) {
  const name = path.slice('/downloads/'.length);
  return { status: 200, body: contentOf(name, sizeOf(query)), contentType: contentTypeOf(name) };
}

function fileWithoutLength({ path, query }) {
  const name = path.slice('/downloads/nolength/'.length);
  const body = contentOf(name, sizeOf(query));
  const chunks = [];
  for (let i = 0; i < body.length; i += CHUNK) chunks.push(body.slice(i, i + CHUNK));
  return { status: 200, chunks, contentType: contentTypeOf(name) };
}

// The file in SLOW_PIECES pieces SLOW_DELAY_MS apart, with a Content-Length: the client reports
// its progress along the way (Qt reports at most one fraction per 100 ms).
const SLOW_PIECES = 4;
const SLOW_DELAY_MS = 150;

function slowFile({ path, query }) {
  const name = path.slice('/downloads/slow/'.length);
  const body = contentOf(name, sizeOf(query));
  const size = Math.ceil(body.length / SLOW_PIECES) || 1;
  const chunks = [];
  for (let i = 0; i < body.length; i += size) chunks.push(body.slice(i, i + size));
  return {
    status: 200, chunks, withLength: true, pieceDelayMs: SLOW_DELAY_MS, contentType: contentTypeOf(name),
  };
}

module.exports = (router) => {
  router.route('POST', '/api/v1/trade/list/excel', withSession(tradeExcel));
  router.routePrefix('GET', '/downloads/trades-', sheet);
  router.routePrefix('GET', '/downloads/nolength/', fileWithoutLength);
  router.routePrefix('GET', '/downloads/slow/', slowFile);
  router.routePrefix('GET', '/downloads/', file);
};

// The test file and the content types, for the routes that serve their own files under /downloads/.
module.exports.file = file;
module.exports.contentTypeOf = contentTypeOf;
