#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QStyle;

// The one registry of every image a window shows. Screens and cells name an image; the registry
// maps the name to the painter that draws it (src/ui/widgets/Icons.cpp). The build ships no picture
// files, so a name the registry does not know draws nothing: the unit test over `names()` and over
// every name the sources mention keeps that from reaching a window.
namespace assets {

// The names grid cells and screens carry (kept in the form the records and columns use).
inline const QString checkBox = QStringLiteral("resources/assets/images/checkBox.png");
inline const QString checkBoxSelected = QStringLiteral("resources/assets/images/checkBoxSelected.png");
inline const QString checkBoxRound = QStringLiteral("resources/assets/images/checkBoxRound.png");
inline const QString checkBoxSelectedRound = QStringLiteral("resources/assets/images/checkBoxSelectedRound.png");
inline const QString calendar = QStringLiteral("resources/assets/images/calendar.png");
inline const QString viewIcon = QStringLiteral("resources/assets/images/viewIcon.png");
inline const QString arrowDown = QStringLiteral("resources/assets/images/arrowDown.png");
inline const QString add = QStringLiteral("resources/assets/images/add.png");
inline const QString search = QStringLiteral("resources/assets/images/search.png");
inline const QString editUser = QStringLiteral("resources/assets/images/EditUser.png");
inline const QString actionMenu = QStringLiteral("resources/assets/images/cp.png");
inline const QString marketUp = QStringLiteral("resources/assets/images/marketUp.png");
inline const QString marketDown = QStringLiteral("resources/assets/images/marketDown.png");

// The pictograms of window frames and forms.
inline const QString appMark = QStringLiteral("app");
inline const QString pdf = QStringLiteral("pdf");
inline const QString spreadsheet = QStringLiteral("spreadsheet");
inline const QString filter = QStringLiteral("filter");
inline const QString download = QStringLiteral("download");
inline const QString close = QStringLiteral("close");
inline const QString person = QStringLiteral("person");
inline const QString eyeOpen = QStringLiteral("eyeOpen");
inline const QString eyeClosed = QStringLiteral("eyeClosed");
inline const QString bellPlus = QStringLiteral("bellPlus");
inline const QString triangleUp = QStringLiteral("triangleUp");
inline const QString triangleDown = QStringLiteral("triangleDown");

// The tool bar's pictures by position: watch, pending orders, trades, net position, create user,
// user list.
inline const QString toolWatch = QStringLiteral("toolWatch");
inline const QString toolPendingOrders = QStringLiteral("toolPendingOrders");
inline const QString toolTrades = QStringLiteral("toolTrades");
inline const QString toolNetPosition = QStringLiteral("toolNetPosition");
inline const QString toolCreateUser = QStringLiteral("toolCreateUser");
inline const QString toolUserList = QStringLiteral("toolUserList");
inline const QStringList toolBar{toolWatch,       toolPendingOrders, toolTrades,
                                 toolNetPosition, toolCreateUser,    toolUserList};

// Every name the registry draws.
QStringList names();
bool contains(const QString& name);

// The image of `name` at `size` x `size` logical pixels, in `tint` where the image has one colour
// (its own colour when `tint` is invalid); cached. Null for a name the registry does not know.
QPixmap pixmap(const QString& name, int size, const QColor& tint = QColor());
QIcon icon(const QString& name, int size, const QColor& tint = QColor());

// A style for check boxes and radio buttons that draws their marks from the registry (the box with
// its tick, the ring with its dot) whatever the platform style or a style sheet would leave out.
// Shared, owned by the application; set it with QWidget::setStyle.
QStyle* markStyle();

}  // namespace assets
