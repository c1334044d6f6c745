'use strict';

const { contractByName } = require('../lib/symbols');
const { livePrices } = require('../lib/quotes');

// The chart page the terminal's chart window shows: GET /chart/cs-chart/<symbol>, the symbol as one
// percent-encoded path segment. A self-contained page (no remote scripts, fonts or images) that draws
// the symbol's 5-minute bars from fixtures/intradayHistory.json, or a flat bar at the live price for a
// symbol without fixture bars, so the window shows a real page offline.

function escapeHtml(s) {
  return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

function barsOf(state, e) {
  const fixture = state.fixtures.intradayHistory || {};
  const stored = fixture[e.symbol] && fixture[e.symbol]['5'];
  if (Array.isArray(stored) && stored.length > 0) return stored;
  const ltp = livePrices(state, e.symbol).ltp;
  return [{ Open: ltp, High: ltp, Low: ltp, Close: ltp, Date: new Date().toISOString() }];
}

function svgOf(bars) {
  const width = 960;
  const height = 420;
  const pad = 30;
  const high = Math.max(...bars.map((b) => b.High));
  const low = Math.min(...bars.map((b) => b.Low));
  const span = high - low || 1;
  const y = (v) => pad + ((high - v) / span) * (height - 2 * pad);
  const step = (width - 2 * pad) / bars.length;
  const body = Math.max(1, step * 0.6);
  const parts = bars.map((b, i) => {
    const x = pad + i * step + step / 2;
    const up = b.Close >= b.Open;
    const colour = up ? '#2173FD' : '#E53935';
    const top = y(Math.max(b.Open, b.Close));
    const bottom = y(Math.min(b.Open, b.Close));
    return `<line x1="${x}" y1="${y(b.High)}" x2="${x}" y2="${y(b.Low)}" stroke="${colour}"/>` +
      `<rect x="${x - body / 2}" y="${top}" width="${body}" height="${Math.max(1, bottom - top)}" fill="${colour}"/>`;
  });
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${width} ${height}" width="100%">` +
    `<text x="${pad}" y="18" font-size="12">${high}</text>` +
    `<text x="${pad}" y="${height - 8}" font-size="12">${low}</text>${parts.join('')}</svg>`;
}

function chartPage({ state, path }) {
  let symbol;
  try {
    symbol = decodeURIComponent(path.slice('/chart/cs-chart/'.length));
  } catch (_) {
    return { status: 400, body: { message: 'Bad symbol' } };
  }
  const e = contractByName(state, symbol);
  if (!e) return { status: 404, body: { message: 'Symbol not found' } };
  const title = escapeHtml(e.symbol);
  const html = `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${title}</title>` +
    '<style>body{font-family:sans-serif;margin:12px;color:#222}</style></head>' +
    `<body><h3 id="symbol">${title}</h3>${svgOf(barsOf(state, e))}</body></html>`;
  return { status: 200, body: html, contentType: 'text/html; charset=utf-8' };
}

module.exports = (router) => {
  router.routePrefix('GET', '/chart/cs-chart/', chartPage);
};
