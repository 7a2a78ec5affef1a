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
    // `message` as above, and `reason` the cause alone ("No space left on device"), which a
    // message that already names the file shows instead of the whole message.
    RuntimeError(ErrorNumber number, const std::string& message, const std::string& reason);
    ErrorNumber Number() const noexcept { return number_; }
    // The cause alone when one was given, else the whole message.
    const char* Reason() const noexcept { return reason_.empty() ? what() : reason_.c_str(); }

private:
    ErrorNumber number_;
    std::string reason_;
};

[[noreturn]] void Raise(ErrorNumber number);
// Raises the standard message with the reason in brackets: "Invalid picture (empty file)".
[[noreturn]] void Raise(ErrorNumber number, const std::string& reason);
// Raises the standard message, with `reason` as the error's Reason() alone ("is a directory").
[[noreturn]] void RaiseBecause(ErrorNumber number, const std::string& reason);

}  // namespace scintara::rt
