'use strict';

const { users } = require('./session');
const { findUser } = require('./users');
const { exchangeById, master, isContract } = require('./symbols');
const { leverageOf } = require('./orders');

// Per-user trading settings, in state.userSettings; a reset builds them again from the fixtures.
//
// - groups (fixtures/groups.json "groups"): the groups each exchange offers.
// - groupRows: the script quantity rows of the groups ("quantities", numbered from 1 in file order):
//     {id, groupId, symbolId, quantityMax, lotMax, breakQuantity, breakUpLot, status, createdAt,
//      updatedAt, updatedBy}.
// - quantities: each user's copies of the rows of its groups (the group ids of its exchangeAllow):
//     the same fields with the user's userId.
// - exchangeBrokerage: one row per user and allowed exchange {id, userId, exchangeId,
//     brokerageTurnoverwise (fraction of the traded value, as text), brokerageSymbolwiseAmount
//     (amount per lot, as text), ...}; values from fixtures/userSettings.json "brokerage".
// - symbolBrokerage: one row per user and contract of an exchange it trades symbol-wise
//     {id, userId, exchangeId, symbolId, brokeragePrice (per lot, a number), ...}.
// - margins: one row per user and contract of an allowed exchange {id, userId, symbolId,
//     marginType (1 percentage, 2 amount per lot), tradeMargin, tradeMarginAmount, ...}, seeded as
//     the percentage its leverage gives (1:20 is 5), so the seeded balances are what leverage gave.
// - credits: the credit ledger, one entry per credit or debit {id, userId, from, to, amount,
//     transactionType, type, comment, status, createdAt, updatedAt}; every user's entries add up to
//     its credit (fixtures/userSettings.json "ledger"; the super admin's from itself).
//
// Clients and masters get rows; sync(user) adds what a new or edited user lacks and drops the
// rows of groups and exchanges it no longer has. Ids are counters shared by nobody else.

const SEEDED_ROLES = [3, 4];
const DAY_MS = 24 * 3600 * 1000;

const round2 = (x) => Math.round((x + Number.EPSILON * Math.sign(x)) * 100) / 100;

function groupIdsOf(entry) {
  return (Array.isArray(entry.groupId) ? entry.groupId : []).filter((g) => Number.isInteger(g));
}

class UserSettings {
  constructor(state) {
    this.state = state;
    const groupsFixture = state.fixtures.groups || {};
    const settingsFixture = state.fixtures.userSettings || {};
    this.groups = Array.isArray(groupsFixture.groups) ? groupsFixture.groups : [];
    this.brokerageDefaults = new Map(
      (Array.isArray(settingsFixture.brokerage) ? settingsFixture.brokerage : []).map((b) => [b.exchangeId, b]),
    );
    this.ledgerPattern = Array.isArray(settingsFixture.ledger) ? settingsFixture.ledger : [];
    // A user's own pattern by user name ("ledgers"), in place of the shared one.
    this.ledgerPatterns = settingsFixture.ledgers && typeof settingsFixture.ledgers === 'object'
      ? settingsFixture.ledgers : {};
    this.nextIds = new Map();
    this.groupRows = [];
    this.quantities = [];
    this.exchangeBrokerage = [];
    this.symbolBrokerage = [];
    this.margins = [];
    this.credits = [];
    this.lookup = null; // see firstRows()
    this.synced = new Set(); // users sync() has seen
    for (const q of Array.isArray(groupsFixture.quantities) ? groupsFixture.quantities : []) {
      const sym = master(state).find((s) => isContract(s) && s.symbol === q.symbol);
      const group = this.group(q.groupId);
      if (!sym || !group) throw new Error(`groups: unknown group or symbol in ${JSON.stringify(q)}`);
      this.groupRows.push({
        id: this.nextId('groupRow'), groupId: q.groupId, symbolId: sym.symbolId, quantityMax: q.quantityMax,
        lotMax: q.lotMax, breakQuantity: q.breakQuantity, breakUpLot: q.breakUpLot, status: 1,
        createdAt: group.createdAt, updatedAt: group.updatedAt, updatedBy: null,
      });
    }
    for (const u of [...users(state)].sort((a, b) => a.userId - b.userId)) {
      if (SEEDED_ROLES.includes(u.role)) {
        this.sync(u, findUser(state, u.parentId) || u, Date.parse(u.createdAt) || Date.now());
      }
      this.seedLedger(u);
    }
  }

  nextId(kind) {
    const n = (this.nextIds.get(kind) || 0) + 1;
    this.nextIds.set(kind, n);
    return n;
  }

  group(id) {
    return this.groups.find((g) => g.groupId === id);
  }

  defaultGroup(exchangeId) {
    return this.groups.find((g) => g.exchangeId === exchangeId && g.groupDefault === 1)
      || this.groups.find((g) => g.exchangeId === exchangeId);
  }

  contractsOf(exchangeId) {
    return master(this.state).filter((s) => isContract(s) && s.exchangeId === exchangeId);
  }

  // Adds the rows `user` lacks for its exchanges and groups and drops those it no longer has.
  // `by` is who set them up; `at` (epoch ms) when.
  sync(user, by, at = Date.now()) {
    const allowed = (Array.isArray(user.exchangeAllow) ? user.exchangeAllow : [])
      .filter((e) => e && exchangeById(this.state, e.exchangeId));
    const exchangeIds = new Set(allowed.map((e) => e.exchangeId));
    const groupIds = new Set(allowed.flatMap(groupIdsOf));
    const symbolWise = new Set(allowed.filter((e) => e.isSymbolWise === true).map((e) => e.exchangeId));
    const mine = (r) => r.userId === user.userId;
    this.lookup = null;
    // Rows come only from here: a user seen for the first time has none to look through.
    const fresh = !this.synced.has(user.userId);
    this.synced.add(user.userId);
    const stamp = { status: 1, createdAt: new Date(at).toISOString(), updatedAt: new Date(at).toISOString() };
    const tradeMargin = round2(100 / leverageOf(user));

    if (!fresh) this.quantities = this.quantities.filter((r) => !mine(r) || groupIds.has(r.groupId));
    for (const groupId of groupIds) {
      if (!fresh && this.quantities.some((r) => mine(r) && r.groupId === groupId)) continue;
      for (const g of this.groupRows.filter((r) => r.groupId === groupId)) {
        this.quantities.push({
          ...g, ...stamp, id: this.nextId('quantity'), userId: user.userId, updatedBy: by.userId,
        });
      }
    }

    if (!fresh) {
      this.exchangeBrokerage = this.exchangeBrokerage.filter((r) => !mine(r) || exchangeIds.has(r.exchangeId));
      this.symbolBrokerage = this.symbolBrokerage.filter((r) => !mine(r) || symbolWise.has(r.exchangeId));
      this.margins = this.margins.filter((r) => !mine(r) || exchangeIds.has(r.exchangeId));
    }
    // The symbols the user already has rows for, so seeding stays linear in the contracts.
    const symbolsIn = (list) => new Set(fresh ? [] : list.filter(mine).map((r) => r.symbolId));
    const brokerageSymbols = symbolsIn(this.symbolBrokerage);
    const marginSymbols = symbolsIn(this.margins);
    for (const exchangeId of exchangeIds) {
      const defaults = this.brokerageDefaults.get(exchangeId) || {};
      let row = fresh ? undefined : this.exchangeBrokerage.find((r) => mine(r) && r.exchangeId === exchangeId);
      if (!row) {
        row = {
          id: this.nextId('exchangeBrokerage'), userId: user.userId, exchangeId,
          brokerageTurnoverwise: defaults.brokerageTurnoverwise ?? '0',
          brokerageSymbolwiseAmount: defaults.brokerageSymbolwiseAmount ?? '0', ...stamp,
        };
        this.exchangeBrokerage.push(row);
      }
      for (const sym of this.contractsOf(exchangeId)) {
        if (symbolWise.has(exchangeId) && !brokerageSymbols.has(sym.symbolId)) {
          brokerageSymbols.add(sym.symbolId);
          this.symbolBrokerage.push({
            id: this.nextId('symbolBrokerage'), userId: user.userId, exchangeId, symbolId: sym.symbolId,
            brokeragePrice: Number(row.brokerageSymbolwiseAmount) || 0, ...stamp,
          });
        }
        if (!marginSymbols.has(sym.symbolId)) {
          marginSymbols.add(sym.symbolId);
          this.margins.push({
            id: this.nextId('margin'), userId: user.userId, exchangeId, symbolId: sym.symbolId, marginType: 1,
            tradeMargin, tradeMarginAmount: 0, ...stamp,
          });
        }
      }
    }
  }

  // Entries of the ledger pattern dated from the user's creation, the last one making up the rest.
  seedLedger(user) {
    const credit = typeof user.credit === 'number' ? user.credit : 0;
    const pattern = Array.isArray(this.ledgerPatterns[user.userName])
      ? this.ledgerPatterns[user.userName] : this.ledgerPattern;
    if (!(credit > 0) || pattern.length === 0) return;
    const parent = findUser(this.state, user.parentId) || user;
    const start = Date.parse(user.createdAt) || Date.now();
    let sum = 0;
    pattern.forEach((p, index) => {
      const last = index === pattern.length - 1;
      const sign = p.transactionType === 'debit' ? -1 : 1;
      const signed = last ? credit - sum : Math.round(credit * (p.share || 0)) * sign;
      sum += signed;
      if (signed === 0) return;
      this.addCredit(parent, user, Math.abs(signed), signed > 0 ? 'credit' : 'debit', p.comment || '',
        start + (p.days || 0) * DAY_MS);
    });
  }

  // One ledger entry; a credit goes from `actor` to `user`, a debit from `user` back to `actor`.
  addCredit(actor, user, amount, transactionType, comment, at = Date.now()) {
    const when = new Date(at).toISOString();
    const credit = transactionType === 'credit';
    const entry = {
      id: this.nextId('credit'), userId: user.userId, from: credit ? actor.userId : user.userId,
      to: credit ? user.userId : actor.userId, amount, transactionType, type: 'credit', comment, status: 1,
      createdAt: when, updatedAt: when,
    };
    this.credits.push(entry);
    return entry;
  }

  // The first row of each user and symbol (exchange for the exchange rows), built on the first
  // look-up after the rows changed: the order engine asks per order and per open position.
  firstRows() {
    if (this.lookup) return this.lookup;
    const index = (list, key) => {
      const map = new Map();
      for (const r of list) {
        const k = `${r.userId}:${r[key]}`;
        if (!map.has(k)) map.set(k, r);
      }
      return map;
    };
    this.lookup = {
      quantities: index(this.quantities, 'symbolId'),
      margins: index(this.margins, 'symbolId'),
      exchangeBrokerage: index(this.exchangeBrokerage, 'exchangeId'),
      symbolBrokerage: index(this.symbolBrokerage, 'symbolId'),
    };
    return this.lookup;
  }

  // The user's quantity row for a symbol (its first group's), or undefined.
  quantityOf(userId, symbolId) {
    return this.firstRows().quantities.get(`${userId}:${symbolId}`);
  }

  marginOf(userId, symbolId) {
    return this.firstRows().margins.get(`${userId}:${symbolId}`);
  }

  exchangeBrokerageOf(userId, exchangeId) {
    return this.firstRows().exchangeBrokerage.get(`${userId}:${exchangeId}`);
  }

  symbolBrokerageOf(userId, symbolId) {
    return this.firstRows().symbolBrokerage.get(`${userId}:${symbolId}`);
  }
}

function createUserSettings(state) {
  return new UserSettings(state);
}

module.exports = { createUserSettings, UserSettings };
