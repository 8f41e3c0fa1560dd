#pragma once
// The framework's error family. Every error carries a message for the user;
// EAbort is the silent one: it unwinds without showing anything.

#include <QString>
#include <exception>
#include <string>

namespace fw {

/// The base of the framework's errors: a message for the user, also as UTF-8 through what().
class Exception : public std::exception {
public:
    /// An error with that message.
    explicit Exception(QString Message) : FMessage(std::move(Message)), FUtf8(FMessage.toStdString()) {}
    /// The message.
    const QString& Message() const noexcept { return FMessage; }
    /// The message as UTF-8.
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

/// The silent abort: handlers that catch it show nothing.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

/// A value that does not convert to the requested type.
class EConvertError : public Exception {
public:
    /// An error with that message.
    using Exception::Exception;
};

/// A variant that cannot be converted or used as requested.
class EVariantError : public Exception {
public:
    /// An error with that message.
    using Exception::Exception;
};

/// Component naming and ownership errors.
class EComponentError : public Exception {
public:
    /// An error with that message.
    using Exception::Exception;
};

/// A malformed stored form; the message gives the line and column.
class EReadError : public Exception {
public:
    /// A read error at Line and Column (1-based); the message starts "Line L, column C: ".
    EReadError(const QString& What, int Line, int Column)
        : Exception(QStringLiteral("Line %1, column %2: %3").arg(Line).arg(Column).arg(What)),
          FLine(Line),
          FColumn(Column) {}
    /// The line of the fault, 1-based.
    int Line() const { return FLine; }
    /// The column of the fault, 1-based.
    int Column() const { return FColumn; }

private:
    int FLine;
    int FColumn;
};

/// Index or argument out of range.
class ERangeError : public Exception {
public:
    /// An error with that message.
    using Exception::Exception;
};

/// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace fw
