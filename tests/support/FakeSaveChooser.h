#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "net/Downloads.h"

// Answers the save dialog as a user would, without a window: installed while it lives.
class FakeSaveChooser : public downloads::SaveFileChooser {
public:
    struct Question {
        QString title;
        QString suggestedName;
    };

    FakeSaveChooser() { downloads::setSaveFileChooser(this); }
    ~FakeSaveChooser() override {
        if (downloads::saveFileChooser() == this) downloads::setSaveFileChooser(nullptr);
    }

    void choose(const QString& title, const QString& suggestedName, Answer answer) override {
        asked.push_back({title, suggestedName});
        answer(pick);
    }

    std::vector<Question> asked;
    std::optional<QString> pick;  // nothing: the user cancels
};
