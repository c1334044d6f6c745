#pragma once

#include <QTemporaryDir>

#include "core/Settings.h"

class TestServer;

// Settings for a test run: loopback addresses (the stand-in's when given), short time-outs, no
// keychain, and a key-value file and a databases folder of the test's own.
Settings testSettings(const QTemporaryDir& dir, const TestServer* server = nullptr);
