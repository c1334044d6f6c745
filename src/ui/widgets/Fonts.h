#pragma once

#include <QFont>
#include <QString>
#include <optional>

namespace fonts {

// Loads the faces compiled into the program; a face that is missing falls back to the system font.
// Returns how many faces were loaded.
int loadBundledFonts();

// Makes the body font every widget's default; call after loadBundledFonts() so Poppins resolves.
void setApplicationFont();

// What a face name stands for: a family asked of the font database with a weight, slant and width.
struct Face {
    QString family;
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
    int stretch = QFont::Unstretched;

    friend bool operator==(const Face&, const Face&) = default;
};

// The face of every name the font window can store ("ARIALBD", "Roboto-Medium", ...) and of the
// screens' Poppins faces ("Poppins-Regular", "Poppins-Medium", "Poppins-SemiBold"); none for a name
// it does not know.
std::optional<Face> knownFace(const QString& name);
// The face a name the registry does not know is drawn in: the watch's default, "ARIALBD".
Face defaultFace();
// The face of `name`, or the default face.
Face faceOf(const QString& name);

// The face a stored face name stands for ("ARIALBD", "Poppins-Medium", "Roboto-Bold", ...) at a
// pixel size, rounded to whole pixels (none set when it is 0 or less): the registry's face, or the
// default face for a name it does not know. A family the machine lacks falls back to the system font.
QFont face(const QString& faceName, qreal pixels);

}  // namespace fonts
