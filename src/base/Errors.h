#pragma once
// Errors carry the system's own messages. Unrecoverable problems are raised and end
// up in the display's application error handler, which shows the message.

#include <stdexcept>
#include <string>

// Base of every error the program raises on purpose.
class EGameError : public std::runtime_error {
 public:
  explicit EGameError(const std::string& message) : std::runtime_error(message) {}
};

// A data or save file that cannot be read (wrong signature, damaged chunk, ...).
class EReadError : public EGameError {
 public:
  using EGameError::EGameError;
};

// A picture that cannot be turned into a sheet.
class EInvalidGraphic : public EGameError {
 public:
  using EGameError::EGameError;
};

// Internal consistency check; the message is formatted as "%s (%s, %d Line)".
class EAssertionFailed : public EGameError {
 public:
  EAssertionFailed(const std::string& message, const std::string& unit, int line);
};

// Raises EAssertionFailed with "Fallo al insertar" naming the unit and line.
[[noreturn]] void RaiseAssertion(const char* unit, int line);
