/*
 * Gives each form a type of its own by binding a catalogue position to cIRSForm at compile time.
 * An alias turns its FormID into that position through tabOf, and the constructor hands the entry
 * found there to the base, which does all the work.
 */
#pragma once

#include "forms/cIRSForm.h"

// A record of one form, chosen at compile time: cIRSF1099MISC rec; is a new 1099-MISC record.
template<int Tab>
class cIRSFormOf : public cIRSForm
{
    // Checked when a record type is first instantiated, not where an alias merely names it. A
    // position below 0 or past the end stops the build here. The size is cast to int so that both
    // sides of the comparison are signed.
    static_assert(Tab >= 0 && Tab < int(FormCatalogue::kForms.size()), "not a FormID of the catalogue");

public:
    // Adds no state to the base, so copying into a plain cIRSForm, as Clone() does, loses nothing.
    cIRSFormOf()
        : cIRSForm(FormCatalogue::kForms[std::size_t(Tab)])
    { }
};

using cIRSF1042S = cIRSFormOf<FormCatalogue::tabOf("1042S")>;
using cIRSF1097BTC = cIRSFormOf<FormCatalogue::tabOf("1097BTC")>;
using cIRSF1098 = cIRSFormOf<FormCatalogue::tabOf("1098")>;
using cIRSF1098C = cIRSFormOf<FormCatalogue::tabOf("1098C")>;
using cIRSF1098E = cIRSFormOf<FormCatalogue::tabOf("1098E")>;
using cIRSF1098T = cIRSFormOf<FormCatalogue::tabOf("1098T")>;
using cIRSF1099A = cIRSFormOf<FormCatalogue::tabOf("1099A")>;
using cIRSF1099B = cIRSFormOf<FormCatalogue::tabOf("1099B")>;
using cIRSF1099C = cIRSFormOf<FormCatalogue::tabOf("1099C")>;
using cIRSF1099CAP = cIRSFormOf<FormCatalogue::tabOf("1099CAP")>;
using cIRSF1099DIV = cIRSFormOf<FormCatalogue::tabOf("1099DIV")>;
using cIRSF1099G = cIRSFormOf<FormCatalogue::tabOf("1099G")>;
using cIRSF1099H = cIRSFormOf<FormCatalogue::tabOf("1099H")>;
using cIRSF1099INT = cIRSFormOf<FormCatalogue::tabOf("1099INT")>;
using cIRSF1099K = cIRSFormOf<FormCatalogue::tabOf("1099K")>;
using cIRSF1099LTC = cIRSFormOf<FormCatalogue::tabOf("1099LTC")>;
using cIRSF1099MISC = cIRSFormOf<FormCatalogue::tabOf("1099MISC")>;
using cIRSF1099OID = cIRSFormOf<FormCatalogue::tabOf("1099OID")>;
using cIRSF1099PATR = cIRSFormOf<FormCatalogue::tabOf("1099PATR")>;
using cIRSF1099Q = cIRSFormOf<FormCatalogue::tabOf("1099Q")>;
using cIRSF1099R = cIRSFormOf<FormCatalogue::tabOf("1099R")>;
using cIRSF1099S = cIRSFormOf<FormCatalogue::tabOf("1099S")>;
using cIRSF1099SA = cIRSFormOf<FormCatalogue::tabOf("1099SA")>;
using cIRSF5498 = cIRSFormOf<FormCatalogue::tabOf("5498")>;
using cIRSF5498ESA = cIRSFormOf<FormCatalogue::tabOf("5498ESA")>;
using cIRSF5498SA = cIRSFormOf<FormCatalogue::tabOf("5498SA")>;
using cIRSFW2G = cIRSFormOf<FormCatalogue::tabOf("W2G")>;
using cIRSF3921 = cIRSFormOf<FormCatalogue::tabOf("3921")>;
using cIRSF3922 = cIRSFormOf<FormCatalogue::tabOf("3922")>;
