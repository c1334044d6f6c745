'use strict';

// The option exchange's chains (fixtures/optionChains.json) turned into symbol-master contracts at
// load: for each underlying, every expiry, strike and option type. A contract the master already
// lists by symbol keeps its fixture entry (its id, price and place in the demo tabs). Premiums are a
// plain intrinsic-plus-time value on the tick, the same at every load.

const MONTHS = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
const PRICED_FROM = Date.UTC(2026, 10, 30);

function onTick(value, tick) {
  const decimals = Math.max(2, (String(tick).split('.')[1] || '').length);
  return Number((Math.max(1, Math.round(value / tick)) * tick).toFixed(decimals));
}

function premium(spot, strike, type, expiry, tick) {
  const intrinsic = Math.max(0, type === 'CE' ? spot - strike : strike - spot);
  const days = Math.max(1, (Date.parse(expiry) - PRICED_FROM) / 86400000);
  const time = spot * 0.011 * Math.sqrt(days / 30) * Math.exp(-Math.abs(strike - spot) / (spot * 0.025));
  return onTick(intrinsic + time, tick);
}

function chainContracts(chain, template, taken) {
  const out = [];
  let nextId = chain.firstId;
  const centre = Math.round(chain.spot / chain.strikeStep) * chain.strikeStep;
  for (const expiry of chain.expiries) {
    const d = new Date(expiry);
    const month = MONTHS[d.getUTCMonth()];
    const series = `${chain.masterName}${String(d.getUTCFullYear() % 100).padStart(2, '0')}${month}`;
    for (let k = -chain.strikesEachSide; k <= chain.strikesEachSide; k++) {
      const strike = centre + k * chain.strikeStep;
      for (const type of ['CE', 'PE']) {
        const symbol = `${series}${strike}${type}`;
        const id = nextId++;
        if (taken.has(symbol)) continue;
        out.push({
          ...template,
          symbolId: id,
          exchangeId: chain.exchangeId,
          exchange: chain.exchange,
          symbol,
          name: `${chain.masterName} ${month} ${strike} ${type}`,
          masterName: chain.masterName,
          instrumentType: type,
          expiry,
          strikePrice: strike,
          ltp: premium(chain.spot, strike, type, expiry, chain.tickSize),
          tickSize: chain.tickSize,
          lotSize: chain.lotSize,
          description: `${chain.masterName} ${strike} ${type === 'CE' ? 'call' : 'put'}, ${month} ${d.getUTCFullYear()}`,
        });
      }
    }
  }
  return out;
}

// The master with every chain's contracts appended after the fixture entries.
function withOptionChains(symbols, chains) {
  if (!Array.isArray(symbols) || !Array.isArray(chains)) return symbols;
  const taken = new Set(symbols.map((e) => e.symbol));
  const out = [...symbols];
  for (const chain of chains) {
    const template = symbols.find((e) => e.exchangeId === chain.exchangeId && e.underlying !== true
      && (e.instrumentType === 'CE' || e.instrumentType === 'PE')) || {};
    for (const c of chainContracts(chain, template, taken)) {
      taken.add(c.symbol);
      out.push(c);
    }
  }
  return out;
}

module.exports = { withOptionChains };
