#pragma once

#include <QFlags>
#include <QString>
#include <vector>

// What a call is, declared where the call is defined (the files of this folder): a read, which
// changes nothing the server holds and may be sent a second time by the network layer on its own
// (a connection that closed before the reply); signing this device in or out, which may go twice as
// well; or a write, which goes out once whatever its connection does, names what its outcome
// touches, so the screens that show it load again when that outcome is unknown, and names itself as
// the trader knows it, so every outcome the API layer tells says which request it was. A call can
// only be made with one of these declarations, and each call is declared once, as a named constant
// (Reads.h, Writes.h), and listed in declared().
namespace callKinds {

// What a write changes, as the screens that show it know it.
enum class Touch : unsigned {
    // Only the window that sent it shows the outcome (a password, a chat message, an alert, a setting).
    ItsWindowOnly = 1u << 0,
    // Orders, trades and positions, and the margin they hold.
    Orders = 1u << 1,
    // A user's credit and limits.
    Balances = 1u << 2,
    // Users made, edited, switched or moved.
    Users = 1u << 3,
    // A user's brokerage.
    Brokerage = 1u << 4,
    // A user's quantity settings.
    Quantities = 1u << 5,
    // A user's trade margins.
    Margins = 1u << 6,
    // The rows of a watch tab.
    WatchRows = 1u << 7,
};
Q_DECLARE_FLAGS(Touches, Touch)
Q_DECLARE_OPERATORS_FOR_FLAGS(Touches)

enum class Kind { Read, OwnSession, Write };

class Call {
public:
    // `path` as the call names it, with or without its leading slash.
    static Call read(const QString& path) { return Call(path, Kind::Read, {}, {}, {}); }
    static Call ownSession(const QString& path) { return Call(path, Kind::OwnSession, {}, {}, {}); }
    // `name`: what the trader calls the request, starting a sentence ("Order", "Cancel"); `doneText`:
    // what its success says when the server's reply has no text of its own.
    static Call write(const QString& path, Touches touches, const QString& name, const QString& doneText) {
        return Call(path, Kind::Write, touches, name, doneText);
    }

    // Without its leading slash.
    const QString& path() const { return path_; }
    Kind kind() const { return kind_; }
    Touches touches() const { return touches_; }
    bool mayBeSentAgain() const { return kind_ != Kind::Write; }
    // A write's name and success text; empty for the others.
    const QString& name() const { return name_; }
    const QString& doneText() const { return doneText_; }

    friend bool operator==(const Call&, const Call&) = default;

private:
    Call(const QString& path, Kind kind, Touches touches, const QString& name, const QString& doneText);

    QString path_;
    Kind kind_;
    Touches touches_;
    QString name_;
    QString doneText_;
};

// Every call the API layer sends: the one table, which a test walks against the methods that send
// them, and outside of which the API layer sends nothing in tests. Two GETs stay outside the API layer
// on purpose: a download (src/net/Downloads.cpp) and a bill's PDF (src/ui/reports/BillGenerateScreen.cpp)
// fetch absolute addresses a reply named, which may be on another host; the API layer puts the session
// headers on every request, and those must never go to another host.
const std::vector<Call>& declared();

}  // namespace callKinds
