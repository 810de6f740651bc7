#pragma once
// Error types of the ledger store. what() is always the exact text the user sees;
// kindName() names the kind in the start-up failure box.
#include <stdexcept>
#include <string>

namespace store {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual const char* kindName() const noexcept { return "Exception"; }
};

// The engine refused something: its own message, trimmed (see trimEngineMessage).
class EngineError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EEngineError"; }
};

// The file is encrypted, but not with the password it was opened with. Its message and
// kind name are those of any other engine refusal, so whoever does not ask for another
// password shows it as before.
class WrongPasswordError : public EngineError {
public:
    using EngineError::EngineError;
};

// Misuse of the data components, or no usable engine.
class ConfigurationError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EConfigurationError"; }
};

// Dataset rule broken (wrong state, unknown field, empty dataset, read-only, ...).
class DatabaseError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EDatabaseError"; }
};

// A text that is not a number: "'%s' is not a valid floating point value".
class ConvertError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EConvertError"; }
};

// A Null read as text: "Invalid variant type conversion".
class VariantError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EVariantError"; }
};

// Arithmetic beyond range: "Floating point overflow".
class OverflowError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EOverflow"; }
};

// A statement the dialect translator will not hand to the engine.
class StatementError : public StoreError {
public:
    using StoreError::StoreError;
    const char* kindName() const noexcept override { return "EStatementError"; }
};

inline constexpr const char* kInvalidVariant = "Invalid variant type conversion";
inline constexpr const char* kFloatOverflow = "Floating point overflow";

// The one wording for a ledger file whose lock another program holds.
inline constexpr const char* kLockedMessage = "The ledger file is locked by another program";
inline constexpr const char* kReadOnlyMessage = "The ledger file is read-only";
inline constexpr const char* kDamagedMessage = "The ledger file is damaged";
inline constexpr const char* kEmptyPasswordMessage = "The password is empty";

// The engine's description with trailing blanks, line breaks and full stops removed.
std::string trimEngineMessage(std::string message);

}  // namespace store
