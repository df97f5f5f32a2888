/*
 * Result holds either a value or an error message in one variant, and Status holds only an
 * optional message; both test true when no error is held.
 */
#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <variant>

namespace vellumo {

/// A value or an error text; the expected-like return type of fallible operations.
template <typename T>
class Result {
public:
    // Implicit, so a function returning Result<T> can simply return a T.
    Result(T value) : m_state(std::move(value)) {}
    static Result failure(QString message) { return Result(Error{std::move(message)}); }

    bool ok() const { return std::holds_alternative<T>(m_state); }
    explicit operator bool() const { return ok(); }
    // On a failed Result, std::get throws std::bad_variant_access, so check ok() first.
    const T& value() const& { return std::get<T>(m_state); }
    T& value() & { return std::get<T>(m_state); }
    T&& value() && { return std::get<T>(std::move(m_state)); }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }
    QString error() const { return ok() ? QString() : std::get<Error>(m_state).message; }

private:
    // The wrapper keeps a failure distinct from a value even when T is itself QString.
    struct Error { QString message; };
    explicit Result(Error e) : m_state(std::move(e)) {}
    std::variant<T, Error> m_state;
};

/// Success or an error text, for operations without a value.
class Status {
public:
    Status() = default;
    static Status failure(QString message) { Status s; s.m_error = std::move(message); return s; }
    // Failure is the presence of a message, so failure(QString()) still counts as failed.
    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    QString error() const { return m_error.value_or(QString()); }

private:
    std::optional<QString> m_error;
};

} // namespace vellumo
