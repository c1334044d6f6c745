#pragma once

#include <QString>
#include <QStringList>

// Which calls the network layer may send a second time on its own (a connection that closed before
// the reply): the reads, which change nothing the server holds, and signing this device in and out.
// Every other call is a write and goes
// out once whatever its connection does; a call this list does not name is a write, so a new call
// errs on the safe side. Every path here is one a call in this folder sends by POST; a GET reads by
// its method.
namespace callKinds {

// `path` as the call names it, with or without its leading slash.
bool mayBeSentAgain(const QString& path);

const QStringList& repeatablePaths();

}  // namespace callKinds
