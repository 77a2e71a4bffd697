#pragma once

// The lambdas given, as one visitor of a std::variant: a branch for each alternative. A variant
// given an alternative that no branch takes does not build, so what each alternative means is said
// where the visitor is.
template<typename... F>
struct Overloaded : F...
{
    using F::operator()...;
};
// Spelt out for compilers that do not deduce an aggregate's arguments by themselves (clang 14,
// which scripts/fuzz builds with).
template<typename... F>
Overloaded(F...) -> Overloaded<F...>;
