'use strict';

const { ok, refused, withSession, toInt } = require('../lib/session');
const { pageOf } = require('../lib/users');
const m = require('../lib/messaging');

// Announcements, notifications and their switches, support chat, and the exchanges' holidays and
// trading hours. The store and the record shapes are lib/messaging.js.

function bodyOf(json) {
  return json && typeof json === 'object' && !Array.isArray(json) ? json : {};
}

function paged(message, rows, body, defaultLimit) {
  const { rows: page, meta } = pageOf(rows, body, defaultLimit);
  return { status: 200, body: { meta: { message, ...meta }, data: page, statusCode: 200 } };
}

// Those addressed to the caller's role (the super admin sees all), newest first unless sortBy is 1.
function announcementList({ state, json, user }) {
  const body = bodyOf(json);
  const needle = typeof body.search === 'string' ? body.search.trim().toLowerCase() : '';
  const dir = toInt(body.sortBy) === 1 ? 1 : -1;
  const rows = m.store(state).announcements
    .filter((a) => (user.role === 1 || a.role === user.role)
      && (needle === '' || String(a.announcement).toLowerCase().includes(needle)))
    .sort((a, b) => dir * (a.createdAt - b.createdAt) || dir * (a.id - b.id))
    .map((a) => m.announcementData(state, a));
  return paged('Announcement list fetched successfully', rows, body, 40);
}

function notificationList({ state, json, user }) {
  const rows = m.store(state).notifications.filter((n) => n.recipientId === user.userId)
    .sort((a, b) => b.createdAt - a.createdAt || b.notificationId - a.notificationId)
    .map(m.notificationData);
  return paged('Notification list fetched successfully', rows, bodyOf(json), 40);
}

// The switches are always the caller's, whatever userId the body names.
function getSetting({ state, user }) {
  return ok('Notification setting fetched successfully', m.settingData(state, user));
}

function updateSetting({ state, json, user }) {
  const body = bodyOf(json);
  const current = m.settingsOf(state, user);
  for (const key of m.SWITCHES) if (typeof body[key] === 'boolean') current[key] = body[key];
  return ok('Notification setting updated successfully', m.settingData(state, user));
}

function chatUsers({ state, json, user }) {
  const rows = m.conversationsOf(state, user).map((other) => m.chatChannelData(state, user, other));
  return paged('Chat user list fetched successfully', rows, bodyOf(json), 100000);
}

// One of the two ids is the caller's side; another pair is not the caller's conversation.
function chatMessages({ state, json, user }) {
  const body = bodyOf(json);
  const side = m.sideOf(state, user);
  const a = toInt(body.senderId);
  const b = toInt(body.recipientId);
  const other = a === side ? b : (b === side ? a : undefined);
  const rows = m.mayChat(state, user, other) ? m.readConversation(state, user, other) : [];
  return paged('Chat list fetched successfully', rows.map((x) => m.chatMessageData(state, x)), body, 20);
}

function sendMessage({ state, json, user }) {
  const body = bodyOf(json);
  const text = typeof body.message === 'string' ? body.message.trim() : '';
  if (text === '') return refused('Please enter message');
  const other = toInt(body.recipientId);
  if (!m.mayChat(state, user, other)) return refused('User not found', 404);
  const message = m.addMessage(state, user, other, text);
  if (state.liveEvents) state.liveEvents.chatSent(message);
  return ok('Message sent successfully', m.chatMessageData(state, message));
}

function holidayList({ state, json }) {
  return ok('Holiday list fetched successfully', m.holidaysOf(state, toInt(bodyOf(json).exchangeId)));
}

function timingList({ state, json }) {
  return ok('Exchange time schedule fetched successfully', m.timingsOf(state, toInt(bodyOf(json).exchangeId)));
}

module.exports = (router) => {
  const post = (path, handler) => router.route('POST', `/api/v1/${path}`, withSession(handler));
  post('announcement/list', announcementList);
  post('notification/list', notificationList);
  post('notification/get-user-setting', getSetting);
  post('notification/create-user-setting', updateSetting);
  post('chat-support/list-users-chat', chatUsers);
  post('chat-support/list', chatMessages);
  post('chat-support/send-message', sendMessage);
  post('holiday/list', holidayList);
  post('exchange-time-schedule/list', timingList);
};
