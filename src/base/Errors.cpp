/*
 * Formats assertion messages into one string; snprintf cuts a result longer than 511 characters
 * instead of overflowing the buffer.
 */
#include "base/Errors.h"

#include <cstdio>

namespace {
std::string FormatAssertion(const std::string& message, const std::string& unit, int line) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%s (%s, %d Line)", message.c_str(), unit.c_str(), line);
  return buffer;
}
}  // namespace

EAssertionFailed::EAssertionFailed(const std::string& message, const std::string& unit, int line)
    : EGameError(FormatAssertion(message, unit, line)) {}

void RaiseAssertion(const char* unit, int line) {
  throw EAssertionFailed("Fallo al insertar", unit, line);
}
