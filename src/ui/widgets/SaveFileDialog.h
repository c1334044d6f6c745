#pragma once

#include "net/Downloads.h"

// The platform's save-file dialog for downloads, over the main window. It is opened without a
// nested event loop; the answer arrives when the user has chosen or cancelled.
class FileDialogChooser : public downloads::SaveFileChooser {
public:
    // The user's Downloads folder when it exists, else the home folder.
    static QString startFolder();

    void choose(const QString& title, const QString& suggestedName, Answer answer) override;
};
