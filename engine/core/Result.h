#pragma once
// Bad data is expected: loaders return an Error that names the file and place
// instead of throwing. Programmer errors assert.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct Error {
    std::string message;
};

template <class T>
class Result {
public:
    Result(T value) : v(std::move(value)) {}
    Result(Error e) : v(std::move(e)) {}

    bool Ok() const { return v.index() == 0; }
    explicit operator bool() const { return Ok(); }
    T& Value() { return std::get<0>(v); }
    const T& Value() const { return std::get<0>(v); }
    T& operator*() { return Value(); }
    T* operator->() { return &Value(); }
    const std::string& ErrorMessage() const { return std::get<1>(v).message; }

private:
    std::variant<T, Error> v;
};

/// The result of an operation that yields nothing but may fail.
class Status {
public:
    Status() = default;
    Status(Error e) : err(std::move(e.message)) {}
    static Status Success() { return {}; }
    bool Ok() const { return !err; }
    explicit operator bool() const { return Ok(); }
    const std::string& ErrorMessage() const { return *err; }

private:
    std::optional<std::string> err;
};

}  // namespace engine
