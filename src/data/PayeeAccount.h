#pragma once

#include <QString>

// A payee's account number as the FIRE payee record holds it. The IRS tells two returns of one
// payee apart by what the file says, so two account numbers the file writes alike and whole are
// one account wherever the program asks whether a recipient is a payee it has already filed. Where
// the file cannot write a number whole (a character without an ASCII spelling, "账户-100" as
// "??-100"; a number cut to the record's width) the file run names it, and two numbers are never
// taken for one because the file would have written them alike.
namespace PayeeAccount {

// The positions of the account number in the payee record.
inline constexpr int kFileWidth = 20;

// The account number as the filed-payee checks tell it by: where the file holds it whole (every
// character spelt, nothing cut), as the file holds it: spelt in ASCII as every file text is,
// upper-cased, without the blanks around it; otherwise the number as written, without the blanks
// around it and its letters upper-cased one by one, which no number the file holds whole can be.
QString Key(const QString& accountNum);

// One account: the same Key.
bool Same(const QString& a, const QString& b);

} // namespace PayeeAccount
