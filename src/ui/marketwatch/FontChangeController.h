#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/BaseController.h"

class MarketWatchController;

// The font window's choices: a family, one of its styles and a size. Lives for the rest of the session
// once opened, so the next opening shows the choices last made, also after a Cancel.
class FontChangeController : public BaseController {
    Q_OBJECT
public:
    struct FontFamily {
        QString name;
        QStringList family;  // the styles, as shown
    };

    FontChangeController();

    std::vector<int> arrFontSize;
    std::vector<FontFamily> arrFontFamily;
    int selectedFamilyIndex = 0;
    int selectedStyleIndex = 0;
    int selectedSizeIndex = 0;

    // The face name of a family's style: the Arial table by style index, else "Family-Style"; empty
    // for indexes out of range.
    QString faceName(int familyIndex, int styleIndex) const;
    QString selectedFaceName() const { return faceName(selectedFamilyIndex, selectedStyleIndex); }
    int selectedSize() const;

    // A family row resets the style to the family's first.
    void selectFamily(int index);
    void selectStyle(int index);
    void selectSize(int index);

    // Gives the watch the chosen face and size, stores both (size first, as a double) and refreshes
    // the watch. Closing the window is the view's.
    void apply();

private:
    MarketWatchController* watch() const;
};
