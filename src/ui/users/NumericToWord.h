#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Amounts in Indian-system words, shared by the Create/Edit User form and the user window's Credit tab.

// The credit in Indian-system words, capital letters ("ONE LAKH TWENTY THOUSAND"); the whole part
// of the number the text reads as, up to 9 digits; the empty text when it reads as none.
QString creditInWords(const QString& credit);
// A text read as a number, its whole part; none when it is not a number.
std::optional<std::int64_t> wholeNumberOf(const QString& text);
