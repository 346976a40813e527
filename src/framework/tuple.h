// The framework's pair, triple and quadruple with a text form ("1|a|2.5"); each larger tuple
// extends the smaller one. Equality stays identity: there is no operator==.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "framework/text_form.h"

namespace Kestrel {

// Declared but not defined, so a tuple of any size other than two, three or four does not compile.
template <class... T>
class Tuple;

// The base of the larger tuples. ToString and GetHashCode are virtual, so a quadruple seen through
// a reference to its pair part still prints and hashes all four elements.
template <class T1, class T2>
class Tuple<T1, T2> {
  public:
    static constexpr char SEPARATOR = '|';

    Tuple() = default;
    Tuple(T1 f, T2 s) : first(std::move(f)), second(std::move(s)) {}
    // Declaring the destructor suppresses the implicit move operations, so moving a pair copies
    // its elements.
    virtual ~Tuple() = default;

    static Tuple Create(T1 first, T2 second) { return Tuple(std::move(first), std::move(second)); }

    // elements
    const T1& First() const { return first; }
    void SetFirst(T1 value) { first = std::move(value); }
    const T2& Second() const { return second; }
    void SetSecond(T2 value) { second = std::move(value); }

    virtual std::string ToString() const { return TextOf(first) + SEPARATOR + TextOf(second); }
    // Exclusive-or ignores order: (a, b) and (b, a) share a hash, and two elements with equal
    // hashes give 0. Such collisions are allowed for a hash.
    virtual int32_t GetHashCode() const {
        return HashOf(first) ^ HashOf(second);
    }  // an absent element counts 0

  protected:
    // Value-initialized, so a default pair of int and string prints as "0|".
    T1 first{};
    T2 second{};
};

template <class T1, class T2, class T3>
class Tuple<T1, T2, T3> : public Tuple<T1, T2> {
  public:
    Tuple() = default;
    Tuple(T1 f, T2 s, T3 t) : Tuple<T1, T2>(std::move(f), std::move(s)), third(std::move(t)) {}

    // Spelled differently from the pair's Create, which stays reachable through this class and
    // builds a pair from two values.
    static Tuple Creat(T1 one, T2 two, T3 three) {
        return Tuple(std::move(one), std::move(two), std::move(three));
    }

    const T3& Third() const { return third; }
    void SetThird(T3 value) { third = std::move(value); }

    std::string ToString() const override {
        // The base class depends on the template parameters, so SEPARATOR is found only through
        // this->. With 1, a and 2.5 the base gives "1|a" and this adds "|2.5".
        return Tuple<T1, T2>::ToString() + this->SEPARATOR + TextOf(third);
    }
    // Extends the base hash by one exclusive-or, so an absent third element leaves the hash of the
    // pair unchanged.
    int32_t GetHashCode() const override { return Tuple<T1, T2>::GetHashCode() ^ HashOf(third); }

  protected:
    T3 third{};
};

template <class T1, class T2, class T3, class T4>
class Tuple<T1, T2, T3, T4> : public Tuple<T1, T2, T3> {
  public:
    Tuple() = default;
    Tuple(T1 f, T2 s, T3 t, T4 fr)
        : Tuple<T1, T2, T3>(std::move(f), std::move(s), std::move(t)), fourth(std::move(fr)) {}

    static Tuple Creat(T1 one, T2 two, T3 three, T4 four) {
        return Tuple(std::move(one), std::move(two), std::move(three), std::move(four));
    }

    const T4& Fourth() const { return fourth; }
    void SetFourth(T4 value) { fourth = std::move(value); }

    std::string ToString() const override {
        // The explicit base call prevents a recursion into this override; the fourth text goes
        // behind the three that the base has joined.
        return Tuple<T1, T2, T3>::ToString() + this->SEPARATOR + TextOf(fourth);
    }
    int32_t GetHashCode() const override { return Tuple<T1, T2, T3>::GetHashCode() ^ HashOf(fourth); }

  protected:
    T4 fourth{};
};

}  // namespace Kestrel
