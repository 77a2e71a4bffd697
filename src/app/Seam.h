#pragma once

// A service the program reaches through whatever is installed at the moment: message boxes, the
// clock, the desktop, the status bar, the transfer window. T derives from Seam<T> (Seam<const T>
// for one that is only read) and says in its own fallback() what serves while nothing is installed;
// tests install theirs and nullptr puts the fallback back.
template<typename T>
class Seam
{
public:
    // The one in force; never null.
    static T& current() { return installed_ ? *installed_ : T::fallback(); }
    // Installs one (not owned); nullptr restores the fallback.
    static void install(T* one) { installed_ = one; }

protected:
    // What install() was last given, nullptr when the fallback serves.
    static T* installed() { return installed_; }

private:
    static inline T* installed_ = nullptr;
};
