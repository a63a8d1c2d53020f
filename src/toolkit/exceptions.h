// Failures raised inside handlers, and the text the error report shows for them.
#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace tk {

// A failure inside the toolkit or the run time. The layer catches it where it dispatches
// an event and shows it in the default error report; the handler stops where it failed.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString Message() const;
};

// The message of any failure, as the error report shows it (with its full stop).
QString ReportText(const std::exception& failure);

}  // namespace tk
