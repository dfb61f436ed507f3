#pragma once

#include "data/storefailure.h"

#include <optional>
#include <utility>

namespace hov {

// What a store read found: the thing, nothing, or "could not read". A failed read is never
// taken for "nothing": the caller tells the operator why (failure()).
enum class Lookup { Found, NotFound, Failed };

// What every store call returns: a value read (or, for Result<void>, a write done), nothing
// found, or the failure that stopped it.
//
//   const Result<Subject> s = db.findSubject(code);
//   if (s.isFailed())   -> show describe(s.failure()), with s.failure().detail as details
//   if (s.isNotFound()) -> "no such subject"
//   use *s or s->code
//
// A Result converts to true only when found (for Result<void>: when the call succeeded).
template <typename T>
class Result {
public:
    static Result found(T value) { return Result(Lookup::Found, std::move(value), {}); }
    static Result notFound() { return Result(Lookup::NotFound, std::nullopt, {}); }
    static Result failed(StoreFailure failure) {
        return Result(Lookup::Failed, std::nullopt, std::move(failure));
    }

    Lookup status() const { return status_; }
    bool isFound() const { return status_ == Lookup::Found; }
    bool isNotFound() const { return status_ == Lookup::NotFound; }
    bool isFailed() const { return status_ == Lookup::Failed; }
    explicit operator bool() const { return isFound(); }
    bool operator==(Lookup status) const { return status_ == status; }
    // Found, and holding that value.
    bool operator==(const T& other) const { return value_ && *value_ == other; }

    // Only when found.
    const T& value() const { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    // The value, or `fallback` when there is none.
    T valueOr(T fallback) const { return value_ ? *value_ : std::move(fallback); }
    // Only when failed; Kind::None otherwise.
    const StoreFailure& failure() const { return failure_; }

private:
    Result(Lookup status, std::optional<T> value, StoreFailure failure)
        : status_(status), value_(std::move(value)), failure_(std::move(failure)) {}
    Lookup status_;
    std::optional<T> value_;
    StoreFailure failure_;
};

// A write, or a check whether something is there: done (found), not there, or failed.
template <>
class Result<void> {
public:
    static Result ok() { return Result(Lookup::Found, {}); }
    static Result found() { return ok(); }
    static Result notFound() { return Result(Lookup::NotFound, {}); }
    static Result failed(StoreFailure failure) { return Result(Lookup::Failed, std::move(failure)); }

    Lookup status() const { return status_; }
    bool isOk() const { return status_ == Lookup::Found; }
    bool isFound() const { return status_ == Lookup::Found; }
    bool isNotFound() const { return status_ == Lookup::NotFound; }
    bool isFailed() const { return status_ == Lookup::Failed; }
    explicit operator bool() const { return isOk(); }
    bool operator==(Lookup status) const { return status_ == status; }
    const StoreFailure& failure() const { return failure_; }

private:
    Result(Lookup status, StoreFailure failure) : status_(status), failure_(std::move(failure)) {}
    Lookup status_;
    StoreFailure failure_;
};

// The Persian sentence for a result's failure; empty unless it failed.
template <typename T>
QString describe(const Result<T>& result) {
    return describe(result.failure());
}

} // namespace hov
