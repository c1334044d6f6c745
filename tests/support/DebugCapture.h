#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <string>

// The lines the program writes to its logging categories while this lives, with their debug output
// switched on or off: `category` is one ("zoliq.rest") or, ending in ".*", a family ("zoliq.*").
// Lines are kept as "category: text".
class DebugCapture {
public:
    enum class Kinds { DebugOnly, All };

    DebugCapture(const QString& category, bool enabled, Kinds kinds = Kinds::DebugOnly) {
        QLoggingCategory::setFilterRules(enabled ? category + QStringLiteral(".debug=true") : QString());
        const bool family = category.endsWith(QStringLiteral(".*"));
        state() = {family ? category.chopped(1).toUtf8() : category.toUtf8(), family, kinds == Kinds::DebugOnly, {}};
        previous_ = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            State& s = state();
            if (!context.category || (s.debugOnly && type != QtDebugMsg)) return;
            const QByteArray name(context.category);
            if (s.family ? name.startsWith(s.category) : name == s.category)
                s.lines.append(QString::fromLatin1(name) + QStringLiteral(": ") + text);
        });
    }
    ~DebugCapture() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;

    bool saw(const QString& part) const {
        for (const QString& line : state().lines) {
            if (line.contains(part)) return true;
        }
        return false;
    }
    bool saw(const std::string& part) const { return saw(QString::fromStdString(part)); }
    bool saw(const char* part) const { return saw(QString::fromUtf8(part)); }
    const QStringList& lines() const { return state().lines; }

private:
    struct State {
        QByteArray category;
        bool family = false;
        bool debugOnly = true;
        QStringList lines;
    };
    // The handler cannot capture: what it needs lives here.
    static State& state() {
        static State s;
        return s;
    }

    QtMessageHandler previous_ = nullptr;
};
