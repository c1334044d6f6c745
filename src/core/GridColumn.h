#pragma once

#include <QRgb>
#include <QString>

#include <functional>
#include <optional>

// An image in a grid header (the select-all box): 20 x 20 on the header tint, keyed by its asset
// path; a tap runs the action.
struct HeaderImage {
    static constexpr int size = 20;
    static constexpr QRgb tint = 0xFFEEFAFF;

    QString assetPath;
    std::function<void()> onTap;
};

// One column of a screen's data grid, as the controller describes it; the grid frame builds the header
// cell (the title, or the image in its place) and sizes the column.
struct GridColumn {
    QString name;                            // the column's title, by which cells are named
    std::optional<HeaderImage> headerImage;  // shown in place of the title text
    std::optional<double> width;             // absent: sized to fit the name
    double minimumWidth = 0;
    double autoFitPadding = 5;  // on every side
    bool allowSorting = true;
};
