/*
 * Turns error numbers into thrown RuntimeError objects. The standard text comes from one switch,
 * and the raise functions differ only in whether a cause goes into what(), into Reason(), or into
 * both.
 */
#include "runtime/errors.h"

namespace scintara::rt {

const char* ErrorMessage(ErrorNumber number) {
    switch (number) {
    case ErrorNumber::InvalidProcedureCall: return "Invalid procedure call or argument";
    case ErrorNumber::Overflow: return "Overflow";
    case ErrorNumber::OutOfMemory: return "Out of memory";
    case ErrorNumber::SubscriptOutOfRange: return "Subscript out of range";
    case ErrorNumber::DivisionByZero: return "Division by zero";
    case ErrorNumber::TypeMismatch: return "Type mismatch";
    case ErrorNumber::FileNotFound: return "File not found";
    case ErrorNumber::PathFileAccessError: return "Path/File access error";
    case ErrorNumber::ObjectNotSet: return "Object variable not set";
    case ErrorNumber::InvalidPicture: return "Invalid picture";
    }
    // Reached by a value outside the enumerators, such as a cast from 1000.
    return "Application-defined error";
}

RuntimeError::RuntimeError(ErrorNumber number) : RuntimeError(number, ErrorMessage(number)) {}

// Leaves reason_ empty, so Reason() falls back to the whole message.
RuntimeError::RuntimeError(ErrorNumber number, const std::string& message)
    : std::runtime_error(message), number_(number) {}

RuntimeError::RuntimeError(ErrorNumber number, const std::string& message, const std::string& reason)
    : std::runtime_error(message), number_(number), reason_(reason) {}

void Raise(ErrorNumber number) { throw RuntimeError(number); }

void Raise(ErrorNumber number, const std::string& reason) {
    // The cause is passed twice: what() gives "Invalid picture (empty file)" while Reason() gives
    // "empty file".
    throw RuntimeError(number, std::string(ErrorMessage(number)) + " (" + reason + ")", reason);
}

void RaiseBecause(ErrorNumber number, const std::string& reason) {
    // Here what() stays the bare standard message, so the cause is seen only through Reason().
    throw RuntimeError(number, ErrorMessage(number), reason);
}

}  // namespace scintara::rt
