#pragma once
// The framework's error family. Every error carries a message for the user;
// EAbort is the silent one: it unwinds without showing anything.

#include <QString>
#include <exception>
#include <string>

namespace fw {

class Exception : public std::exception {
public:
    explicit Exception(QString Message) : FMessage(std::move(Message)), FUtf8(FMessage.toStdString()) {}
    const QString& Message() const noexcept { return FMessage; }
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
    using Exception::Exception;
};

/// A variant that cannot be converted or used as requested.
class EVariantError : public Exception {
public:
    using Exception::Exception;
};

/// Component naming and ownership errors.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

/// A malformed stored form; the message gives the line and column.
class EReadError : public Exception {
public:
    EReadError(const QString& What, int Line, int Column)
        : Exception(QStringLiteral("Line %1, column %2: %3").arg(Line).arg(Column).arg(What)),
          FLine(Line),
          FColumn(Column) {}
    int Line() const { return FLine; }
    int Column() const { return FColumn; }

private:
    int FLine;
    int FColumn;
};

/// Index or argument out of range.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

/// Raises the silent abort.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace fw
