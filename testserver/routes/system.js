'use strict';

module.exports = (router) => {
  // The terminal asks for its public IP at start-up; on loopback that is always us.
  router.route('GET', '/ip', () => ({ status: 200, body: { ip: '127.0.0.1' } }));
};
