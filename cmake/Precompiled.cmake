# Precompiled headers. Most of a translation unit's parse time goes to Qt, the standard library,
# nlohmann and GoogleTest, so each target can precompile the third-party headers its sources read.
# Only headers from outside the project go in: editing one of ours never rebuilds a PCH. simdjson
# stays out of every PCH; only the reading kit may see it.
#
# Off by default: GCC maps a PCH copy-on-write and our sources write into most of what they load, so
# on the virtual machines we build on the page faults cost more than the parsing saved (a cold build
# took 1.2 to 2 times the CPU with them). With the unity batches there is little parsing left to save:
# a cold debug build of the unit tests and their libraries on two cores took 1,299 CPU-s with them
# against 1,161 without (user time 2 % less, system time 90 % more). Turn them on where page faults
# are cheap and measure.
option(ZOLIQ_PRECOMPILED_HEADERS "Precompile the third-party headers of each target" OFF)

set(ZOLIQ_PCH_STD
  <algorithm> <cmath> <cstdint> <cstring> <functional> <memory> <optional> <string> <string_view>
  <typeindex> <utility> <vector>)
set(ZOLIQ_PCH_JSON <nlohmann/json.hpp>)
set(ZOLIQ_PCH_CORE
  <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QString> <QStringList>
  <QStringView> <QTimer> <QUrl> <QVariant>)
set(ZOLIQ_PCH_SQL <QSqlDatabase>)
set(ZOLIQ_PCH_GUI <QColor> <QFont> <QLinearGradient>)
set(ZOLIQ_PCH_NETWORK <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>)
set(ZOLIQ_PCH_WIDGETS
  <QFrame> <QHBoxLayout> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath>
  <QPlainTextEdit> <QVBoxLayout> <QWidget>)
set(ZOLIQ_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <QtTest/QSignalSpy> <QtTest/QTest> <QTemporaryDir>)

# zoliq_precompile(<target> <group>...) with groups from the lists above (STD, JSON, CORE, ...).
function(zoliq_precompile target)
  if(NOT ZOLIQ_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers)
  foreach(group IN LISTS ARGN)
    list(APPEND headers ${ZOLIQ_PCH_${group}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Targets compiled with the same flags share one PCH instead of each building its own.
function(zoliq_precompile_like target source)
  if(NOT ZOLIQ_PRECOMPILED_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${source})
endfunction()
