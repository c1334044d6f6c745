'use strict';

const { ok, refused, withSession, toInt } = require('../lib/session');
const {
  findUser, childrenOf, downline, canSee, userData, sorter, pageOf,
} = require('../lib/users');

// Profiles, user lists and searches, role lists and login history. A user sees itself and
// everyone below it in the tree; anyone else is "not found".

function bodyOf(json) {
  return json && typeof json === 'object' && !Array.isArray(json) ? json : {};
}

function paged(message, list, body, defaultLimit, shape) {
  const { rows, meta } = pageOf(list, body, defaultLimit);
  return { status: 200, body: { meta: { message, ...meta }, data: rows.map(shape), statusCode: 200 } };
}

// The user the request is about: body userId when given (it must be visible), else the caller.
function subject(state, user, body) {
  const id = toInt(body.userId);
  if (id === undefined) return { target: user };
  const target = findUser(state, id);
  return target && canSee(state, user, id) ? { target } : { error: refused('User not found', 404) };
}

function viewProfile({ state, json, user }) {
  const { target, error } = subject(state, user, bodyOf(json));
  if (error) return error;
  return ok('Profile fetched successfully', userData(state, target, { tree: true }));
}

// filterType 2 ("Direct Only" in the constants) keeps the direct children; anything else the
// whole down-line. roleId, status and search narrow it; "" and null mean no filter.
function listUsers({ state, json, user }, { message, defaultLimit, roles }) {
  const body = bodyOf(json);
  const { target, error } = subject(state, user, body);
  if (error) return error;
  let list = toInt(body.filterType) === 2 ? childrenOf(state, target.userId) : downline(state, target.userId);
  if (roles) list = list.filter((u) => roles.includes(u.role));
  const roleId = toInt(body.roleId);
  if (roleId !== undefined) list = list.filter((u) => u.role === roleId);
  const status = toInt(body.status);
  if (status !== undefined) list = list.filter((u) => u.status === status);
  const search = typeof body.search === 'string' ? body.search.trim().toLowerCase() : '';
  if (search !== '') {
    list = list.filter((u) => [u.userName, u.name].some((t) => typeof t === 'string' && t.toLowerCase().includes(search)));
  }
  const sort = sorter(body.sortKey, body.sortBy);
  if (sort) list = sort(list);
  return paged(message, list, body, defaultLimit, (u) => userData(state, u));
}

// Without a userId: the caller's direct children as roots; with one: that user as the root.
// Each root carries its whole down-line in "children".
function treeList({ state, json, user }) {
  const body = bodyOf(json);
  const id = toInt(body.userId);
  let roots;
  if (id === undefined) {
    roots = childrenOf(state, user.userId);
  } else {
    const target = findUser(state, id);
    if (!target || !canSee(state, user, id)) return refused('User not found', 404);
    roots = [target];
  }
  const sort = sorter(body.sortKey, body.sortBy);
  if (sort) roots = sort(roots);
  return paged('User tree fetched successfully', roots, body, 1000, (u) => userData(state, u, { tree: true, sort }));
}

function roleRows(state, keep) {
  const roles = Array.isArray(state.fixtures.roles) ? state.fixtures.roles : [];
  return roles.filter(keep);
}

// The roles a user may create and filter by: those below its own; a master only clients.
function roleList({ state, user }) {
  const below = user.role === 1 ? [2, 3, 4, 5] : user.role === 2 ? [3, 4, 5] : user.role === 3 ? [4] : [];
  return ok('Role list fetched successfully', roleRows(state, (r) => below.includes(r.roleId)));
}

function adminRoleList({ state }) {
  return ok('Role list fetched successfully', roleRows(state, (r) => r.roleId !== 1));
}

function loginHistory({ state, json, user }) {
  const body = bodyOf(json);
  const { target, error } = subject(state, user, body);
  if (error) return error;
  const rows = (Array.isArray(state.fixtures.loginHistory) ? state.fixtures.loginHistory : [])
    .filter((r) => r.userId === target.userId)
    .sort((a, b) => (a.loginDate < b.loginDate ? 1 : a.loginDate > b.loginDate ? -1 : 0));
  return paged('Login history fetched successfully', rows, body, 40, (r) => ({
    loginHistoryId: r.loginHistoryId,
    userId: r.userId,
    loginBy: r.loginBy,
    deviceToken: r.deviceToken,
    deviceId: r.deviceId,
    systemToken: r.systemToken,
    ip: r.ip,
    loginDate: r.loginDate,
    logoutDate: r.logoutDate,
    userName: r.userName,
    name: r.name,
    city: r.city,
    country: r.country,
    role: r.role,
  }));
}

module.exports = (router) => {
  const list = (options) => withSession((ctx) => listUsers(ctx, options));
  router.route('POST', '/api/v1/user/view-profile', withSession(viewProfile));
  router.route('POST', '/api/v1/user/list', list({ message: 'User list fetched successfully', defaultLimit: 100000 }));
  router.route('POST', '/api/v1/user/child-list', list({ message: 'User list fetched successfully', defaultLimit: 40 }));
  router.route('POST', '/api/v1/user/search-list', list({ message: 'User list fetched successfully', defaultLimit: 20 }));
  router.route('POST', '/api/v1/user/search-masters-and-clients-list',
    list({ message: 'User list fetched successfully', defaultLimit: 20, roles: [3, 4] }));
  router.route('POST', '/api/v1/user/search-tree-list', withSession(treeList));
  router.route('POST', '/api/v1/role/list', withSession(roleList));
  router.route('POST', '/api/v1/role/admin-list', withSession(adminRoleList));
  router.route('POST', '/api/v1/user/login-history', withSession(loginHistory));
};
