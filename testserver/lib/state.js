'use strict';

const fs = require('fs');
const path = require('path');

// Fixtures are re-read on every build so a reset also undoes any mutation handlers made.
function loadFixtures(dir) {
  const fixtures = {};
  for (const name of fs.readdirSync(dir).sort()) {
    if (path.extname(name) !== '.json') continue;
    const file = path.join(dir, name);
    try {
      fixtures[path.basename(name, '.json')] = JSON.parse(fs.readFileSync(file, 'utf8'));
    } catch (err) {
      throw new Error(`fixture ${file}: ${err.message}`);
    }
  }
  return fixtures;
}

function createState(fixturesDir) {
  return {
    fixtures: loadFixtures(fixturesDir),
    // Test-set switches via POST /__control/state; route handlers decide what keys mean.
    control: {},
    // Bearer tokens the quote port accepts; sign-in adds each session token it hands out.
    tokens: new Set(),
    // Session token -> {userId, loginHistoryId}; REST calls accept a token only while it is
    // both here and in `tokens`.
    sessions: new Map(),
    // userId -> that user's watch-list tabs, built from fixtures/tabs.json on first use.
    userTabs: new Map(),
  };
}

module.exports = { createState };
