/*
 * Builds the cell descriptions a grid shows and decides which of them react to a tap. The two
 * builders fill a GridCell as text, image or a row of user names, and attach callbacks only where
 * the cell is meant to be clicked. takesTaps then answers from the kind and the flags the builders
 * set, not from whether a callback is present.
 */
#include "ui/grid/GridCell.h"

bool GridCell::takesTaps() const {
    switch (kind) {
        case Kind::Image:
            return true;
        case Kind::Text:
            return isUnderlined;
        case Kind::UserNames:
            return isClickable;
    }
    return false;
}

namespace commonWidgets {

GridCell gridBodyItemContainer(const QString& text, std::optional<QColor> backgroundColor, QColor textColor,
                               Qt::Alignment alignment, BodyItemOptions options) {
    GridCell cell;
    cell.background = backgroundColor;
    cell.textColor = textColor;
    cell.alignment = alignment;
    // An image cell returns early, so `text`, the underline flag and onClickValue are ignored for
    // it.
    if (options.isImage) {
        cell.kind = GridCell::Kind::Image;
        cell.strImage = std::move(options.strImage);
        cell.onClickImage = std::move(options.onClickImage);
        return cell;
    }
    cell.text = text;
    cell.isUnderlined = options.isUnderlined;
    // A plain text lets the click through, so its callback could never run.
    if (options.isUnderlined) cell.onClickValue = std::move(options.onClickValue);
    return cell;
}

GridCell gridBodyUserNameRow(const std::vector<loginModelClass::SignInData>& users,
                             std::optional<QColor> backgroundColor, Qt::Alignment alignment, bool isClickable,
                             std::function<void()> onTap, std::function<void(const GridUserName&)> onTapUser) {
    GridCell cell;
    cell.kind = GridCell::Kind::UserNames;
    cell.background = backgroundColor;
    cell.alignment = alignment;
    // A clickable name row is also marked underlined, but takesTaps reads isClickable for this
    // kind.
    cell.isUnderlined = isClickable;
    cell.isClickable = isClickable;
    cell.users.reserve(users.size());
    for (const auto& user : users) cell.users.push_back({user.userId, user.userName.value_or(QString()), user.role});
    cell.text = userNamesText(cell.users);
    if (isClickable) {
        cell.onTap = std::move(onTap);
        cell.onTapUser = std::move(onTapUser);
    }
    return cell;
}

// Every name is followed by a space, with a comma between users: A and B give "A ,B ", ending in a
// space. No users give an empty text.
QString userNamesText(const std::vector<GridUserName>& users) {
    QString text;
    for (std::size_t i = 0; i < users.size(); ++i) {
        text += users[i].userName + QLatin1Char(' ');
        if (i + 1 < users.size()) text += QLatin1Char(',');
    }
    return text;
}

}  // namespace commonWidgets
