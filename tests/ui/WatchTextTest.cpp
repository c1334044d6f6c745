#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QString>
#include <vector>

#include "ui/marketwatch/WatchText.h"
#include "ui/widgets/Fonts.h"

namespace watch_text_test {

namespace {

// Texts of the watch's kinds (names, prices, dates) and texts that lay out in other ways: spaces at
// either end, ligatures, kerning, accents, other scripts, right-to-left and mixed, a fallback font,
// and a tab, which goes through drawText itself.
const QStringList texts = {
    QStringLiteral("GOLD DEC"),
    QStringLiteral("134250"),
    QStringLiteral("-12.50"),
    QStringLiteral("No Expiry"),
    QStringLiteral("NIFTY FEB 22000 CE"),
    QStringLiteral("CRUDE\u2026 27JUN"),
    QStringLiteral("27/06/2024 03:15:45 PM"),
    QStringLiteral("  leading"),
    QStringLiteral("trailing   "),
    QStringLiteral("W"),
    QStringLiteral("office ffl fj"),
    QStringLiteral("AVAWAY Tj To Yo"),
    QStringLiteral("\u20B9 1,23,456.75"),
    QStringLiteral("\u00DCber stra\u00DFe \u00E9\u00E8"),
    QStringLiteral("\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u041F\u0440\u0438\u0432\u0435\u0442"),
    QStringLiteral("\u05E2\u05D1\u05E8\u05D9\u05EA"),
    QStringLiteral("\u0627\u0644\u0639\u0631\u0628\u064A\u0629 123"),
    QStringLiteral("MCX \u05E9\u05DC\u05D5\u05DD 42"),
    QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940 \u65E5\u672C"),
    QStringLiteral("a\tb"),
};

struct Face {
    const char* name;
    qreal pixels;
};
// The watch's default face and size, faces of the font window, and its smallest and largest sizes.
const std::vector<Face> faces = {
    {"ARIALBD", 14},         {"ARIALR", 7},         {"ARIALBI", 18},
    {"Poppins-Regular", 11}, {"Roboto-Medium", 20}, {"Inter-SemiBold", 9},
};

const std::vector<Qt::Alignment> alignments = {
    Qt::AlignLeft | Qt::AlignVCenter,   Qt::AlignRight | Qt::AlignVCenter, Qt::AlignCenter,
    Qt::AlignLeft | Qt::AlignTop,       Qt::AlignRight | Qt::AlignBottom,  Qt::AlignHCenter | Qt::AlignTop,
    Qt::AlignHCenter | Qt::AlignBottom, Qt::AlignLeft | Qt::AlignBottom,   Qt::AlignRight | Qt::AlignTop,
};

// Rooms in a 240 x 48 picture: roomy, lower than the text, narrower than it, empty, at odd places.
const std::vector<QRect> rooms = {
    QRect(10, 6, 220, 36), QRect(3, 14, 120, 12), QRect(20, 4, 41, 40), QRect(50, 10, 0, 20), QRect(7, 3, 151, 41),
};

struct Case {
    QString text;
    Face face;
    Qt::Alignment alignment;
    QRect room;
    bool dark;
};

std::string describe(const Case& c) {
    return QStringLiteral("\"%1\" in %2 %3px, alignment 0x%4, room %5,%6 %7x%8")
        .arg(c.text, QString::fromLatin1(c.face.name))
        .arg(c.face.pixels)
        .arg(static_cast<int>(c.alignment), 0, 16)
        .arg(c.room.x())
        .arg(c.room.y())
        .arg(c.room.width())
        .arg(c.room.height())
        .toStdString();
}

// Every text in every face, each with three of the alignments and rooms in turn: 360 cases.
std::vector<Case> cases() {
    std::vector<Case> out;
    for (qsizetype t = 0; t < texts.size(); ++t) {
        for (std::size_t f = 0; f < faces.size(); ++f) {
            for (std::size_t j = 0; j < 3; ++j) {
                const std::size_t k = static_cast<std::size_t>(t) + 2 * f + 3 * j;
                out.push_back({texts[t], faces[f], alignments[k % alignments.size()],
                               rooms[(static_cast<std::size_t>(t) + f + j) % rooms.size()], (k % 2) == 0});
            }
        }
    }
    return out;
}

// The picture of `c` drawn by QPainter::drawText, or by the watch's way with its line laid out first.
QImage drawn(const Case& c, bool byWatch) {
    QImage image(240, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(c.dark ? Qt::black : Qt::white);
    const QFont font = fonts::face(QString::fromLatin1(c.face.name), c.face.pixels);
    const auto line = byWatch ? watchText::oneLine(c.text, font, &image) : nullptr;
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(c.dark ? Qt::white : Qt::black);
    if (byWatch) {
        watchText::draw(painter, c.room, c.alignment, c.text, line.get());
    } else {
        painter.drawText(c.room, static_cast<int>(c.alignment), c.text);
    }
    painter.end();
    return image;
}

int differingPixels(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}  // namespace

TEST(WatchTextDrawTest, TheWatchDrawsEachTextPixelForPixelAsDrawTextDoes) {
    fonts::loadBundledFonts();
    const std::vector<Case> all = cases();
    ASSERT_GE(all.size(), 300u);
    int inked = 0;
    for (const Case& c : all) {
        const QImage expected = drawn(c, false);
        const QImage actual = drawn(c, true);
        EXPECT_EQ(differingPixels(expected, actual), 0) << describe(c);
        QImage blank(expected.size(), expected.format());
        blank.fill(c.dark ? Qt::black : Qt::white);
        inked += expected != blank;
    }
    // Most cases draw something (an empty room draws nothing), so the pictures compared are not blank.
    EXPECT_GT(inked, static_cast<int>(all.size()) * 3 / 4);
}

TEST(WatchTextDrawTest, ALineKeptFromPaintToPaintDrawsAsDrawTextInEveryRoom) {
    fonts::loadBundledFonts();
    // The grid keeps a text's line and draws it again in rooms of other places, sizes and alignments.
    const Face face{"ARIALBD", 14};
    const QFont font = fonts::face(QString::fromLatin1(face.name), face.pixels);
    QImage device(240, 48, QImage::Format_ARGB32_Premultiplied);
    for (const QString& text : {QStringLiteral("NIFTY FEB 22000 CE"), QStringLiteral("0.00")}) {
        const auto line = watchText::oneLine(text, font, &device);
        ASSERT_NE(line, nullptr);
        for (const QRect& room : rooms) {
            for (const Qt::Alignment alignment : alignments) {
                const Case c{text, face, alignment, room, false};
                QImage kept(240, 48, QImage::Format_ARGB32_Premultiplied);
                kept.fill(Qt::white);
                QPainter painter(&kept);
                painter.setFont(font);
                painter.setPen(Qt::black);
                watchText::draw(painter, room, alignment, text, line.get());
                painter.end();
                EXPECT_EQ(differingPixels(kept, drawn(c, false)), 0) << describe(c);
            }
        }
    }
}

}  // namespace watch_text_test
