#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/loginModelClass.h"

// One user of a user-name cell: what the cell shows and what a tap on the name opens.
struct GridUserName {
    std::optional<Num> userId;
    QString userName;
    std::optional<Num> role;
};

// What one body cell of a grid shows and what a tap on it does. A row model's column set makes one
// per cell with the builders below; the grid's delegate paints it. Plain text cells carry no
// callbacks, so making one for every paint stays cheap.
struct GridCell {
    enum class Kind { Text, Image, UserNames };

    Kind kind = Kind::Text;
    QString text;
    std::optional<QColor> background;  // absent: the row's stripe
    QColor textColor = QColor(0xFF000000);
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool isUnderlined = false;
    QString strImage;  // image cells: the asset path
    std::function<void()> onClickImage;
    std::function<void()> onClickValue;  // underlined text only

    // User-name cells.
    std::vector<GridUserName> users;
    bool isClickable = false;
    std::function<void(const GridUserName&)> onTapUser;
    std::function<void()> onTap;  // a tap beside the names

    bool isImage() const { return kind == Kind::Image; }
    bool takesTaps() const;
};

namespace commonWidgets {

struct BodyItemOptions {
    bool isImage = false;
    bool isUnderlined = false;
    std::function<void()> onClickImage;
    std::function<void()> onClickValue;
    QString strImage;
};

// A body cell: an image cell (isImage) or a text cell; an underlined text takes taps, any other text
// lets the click through to the grid, which selects the row. An absent background uses the stripe.
GridCell gridBodyItemContainer(const QString& text, std::optional<QColor> backgroundColor, QColor textColor,
                               Qt::Alignment alignment, BodyItemOptions options = {});

// A body cell listing users ("a, b, c"): a tap on a name writes "You just selected <name>" to the
// debug output and runs `onTapUser` (the user-detail window's opener); a tap beside the names runs
// `onTap`. Without `isClickable` the cell takes no taps at all.
GridCell gridBodyUserNameRow(const std::vector<loginModelClass::SignInData>& users,
                             std::optional<QColor> backgroundColor, Qt::Alignment alignment, bool isClickable,
                             std::function<void()> onTap, std::function<void(const GridUserName&)> onTapUser = {});

// The text a user-name cell shows: each name followed by a blank, a comma after every one but the last.
QString userNamesText(const std::vector<GridUserName>& users);

}  // namespace commonWidgets
