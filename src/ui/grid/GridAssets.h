#pragma once

#include <QPixmap>
#include <QString>

// The images the grids and drop-downs name by asset path ("resources/assets/images/checkBox.png").
// A file or resource of that path is used when the build ships one; otherwise the pictogram is drawn
// here, so every named image shows something of the right meaning.
namespace gridAssets {

inline const QString checkBox = QStringLiteral("resources/assets/images/checkBox.png");
inline const QString checkBoxSelected = QStringLiteral("resources/assets/images/checkBoxSelected.png");
inline const QString arrowDown = QStringLiteral("resources/assets/images/arrowDown.png");
inline const QString add = QStringLiteral("resources/assets/images/add.png");
inline const QString search = QStringLiteral("resources/assets/images/search.png");
inline const QString editUser = QStringLiteral("resources/assets/images/EditUser.png");
inline const QString actionMenu = QStringLiteral("resources/assets/images/cp.png");

// The image of `assetPath` at `size` x `size` logical pixels; cached.
QPixmap pixmap(const QString& assetPath, int size);

}  // namespace gridAssets
