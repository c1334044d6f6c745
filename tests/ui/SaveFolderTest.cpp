/*
 * Points HOME at a fresh temporary folder and checks where the save dialog opens. Each round asks
 * startFolder() directly, then opens a real dialog through choose() and reads its folder and
 * proposed file from the QFileDialog under the fixture's window. Rejecting that dialog must reach
 * the callback and remove the dialog.
 */
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <optional>

#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/widgets/SaveFileDialog.h"

namespace save_folder_test {

namespace {

// A home folder of the test's own for as long as it lives; the user's real one is put back after.
class ScopedHome {
public:
    // The old value is read in the initialiser, before the body overwrites HOME.
    explicit ScopedHome(const QString& path) : old_(qgetenv("HOME")) { qputenv("HOME", path.toLocal8Bit()); }
    ~ScopedHome() { qputenv("HOME", old_); }

private:
    QByteArray old_;
};

class SaveFolderTest : public UiFixture {};

TEST_F(SaveFolderTest, TheSaveDialogStartsInDownloadsWhenThereIsOneElseInTheHomeFolder) {
    struct Case {
        const char* name;
        bool hasDownloads;
        const char* expected;  // under the home folder
    };
    for (const Case& c :
         {Case{"a user with a Downloads folder", true, "Downloads"}, Case{"a new user without one", false, ""}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        if (c.hasDownloads) {
            ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Downloads")));
        }
        // A working directory that is neither: where the dialog fell back to before.
        ASSERT_TRUE(QDir::current() != QDir(home.path()));
        // Declared after the temporary folder, so HOME is put back before that folder is deleted.
        const ScopedHome scoped(home.path());
        const QString expected = QDir::cleanPath(QDir(home.path()).filePath(QString::fromUtf8(c.expected)));
        EXPECT_EQ(QDir::cleanPath(FileDialogChooser::startFolder()), expected);

        FileDialogChooser chooser;
        // The outer optional tells whether the callback has run, the inner one whether a path was
        // chosen.
        std::optional<std::optional<QString>> answer;
        chooser.choose(QStringLiteral("Save"), QStringLiteral("trades.pdf"),
                       [&](std::optional<QString> path) { answer = path; });
        auto* dialog = window->findChild<QFileDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(QDir::cleanPath(dialog->directory().absolutePath()), expected);
        EXPECT_EQ(dialog->selectedFiles().value(0), QDir(expected).filePath(QStringLiteral("trades.pdf")));
        dialog->reject();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(answer->has_value()) << "a cancelled dialog chooses nothing";
        // The dialog has to be gone before the next round, whose findChild() could otherwise
        // return this one.
        EXPECT_TRUE(waitUntil([&] { return window->findChild<QFileDialog*>() == nullptr; }));
    }
}

}  // namespace

}  // namespace save_folder_test
