'use strict';

const {
  ok, refused, withSession, startSession, endSession, toInt, text,
} = require('../lib/session');
const { findByName, findUser, canSee, signInData } = require('../lib/users');

// Sign-in, logout, settings, constants, passwords, build addresses and the dashboard.

const nowIso = () => new Date().toISOString();

function loginHistory(state) {
  if (!Array.isArray(state.fixtures.loginHistory)) state.fixtures.loginHistory = [];
  return state.fixtures.loginHistory;
}

// A test can make the next sign-in fail with a chosen HTTP status (403 opens the update window).
function takeForcedLoginStatus(state) {
  const n = state.control.nextLoginStatus;
  if (n === undefined || n === null) return undefined;
  delete state.control.nextLoginStatus;
  return Number.isInteger(n) && n >= 100 && n <= 599 ? n : undefined;
}

function login({ state, json }) {
  const forced = takeForcedLoginStatus(state);
  if (forced !== undefined) {
    const message = forced === 403 ? 'New version update available!' : 'Sign-in refused';
    return { status: forced, body: { meta: { message }, data: null, statusCode: forced, message } };
  }
  const body = json && typeof json === 'object' ? json : {};
  if (typeof body.userName !== 'string' || typeof body.password !== 'string'
      || body.userName.trim() === '' || body.password === '') {
    return refused('Please enter user name and password');
  }
  const user = findByName(state, body.userName);
  if (!user || user.password !== body.password) return refused('Invalid username or password');
  if (user.status !== 1) return refused('Your account is in-active. Please contact your admin.');

  const now = nowIso();
  user.noOfLogin = (Number.isInteger(user.noOfLogin) ? user.noOfLogin : 0) + 1;
  user.lastLoginTime = now;
  if (text(body.ip) !== '') user.ipAddress = text(body.ip);
  if (text(body.deviceId) !== '') user.deviceId = text(body.deviceId);
  if (text(body.deviceType) !== '') user.deviceType = text(body.deviceType);
  if (text(body.deviceToken) !== '') user.deviceToken = text(body.deviceToken);

  const history = loginHistory(state);
  const loginHistoryId = history.reduce((m, r) => Math.max(m, Number(r.loginHistoryId) || 0), 0) + 1;
  history.push({
    loginHistoryId,
    userId: user.userId,
    loginBy: text(body.loginBy),
    deviceToken: text(body.deviceToken),
    deviceId: text(body.deviceId),
    systemToken: text(body.systemToken),
    ip: text(body.ip),
    loginDate: now,
    logoutDate: '', // still signed in
    userName: user.userName,
    name: user.name,
    city: typeof user.city === 'string' ? user.city : '',
    country: typeof user.country === 'string' ? user.country : '',
    role: user.roleName,
  });

  const token = startSession(state, user, loginHistoryId);
  return {
    status: 200,
    body: {
      meta: { message: 'Login successfully', token },
      data: signInData(user),
      statusCode: 200,
      message: 'Login successfully',
    },
  };
}

function logout({ state, token, session, user }) {
  const now = nowIso();
  user.lastLogoutTime = now;
  const row = loginHistory(state).find((r) => r.loginHistoryId === session.loginHistoryId);
  if (row) row.logoutDate = now;
  endSession(state, token);
  return { status: 200, body: { meta: { message: 'Logout successfully' }, statusCode: 200, message: 'Logout successfully' } };
}

// 0/1 wire integers; a test may also send a boolean.
function flag01(v, fallback) {
  if (v === true) return 1;
  if (v === false) return 0;
  return Number.isInteger(v) ? v : fallback;
}

function settings({ state }) {
  const fixture = state.fixtures.settings || {};
  const inner = fixture.settingData || {};
  const c = state.control;
  const data = {
    settingData: {
      banMessage: inner.banMessage ?? null,
      settingId: inner.settingId ?? null,
      status: inner.status ?? null,
      rulesAndRegulations: inner.rulesAndRegulations ?? null,
      vpnRestrictionForClient: flag01(c.vpnRestrictionForClient, inner.vpnRestrictionForClient ?? 0),
      vpnRestrictionForMaster: flag01(c.vpnRestrictionForMaster, inner.vpnRestrictionForMaster ?? 0),
    },
    isSocketConnect: typeof c.isSocketConnect === 'boolean'
      ? c.isSocketConnect
      : (typeof c.isSocketConnect === 'number' ? c.isSocketConnect !== 0 : fixture.isSocketConnect === true),
  };
  return ok('Settings fetched successfully', data);
}

function constants({ state }) {
  return ok('Constant list fetched successfully', state.fixtures.constants || {});
}

function passwordRefusal(body) {
  if (!body || typeof body.newPassword !== 'string' || body.newPassword.trim() === '') {
    return refused('Please enter new password');
  }
  return undefined;
}

function changeOwnPassword({ json, user }) {
  const refusal = passwordRefusal(json);
  if (refusal) return refusal;
  if (typeof json.oldPassword !== 'string' || json.oldPassword !== user.password) {
    return refused('Old password is incorrect');
  }
  user.password = json.newPassword;
  user.changePasswordOnFirstLogin = false;
  user.firstLogin = false;
  return { status: 200, body: { meta: { message: 'Password changed successfully' }, data: null, statusCode: 200, message: 'Password changed successfully' } };
}

// A superior sets the password of a user below it; no old password needed.
function changeOthersPassword({ state, json, user }) {
  const refusal = passwordRefusal(json);
  if (refusal) return refusal;
  const target = findUser(state, toInt(json.userId));
  if (!target || target.userId === user.userId || !canSee(state, user, target.userId)) {
    return refused('User not found', 404);
  }
  target.password = json.newPassword;
  target.changePasswordOnFirstLogin = false;
  return { status: 200, body: { meta: { message: 'Password changed successfully' }, data: null, statusCode: 200, message: 'Password changed successfully' } };
}

// Download addresses name this server on the port the request came in on.
function buildUrls({ state, localPort }) {
  const f = state.fixtures.buildUrls || {};
  const origin = `http://127.0.0.1:${localPort}`;
  const abs = (u) => (typeof u === 'string' && u.startsWith('/') ? origin + u : (u ?? null));
  return ok('Build urls fetched successfully', {
    buildData: { macBuildUrl: abs(f.macBuildUrl), windowBuildUrl: abs(f.windowBuildUrl) },
  });
}

// An empty zip archive (end-of-central-directory record only): enough for the download path.
const EMPTY_ZIP = `PK\u0005\u0006${'\u0000'.repeat(18)}`;

function download() {
  return { status: 200, body: EMPTY_ZIP, contentType: 'application/zip' };
}

function dashboard({ state }) {
  const f = state.fixtures.dashboard || {};
  const keys = [
    'top5ProfitUser', 'top5LossUser', 'top5LossSymbol', 'top5ProfitSymbol', 'top5LossMaster',
    'top5ProfitMaster', 'top5WeekWiseLossMaster', 'top5WeekWiseProfitMaster',
  ];
  return ok('Dashboard data fetched successfully', Object.fromEntries(keys.map((k) => [k, Array.isArray(f[k]) ? f[k] : []])));
}

module.exports = (router) => {
  router.route('POST', '/api/v1/user/login', login);
  router.route('POST', '/api/v1/user/logout', withSession(logout));
  router.route('GET', '/api/v1/settings', withSession(settings));
  router.route('POST', '/api/v1/constant/list', withSession(constants));
  router.route('POST', '/api/v1/user/change-password', withSession(changeOwnPassword));
  router.route('POST', '/api/v1/user/change-password-to-admin', withSession(changeOthersPassword));
  router.route('GET', '/api/v1/build-urls', buildUrls);
  router.route('GET', '/downloads/zoliq-mac.zip', download);
  router.route('GET', '/downloads/zoliq-windows.zip', download);
  router.route('GET', '/api/v1/dashboard-data/list', withSession(dashboard));
};
