'use strict';

const crypto = require('crypto');

// Reply envelopes shared by the session and user routes. Every reply is HTTP 200 with the
// application status in the body, except the two the client treats specially (401, 403).

function ok(message, data, extra = {}) {
  return { status: 200, body: { meta: { message, ...extra }, data, statusCode: 200 } };
}

// A refused command: the client shows the top-level message.
function refused(message, statusCode = 400) {
  return { status: 200, body: { meta: { message }, data: null, statusCode, message } };
}

function unauthorized() {
  return { status: 401, body: { meta: { message: 'Unauthorized' }, data: null, statusCode: 401 } };
}

function bearerToken(headers) {
  const m = /^Bearer (.+)$/i.exec(headers.authorization || '');
  return m ? m[1] : undefined;
}

function users(state) {
  return Array.isArray(state.fixtures.users) ? state.fixtures.users : [];
}

// A token counts only while the quote port would accept it too, so /__control/tokens
// "remove" also ends the REST session.
function sessionOf(state, headers) {
  const token = bearerToken(headers);
  if (token === undefined || !state.tokens.has(token)) return undefined;
  const session = state.sessions.get(token);
  if (!session) return undefined;
  const user = users(state).find((u) => u.userId === session.userId);
  return user ? { token, session, user } : undefined;
}

// Wraps a handler that needs a signed-in user; it receives ctx.user, ctx.token, ctx.session.
function withSession(handler) {
  return (ctx) => {
    const found = sessionOf(ctx.state, ctx.headers);
    if (!found) return unauthorized();
    return handler({ ...ctx, ...found });
  };
}

function startSession(state, user, loginHistoryId) {
  const token = crypto.randomBytes(24).toString('hex');
  state.sessions.set(token, { userId: user.userId, loginHistoryId });
  state.tokens.add(token);
  return token;
}

function endSession(state, token) {
  state.sessions.delete(token);
  state.tokens.delete(token);
}

// Ids arrive as JSON numbers or numeric text ("12"); "" and null mean none.
function toInt(v) {
  if (typeof v === 'number' && Number.isInteger(v)) return v;
  if (typeof v === 'string' && /^\s*-?\d+\s*$/.test(v)) return Number.parseInt(v, 10);
  return undefined;
}

function text(v) {
  if (typeof v === 'string') return v;
  if (typeof v === 'number' || typeof v === 'boolean') return String(v);
  return '';
}

module.exports = {
  ok, refused, unauthorized, bearerToken, users, sessionOf, withSession, startSession, endSession,
  toInt, text,
};
