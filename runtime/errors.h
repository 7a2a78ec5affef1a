// Errors that the runtime raises to the calling routine.
#pragma once

#include <stdexcept>
#include <string>

namespace scintara::rt {

// The runtime's error numbers; each has one standard message.
enum class ErrorNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    OutOfMemory = 7,
    SubscriptOutOfRange = 9,
    DivisionByZero = 11,
    TypeMismatch = 13,
    FileNotFound = 53,
    PathFileAccessError = 75,
    ObjectNotSet = 91,
    InvalidPicture = 481,
};

// The standard message of an error number, e.g. "Overflow" or "Type mismatch".
const char* ErrorMessage(ErrorNumber number);

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(ErrorNumber number);
    RuntimeError(ErrorNumber number, const std::string& message);
    ErrorNumber Number() const noexcept { return number_; }

private:
    ErrorNumber number_;
};

[[noreturn]] void Raise(ErrorNumber number);

}  // namespace scintara::rt
