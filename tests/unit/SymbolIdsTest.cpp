#include <gtest/gtest.h>

#include <QString>
#include <thread>

#include "model/SymbolIds.h"

namespace symbol_ids_test {

namespace {

TEST(SymbolIdsTest, ATextKeepsItsNumberWhereverItsStorageGoes) {
    const QString gold = QString::fromLatin1("SYMID-GOLD");
    EXPECT_EQ(symbolIds::find(gold), -1) << "looking a text up gives it no number";
    const int goldId = symbolIds::idOf(gold);
    ASSERT_GE(goldId, 0);
    EXPECT_EQ(symbolIds::idOf(QString(gold)), goldId) << "a copy sharing the storage";
    EXPECT_EQ(symbolIds::find(QStringLiteral("SYMID-") + QStringLiteral("GOLD")), goldId) << "equal text elsewhere";

    // A shared text changed in place moves to storage of its own, and is another symbol.
    QString changed = gold;
    changed[6] = u'C';
    const int coldId = symbolIds::idOf(changed);
    EXPECT_NE(coldId, goldId);
    EXPECT_EQ(symbolIds::find(QStringLiteral("SYMID-COLD")), coldId);
    EXPECT_EQ(symbolIds::find(gold), goldId);

    // A text over storage it does not own may change under it: never taken for what it held before.
    char16_t raw[] = u"SYMID-RAW1";
    const int raw1 = symbolIds::idOf(QString::fromRawData(reinterpret_cast<const QChar*>(raw), 10));
    raw[9] = u'2';
    const int raw2 = symbolIds::idOf(QString::fromRawData(reinterpret_cast<const QChar*>(raw), 10));
    EXPECT_NE(raw1, raw2);
    EXPECT_EQ(symbolIds::find(QStringLiteral("SYMID-RAW1")), raw1) << "the table keeps its own copy of the text";
    EXPECT_EQ(symbolIds::find(QStringLiteral("SYMID-RAW2")), raw2);
    raw[9] = u'1';
    EXPECT_EQ(symbolIds::find(QString::fromRawData(reinterpret_cast<const QChar*>(raw), 10)), raw1);
}

TEST(SymbolIdsTest, NumbersAreSharedAcrossThreads) {
    int there = -1;
    std::thread worker([&there] { there = symbolIds::idOf(QStringLiteral("SYMID-WORKER")); });
    worker.join();
    ASSERT_GE(there, 0);
    EXPECT_EQ(symbolIds::find(QStringLiteral("SYMID-WORKER")), there);
    EXPECT_EQ(symbolIds::idOf(QStringLiteral("SYMID-WORKER")), there);
}

}  // namespace

}  // namespace symbol_ids_test
