#pragma once

#include <QString>
#include <string>

// Request bodies are nlohmann values, which hold UTF-8.
namespace bodyText {

inline std::string utf8(const QString& s) { return s.toStdString(); }

}  // namespace bodyText
