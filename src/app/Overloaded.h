#pragma once

// The lambdas given, as one visitor of a std::variant: a branch for each alternative. A variant
// given an alternative that no branch takes does not build, so what each alternative means is said
// where the visitor is.
template<typename... F>
struct Overloaded : F...
{
    using F::operator()...;
};
