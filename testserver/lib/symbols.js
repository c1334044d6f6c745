'use strict';

const { toInt } = require('./session');
const { openingQuote } = require('./quotes');

// The exchanges (fixtures/exchanges.json) and the symbol master (fixtures/symbols.json). Master
// entries use the quote walk's key names (symbol, name, exchange, expiry, ltp, tickSize, lotSize),
// so the walk starts each symbol at its fixture price; the shapers below rename them to the keys
// each client record reads. Entries with "underlying": true are the underlyings an option exchange
// is browsed by: they are listed only by symbol/search-list and are never a tradable contract.

const nul = (v) => (v === undefined ? null : v);

function exchanges(state) {
  return Array.isArray(state.fixtures.exchanges) ? state.fixtures.exchanges : [];
}

function master(state) {
  return Array.isArray(state.fixtures.symbols) ? state.fixtures.symbols : [];
}

function exchangeById(state, id) {
  return id === undefined ? undefined : exchanges(state).find((e) => e.exchangeId === id);
}

function isContract(e) {
  return e.underlying !== true;
}

function entryById(state, id) {
  return id === undefined ? undefined : master(state).find((e) => e.symbolId === id);
}

function contractById(state, id) {
  const e = entryById(state, id);
  return e && isContract(e) ? e : undefined;
}

function contractByName(state, name) {
  return master(state).find((e) => isContract(e) && e.symbol === name);
}

// exchangeId -1, "", null or absent means every exchange.
function exchangeFilter(body) {
  const id = toInt(body.exchangeId);
  return id === undefined || id === -1 ? undefined : id;
}

function matchesSearch(e, search) {
  if (search === '') return true;
  return [e.symbol, e.name, e.masterName].some((t) => typeof t === 'string' && t.toLowerCase().includes(search));
}

function searchText(body) {
  return typeof body.search === 'string' ? body.search.trim().toLowerCase() : '';
}

// `items` are {raw, row}; sortKey names a wire key or a fixture key. "createdAt" on entries that
// have none is the fixture order, which is the order they were created in.
function sortItems(items, sortKey, sortBy) {
  const indexed = items.map((it, index) => ({ ...it, index }));
  if (typeof sortKey !== 'string' || sortKey === '') return indexed;
  const dir = toInt(sortBy) === -1 ? -1 : 1;
  const valueOf = (it) => {
    if (it.row[sortKey] !== undefined) return it.row[sortKey];
    if (it.raw[sortKey] !== undefined) return it.raw[sortKey];
    return sortKey === 'createdAt' ? it.index : undefined;
  };
  return indexed.sort((a, b) => {
    const x = valueOf(a);
    const y = valueOf(b);
    if (x === y || (x == null && y == null)) return a.index - b.index;
    if (x == null) return 1;
    if (y == null) return -1;
    return (x < y ? -1 : 1) * dir;
  });
}

// ExchangeData: the 16 keys its reader takes; "isCallPut" must always be a boolean.
function exchangeData(e) {
  return {
    exchangeId: nul(e.exchangeId),
    name: nul(e.name),
    tradeAttribute: nul(e.tradeAttribute),
    highLowBetweenTradeLimit: nul(e.highLowBetweenTradeLimit),
    highLowBetweenTradeLimitValue: nul(e.highLowBetweenTradeLimitValue),
    oddLotTrade: nul(e.oddLotTrade),
    oddLotTradeValue: nul(e.oddLotTradeValue),
    brokerageType: nul(e.brokerageType),
    autoTickSize: nul(e.autoTickSize),
    autoTickSizeValue: nul(e.autoTickSizeValue),
    size: nul(e.size),
    orderType: Array.isArray(e.orderType) ? e.orderType : [],
    autoLotSize: nul(e.autoLotSize),
    autoLotSizeValue: nul(e.autoLotSizeValue),
    status: nul(e.status),
    isCallPut: e.isCallPut === true,
  };
}

// GlobalSymbolData (symbol/list, symbol/search-list): 32 keys, the quote at the walk's start.
function globalSymbolData(state, e) {
  const q = openingQuote(state, e.symbol);
  return {
    symbolId: e.symbolId,
    symbolName: nul(e.symbol),
    symbolTitle: nul(e.name),
    exchangeId: nul(e.exchangeId),
    exchangeName: nul(e.exchange),
    expiryDate: nul(e.expiry),
    description: nul(e.description),
    lotSize: nul(e.lotSize),
    ask: q.ask,
    bid: q.bid,
    ch: q.ch,
    chp: q.chp,
    close: q.close,
    high: q.high,
    low: q.low,
    ls: q.ls,
    ltp: q.ltp,
    oi: q.oi,
    open: q.open,
    tbq: q.tbq,
    ts: q.ts,
    tsq: q.tsq,
    volume: q.volume,
    oddLotTrade: nul(e.oddLotTrade),
    tradeMargin: nul(e.tradeMargin),
    tradeTimingBy: nul(e.tradeTimingBy),
    tradeTimingByValue: nul(e.tradeTimingByValue),
    tradeAttribute: nul(e.tradeAttribute),
    allowTrade: nul(e.allowTrade),
    allowTradeValue: nul(e.allowTradeValue),
    modifyStatus: nul(e.modifyStatus),
    status: nul(e.status),
  };
}

// SymbolData (tab rows, symbol/view, tab add and delete): 43 keys in the client's writer order.
// `ids` gives id, userTabSymbolId, userTabId, userId (absent ones are null).
function symbolData(state, e, ids = {}) {
  const q = openingQuote(state, e.symbol);
  return {
    id: nul(ids.id),
    userTabSymbolId: nul(ids.userTabSymbolId),
    userTabId: nul(ids.userTabId),
    userId: nul(ids.userId),
    symbolId: e.symbolId,
    symbolName: nul(e.symbol),
    symbolTitle: nul(e.name),
    masterName: nul(e.masterName),
    exchangeId: nul(e.exchangeId),
    status: nul(e.status),
    lotSize: nul(e.lotSize),
    bid: q.bid,
    ask: q.ask,
    ch: q.ch,
    chp: q.chp,
    ltp: q.ltp,
    open: q.open,
    high: q.high,
    low: q.low,
    close: q.close,
    volume: q.volume,
    oi: q.oi,
    tbq: q.tbq,
    tsq: q.tsq,
    ts: q.ts,
    ls: q.ls,
    strikePrice: typeof e.strikePrice === 'number' ? e.strikePrice : 0,
    expiry: nul(e.expiry),
    exchange: typeof e.exchange === 'string' ? e.exchange : '',
    name: typeof e.name === 'string' ? e.name : '',
    instrumentType: nul(e.instrumentType),
    symbol: typeof e.symbol === 'string' ? e.symbol : '',
    depth: null,
    oddLotTrade: nul(e.oddLotTrade),
    tradeMargin: nul(e.tradeMargin),
    tradeAttribute: nul(e.tradeAttribute),
    allowTrade: nul(e.allowTrade),
    allowTradeValue: nul(e.allowTradeValue),
    quantityMax: nul(e.quantityMax),
    lotMax: nul(e.lotMax),
    breakQuantity: nul(e.breakQuantity),
    breakUpLot: nul(e.breakUpLot),
    tradeSecond: nul(e.tradeSecond),
  };
}

// AddSymbolListModel: one SymbolData, the reason also as the top-level message.
function symbolRecordReply(message, data) {
  return { status: 200, body: { meta: { message }, data, statusCode: 200, message } };
}

// The contracts of the series an entry belongs to: same exchange, same master name.
function seriesOf(state, e) {
  return master(state).filter((c) => isContract(c) && c.exchangeId === e.exchangeId && c.masterName === e.masterName);
}

// "yyyy-MM-dd" (or any text starting so) of an ISO expiry. Fixture expiries are 10:00 UTC, so the
// UTC date is also the local date the client sends back, in every zone from UTC-10 to UTC+13.
function dayOf(iso) {
  const m = typeof iso === 'string' ? /^(\d{4}-\d{2}-\d{2})/.exec(iso) : null;
  return m ? m[1] : undefined;
}

const MONTHS = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];

// "NIFTY26DEC": the series name as the contract names spell it.
function seriesName(masterName, iso) {
  const d = new Date(iso);
  return `${masterName}${String(d.getUTCFullYear() % 100).padStart(2, '0')}${MONTHS[d.getUTCMonth()]}`;
}

module.exports = {
  exchanges, master, exchangeById, isContract, entryById, contractById, contractByName, exchangeFilter,
  matchesSearch, searchText, sortItems, exchangeData, globalSymbolData, symbolData, symbolRecordReply, seriesOf, dayOf,
  seriesName,
};
