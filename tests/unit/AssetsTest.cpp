#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <set>
#include <vector>

#include "ui/widgets/Assets.h"

namespace assets_test {

namespace {

int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64) ++count;
    return count;
}

struct SourceHit {
    QString text;
    QString where;
};

// Every match of `pattern`'s first group in the program's sources, with its file and line.
std::vector<SourceHit> scanSources(const QRegularExpression& pattern) {
    std::vector<SourceHit> hits;
    QDirIterator files(QStringLiteral(ZOLIQ_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        int line = 0;
        while (!file.atEnd()) {
            const QString text = QString::fromUtf8(file.readLine());
            ++line;
            auto it = pattern.globalMatch(text);
            while (it.hasNext()) {
                const auto match = it.next();
                hits.push_back(
                    {match.captured(1),
                     QStringLiteral("%1:%2").arg(path.mid(QStringLiteral(ZOLIQ_SOURCE_DIR).size() + 1)).arg(line)});
            }
        }
    }
    return hits;
}

}  // namespace

TEST(AssetsTest, EveryRegisteredImageDrawsInkAtEverySize) {
    const QStringList names = assets::names();
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a name is registered twice";
    for (const QString& name : names) {
        EXPECT_TRUE(assets::contains(name)) << name.toStdString();
        for (const int size : {10, 16, 20, 48}) {
            const QPixmap image = assets::pixmap(name, size);
            ASSERT_FALSE(image.isNull()) << name.toStdString() << " at " << size;
            EXPECT_EQ(image.deviceIndependentSize().toSize(), QSize(size, size)) << name.toStdString();
            // A few pixels at least: an image that paints nothing is as bad as a missing one.
            EXPECT_GE(inkedPixels(image.toImage()), size / 2) << name.toStdString() << " at " << size;
            EXPECT_FALSE(assets::icon(name, size).isNull()) << name.toStdString();
        }
    }
}

TEST(AssetsTest, EveryImageNameInTheSourcesResolves) {
    // The names screens and records carry as text; the frame pictograms are named by the registry's
    // own constants, which the test above walks.
    const auto hits = scanSources(QRegularExpression(QStringLiteral(R"re("(resources/assets/[^"]*)")re")));
    // The scan must see the names the grids use, or it proves nothing.
    std::set<QString> seen;
    for (const SourceHit& hit : hits) seen.insert(hit.text);
    for (const QString& expected : {assets::checkBox, assets::checkBoxSelected, assets::checkBoxRound,
                                    assets::checkBoxSelectedRound, assets::calendar, assets::viewIcon})
        EXPECT_TRUE(seen.count(expected)) << "the scan did not find " << expected.toStdString();
    for (const SourceHit& hit : hits) {
        EXPECT_TRUE(assets::contains(hit.text)) << hit.where.toStdString() << ": " << hit.text.toStdString();
        EXPECT_FALSE(assets::pixmap(hit.text, 16).isNull()) << hit.where.toStdString();
    }
}

TEST(AssetsTest, NoSourceLoadsAnImageFromAFileOrAStyleSheetUrl) {
    // The build ships no picture files: an image made from a path shows nothing.
    const QString literal = QStringLiteral(R"re((?:"|QStringLiteral|QString|QLatin1String|QString::fromLatin1))re");
    const QRegularExpression fromPath(
        QStringLiteral(
            R"re(((?:QIcon|QPixmap|QImage)\s*\(\s*%1|\.load\s*\(\s*%1|"[^"\n]*\burl\s*\(|setWindowIcon\s*\(\s*QIcon\s*\(\s*%1))re")
            .arg(literal));
    for (const SourceHit& hit : scanSources(fromPath))
        ADD_FAILURE() << hit.where.toStdString() << ": " << hit.text.toStdString();
}

TEST(AssetsTest, AnUnknownNameDrawsNothing) {
    const struct {
        const char* name;
    } cases[] = {
        {""},
        {"resources/assets/images/missing.png"},
        {"checkBox.png"},                          // the file name alone is not a name
        {"RESOURCES/ASSETS/IMAGES/CHECKBOX.PNG"},  // names are exact
        {"resources/assets/images/checkBox.png "},
        {"Close"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_FALSE(assets::contains(name)) << c.name;
        EXPECT_TRUE(assets::pixmap(name, 16).isNull()) << c.name;
        EXPECT_TRUE(assets::icon(name, 16).isNull()) << c.name;
    }
}

TEST(AssetsTest, TheTwoStatesOfAMarkLookDifferent) {
    const struct {
        QString off;
        QString on;
    } pairs[] = {
        {assets::checkBox, assets::checkBoxSelected}, {assets::checkBoxRound, assets::checkBoxSelectedRound},
        {assets::marketDown, assets::marketUp},       {assets::eyeClosed, assets::eyeOpen},
        {assets::triangleDown, assets::triangleUp},
    };
    for (const auto& pair : pairs)
        EXPECT_NE(assets::pixmap(pair.off, 20).toImage(), assets::pixmap(pair.on, 20).toImage())
            << pair.off.toStdString() << " / " << pair.on.toStdString();
}

// The tool bar's six entries (watch, pending orders, trades, net position, create user, user list)
// each show a picture of their own, none of them the program's mark.
TEST(AssetsTest, TheToolBarHasSixPicturesOfItsOwn) {
    const QStringList& bar = assets::toolBar;
    ASSERT_EQ(bar.size(), 6);
    const QImage mark = assets::pixmap(assets::appMark, 20).toImage();
    for (int i = 0; i < bar.size(); ++i) {
        SCOPED_TRACE(bar.at(i).toStdString());
        ASSERT_TRUE(assets::contains(bar.at(i)));
        const QImage image = assets::pixmap(bar.at(i), 20).toImage();
        EXPECT_NE(image, mark);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(image, assets::pixmap(bar.at(j), 20).toImage()) << bar.at(j).toStdString();
    }
}

// The box and ring a check box or radio button shows, with and without a style sheet above it (which
// wraps the widget's style): the ticked one holds white inside its blue, so the tick shows.
TEST(AssetsTest, TheMarkStyleDrawsATickAndADot) {
    const struct {
        const char* what;
        bool radio;
        QString parentSheet;
    } cases[] = {
        {"check box", false, {}},
        {"check box under a style sheet", false, QStringLiteral("QWidget { background: white; color: black; }")},
        {"radio button", true, {}},
        {"radio button under a style sheet", true, QStringLiteral("QWidget { background: white; color: black; }")},
    };
    for (const auto& c : cases) {
        QWidget holder;
        holder.setStyleSheet(c.parentSheet);
        auto* layout = new QVBoxLayout(&holder);
        QAbstractButton* button = c.radio ? static_cast<QAbstractButton*>(new QRadioButton(&holder))
                                          : static_cast<QAbstractButton*>(new QCheckBox(&holder));
        button->setStyle(assets::markStyle());
        layout->addWidget(button);
        holder.resize(60, 40);
        holder.show();
        button->setChecked(false);
        const QImage off = button->grab().toImage();
        button->setChecked(true);
        const QImage on = button->grab().toImage();
        EXPECT_NE(off, on) << c.what;

        QStyleOptionButton option;
        option.initFrom(button);
        const QRect mark = button->style()->subElementRect(
            c.radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
        ASSERT_GE(mark.width(), 12) << c.what;
        // Inside the mark, away from its outline: both the fill's blue and a white tick or ring.
        const QImage image = on.convertToFormat(QImage::Format_RGB32);
        const qreal ratio = on.devicePixelRatio();
        const QPointF centre = QRectF(mark).center() * ratio;
        const qreal radius = (qMin(mark.width(), mark.height()) / 2.0 - 2.5) * ratio;
        int blue = 0;
        int white = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (QLineF(centre, QPointF(x + 0.5, y + 0.5)).length() > radius) continue;
                const QColor px = image.pixelColor(x, y);
                if (px.blue() > 200 && px.red() < 90) ++blue;
                if (px.red() > 230 && px.green() > 230 && px.blue() > 230) ++white;
            }
        EXPECT_GE(blue, 4) << c.what;
        EXPECT_GE(white, 4) << c.what;
    }
}

}  // namespace assets_test
