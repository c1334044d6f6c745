#pragma once

class QLabel;
class QString;

// Shows `text` in a label whose size is held fixed and only ever widens: a figure that changes many
// times a second then asks no layout pass of its window, unless it needs more room than it has had.
void setSteadyText(QLabel* label, const QString& text);
